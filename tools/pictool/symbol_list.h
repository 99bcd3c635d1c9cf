// `pictool symbols`: the symbols of a symbol library file, one line each.
#pragma once

#include <cstdio>
#include <string>

// Lists the symbols; without requireSignature the file is read as a layer's symbol stream.
// Returns the process exit status: 0 loaded, 1 a file that cannot be read, is not a library
// or is bad part way (the symbols read before the bad element are listed).
int ListSymbols(const std::string& path, bool requireSignature, std::FILE* out);
