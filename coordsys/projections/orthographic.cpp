// The orthographic on the sphere of radius a: the globe seen from infinitely far. Positions on the
// far hemisphere are not rejected (they fold onto the near side's disc).
#include <cmath>

#include "coordsys/projection_rules.h"
#include "coordsys/projections/azimuthal_frame.h"
#include "coordsys/projections/grid_convergence.h"
#include "coordsys/projections/longitude_difference.h"
#include "coordsys/projections/setup_checks.h"

namespace {

// Converts longitude and latitude in degrees to grid coordinates on a globe seen from above its
// centre point, and back. The setup stores the centre and the radius here, then registers the
// functions that read them. Forward adds the false origin and Inverse takes it off first.
struct OrthographicConstants {
    AzimuthalCentre centre;
    double r; // a x combined scale
};

const OrthographicConstants& Constants(const DerivedConstants& c)
{
    return FamilyConstants<OrthographicConstants>(c);
}

void Forward(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const OrthographicConstants& k = Constants(c);
    const double lat = Radians(in[1]);
    const double dlon = LongitudeDifference(Radians(in[0]), k.centre.lon0);
    const double cosLat = CosineSnapped(lat);
    out[0] = c.common.falseEasting + k.r * cosLat * SineReduced(dlon);
    out[1] = c.common.falseNorthing
        + k.r * (k.centre.cosLat0 * SineReduced(lat) - k.centre.sinLat0 * cosLat * CosineSnapped(dlon));
}

void Inverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const OrthographicConstants& k = Constants(c);
    const double x = in[0] - c.common.falseEasting, y = in[1] - c.common.falseNorthing;
    const double rho = std::hypot(x, y);
    // The centre itself has no direction from the centre, so its position is returned directly.
    if (rho == 0.0) {
        out = {Degrees(k.centre.lon0), Degrees(k.centre.lat0)};
        return;
    }
    // The distance over the radius is the sine of the angle c from the centre: rho of r / 2 gives
    // 0.5, so c is 30 degrees.
    double sinC = rho / k.r;
    if (sinC > 1.0) {
        // Rounding may lift a point on the rim slightly above 1, which is tolerated. Farther out
        // the call is marked as failed, yet a rim position is still written.
        if (sinC > 1.0 + 1e-12) {
            MarkDomainError(); // outside the globe's disc
        }
        // Without this the square root below would get a negative argument and give NaN.
        sinC = 1.0;
    }
    out = AzimuthalPosition(k.centre, x, y, rho, sinC, std::sqrt(1.0 - sinC * sinC));
}

// Along the radius from the centre: cos c. Across it the scale is 1.
double MeridianScale(const DerivedConstants& c, const CoordinatePair& position)
{
    const OrthographicConstants& k = Constants(c);
    const double lat = Radians(position[1]);
    const double dlon = LongitudeDifference(Radians(position[0]), k.centre.lon0);
    // With centre and position on the equator 60 degrees apart, this is 0 + 1 x 1 x 0.5 = 0.5.
    return k.centre.sinLat0 * SineReduced(lat) + k.centre.cosLat0 * CosineSnapped(lat) * CosineSnapped(dlon);
}

double ParallelScale(const DerivedConstants&, const CoordinatePair&)
{
    return 1.0;
}

double Convergence(const DerivedConstants& c, const CoordinatePair& position)
{
    return GridNorthConvergence(c, Forward, Inverse, position, ConvergenceAzimuth::sphere, false);
}

} // namespace

void SetupOrthographic(CoordinateSystem& cs)
{
    cs.derived.common = MakeCommonConstants(cs);
    const CommonConstants& common = cs.derived.common;
    // The common constants must be filled before this point, because the centre and radius below
    // are read from them.
    OrthographicConstants& k = StartFamilyConstants<OrthographicConstants>(cs.derived);
    k.centre = SnapSphereCentre(common.lon0, common.lat0);
    k.r = common.scaledRadius;
    cs.operations = {Forward, Inverse, MeridianScale, ParallelScale, MeridianScale, Convergence};
}
