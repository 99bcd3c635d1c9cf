// Maps for the benchmarks: the bundled sample map, opened as the document opens a map, and
// generated maps of its five layers many times over, in a scratch folder of the run.
#pragma once

#include "compress/compressed_file.h"
#include "graphics/graphics_library.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "mapmodel/records/map_file.h"

#include <QByteArray>
#include <QtGlobal>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace benchmaps {

inline const std::string kSampleMap = std::string(MAPDESK_DATA_DIR) + "/sample.mdmap";

// A file of the run's scratch folder; RemoveScratch takes the folder away at the end.
inline std::string Scratch(const std::string& name)
{
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("mapdesk-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return (folder / name).string();
}

inline void RemoveScratch()
{
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(Scratch("x")).parent_path(), ignored);
}

// Opens a compressed map file the way the document does: expanded into a working copy.
inline void OpenMap(CMapData& map, const std::string& file, const std::string& copyName = "working.cfb")
{
    std::string copy = Scratch(copyName);
    if (DecompressFile(file, copy) != 0)
        throw std::runtime_error("not a map file: " + file);
    map.Open(file, copy);
}

// A generated map of the sample map's five layers the given number of times over, each copy
// with its stored picture (about 1 200 features per copy); made once per size.
inline std::string LargeMap(int copies)
{
    std::string file = Scratch("large-" + std::to_string(copies) + ".map");
    if (std::filesystem::exists(file))
        return file;
    CMapData large;
    OpenMap(large, kSampleMap, "large-working.cfb");
    // Each copy's layers read their pictures from its own working copy until the save.
    std::vector<std::unique_ptr<CMapData>> parts;
    for (int c = 1; c < copies; ++c) {
        parts.push_back(std::make_unique<CMapData>());
        OpenMap(*parts.back(), kSampleMap, "part-" + std::to_string(c) + ".cfb");
        for (CMapLayer* layer : parts.back()->GetLayers()) {
            std::unique_ptr<CMapLayer> moved(static_cast<CMapLayer*>(parts.back()->Remove(layer).release()));
            LayerSettings settings = moved->GetSettings();
            settings.name.append(" ").append(std::to_string(c));
            moved->ApplyDisplaySettings(settings);
            large.InsertLayer(std::move(moved));
        }
    }
    SaveMapFile(large, file);
    return file;
}

// Runs the benchmarks of the program under a Qt application of the given class on the offscreen
// platform (unless another is set), with the graphics library started, then removes the scratch.
template <class Application> int RunMapBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
    StartGraphicsLibrary();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopGraphicsLibrary();
    RemoveScratch();
    return 0;
}

} // namespace benchmaps
