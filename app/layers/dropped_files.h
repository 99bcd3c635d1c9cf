// Files dropped on the program's windows, sorted: maps (opened as locations), layer files
// (added to a map) and anything else.
#pragma once

#include <string>
#include <vector>

class QMimeData;

struct DroppedFiles {
    std::vector<std::string> maps;
    std::vector<std::string> layers;
    std::vector<std::string> others;
};

DroppedFiles SortDroppedFiles(const QMimeData& data);
// True when the layer file type ends the name (in any letter case).
bool IsLayerFileName(const std::string& name);
