// Typed-value parsing on arbitrary texts and type codes: what the checks accept must normalise
// into a stored form that they accept again and that normalises to itself; stored reals read
// back exactly.
#include "datasource/protocol/stored_value.h"
#include "datasource/protocol/typed_value.h"
#include "mapmodel/compare_values.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// A locale with a comma as decimal separator and a point for groups.
class CommaLocale : public ITypedValueLocale {
public:
    // The digit count and the flag are ignored, so the plain text passes through unchanged.
    std::string FormatNumber(std::string_view plain, int, bool) const override { return std::string(plain); }
    // Spaces and tabs go, the first comma becomes the decimal point and later commas vanish: "1
    // 234,5,6" gives "1234.56".
    std::string NormaliseNumber(std::string_view edited) const override
    {
        std::string out;
        bool point = false;
        for (char c : edited) {
            if (c == ' ' || c == '\t')
                continue;
            if (c == ',') {
                if (!point)
                    out += '.';
                point = true;
            } else {
                out += c;
            }
        }
        return out;
    }
    // Parts are joined without padding or separators, so 2024, 1, 5 gives "202415"; the target
    // never reads such text back.
    std::string FormatLongDate(int y, int m, int d) const override
    {
        return std::to_string(y) + std::to_string(m) + std::to_string(d);
    }
    std::string FormatTime24(int h, int m, int s) const override
    {
        return std::to_string(h) + std::to_string(m) + std::to_string(s);
    }
};

constexpr int kTypes[] = {1, 12, -1, 2, 3, 4, 5, -6, -5, 6, 7, 8, 9, 10, 11, 0, 99};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int type = kTypes[data[0] % std::size(kTypes)];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const CommaLocale locale;
    // These two results are dropped: the calls only have to return, whatever the text and type.
    FormatTypedValue(text, type, locale);
    StripTypedNumber(text, type, locale);
    const std::string stored = NormalizeTypedValue(text, type, locale);
    // Zero means accepted. Text that the check refuses still goes through normalising above, but
    // nothing is required of the result.
    if (CheckTypedText(text, type, locale) == 0) {
        const SqlValueGroup group = GroupOfSqlType(type);
        if (group == SqlValueGroup::Date || group == SqlValueGroup::Time
            || group == SqlValueGroup::Timestamp) {
            if (CheckTypedText(stored, type, locale) != 0
                || NormalizeTypedValue(stored, type, locale) != stored)
                abort();
            // Normalising must not change the value: the stored form has to compare equal to the
            // text as typed.
            if (CompareValuesByType(stored, text, type) != 0)
                abort();
        }
        if (group == SqlValueGroup::Real && !ParseStoredReal(stored))
            abort();
    }
    // This runs for every type code. An empty result also differs from the number, so a formatted
    // real that fails to parse aborts too, as would a NaN, which never equals itself.
    if (std::optional<double> real = ParseStoredReal(text)) {
        if (ParseStoredReal(FormatStoredReal(*real)) != *real)
            abort();
    }
    // One type byte and the eight bytes of a double make nine. Copying raw bits reaches doubles
    // that typed text would seldom spell; infinities and NaNs are left out.
    if (size >= 9) {
        double bits;
        std::memcpy(&bits, data + 1, sizeof bits);
        if (std::isfinite(bits) && ParseStoredReal(FormatStoredReal(bits)) != bits)
            abort();
    }
    return 0;
}
