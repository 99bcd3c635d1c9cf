// The gnomonic on the sphere of radius a: great circles are straight lines. No gnomonic reaches
// the horizon: positions at or beyond about 89.9 degrees from the centre are put on the circle of
// the largest radius and reported as a domain error, as are grid points beyond that circle.
#include <cmath>

#include "coordsys/projection_rules.h"
#include "coordsys/projections/azimuthal_frame.h"
#include "coordsys/projections/grid_convergence.h"
#include "coordsys/projections/longitude_difference.h"
#include "coordsys/projections/setup_checks.h"

namespace {

constexpr double kLeastCosine = 0.0015; // cos c below which a position lies on the outer circle

struct GnomonicConstants {
    AzimuthalCentre centre;
    double r; // a x combined scale
    double rhoMax; // the outer circle, where cos c is kLeastCosine
};

const GnomonicConstants& Constants(const DerivedConstants& c)
{
    return FamilyConstants<GnomonicConstants>(c);
}

double CosineOfDistance(const AzimuthalCentre& centre, double dlon, double lat)
{
    return centre.sinLat0 * SineReduced(lat) + centre.cosLat0 * CosineSnapped(lat) * CosineSnapped(dlon);
}

void Forward(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const GnomonicConstants& k = Constants(c);
    const double lat = Radians(in[1]);
    const double dlon = LongitudeDifference(Radians(in[0]), k.centre.lon0);
    const double cosC = CosineOfDistance(k.centre, dlon, lat);
    if (cosC < kLeastCosine) {
        MarkDomainError();
        const double az = SphericalAzimuth({Degrees(k.centre.lon0), Degrees(k.centre.lat0)}, in);
        out = {c.common.falseEasting + k.rhoMax * std::sin(az),
            c.common.falseNorthing + k.rhoMax * std::cos(az)};
        return;
    }
    const double scale = k.r / cosC;
    const double cosLat = CosineSnapped(lat);
    out[0] = c.common.falseEasting + scale * cosLat * SineReduced(dlon);
    out[1] = c.common.falseNorthing
        + scale * (k.centre.cosLat0 * SineReduced(lat) - k.centre.sinLat0 * cosLat * CosineSnapped(dlon));
}

void Inverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const GnomonicConstants& k = Constants(c);
    double x = in[0] - c.common.falseEasting, y = in[1] - c.common.falseNorthing;
    double rho = std::hypot(x, y);
    if (rho == 0.0) {
        out = {Degrees(k.centre.lon0), Degrees(k.centre.lat0)};
        return;
    }
    if (rho > k.rhoMax) {
        if (rho > k.rhoMax * (1.0 + 1e-12)) {
            MarkDomainError();
        }
        x *= k.rhoMax / rho;
        y *= k.rhoMax / rho;
        rho = k.rhoMax;
    }
    const double cc = std::atan(rho / k.r);
    out = AzimuthalPosition(k.centre, x, y, rho, std::sin(cc), std::cos(cc));
}

double Scale(const DerivedConstants& c, const CoordinatePair& position)
{
    const GnomonicConstants& k = Constants(c);
    const double cosC = CosineOfDistance(
        k.centre, LongitudeDifference(Radians(position[0]), k.centre.lon0), Radians(position[1]));
    return cosC < kLeastCosine ? 1e37 : 1.0 / cosC;
}

// Along the radius from the centre.
double MeridianScale(const DerivedConstants& c, const CoordinatePair& position)
{
    const double k = Scale(c, position);
    return k == 1e37 ? 1e37 : k * k;
}

double Convergence(const DerivedConstants& c, const CoordinatePair& position)
{
    return GridNorthConvergence(c, Forward, Inverse, position, ConvergenceAzimuth::sphere, false);
}

} // namespace

void SetupGnomonic(CoordinateSystem& cs)
{
    cs.derived.common = MakeCommonConstants(cs);
    const CommonConstants& common = cs.derived.common;
    GnomonicConstants& k = StartFamilyConstants<GnomonicConstants>(cs.derived);
    k.centre = SnapSphereCentre(common.lon0, common.lat0);
    k.r = common.scaledRadius;
    k.rhoMax = k.r * std::sqrt(1.0 - kLeastCosine * kLeastCosine) / kLeastCosine;
    cs.operations = {Forward, Inverse, Scale, Scale, MeridianScale, Convergence};
}
