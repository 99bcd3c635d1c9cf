/*
 * Turns the command line into a CsconvOptions in one pass from left to right, stopping at the
 * first mistake with a message for main to print above the usage text. Options and the key may
 * come in any order. Neither the format nor the settings text is checked here; that is left to the
 * code that uses them.
 */
#include "tools/csconv/csconv_options.h"

#include <string_view>

// The limits 40 and 17 are written out here and must be kept in step with kMaxNumberWidth and
// kMaxNumberPrecision.
const char* CsconvUsage()
{
    return "usage: csconv [-i] [-d DIR] [-f FORMAT] KEY\n"
           "       csconv [-i] [-f FORMAT] -p 'PROJECTION-KEY P1 P2 ... LON0 LAT0 FE FN K0 ELLIPSOID-KEY'\n"
           "       csconv [-d DIR] -l        list the dictionary's coordinate systems\n"
           "       csconv -P                 list the projection table\n"
           "Reads 'longitude latitude' lines (with -i: 'x y') and writes 'x y' (with -i: 'longitude "
           "latitude').\n"
           "FORMAT is one printf conversion of a number, %[-+ 0#][width][.precision](f|e|g|F|E|G), with a "
           "width up to 40 and a precision up to 17.\n";
}

std::optional<CsconvOptions> ParseCsconvOptions(int argc, char** argv, std::string& error)
{
    CsconvOptions options;
    bool haveKey = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not see it again. It may
        // itself begin with '-'. At the end of the line it returns null with a message such as
        // "missing a format after -f".
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = std::string("missing ") + what + " after " + std::string(arg);
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "-i") {
            options.inverse = true;
        } else if (arg == "-l") {
            // Of several -l and -P the last one wins, as each just overwrites the mode.
            options.mode = CsconvOptions::Mode::listSystems;
        } else if (arg == "-P") {
            options.mode = CsconvOptions::Mode::listProjections;
        } else if (arg == "-d" || arg == "-f" || arg == "-p") {
            const char* text = value(arg == "-d" ? "a directory" : arg == "-f" ? "a format" : "settings");
            if (!text) {
                return std::nullopt;
            }
            if (arg == "-d") {
                options.directory = text;
            } else if (arg == "-f") {
                options.format = text;
            } else {
                options.key = text;
                options.direct = true;
                // Counts as the key, so a plain key after -p is refused.
                haveKey = true;
            }
        } else if (!arg.empty() && arg[0] == '-') {
            // A lone "-" lands here too; an empty argument does not and is taken as a key.
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        } else if (!haveKey) {
            options.key = arg;
            haveKey = true;
        } else {
            error = "more than one key";
            return std::nullopt;
        }
    }
    // The listing modes need no key, and one given with them is accepted.
    if (options.mode == CsconvOptions::Mode::convert && !haveKey) {
        error = "no coordinate system given";
        return std::nullopt;
    }
    return options;
}
