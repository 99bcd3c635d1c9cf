// The spatial index from arbitrary shapes (NaN, infinities and flat boxes included): every query
// answers what a plain loop over the inserted shapes answers, and the tree keeps its shape.
#include "graphics/graphic_object.h"
#include "mapmodel/spatial_index.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// One NaN or infinite coordinate in the four corners is enough for false. The target then leaves
// the shape out of its own list on insertion, and expects a query with it to report an overlap.
bool IsFiniteEntry(const CSpatialIndexEntry& e)
{
    for (const FloatPoint& p : e.corners)
        if (!IsFinite(p))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each record: an operation byte, an owner byte, then four corners of two floats.
    constexpr std::size_t kRecord = 2 + 8 * sizeof(float);
    static CGraphicObject owners[4];
    CSpatialIndex index;
    std::vector<CSpatialIndexEntry> inserted;
    for (std::size_t at = 0; at + kRecord <= size; at += kRecord) {
        std::uint8_t operation = data[at];
        // The remainder by 5 gives the four owners and one case without an owner: byte 7 picks
        // owners[2], byte 9 leaves 4 and so null.
        const CGraphicObject* owner = data[at + 1] % 5 == 4 ? nullptr : &owners[data[at + 1] % 5];
        std::array<FloatPoint, 4> quad;
        std::memcpy(quad.data(), data + at + 2, 8 * sizeof(float));
        CSpatialIndexEntry shape;
        LabelQuadFromPoints(shape, quad, owner);
        switch (operation % 4) {
        case 0:
            index.InsertObject(quad, owner);
            if (IsFiniteEntry(shape))
                inserted.push_back(shape);
            break;
        case 1: {
            // Only the first two corners make the rectangle, unsorted, so the shape is labelled
            // again from it before the finite test; a NaN in the other two corners no longer
            // counts.
            FloatRect rect {quad[0].x, quad[0].y, quad[1].x, quad[1].y};
            index.InsertShape(rect, owner);
            LabelQuadFromRect(shape, rect, owner);
            if (IsFiniteEntry(shape))
                inserted.push_back(shape);
            break;
        }
        case 2: {
            // A query that isn't finite must answer true even while nothing is inserted.
            bool expected = !IsFiniteEntry(shape);
            for (const auto& e : inserted)
                expected = expected || LabelQuadsOverlap(e, shape);
            if (index.Overlaps(quad, owner) != expected)
                abort();
            break;
        }
        default:
            // 255 leaves remainder 3 and lands here; the other such bytes (3, 7, 11) do nothing,
            // so sequences between clears can grow long.
            if (operation == 255) {
                index.Clear();
                inserted.clear();
            }
            break;
        }
    }
    if (index.GetEntryCount() != static_cast<std::int32_t>(inserted.size()))
        abort();
    for (const auto& node : index.DescribeNodes()) {
        if (node.hasGap || node.children.empty() || node.children.size() > 4)
            abort();
        // Only a node at depth 0 may hold a single child.
        if (node.depth > 0 && node.children.size() < 2)
            abort();
        for (const FloatRect& child : node.children)
            if (!node.box.Holds(child))
                abort();
    }
    return 0;
}
