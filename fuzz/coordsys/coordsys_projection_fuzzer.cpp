// CMapProjection built from arbitrary settings and run on arbitrary points: no hang, and every
// conversion either succeeds with a finite result or returns -2.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "coordsys/map_projection.h"
#include "coordsys/projection_settings.h"
#include "coordsys/projection_table.h"

namespace {

// Hands out the input piece by piece. Past its end every byte reads as 0, so a short input still
// fills all the settings. It only points into the input, which must outlive it.
class Reader {
public:
    Reader(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    uint8_t Byte() { return m_size ? (--m_size, *m_data++) : 0; }
    double Number()
    {
        // Mostly plausible values, sometimes raw bit patterns (NaN, infinities, huge).
        const uint8_t kind = Byte();
        if (kind < 200) {
            // One signed byte times 1.5 plus a fraction below 1 from another, which gives values
            // from -192 to just under 191.5.
            return static_cast<int8_t>(Byte()) * 1.5 + Byte() / 256.0;
        }
        double value = 0;
        unsigned char bytes[8] = {};
        for (unsigned char& b : bytes) {
            b = Byte();
        }
        std::memcpy(&value, bytes, sizeof(value));
        return value;
    }
    bool Empty() const { return m_size == 0; }

private:
    const uint8_t* m_data;
    size_t m_size;
};

// With status 0 both values must be finite; with -2 they are not looked at, and any other status
// aborts.
void CheckResult(int status, double u, double v)
{
    if (status == 0 && !(std::isfinite(u) && std::isfinite(v))) {
        std::abort();
    }
    if (status != 0 && status != -2) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in(data, size);
    CProjectionSettings s;
    s.projectionKey = g_projectionTable[in.Byte() % kProjectionTableEntries].key;
    // Gives 0 to 24 parameters; those not reached keep the value the settings were constructed
    // with.
    const uint8_t parameterCount = in.Byte() % 25;
    for (int i = 0; i < parameterCount; ++i) {
        s.parameters[static_cast<size_t>(i)] = in.Number();
    }
    s.originLongitude = in.Number();
    s.originLatitude = in.Number();
    s.falseEasting = in.Number() * 1000;
    s.falseNorthing = in.Number() * 1000;
    s.scaleReduction = (in.Byte() & 1) ? in.Number() : 1.0;
    s.combinedScale = (in.Byte() & 1) ? in.Number() : 1.0;
    // Both axes are chosen independently, so b may exceed a, and either may be zero, negative or
    // not a number.
    s.a = (in.Byte() & 1) ? in.Number() * 100000 : 6378137.0;
    s.b = (in.Byte() & 1) ? in.Number() * 100000 : 6356752.314140348;
    // 99 is none of the accepted results, so a constructor that leaves it unset is caught below.
    int result = 99;
    const CMapProjection projection(s, result);
    if (result != 0 && result != -1 && result != -2) {
        std::abort();
    }
    if (result != 0) {
        return 0;
    }
    // Ends because each pass takes at least one byte; a last pass that runs short is filled up
    // with zeros.
    while (!in.Empty()) {
        const double p = in.Number(), q = in.Number();
        double x = 0, y = 0, lat = 0, lon = 0;
        CheckResult(projection.Forward(q, p, x, y), x, y);
        CheckResult(projection.Inverse(p * 10000, q * 10000, lat, lon), lat, lon);
    }
    return 0;
}
