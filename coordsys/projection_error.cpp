/*
 * Turns error codes into messages and writes them to a chosen stream. A code is looked up in the
 * table, its format comes from the loaded texts or else from the built-in ones, and the row's kind
 * decides what is put into it. The name buffer, the cells, the loaded formats and the output
 * stream are process-wide, so a caller sets the name before it reports. Messages work before
 * LoadErrorFormats and after FreeErrorFormats too, with the built-in row formats.
 */
#include "coordsys/projection_error.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "coordsys/library_texts.h"
#include "coordsys/text_routines.h"

// Row order matters as well as the codes: row n takes library text n + 1, so code 118 in row 17
// takes text 18. Inserting or moving a row shifts which application text belongs to which code.
// The row with code 0 ends the search and must stay last.
const ErrorTableEntry g_errorTable[kErrorTableRows + 1] = {
    {101, 0, "Coordinate-system library not started"},
    {102, 1, "Cannot open the coordinate-system dictionary %s"},
    {103, 1, "Cannot create the dictionary file %s"},
    {104, 0, "Not enough memory for the coordinate system"},
    {105, 1, "Unknown projection %s"},
    {106, 1, "%s is not a coordinate-system dictionary"},
    {107, 0, "Cannot read a dictionary record"},
    {108, 0, "Cannot write a dictionary record"},
    {109, 1, "Cannot open the datum dictionary %s"},
    {110, 1, "%s is not a datum dictionary"},
    {111, 1, "Datum %s is not in the datum dictionary"},
    {112, 1, "Ellipsoid %s is not in the ellipsoid dictionary"},
    {113, 0, "A dictionary record is incomplete"},
    {114, 1, "The dictionary %s is not sorted by key"},
    {115, 1, "Coordinate system %s is not in the dictionary"},
    {116, 1, "Coordinate system %s is already in the dictionary"},
    {117, 1, "Cannot close the dictionary %s"},
    {118, 1, "Invalid key %s"},
    {119, 1, "Unknown unit %s"},
    {120, 0, "Position outside the coordinate system's useful range"},
    {121, 0, "Longitude out of range"},
    {122, 0, "Latitude out of range"},
    {123, 0, "Projection parameter out of range"},
    {124, 0, "Scale factor out of range"},
    {125, 0, "Origin latitude out of range"},
    {126, 0, "Standard parallels out of range"},
    {127, 0, "Standard parallels are equal and opposite"},
    {128, 0, "Azimuth out of range"},
    {129, 0, "The two points of the central line coincide"},
    {130, 0, "The projection did not converge"},
    {131, 0, "The position cannot be projected"},
    {132, 0, "The map coordinates cannot be converted back"},
    {133, 1, "Unit %s does not fit the projection"},
    {134, 0, "Map scale must be positive"},
    {135, 0, "Zero tolerance must not be negative"},
    {136, 1, "Cannot open the ellipsoid dictionary %s"},
    {137, 1, "%s is not an ellipsoid dictionary"},
    {138, 1, "Ellipsoid %s has invalid axes"},
    {139, 1, "Datum %s names no ellipsoid"},
    {140, 0, "Datum parameters out of range"},
    {141, 2, "No datum shift data for cell %s"},
    {142, 2, "Datum shift data for cell %s cannot be read"},
    {143, 1, "Cannot open the datum shift file %s"},
    {144, 1, "%s is not a datum shift file"},
    {145, 0, "Datum shift did not converge"},
    {146, 1, "Coordinate system %s has no description"},
    {147, 1, "Dictionary directory %s does not exist"},
    {148, 1, "Dictionary path too long: %s"},
    {149, 0, "Too many coordinate systems open"},
    {151, 0, "Unsupported byte order of this computer"},
    {156, 1, "Coordinate system %s names neither a datum nor an ellipsoid"},
    {150, 0, nullptr},
    {0, 0, nullptr},
};

char g_errorNameBuffer[kErrorNameBufferSize] = {};
int g_longitudeCell = 0;
int g_latitudeCell = 0;

namespace {

constexpr const char* kBuiltInFallbackFormat = "Coordinate-system error %s";

// The formats taken from the library texts at start-up; empty before and after.
std::vector<std::array<char, kErrorFormatSize>> g_errorFormats;
std::string g_fallbackFormat = kBuiltInFallbackFormat;
// True at the start, so reports reach the standard error stream although g_reportOutput is still
// null.
bool g_reportToStandardError = true;
std::FILE* g_reportOutput = nullptr;

// Returns -1 for a code that is not in the table, and also for 0, since the end row is never
// matched.
int RowOfCode(int code)
{
    for (int row = 0; g_errorTable[row].code != 0; ++row) {
        if (g_errorTable[row].code == code) {
            return row;
        }
    }
    return -1;
}

// The view points into g_errorFormats or at a literal, so it must be used before the formats are
// loaded again or freed.
std::string_view FormatOfRow(int row)
{
    // An empty vector means that nothing is loaded, which selects the built-in format.
    if (row < static_cast<int>(g_errorFormats.size())) {
        return FieldText(g_errorFormats[static_cast<std::size_t>(row)].data(), kErrorFormatSize);
    }
    const char* builtIn = g_errorTable[row].builtInFormat;
    return builtIn ? builtIn : "";
}

// "12E:34N" style text of the two cells.
std::string CellTag()
{
    char number[16];
    std::string tag;
    IntegerToText(number, sizeof(number), std::abs(static_cast<long>(g_longitudeCell)));
    tag += number;
    // The sign becomes the letter, with 0 counted as east and north: cells -7 and 46 give
    // "7W:46N".
    tag += g_longitudeCell < 0 ? 'W' : 'E';
    tag += ':';
    IntegerToText(number, sizeof(number), std::abs(static_cast<long>(g_latitudeCell)));
    tag += number;
    tag += g_latitudeCell < 0 ? 'S' : 'N';
    return tag;
}

} // namespace

// Formatting does not clear the name, so it stays for later kind-1 messages until it is set again.
void SetErrorName(std::string_view name)
{
    CopyBounded(g_errorNameBuffer, name, kErrorNameBufferSize);
}

void LoadErrorFormats()
{
    g_fallbackFormat = GetApplicationText(kFallbackErrorFormatIndex, kBuiltInFallbackFormat);
    g_errorFormats.assign(kErrorTableRows, {});
    // Stops one row short: the last coded row, 150, would take text 52, which is the fallback
    // format. That row keeps the empty format assigned above, so its message is empty.
    for (int row = 0; row < kErrorTableRows - 1; ++row) {
        const std::string text = GetApplicationText(row + 1, g_errorTable[row].builtInFormat);
        CopyBounded(g_errorFormats[static_cast<std::size_t>(row)].data(), text, kErrorFormatSize);
    }
}

void FreeErrorFormats()
{
    // Emptying the vector is what returns FormatOfRow to the built-in formats; g_fallbackFormat
    // keeps its loaded text.
    g_errorFormats.clear();
    g_errorFormats.shrink_to_fit();
}

void FormatProjectionError(char* buffer, std::ptrdiff_t size, int code)
{
    const int row = RowOfCode(code);
    // A code outside the table is shown by number: with the built-in fallback, 999 gives
    // "Coordinate-system error 999".
    if (row < 0) {
        char number[16];
        IntegerToText(number, sizeof(number), code);
        SubstituteName(buffer, size, g_fallbackFormat, number);
        return;
    }
    const std::string_view format = FormatOfRow(row);
    switch (g_errorTable[row].kind) {
    case 1:
        SubstituteName(buffer, size, format, FieldText(g_errorNameBuffer));
        break;
    case 2:
        SubstituteName(buffer, size, format, CellTag());
        break;
    default:
        CopyBounded(buffer, format, size);
        break;
    }
}

void ReportProjectionError(int code)
{
    std::FILE* output = g_reportToStandardError ? stderr : g_reportOutput;
    if (!output) {
        return;
    }
    char message[256];
    FormatProjectionError(message, sizeof(message), code);
    // The message goes in as an argument, not as the format, so a percent sign in a path or key is
    // printed literally.
    std::fprintf(output, "%s\n", message);
}

// The stream is only remembered, never closed here, so it must stay open while reports can still
// occur. Null turns reporting off, because the flag then becomes false as well.
void SetProjectionErrorOutput(std::FILE* output)
{
    g_reportToStandardError = output == stderr;
    g_reportOutput = output;
}
