// The 78 texts the coordinate-system library takes from the application by index: 1 to 51
// the error formats, 52 the fallback error format, 53 to 77 the unit names. The application
// supplies them before the library starts (LoadErrorFormats, LoadUnitNames); an index it has
// not supplied gives the library's own text.
#pragma once

#include <string>

inline constexpr int kLibraryTextCount = 78;
inline constexpr int kFallbackErrorFormatIndex = 52;
inline constexpr int kFirstUnitNameIndex = 53;

// Gives the application's text for an index (0 to 77); an empty text withdraws it.
void SetApplicationText(int index, std::string text);

// The application's text for indices 0 to 77 when it supplied one, otherwise defaultText.
std::string GetApplicationText(int index, const char* defaultText);
