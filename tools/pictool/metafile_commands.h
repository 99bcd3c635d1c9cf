// pictool's commands on enhanced and Windows metafiles (.emf, .wmf).
#pragma once

#include <cstdio>
#include <string>

// Files that the metafile commands take, by their extension.
bool IsMetafileName(const std::string& fileName);

// One line per record (offset, number, name, size), then what the importer makes of the file.
int DumpMetafileFile(const std::string& fileName, std::FILE* out);

// Draws the imported picture through the window surface into a PNG file, fitted into the size
// with its proportions kept, on white. Needs a GUI application (hatches are bitmaps).
int RenderMetafileFile(const std::string& fileName, const std::string& pngName, int width, int height);
