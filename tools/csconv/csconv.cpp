// csconv: geographic positions to map coordinates and back, in the manner of PROJ's cs2cs.
// Reads "longitude latitude" lines (with -i: "x y"), writes the converted pair and whatever
// followed it on the line; a point that cannot be converted prints "* *". Lines go through
// large buffers and numbers through from_chars and to_chars: on a million points the text is
// most of the work.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "coordsys/coordinate_system.h"
#include "coordsys/dictionary_file.h"
#include "coordsys/dictionary_lookup.h"
#include "coordsys/map_projection.h"
#include "coordsys/projection_error.h"
#include "coordsys/projection_settings.h"
#include "coordsys/projection_table.h"
#include "coordsys/text_routines.h"
#include "coordsys/unit_table.h"
#include "tools/csconv/buffered_lines.h"
#include "tools/csconv/csconv_options.h"
#include "tools/csconv/number_format.h"
#include "tools/csconv/point_line.h"

namespace {

// Derives the folder from the program's own path: /opt/x/bin/csconv gives /opt/x/share/mapdesk.
// Where the link cannot be read the result is empty.
std::string DataFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return "";
    }
    return (exe.parent_path().parent_path() / "share" / "mapdesk").string();
}

// "PROJECTION-KEY P1 ... LON0 LAT0 FE FN K0 ELLIPSOID-KEY".
bool DirectSettings(const std::string& text, CProjectionSettings& s)
{
    std::istringstream words(text);
    std::vector<std::string> tokens;
    for (std::string word; words >> word;) {
        tokens.push_back(word);
    }
    // Seven is the least: the projection key, five fixed numbers and the ellipsoid key. The upper
    // limit keeps the parameter index below 24 in the copy loop.
    if (tokens.size() < 7 || tokens.size() > 7 + 24) {
        std::fprintf(stderr,
            "csconv: -p needs a projection key, up to 24 parameters, lon0 lat0 FE FN k0 and an "
            "ellipsoid key\n");
        return false;
    }
    std::vector<double> numbers;
    // Skips the first and the last token, which are keys; everything between must be a number.
    for (std::size_t i = 1; i + 1 < tokens.size(); ++i) {
        double value = 0;
        if (!ParseCoordinate(tokens[i], value)) {
            std::fprintf(stderr, "csconv: '%s' is not a number\n", tokens[i].c_str());
            return false;
        }
        numbers.push_back(value);
    }
    const std::unique_ptr<EllipsoidDefinition> ellipsoid = FindEllipsoid(tokens.back().c_str());
    if (!ellipsoid) {
        std::fprintf(stderr, "csconv: no ellipsoid %s\n", tokens.back().c_str());
        return false;
    }
    // The token check guarantees at least five numbers, so this cannot wrap. With nine tokens
    // there are seven numbers: two parameters, and the origin longitude is numbers[2].
    const std::size_t parameterCount = numbers.size() - 5;
    s.key = "DIRECT";
    s.projectionKey = tokens[0];
    for (std::size_t i = 0; i < parameterCount; ++i) {
        s.parameters[i] = numbers[i];
    }
    s.originLongitude = numbers[parameterCount];
    s.originLatitude = numbers[parameterCount + 1];
    s.falseEasting = numbers[parameterCount + 2];
    s.falseNorthing = numbers[parameterCount + 3];
    s.scaleReduction = numbers[parameterCount + 4];
    // No unit is given on the command line, so it follows from the projection key.
    s.unitName = HasGeographicPrefix(s.projectionKey) ? "DEGREE" : "METER";
    s.ellipsoidName = FieldText(ellipsoid->key);
    s.a = ellipsoid->a;
    s.b = ellipsoid->b;
    return true;
}

// Fills the settings from a dictionary entry, the counterpart of DirectSettings; false once a
// message has been printed.
bool DictionarySettings(const std::string& key, CProjectionSettings& s)
{
    const std::unique_ptr<CoordinateSystem> cs = CreateCoordinateSystem(key.c_str());
    if (!cs) {
        // A key that is not in the dictionary reports nothing of its own.
        std::fprintf(stderr, "csconv: cannot create the coordinate system %s\n", key.c_str());
        return false;
    }
    s.SetFromCoordinateSystem(*cs);
    return true;
}

// Converts every line of standard input onto standard output.
int ConvertLines(const CMapProjection& projection, const NumberFormat& format, bool inverse)
{
    CLineReader reader(stdin);
    CLineWriter writer(stdout);
    char number[kFormattedNumberSize];
    std::string_view line;
    // Ends the loop at the first failed write, so the remaining input is not converted for
    // nothing.
    bool written = true;
    while (written && reader.Next(line)) {
        const PointLine fields = SplitPointLine(line);
        double u = 0, v = 0, p = 0, q = 0;
        // Starts as a failure, so a line whose fields are not numbers takes the same "* *" branch
        // as a failed conversion.
        int status = -2;
        if (ParseCoordinate(fields.first, u) && ParseCoordinate(fields.second, v)) {
            // Text lines put longitude first, but the projection takes and returns latitude first;
            // hence v before u and q before p. Either way p ends up as the value printed first.
            status = inverse ? projection.Inverse(u, v, q, p) : projection.Forward(v, u, p, q);
        }
        if (status == 0) {
            // The writer copies the characters, so one buffer serves both numbers.
            writer.Append(std::string_view(number, FormatNumber(format, p, number)));
            writer.Append(' ');
            writer.Append(std::string_view(number, FormatNumber(format, q, number)));
        } else {
            writer.Append("* *");
        }
        // The rest still begins with its own separator, so none is added: after "10 20 Quay" it is
        // " Quay". With fewer than two fields it is empty.
        writer.Append(fields.rest);
        written = writer.EndLine();
    }
    // Flush comes first so that buffered lines are written out before the outcome is judged.
    if (!writer.Flush() || !written) {
        std::fprintf(stderr, "csconv: cannot write the output: %s\n", std::strerror(errno));
        return 1;
    }
    // Looked at only after the output is flushed, so the lines read before the error are still
    // delivered.
    if (reader.Failed()) {
        std::fprintf(stderr, "csconv: cannot read the input: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

// Builds the settings, then the projection, then runs the lines through it; each step that fails
// prints its reason and gives exit status 1.
int Convert(const CsconvOptions& options)
{
    CProjectionSettings settings;
    if (!(options.direct ? DirectSettings(options.key, settings)
                         : DictionarySettings(options.key, settings))) {
        return 1;
    }
    int result = 0;
    const CMapProjection projection(settings, result);
    // An unknown projection key has its own result and goes through the shared error messages,
    // which need the name set first.
    if (result == -1) {
        SetErrorName(settings.projectionKey);
        ReportProjectionError(kErrorUnknownProjection);
        return 1;
    }
    if (result != 0) {
        std::fprintf(stderr, "csconv: the settings of %s cannot be used (axes, scale or parameters)\n",
            options.key.c_str());
        return 1;
    }
    std::string error;
    // Inverse output is in degrees and needs more decimals: 1e-10 degree is about 0.01 mm on the
    // ground.
    const std::string text = !options.format.empty() ? options.format : options.inverse ? "%.10f" : "%.6f";
    // The dereference relies on main having parsed any format given with -f before; both default
    // formats parse as well.
    return ConvertLines(projection, *ParseNumberFormat(text, error), options.inverse);
}

int ListSystems()
{
    const DictionaryFile file = OpenCoordinateSystemDictionary();
    if (!file) {
        return 1;
    }
    CoordinateSystemDefinition record {};
    int status = 0;
    // 1 means a record was read and 0 the regular end; any other status ends the list as a
    // failure.
    while ((status = ReadCoordinateSystemRecord(file.get(), record)) == 1) {
        std::cout << FieldText(record.key) << '\t' << FieldText(record.projectionKey) << '\t'
                  << FieldText(record.description) << '\n';
    }
    return status == 0 ? 0 : 1;
}

int ListProjections()
{
    for (const ProjectionTableEntry& entry : g_projectionTable) {
        // An empty key marks the end of the used entries.
        if (entry.key[0] == '\0') {
            break;
        }
        std::cout << FieldText(entry.key) << '\t' << entry.description << (entry.setup ? "" : "\t(not built)")
                  << '\n';
    }
    return 0;
}

} // namespace

// Exit status 2 stands for a wrong command line, 1 for a failure while working and 0 for success.
int main(int argc, char** argv)
{
    std::string error;
    const std::optional<CsconvOptions> options = ParseCsconvOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "csconv: %s\n%s", error.c_str(), CsconvUsage());
        return 2;
    }
    // Checked before any other work, also because Convert dereferences the parsed format without a
    // test.
    if (!options->format.empty() && !ParseNumberFormat(options->format, error)) {
        std::fprintf(stderr, "csconv: %s\n", error.c_str());
        return 2;
    }
    const std::string directory = options->directory.empty() ? DataFolder() : options->directory;
    SetDictionaryDirectory(directory.c_str());
    // Only a message: the run goes on, and the chosen mode decides the exit status. The projection
    // list comes from a built-in table and needs no dictionary.
    if (DictionaryDirectory().empty() && options->mode != CsconvOptions::Mode::listProjections) {
        std::fprintf(stderr, "csconv: no coordinate-system dictionary in %s\n", directory.c_str());
    }
    // Loaded before any mode can report an error and freed after the switch; the returns above
    // come before the load and have nothing to free.
    LoadErrorFormats();
    LoadUnitNames();
    int status = 0;
    switch (options->mode) {
    case CsconvOptions::Mode::convert:
        status = Convert(*options);
        break;
    case CsconvOptions::Mode::listSystems:
        status = ListSystems();
        break;
    case CsconvOptions::Mode::listProjections:
        status = ListProjections();
        break;
    }
    FreeErrorFormats();
    return status;
}
