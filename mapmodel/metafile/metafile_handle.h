// CMetafileHandle: an enhanced metafile in memory, the stand-in for the platform's metafile
// handle. It holds either the bytes of an enhanced metafile or those of a Windows metafile with
// the picture record it is shown in (the platform converts the latter into an enhanced
// metafile; here its records are played directly). Either way it has a header with bounds and
// frame, and plays its records into a drawing state.
#pragma once

#include "mapmodel/metafile/metafile_operation.h"
#include "mapmodel/metafile/wmf_records.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// A rectangle of doubles: left, top, right, bottom.
struct MetafileBox {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    friend bool operator==(const MetafileBox&, const MetafileBox&) = default;
};

// How a Windows metafile is shown: the mapping mode and the picture's extents in hundredths of
// a millimetre, and (our addition) the window its records start in, which a placeable file's
// box gives.
struct WindowsMetafilePicture {
    int mapMode = 8;
    int xExtent = 0;
    int yExtent = 0;
    std::optional<WmfPlaceableHeader> window;
};

enum class MetafileKind { kEnhanced, kWindows };

class CMetafileHandle {
public:
    // The bytes of an enhanced metafile; none unless they start with a header whose records frame.
    static std::unique_ptr<CMetafileHandle> FromEnhanced(std::span<const uint8_t> bytes);
    // A Windows metafile from its metafile header on (no placeable header); none unless its
    // header and the framing of its records are sound.
    static std::unique_ptr<CMetafileHandle> FromWindows(
        std::span<const uint8_t> bytes, const WindowsMetafilePicture& picture);

    MetafileKind GetKind() const { return kind_; }
    // Device units of the reference device.
    const MetafileBox& GetBounds() const { return bounds_; }
    // Hundredths of a millimetre.
    const MetafileBox& GetFrame() const { return frame_; }

    // Plays every record, the picture's frame mapped onto the rectangle (device units), into a
    // fresh drawing state. False, after the records up to it, at the first damaged record.
    bool Play(const MetafileBox& onto, CMetafileOperationSink& sink) const;

private:
    CMetafileHandle() = default;
    bool PlayEnhanced(const MetafileBox& onto, CMetafileOperationSink& sink) const;
    bool PlayWindows(const MetafileBox& onto, CMetafileOperationSink& sink) const;

    MetafileKind kind_ = MetafileKind::kEnhanced;
    std::vector<uint8_t> bytes_;
    MetafileBox bounds_;
    MetafileBox frame_;
    WindowsMetafilePicture picture_;
};
