// Equidistant cylindrical (plate carree when the standard parallel is the equator), spherical.
#include <cmath>

#include "coordsys/projection_rules.h"

namespace {

// Below this cosine of the latitude the parallel scale is reported as 1e37.
constexpr double kPolarCosine = 1e-10;

struct EquidistantCylindricalConstants {
    double lon0;
    double lat0;
    double r; // a x combined scale
    double c1; // cosine of the standard parallel
};

void Forward(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const EquidistantCylindricalConstants& k = FamilyConstants<EquidistantCylindricalConstants>(c);
    out[0] = c.common.falseEasting + k.r * k.c1 * ReduceAngle(Radians(in[0]) - k.lon0);
    // The latitude difference stays as it is: reducing it by half turns would put the south pole
    // at +pi/2 when the origin is on the equator.
    out[1] = c.common.falseNorthing + k.r * (Radians(in[1]) - k.lat0);
}

void Inverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const EquidistantCylindricalConstants& k = FamilyConstants<EquidistantCylindricalConstants>(c);
    out[0] = Degrees((in[0] - c.common.falseEasting) / (k.r * k.c1) + k.lon0);
    out[1] = Degrees((in[1] - c.common.falseNorthing) / k.r + k.lat0);
    NormalizeGeographicPoint(out);
}

double Scale(const DerivedConstants& c, const CoordinatePair& position)
{
    const double cosLat = CosineSnapped(Radians(position[1]));
    return cosLat <= kPolarCosine ? 1e37 : FamilyConstants<EquidistantCylindricalConstants>(c).c1 / cosLat;
}

double MeridianScale(const DerivedConstants&, const CoordinatePair&)
{
    return 1.0;
}

double Convergence(const DerivedConstants& c, const CoordinatePair& position)
{
    return NumericalConvergence(c, Forward, Inverse, position, ConvergenceAzimuth::sphere, false);
}

} // namespace

void SetupEquidistantCylindrical(CoordinateSystem& cs)
{
    cs.derived.common = MakeCommonConstants(cs);
    EquidistantCylindricalConstants& k = StartFamilyConstants<EquidistantCylindricalConstants>(cs.derived);
    k.lon0 = cs.derived.common.lon0;
    k.lat0 = cs.derived.common.lat0;
    k.r = cs.derived.common.scaledRadius;
    k.c1 = CosineSnapped(Radians(Parameter(cs, 1)));
    cs.operations = {Forward, Inverse, Scale, Scale, MeridianScale, Convergence};
}
