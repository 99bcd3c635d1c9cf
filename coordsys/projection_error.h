// The coordinate-system library's error codes, their message formats and how a code is
// reported (a message on the standard error stream; the failing operation returns its own
// failure value).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

enum ProjectionErrorCode : int {
    kErrorCoordinateSystemDictionaryOpen = 102,
    kErrorOutOfMemory = 104,
    kErrorUnknownProjection = 105,
    kErrorCoordinateSystemDictionaryMagic = 106,
    kErrorDictionaryRead = 107,
    kErrorDatumDictionaryOpen = 109,
    kErrorDatumDictionaryMagic = 110,
    kErrorIncompleteRecord = 113,
    kErrorInvalidKey = 118,
    kErrorUnknownUnit = 119,
    kErrorEllipsoidDictionaryOpen = 136,
    kErrorEllipsoidDictionaryMagic = 137,
    kErrorInvalidEllipsoid = 138,
    kErrorByteOrder = 151,
    kErrorNoDatumOrEllipsoid = 156,
};

// One row of the error table. kind 1: the format's "%s" takes the name buffer; kind 2: it takes
// the cell tag; any other kind: the format is used as it stands.
struct ErrorTableEntry {
    int code;
    int kind;
    const char* builtInFormat;
};

inline constexpr int kErrorTableRows = 52;
inline constexpr int kErrorFormatSize = 90;
inline constexpr int kErrorNameBufferSize = 256;

extern const ErrorTableEntry g_errorTable[kErrorTableRows + 1];

// The name that the next reported message shows (path, key or unit name).
extern char g_errorNameBuffer[kErrorNameBufferSize];
void SetErrorName(std::string_view name);

// The longitude and latitude cells that kind-2 formats show; nothing in the library sets them.
extern int g_longitudeCell;
extern int g_latitudeCell;

// Start-up and shutdown of the formats (library texts 1 to 51; 52 is the fallback).
void LoadErrorFormats();
void FreeErrorFormats();

// The message of a code, at most size - 1 characters, always terminated.
void FormatProjectionError(char* buffer, std::ptrdiff_t size, int code);

// Writes the message of a code and a line end to the standard error stream (or to the stream
// set by SetProjectionErrorOutput).
void ReportProjectionError(int code);

// Where reports go: the standard error stream unless set; none silences them (fuzzing).
void SetProjectionErrorOutput(std::FILE* output);
