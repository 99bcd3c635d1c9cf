// Geographic pseudo projection: longitude and latitude in angular map units, no false origin.
#include "coordsys/projection_rules.h"

namespace {

struct GeographicConstants {
    double lon0; // degrees
    double lat0; // degrees
    double s; // map units per degree
    double scale;
};

// The longitude difference is not reduced to a half turn: with lon0 = 170, a position at -170
// lands at -340 times s rather than 20 times s, and Inverse gives -170 back because it does not
// wrap either.
void Forward(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const GeographicConstants& k = FamilyConstants<GeographicConstants>(c);
    out = {(in[0] - k.lon0) * k.s, (in[1] - k.lat0) * k.s};
}

void Inverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const GeographicConstants& k = FamilyConstants<GeographicConstants>(c);
    out = {in[0] / k.s + k.lon0, in[1] / k.s + k.lat0};
}

double Scale(const DerivedConstants& c, const CoordinatePair&)
{
    return FamilyConstants<GeographicConstants>(c).scale;
}

double Convergence(const DerivedConstants&, const CoordinatePair&)
{
    return 0.0;
}

} // namespace

void SetupGeographic(CoordinateSystem& cs)
{
    cs.derived.common = MakeCommonConstants(cs);
    GeographicConstants& k = StartFamilyConstants<GeographicConstants>(cs.derived);
    k.lon0 = cs.definition.originLongitude;
    k.lat0 = cs.definition.originLatitude;
    // Inverse divides by this factor, so it must not be zero.
    k.s = cs.definition.combinedScale;
    k.scale = 1.0;
    // The constant Scale fills all three scale slots; convergence is zero since the grid's
    // vertical lines are the meridians.
    cs.operations = {Forward, Inverse, Scale, Scale, Scale, Convergence};
}
