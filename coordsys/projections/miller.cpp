// Miller cylindrical on the sphere of radius a.
#include <cmath>

#include "coordsys/projection_rules.h"

namespace {

struct MillerConstants {
    double lon0; // central meridian, radians
    double r; // a x combined scale
};

void Forward(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const MillerConstants& m = FamilyConstants<MillerConstants>(c);
    const double s = std::sin(0.8 * Radians(in[1]));
    // Reduced like the other cylinders: unreduced, a map centred off Greenwich would be cut at the
    // date line instead of opposite its central meridian.
    out[0] = c.common.falseEasting + m.r * ReduceAngle(Radians(in[0]) - m.lon0);
    out[1] = c.common.falseNorthing + 0.625 * m.r * std::log((1.0 + s) / (1.0 - s));
}

void Inverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const MillerConstants& m = FamilyConstants<MillerConstants>(c);
    out[0] = Degrees((in[0] - c.common.falseEasting) / m.r + m.lon0);
    out[1]
        = Degrees(2.5 * std::atan(std::exp(0.8 * (in[1] - c.common.falseNorthing) / m.r)) - 5.0 * kPi / 8.0);
}

double Scale(const DerivedConstants&, const CoordinatePair& position)
{
    return 1.0 / CosineSnapped(Radians(position[1]));
}

double MeridianScale(const DerivedConstants&, const CoordinatePair& position)
{
    return 1.0 / std::cos(0.8 * Radians(position[1]));
}

double Convergence(const DerivedConstants&, const CoordinatePair&)
{
    return 0.0;
}

} // namespace

void SetupMiller(CoordinateSystem& cs)
{
    cs.derived.common = MakeCommonConstants(cs);
    MillerConstants& m = StartFamilyConstants<MillerConstants>(cs.derived);
    m.lon0 = Radians(Parameter(cs, 1));
    m.r = cs.derived.common.scaledRadius;
    cs.operations = {Forward, Inverse, Scale, Scale, MeridianScale, Convergence};
}
