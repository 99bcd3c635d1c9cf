// Mercator on the ellipsoid with a latitude of true scale (spherical when e = 0).
#include <cmath>

#include "coordsys/latitude_series.h"
#include "coordsys/projection_rules.h"

namespace {

// Filled once by SetupMercator and read back by Forward and Inverse.
struct MercatorConstants {
    double lon0; // central meridian, radians
    double k; // a x combined scale x m1
    SeriesCoefficients conformal;
};

void Forward(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const MercatorConstants& m = FamilyConstants<MercatorConstants>(c);
    const double e = c.common.e;
    const double s = SineReduced(Radians(in[1]));
    // The logarithm of this ratio is twice the isometric latitude, so the ellipsoid's factor takes
    // the power e rather than e / 2 and the northing uses m.k / 2.
    double ratio = (1.0 + s) / (1.0 - s);
    if (e != 0.0) {
        ratio *= std::pow((1.0 - e * s) / (1.0 + e * s), e);
    }
    // The reduction puts the map's cut opposite the central meridian.
    out[0] = c.common.falseEasting + m.k * ReduceAngle(Radians(in[0]) - m.lon0);
    out[1] = c.common.falseNorthing + m.k / 2.0 * std::log(ratio);
}

void Inverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const MercatorConstants& m = FamilyConstants<MercatorConstants>(c);
    // Undoes the northing's logarithm: on the false northing t is 1, which makes chi 0, the
    // equator.
    const double t = std::exp(-(in[1] - c.common.falseNorthing) / m.k);
    const double chi = kPi / 2.0 - 2.0 * std::atan(t);
    const double lat = c.common.e != 0.0 ? ConformalToGeodeticLatitude(m.conformal, chi) : chi;
    // The sum is not reduced, so eastings beyond the map's edge give longitudes past a half turn
    // from lon0.
    out[0] = Degrees((in[0] - c.common.falseEasting) / m.k + m.lon0);
    out[1] = Degrees(lat);
}

// Depends on latitude alone; on a sphere, 60 degrees gives 1 / 0.5 = 2.
double Scale(const DerivedConstants& c, const CoordinatePair& position)
{
    const double lat = Radians(position[1]);
    const double s = SineReduced(lat);
    return std::sqrt(1.0 - c.common.es * s * s) / CosineSnapped(lat);
}

// Easting depends only on longitude, so meridians are vertical grid lines.
double Convergence(const DerivedConstants&, const CoordinatePair&)
{
    return 0.0;
}

} // namespace

void SetupMercator(CoordinateSystem& cs)
{
    cs.derived.common = MakeCommonConstants(cs);
    const CommonConstants& common = cs.derived.common;
    MercatorConstants& m = StartFamilyConstants<MercatorConstants>(cs.derived);
    m.lon0 = Radians(Parameter(cs, 1));
    const double phis = Radians(Parameter(cs, 2));
    const double sinPhis = SineReduced(phis);
    // Radius of the true-scale parallel relative to the equator's: on a sphere, 60 degrees gives
    // 0.5 and halves m.k.
    const double m1 = common.e != 0.0 ? CosineSnapped(phis) / std::sqrt(1.0 - common.es * sinPhis * sinPhis)
                                      : CosineSnapped(phis);
    m.k = common.scaledRadius * m1;
    // Inverse reads the series under the same condition; keep both tests alike.
    if (common.e != 0.0) {
        m.conformal = ConformalLatitudeCoefficients(common.es);
    }
    cs.operations = {Forward, Inverse, Scale, Scale, Scale, Convergence};
}
