/*
 * Checks the rows of three source tables and turns them into dictionary records and the text of a
 * grouped list. Ellipsoids come first, then datums, then systems, because each stage looks up its
 * references in the key sets that the earlier stages filled. A faulty row adds messages to one
 * shared error list and is left out, while the rows after it are still checked, so a single run
 * can tell of many problems. The results are therefore complete only when that list stays empty.
 */
#include "tools/mkdict/dictionary_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "coordsys/dictionary_file.h"
#include "coordsys/projection_table.h"
#include "coordsys/text_routines.h"
#include "coordsys/unit_table.h"

namespace {

// Holds the caller's error list by reference, so the list must outlive the builder.
class Builder {
public:
    explicit Builder(std::vector<std::string>& errors)
        : m_errors(errors)
    {
    }

    void Fail(std::string message) { m_errors.push_back(std::move(message)); }

    // A key as the lookups will see it: already trimmed and upper case, or it is refused.
    bool CheckKey(
        const SourceTable& table, std::size_t row, const std::string& column, std::set<std::string>& seen)
    {
        const std::string& key = table.Text(row, column);
        char copy[24] = {};
        CopyBounded(copy, key, sizeof(copy));
        // The comparison with the copy comes last, so a key that the bounded copying or the name
        // check has altered is refused, not silently corrected.
        if (key.size() > 16 || ValidateKeyName(copy) != 0 || key != copy) {
            Fail(table.Where(row) + ": invalid key '" + key + "'");
            return false;
        }
        // The key is recorded before the rest of its row is checked. An ellipsoid with a bad axis
        // thus still counts as known, and the datums that refer to it do not add errors of their
        // own.
        if (!seen.insert(key).second) {
            Fail(table.Where(row) + ": duplicate key " + key);
            return false;
        }
        return true;
    }

    // Tries each listed column even after one has failed, so that a row with two bad cells gives
    // two messages. The messages are already reported when this returns false; callers just drop
    // the row.
    bool Numbers(const SourceTable& table, std::size_t row,
        std::initializer_list<std::pair<const char*, double*>> fields)
    {
        bool ok = true;
        for (const auto& [column, value] : fields) {
            std::string error;
            if (!table.Number(row, column, *value, error)) {
                Fail(error);
                // Parsing alone is not enough, since "inf" and "nan" are read as valid numbers.
                ok = false;
            } else if (!std::isfinite(*value)) {
                Fail(table.Where(row) + ": " + column + " is not finite");
                ok = false;
            }
        }
        return ok;
    }

private:
    std::vector<std::string>& m_errors;
};

void BuildEllipsoids(
    Builder& b, const SourceTable& table, BuiltDictionaries& built, std::set<std::string>& keys)
{
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        EllipsoidDefinition e {};
        double a = 0, semiMinor = 0;
        if (!b.CheckKey(table, row, "key", keys) || !b.Numbers(table, row, {{"a", &a}, {"b", &semiMinor}})) {
            continue;
        }
        // Equal axes are allowed and describe a sphere, with f and e both 0. The bounds also keep
        // f between 0 and 1, so the square root below never gets a negative argument.
        if (!(a > 0) || !(semiMinor > 0) || semiMinor > a) {
            b.Fail(table.Where(row) + ": axes must satisfy 0 < b <= a");
            continue;
        }
        SetField(e.key, table.Text(row, "key"));
        e.a = a;
        e.b = semiMinor;
        // The values a projection object derives from a and b, so that both roads agree.
        e.f = 1.0 - semiMinor / a;
        // With a = 5 and b = 4, f is 0.2 and e is sqrt(1.8 * 0.2) = 0.6.
        e.e = std::sqrt((2.0 - e.f) * e.f);
        built.ellipsoids.push_back(e);
    }
}

void BuildDatums(Builder& b, const SourceTable& table, const std::set<std::string>& ellipsoids,
    BuiltDictionaries& built, std::set<std::string>& keys)
{
    static const char* const kParameters[7] = {"tx", "ty", "tz", "rx", "ry", "rz", "ds"};
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        DatumDefinition d {};
        if (!b.CheckKey(table, row, "key", keys)) {
            continue;
        }
        const std::string& ellipsoid = table.Text(row, "ellipsoid");
        if (!ellipsoids.count(ellipsoid)) {
            b.Fail(table.Where(row) + ": unknown ellipsoid " + ellipsoid);
            continue;
        }
        bool ok = true;
        for (int i = 0; i < 7; ++i) {
            // The call stands before "&& ok" so that it runs for all seven columns; the other way
            // round, the first failure would silence the rest.
            ok = b.Numbers(table, row, {{kParameters[i], &d.parameters[i]}}) && ok;
        }
        if (!ok) {
            continue;
        }
        SetField(d.key, table.Text(row, "key"));
        SetField(d.ellipsoidKey, ellipsoid);
        CopyBounded(d.description, table.Text(row, "name"), 64);
        built.datums.push_back(d);
    }
}

// Fills everything but the datum and ellipsoid keys, which the caller sets. On false the reason
// has been reported and d may be partly filled, so it must be dropped.
bool FillSystem(Builder& b, const SourceTable& table, std::size_t row, CoordinateSystemDefinition& d)
{
    const std::string& projection = table.Text(row, "projection");
    bool known = false;
    for (const ProjectionTableEntry& entry : g_projectionTable) {
        // Table entries with an empty key are passed over, or an empty projection cell would match
        // them.
        known = known || (entry.key[0] != '\0' && FieldText(entry.key) == projection);
    }
    if (!known) {
        b.Fail(table.Where(row) + ": unknown projection " + projection);
        return false;
    }
    const std::string& unit = table.Text(row, "unit");
    // The projection decides which kind of unit is looked up. A factor of 0 means the unit was not
    // found, and refusing it here also protects the division for the combined scale below.
    const double factor = LookupUnitFactor(HasGeographicPrefix(projection) ? 'R' : 'L', unit.c_str());
    if (factor == 0.0) {
        b.Fail(table.Where(row) + ": unknown unit " + unit);
        return false;
    }
    if (!b.Numbers(table, row,
            {{"lon0", &d.originLongitude}, {"lat0", &d.originLatitude}, {"fe", &d.falseEasting},
                {"fn", &d.falseNorthing}, {"k0", &d.scaleReduction}})) {
        return false;
    }
    std::vector<double> parameters;
    std::string error;
    // An empty cell is valid and leaves all parameters at the zeros the caller initialised. The
    // limit must hold before the loop below copies into the record by index.
    if (!table.Numbers(row, "parameters", parameters, error) || parameters.size() > 24) {
        // An empty error means that the numbers were read and only their count is wrong.
        b.Fail(error.empty() ? table.Where(row) + ": more than 24 parameters" : error);
        return false;
    }
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        d.parameters[i] = parameters[i];
    }
    SetField(d.key, table.Text(row, "key"));
    SetField(d.projectionKey, projection);
    SetField(d.unitName, unit);
    SetField(d.auxiliaryName, table.Text(row, "auxiliary"));
    CopyBounded(d.description, table.Text(row, "name"), 64);
    d.mapScale = 1.0;
    d.unitScale = factor;
    // With the map scale fixed at 1 this is just the inverse of the unit's factor: a factor of 0.5
    // gives 2.
    d.combinedScale = 1.0 / factor;
    return true;
}

void BuildSystems(Builder& b, const SourceTable& table, const std::set<std::string>& ellipsoids,
    const std::set<std::string>& datums, BuiltDictionaries& built, std::set<std::string>& keys)
{
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        if (!b.CheckKey(table, row, "key", keys)) {
            continue;
        }
        const std::string& datum = table.Text(row, "datum");
        const std::string& ellipsoid = table.Text(row, "ellipsoid");
        // A named datum takes precedence: the ellipsoid cell is then neither checked nor stored.
        // Only a system without a datum needs a known ellipsoid.
        if (datum.empty() ? !ellipsoids.count(ellipsoid) : !datums.count(datum)) {
            b.Fail(table.Where(row) + ": datum '" + datum + "' or ellipsoid '" + ellipsoid + "' not found");
            continue;
        }
        CoordinateSystemDefinition d {};
        if (!FillSystem(b, table, row, d)) {
            continue;
        }
        SetField(d.datumKey, datum);
        SetField(d.ellipsoidKey, datum.empty() ? ellipsoid : std::string());
        built.systems.push_back(d);
    }
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether a orders before b with each run of digits read as a number, so that "zone 5N" comes
// before "zone 58N"; equal numbers with more leading zeros order after.
bool NaturalLess(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const std::size_t ai = i, bj = j;
            while (i < a.size() && IsDigit(a[i]))
                ++i;
            while (j < b.size() && IsDigit(b[j]))
                ++j;
            std::string_view x = a.substr(ai, i - ai), y = b.substr(bj, j - bj);
            // A run of zeros only has no other digit to find, so the minimum keeps its last zero:
            // "000" becomes "0", not an empty text.
            const std::size_t xz = std::min(x.find_first_not_of('0'), x.size() - 1);
            const std::size_t yz = std::min(y.find_first_not_of('0'), y.size() - 1);
            const std::string_view xs = x.substr(xz), ys = y.substr(yz);
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // compare correctly as text. No conversion takes place, so a long run cannot overflow.
            // For "5N" and "58N" the lengths 1 and 2 decide, where plain text order would put '8'
            // before 'N'.
            if (xs.size() != ys.size())
                return xs.size() < ys.size();
            if (xs != ys)
                return xs < ys;
            // Equal numbers differ only in their zeros, so "7" comes before "007".
            if (x.size() != y.size())
                return x.size() < y.size();
            continue;
        }
        // Compared as unsigned, so that bytes above 127 order after ASCII whether or not char is
        // signed.
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    // At least one text is used up here, so this is true only when a has ended and b goes on.
    // Equal texts give false, as sorting requires.
    return a.size() - i < b.size() - j;
}

// The picker's list file: one section per group in the order the groups first appear, and
// in each the geographic systems first, then the others, each part by name with its numbers
// in numeric order.
std::string BuildListFile(const SourceTable& table)
{
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::size_t>> rows;
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        const std::string& group = table.Text(row, "group");
        // Must be asked before rows[group] below creates the entry. The separate order list is
        // needed because the map sorts its groups by name.
        if (!rows.count(group)) {
            order.push_back(group);
        }
        rows[group].push_back(row);
    }
    const auto projected = [&](std::size_t row) { return table.Text(row, "projection") != "GEO"; };
    std::string file;
    for (const std::string& group : order) {
        std::vector<std::size_t>& members = rows[group];
        // Sorts row numbers, not rows; being stable, it leaves equal labels in table order.
        std::stable_sort(members.begin(), members.end(), [&](std::size_t a, std::size_t b) {
            if (projected(a) != projected(b))
                return !projected(a);
            return NaturalLess(table.Text(a, "label"), table.Text(b, "label"));
        });
        file += "[" + group + "]\n";
        for (std::size_t row : members)
            file += table.Text(row, "key") + "=" + table.Text(row, "label") + "\n";
        file += "\n";
    }
    return file;
}

} // namespace

// Neither built nor errors is cleared first, so both must come in empty: an old message would make
// the result false.
bool BuildDictionaries(const SourceTable& ellipsoids, const SourceTable& datums, const SourceTable& systems,
    BuiltDictionaries& built, std::vector<std::string>& errors)
{
    Builder b(errors);
    std::set<std::string> ellipsoidKeys, datumKeys, systemKeys;
    BuildEllipsoids(b, ellipsoids, built, ellipsoidKeys);
    BuildDatums(b, datums, ellipsoidKeys, built, datumKeys);
    BuildSystems(b, systems, ellipsoidKeys, datumKeys, built, systemKeys);
    // Made from the source table, not from the accepted records, so it also lists refused rows and
    // must not be used when errors were found.
    built.listFile = BuildListFile(systems);
    return errors.empty();
}
