// CWindowsMetafileImporter: imports a Windows metafile, placeable or standard, the way an
// enhanced one is imported: the file becomes an enhanced metafile shown in a picture of the
// placeable box's proportions (standard files: 800 x 600), which is then converted.
#pragma once

#include "mapmodel/metafile/emf_importer.h"

class CWindowsMetafileImporter : public CEnhancedMetafileImporter {
public:
    // The extents of the picture a standard Windows metafile is shown in.
    static constexpr int kStandardExtentX = 800;
    static constexpr int kStandardExtentY = 600;

    // 0, -1 when the file cannot be read, -2 when no enhanced metafile can be made from it
    // (not a Windows metafile, a stated size beyond its end, records that do not frame), -3
    // when it cannot be converted.
    int ImportFile(const std::string& fileName, CGraphicGroup& target) override;
    int ImportBytes(std::span<const uint8_t> bytes, CGraphicGroup& target) override;

    // The enhanced metafile of the Windows metafile bits (from the metafile header on) shown in
    // the picture; none when they are not sound.
    static std::unique_ptr<CMetafileHandle> ConvertToEnhanced(
        std::span<const uint8_t> bits, const WindowsMetafilePicture& picture);
};
