// Shared by the metafile importers' fuzz targets: imports the bytes into a fresh group; a failed
// import must leave the group empty and answer one of its failure codes.
#pragma once

#include "graphics/graphic_group.h"

#include <cstdint>
#include <cstdlib>
#include <span>

template <class Importer> void ImportArbitraryBytes(const uint8_t* data, size_t size)
{
    CGraphicGroup group;
    Importer importer;
    int result = importer.ImportBytes(std::span(data, size), group);
    if (result != 0 && group.Children().First() != nullptr)
        std::abort();
    if (result != 0 && result != Importer::kNotMetafile && result != Importer::kConversionFailed)
        std::abort();
}
