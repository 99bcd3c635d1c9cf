/*
 * Loads a Windows metafile, sets the extents of the picture it is shown in, and passes the bits
 * from the metafile header on to a CMetafileHandle, which the inherited Convert then imports.
 */
#include "mapmodel/metafile/wmf_importer.h"

#include <filesystem>
#include <fstream>
#include <iterator>

int CWindowsMetafileImporter::ImportFile(const std::string& fileName, CGraphicGroup& target)
{
    std::error_code error;
    std::ifstream in(fileName, std::ios::binary);
    // The error_code overload keeps a failed lookup from throwing, so it ends as kNoFile like an
    // unopened stream.
    if (!std::filesystem::is_regular_file(fileName, error) || !in)
        return kNoFile;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return kNoFile;
    return ImportBytes(bytes, target);
}

int CWindowsMetafileImporter::ImportBytes(std::span<const uint8_t> bytes, CGraphicGroup& target)
{
    WmfHeader header;
    if (ReadWmfHeader(bytes, header) != WmfReadStatus::kOk)
        return kNotMetafile;
    WindowsMetafilePicture picture;
    std::span<const uint8_t> bits = bytes;
    if (header.placeable) {
        const WmfPlaceableHeader& p = header.placeableHeader;
        picture.xExtent = int(p.right) - p.left;
        // The sign does not matter, since FromWindows takes absolute values: a box with top 0 and
        // bottom 500 gives -500 here and a frame 500 high.
        picture.yExtent = int(p.top) - p.bottom;
        picture.window = p;
        // FromWindows refuses bits that still begin with a placeable header.
        bits = bytes.subspan(kPlaceableHeaderSize, header.size);
    } else {
        picture.xExtent = kStandardExtentX;
        picture.yExtent = kStandardExtentY;
        bits = bytes.subspan(0, header.size);
    }
    std::unique_ptr<CMetafileHandle> metafile = ConvertToEnhanced(bits, picture);
    if (!metafile)
        return kNotMetafile;
    return Convert(*metafile, target);
}

std::unique_ptr<CMetafileHandle> CWindowsMetafileImporter::ConvertToEnhanced(
    std::span<const uint8_t> bits, const WindowsMetafilePicture& picture)
{
    return CMetafileHandle::FromWindows(bits, picture);
}
