// Robinson: the published table of the parallels' lengths and distances at 5-degree steps,
// interpolated by Stirling's central differences, on the sphere of radius a.
#include <algorithm>
#include <array>
#include <cmath>

#include "coordsys/projection_rules.h"
#include "coordsys/projections/grid_convergence.h"
#include "coordsys/projections/longitude_difference.h"
#include "coordsys/projections/setup_checks.h"

namespace {

constexpr double kXFactor = 0.8487;
constexpr double kYFactor = 1.3523;
constexpr int kCorrections = 26;
constexpr double kCorrectionFactor = 80.0; // degrees per unit of the table's distance
constexpr double kToleranceMetres = 1e-7; // on the ground
constexpr double kScaleStepDegrees = 1e-4;
constexpr double kPolarScale = 7.0;

// Rows from -5 to 90 degrees. The -5 row makes the interpolation symmetric about the equator: the
// lengths are even in the latitude, so it repeats the 5-degree row; the distances are odd, so it is
// that row negated (repeated, it would put 2.5 degrees 134 km too near the equator).
constexpr std::array<double, 20> kLength = {0.9986, 1.0000, 0.9986, 0.9954, 0.9900, 0.9822, 0.9730, 0.9600,
    0.9427, 0.9216, 0.8962, 0.8679, 0.8350, 0.7986, 0.7597, 0.7186, 0.6732, 0.6213, 0.5722, 0.5322};
constexpr std::array<double, 20> kDistance = {-0.0620, 0.0000, 0.0620, 0.1240, 0.1860, 0.2480, 0.3100, 0.3720,
    0.4340, 0.4958, 0.5571, 0.6176, 0.6769, 0.7346, 0.7903, 0.8435, 0.8936, 0.9394, 0.9761, 1.0000};

struct RobinsonConstants {
    double lon0;
    double r; // a x combined scale
    double tolerance; // map units
};

const RobinsonConstants& Constants(const DerivedConstants& c)
{
    return FamilyConstants<RobinsonConstants>(c);
}

// The interval of the table (counted from the -5 row) and the fraction within it.
void Interval(double latDegrees, int& i, double& p)
{
    const double b = std::fabs(latDegrees) / 5.0;
    i = b <= 17.0 ? static_cast<int>(std::floor(b)) : 17; // NaN as well as large
    p = b - i;
}

double Interpolate(const std::array<double, 20>& t, double latDegrees)
{
    int i = 0;
    double p = 0.0;
    Interval(latDegrees, i, p);
    const auto k = static_cast<std::size_t>(i);
    return t[k + 1] + p * (t[k + 2] - t[k]) / 2.0 + p * p * (t[k + 2] - 2.0 * t[k + 1] + t[k]) / 2.0;
}

void Forward(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const RobinsonConstants& k = Constants(c);
    const double dlon = LongitudeDifference(Radians(in[0]), k.lon0);
    const double y = kYFactor * k.r * Interpolate(kDistance, in[1]);
    out[0] = c.common.falseEasting + kXFactor * k.r * Interpolate(kLength, in[1]) * dlon;
    out[1] = c.common.falseNorthing + (in[1] > 0.0 ? y : in[1] < 0.0 ? -y : 0.0);
}

// The latitude (degrees, not negative) of a distance from the equator in units of the table: the
// interpolation's quadratic solved in the interval that holds it.
double FirstLatitude(double v)
{
    int i = 0;
    while (i < 17 && kDistance[static_cast<std::size_t>(i) + 2] <= v) {
        ++i;
    }
    const auto k = static_cast<std::size_t>(i);
    const double a = (kDistance[k + 2] - 2.0 * kDistance[k + 1] + kDistance[k]) / 2.0;
    const double b = (kDistance[k + 2] - kDistance[k]) / 2.0;
    const double c = kDistance[k + 1] - v;
    const double root = std::sqrt(std::max(b * b - 4.0 * a * c, 0.0));
    const double p = -2.0 * c / (b + root); // the root in [0, 1], without cancellation
    return 5.0 * (i + std::clamp(p, 0.0, 1.0));
}

void Inverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const RobinsonConstants& k = Constants(c);
    const double dy = in[1] - c.common.falseNorthing;
    const double height = std::fabs(dy);
    const double v = height / (kYFactor * k.r);
    double lat = 90.0;
    if (v > 1.0 + 1e-12) {
        MarkDomainError(); // beyond a pole's line
    } else if (v < 1.0) {
        lat = FirstLatitude(v);
        for (int i = 0; i < kCorrections; ++i) {
            const double miss = Interpolate(kDistance, lat) * kYFactor * k.r - height;
            if (std::fabs(miss) <= k.tolerance) {
                break;
            }
            lat = std::clamp(lat - kCorrectionFactor * miss / (kYFactor * k.r), 0.0, 90.0);
        }
    }
    if (dy < 0.0) {
        lat = -lat;
    }
    const double dlon = (in[0] - c.common.falseEasting) / (kXFactor * k.r * Interpolate(kLength, lat));
    if (std::fabs(dlon) > kPi * (1.0 + 1e-12)) {
        MarkDomainError(); // beyond the map's outline
    }
    out = {Degrees(ReduceAngle(k.lon0 + dlon)), lat};
}

double ParallelScale(const DerivedConstants& c, const CoordinatePair& position)
{
    const RobinsonConstants& k = Constants(c);
    const double arc = k.r * std::cos(Radians(position[1])) * Radians(kScaleStepDegrees);
    if (arc <= k.tolerance) {
        return kPolarScale;
    }
    CoordinatePair a {}, b {};
    Forward(c, a, position);
    Forward(c, b, {position[0] + kScaleStepDegrees, position[1]});
    return std::hypot(b[0] - a[0], b[1] - a[1]) / arc;
}

double MeridianScale(const DerivedConstants& c, const CoordinatePair& position)
{
    const RobinsonConstants& k = Constants(c);
    // Northwards, or southwards from the north pole.
    const double step = position[1] + kScaleStepDegrees > 90.0 ? -kScaleStepDegrees : kScaleStepDegrees;
    CoordinatePair a {}, b {};
    Forward(c, a, position);
    Forward(c, b, {position[0], position[1] + step});
    return std::hypot(b[0] - a[0], b[1] - a[1]) / (k.r * Radians(kScaleStepDegrees));
}

double Convergence(const DerivedConstants& c, const CoordinatePair& position)
{
    return GridNorthConvergence(c, Forward, Inverse, position, ConvergenceAzimuth::sphere, false);
}

} // namespace

void SetupRobinson(CoordinateSystem& cs)
{
    cs.derived.common = MakeCommonConstants(cs);
    const CommonConstants& common = cs.derived.common;
    RobinsonConstants& k = StartFamilyConstants<RobinsonConstants>(cs.derived);
    k.lon0 = common.lon0;
    k.r = common.scaledRadius;
    // A length on the ground in map units (the unit scale tells metres per map unit but leaves the
    // map scale out; the combined scale holds both).
    k.tolerance = kToleranceMetres * std::fabs(common.combinedScale);
    cs.operations = {Forward, Inverse, ParallelScale, ParallelScale, MeridianScale, Convergence};
}
