// The clippers on arbitrary floats (NaN, infinities, huge values, long inputs): no crash, and for a
// finite rectangle every output point is finite and inside it.
#include "graphics/clipping.h"
#include "graphics/plane_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Turns the input into a rectangle and a list of points, runs every clipper on them and aborts
// when a result breaks a rule. The reader hands out floats in order, the first four for the
// rectangle and each later pair for a point, and gives 0 once fewer than four bytes are left. The
// output vectors are shared by successive calls, so each result is checked before the next call
// replaces it.
struct Reader {
    const uint8_t* data;
    size_t size;

    float Float()
    {
        float v = 0;
        if (size >= 4) {
            std::memcpy(&v, data, 4);
            data += 4;
            size -= 4;
        }
        return v;
    }
};

void CheckInside(const FloatRect& r, const std::vector<FloatPoint>& points)
{
    // With a NaN or infinite edge there is no inside to compare with, so such a rectangle only
    // tests that the clippers return.
    if (!IsFinite(r))
        return;
    // The tolerance grows with the largest coordinate because float rounding does: edges up to
    // 1000 allow 1e-5 * 1001, about 0.01.
    const double slack
        = 1e-5 * (std::max({std::abs(r.x0), std::abs(r.x1), std::abs(r.y0), std::abs(r.y1)}) + 1);
    for (FloatPoint p : points) {
        // Finiteness is tested first since every comparison with NaN is false, which would let a
        // NaN point pass as inside.
        if (!IsFinite(p) || p.x < r.x0 - slack || p.x > r.x1 + slack || p.y < r.y0 - slack
            || p.y > r.y1 + slack)
            abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in {data, size};
    const FloatRect rect = FloatRect {in.Float(), in.Float(), in.Float(), in.Float()}.Normalised();
    std::vector<FloatPoint> points;
    while (in.size >= 8)
        points.push_back({in.Float(), in.Float()});
    // Ring counts from the first bytes, some negative or too long on purpose.
    std::vector<int> counts;
    // These bytes also supply the rectangle's first floats; read as signed, 0xFF gives a count of
    // -1 and 0x7F gives 127.
    for (size_t i = 0; i < std::min<size_t>(size, 6); ++i)
        counts.push_back(int(int8_t(data[i])));

    std::vector<FloatPoint> out;
    std::vector<int> outCounts;
    ClipPolyline(rect, points, out, outCounts);
    CheckInside(rect, out);
    size_t total = 0;
    // A negative count would become a huge size_t here and so fail the comparison with the number
    // of points.
    for (int c : outCounts)
        total += size_t(c);
    if (total != out.size())
        abort();

    ClipPolylines(rect, points, counts, out, outCounts);
    CheckInside(rect, out);
    ClipPolygon(rect, points, out);
    CheckInside(rect, out);
    ClipPolygons(rect, points, counts, out, outCounts);
    CheckInside(rect, out);

    // Written as i + 1 < size() because size() - 1 would wrap around for an empty list; the cap of
    // 64 bounds the work on long inputs.
    for (size_t i = 0; i + 1 < points.size() && i < 64; ++i) {
        // Copies, so that clipping one segment leaves the shared end point intact for the next.
        FloatPoint a = points[i], b = points[i + 1];
        if (LineOutcodeClip(rect, a, b) != SegmentClip::Outside) {
            out = {a, b};
            CheckInside(rect, out);
        }
    }
    return 0;
}
