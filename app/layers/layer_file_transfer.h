// Layer files on disk are in the program's compressed-file form around a compound file of one
// layer. Reading one expands it into a registered temporary copy; writing one writes the layer
// into such a copy and compresses it into a new file beside the target, which replaces the
// target only when everything succeeded. Failures are shown to the user.
#pragma once

#include <string>

class CMapLayer;
class CStorageException;

// The expanded copy of a layer file; false (message shown) when it cannot be expanded.
bool ExpandLayerFile(const std::string& file, std::string& copy);
// False (message shown) when the layer cannot be written or the target cannot be replaced; an
// existing target then stays as it was.
bool ExportLayerFile(CMapLayer& layer, const std::string& target);
// The message of a layer file's storage failure.
void ShowLayerFileError(const CStorageException& error, const std::string& file);
