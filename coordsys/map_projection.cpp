/*
 * Turns a map's projection settings into a ready coordinate system and converts positions with it
 * in both directions. The constructor copies the settings, looks up the projection, checks the
 * numbers and runs the projection's setup; only if all of that succeeds do conversions run. Both
 * directions go through Convert, which calls one of the two free wrappers, and these call the
 * system's function pointers. Math failures travel through errno, so it is cleared before each
 * setup or conversion and read straight after.
 */
#include "coordsys/map_projection.h"

#include <cerrno>
#include <cmath>
#include <limits>

#include "coordsys/geodesy.h"
#include "coordsys/projection_settings.h"
#include "coordsys/projection_table.h"
#include "coordsys/text_routines.h"

namespace {

bool AllFinite(std::initializer_list<double> values)
{
    for (double v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

// Finiteness is tested first because an infinite a would pass the comparisons below. Equal axes, a
// sphere, are accepted.
bool SettingsAreSound(const CProjectionSettings& s)
{
    if (!AllFinite({s.originLongitude, s.originLatitude, s.falseEasting, s.falseNorthing, s.scaleReduction,
            s.unitScale, s.mapScale, s.combinedScale, s.a, s.b})) {
        return false;
    }
    for (double p : s.parameters) {
        if (!std::isfinite(p)) {
            return false;
        }
    }
    return s.a > 0.0 && s.b > 0.0 && s.b <= s.a && s.combinedScale != 0.0;
}

void FillFromSettings(CoordinateSystem& cs, const CProjectionSettings& s)
{
    CoordinateSystemDefinition& d = cs.definition;
    SetField(d.key, s.key);
    SetField(d.auxiliaryName, s.auxiliaryName);
    SetField(d.projectionKey, s.projectionKey);
    SetField(d.description, s.description);
    SetField(d.unitName, s.unitName);
    d.originLongitude = s.originLongitude;
    d.originLatitude = s.originLatitude;
    d.falseEasting = s.falseEasting;
    d.falseNorthing = s.falseNorthing;
    d.scaleReduction = s.scaleReduction;
    d.unitScale = s.unitScale;
    d.mapScale = s.mapScale;
    d.combinedScale = s.combinedScale;
    for (std::size_t i = 0; i < s.parameters.size(); ++i) {
        d.parameters[i] = s.parameters[i];
    }
    // The tolerances stay 0: a projection object never snaps.
    DatumBlock& datum = cs.datum;
    SetField(d.datumKey, s.datumKey);
    SetField(datum.datumName, s.datumKey);
    SetField(datum.description, s.datumDescription);
    for (std::size_t i = 0; i < 3; ++i) {
        datum.translations[i] = s.translations[i];
        datum.furtherParameters[i] = s.furtherDatumParameters[i];
    }
    datum.seventhParameter = s.seventhDatumParameter;
    SetField(datum.ellipsoidName, s.ellipsoidName);
    datum.a = s.a;
    datum.b = s.b;
    // Flattening, then eccentricity from 1 - (1 - f)^2 = (2 - f) f. With a = 2 and b = 1, f is 0.5
    // and e is the root of 0.75; equal axes give 0 for both.
    datum.f = 1.0 - s.b / s.a;
    datum.e = std::sqrt((2.0 - datum.f) * datum.f);
}

bool IsFinitePair(const CoordinatePair& p)
{
    return std::isfinite(p[0]) && std::isfinite(p[1]);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

void CoordinateSystemForward(const CoordinateSystem& cs, CoordinatePair& out, const CoordinatePair& in)
{
    if (!cs.operations.Forward) {
        // Convert rejects this NaN pair as not finite and returns -2.
        out = {kNaN, kNaN};
        return;
    }
    // Normalising works in place, so it gets a copy and the caller's pair stays as it was.
    CoordinatePair position = in;
    NormalizeGeographicPoint(position);
    cs.operations.Forward(cs.derived, out, position);
    // The comparison is strict, so a tolerance of 0 never snaps, and a NaN passes through
    // unchanged.
    if (std::fabs(out[0]) < cs.definition.xZeroTolerance) {
        out[0] = 0.0;
    }
    if (std::fabs(out[1]) < cs.definition.yZeroTolerance) {
        out[1] = 0.0;
    }
}

void CoordinateSystemInverse(const CoordinateSystem& cs, CoordinatePair& out, const CoordinatePair& in)
{
    if (!cs.operations.Inverse) {
        out = {kNaN, kNaN};
        return;
    }
    cs.operations.Inverse(cs.derived, out, in);
    // A result that is not finite stays so through the normalisation, and Convert can still detect
    // it.
    NormalizeGeographicPoint(out);
}

CMapProjection::CMapProjection(const CProjectionSettings& settings, int& result)
    : m_system(MakeZeroedCoordinateSystem())
{
    if (!m_system) {
        result = -2;
        return;
    }
    FillFromSettings(*m_system, settings);
    const ProjectionTableEntry* entry = FindProjectionEntry(FieldText(m_system->definition.projectionKey));
    // The key is judged before the numbers: an unknown projection with a = 0 gives -1, not -2.
    if (!entry) {
        result = -1;
        return;
    }
    // Refused before any setup runs: each of these divides by zero or spreads NaN.
    if (!SettingsAreSound(settings)) {
        result = -2;
        return;
    }
    // A leftover EDOM or ERANGE from earlier code would otherwise make a good setup look failed.
    errno = 0;
    entry->setup(*m_system);
    result = CheckMathError();
    m_ready = result == 0;
}

CMapProjection::~CMapProjection() = default;

int CMapProjection::Convert(Wrapper wrapper, const CoordinatePair& in, CoordinatePair& out) const
{
    // This must come before the dereference below, because m_system is null when its allocation
    // failed.
    if (!m_ready) {
        return -2;
    }
    errno = 0;
    wrapper(*m_system, out, in);
    const int status = CheckMathError();
    return status == 0 && IsFinitePair(out) ? 0 : -2;
}

int CMapProjection::Forward(double latitude, double longitude, double& x, double& y) const
{
    CoordinatePair out {};
    // The pair takes longitude first, the reverse of this method's parameters. If the object is
    // not ready, out keeps its zeros, so x and y are meaningful only when the status is 0.
    const int status = Convert(CoordinateSystemForward, {longitude, latitude}, out);
    x = out[0];
    y = out[1];
    return status;
}

int CMapProjection::Inverse(double x, double y, double& latitude, double& longitude) const
{
    CoordinatePair out {};
    const int status = Convert(CoordinateSystemInverse, {x, y}, out);
    longitude = out[0];
    latitude = out[1];
    return status;
}

int CMapProjection::CheckMathError()
{
    // Other errno values count as success and are left in place.
    if (errno == EDOM || errno == ERANGE) {
        errno = 0;
        return -2;
    }
    return 0;
}
