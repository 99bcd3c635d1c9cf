// The spline flattener on arbitrary control points (the whole 32-bit range) and tolerances (NaN
// and infinities included): it ends, within the depth limit, at the spline's end points.
#include "graphics/glyph_outline.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    struct Input {
        int32_t coordinates[6];
        double tolerance;
    } in {};
    std::memcpy(&in, data, size < sizeof in ? size : sizeof in);
    const OutlinePoint a {in.coordinates[0], in.coordinates[1]};
    const OutlinePoint b {in.coordinates[2], in.coordinates[3]};
    const OutlinePoint c {in.coordinates[4], in.coordinates[5]};
    OutlineScratch scratch;
    scratch.BeginContour();
    FlattenQuadraticSpline(a, b, c, in.tolerance, scratch);
    if (scratch.points.empty() || scratch.points.size() > (size_t {1} << kMaxFlattenDepth) + 1)
        abort();
    if (scratch.points.front() != a || scratch.points.back() != c)
        abort();
    return 0;
}
