/*
 * Fills a map's settings record by one of two routes. A created coordinate system is copied field
 * by field, with its datum values. A legacy header is translated instead: its projection code
 * indexes a table that gives the projection key and the rule for placing header values in the
 * parameter slots, and its datum code picks one of two fixed datums. Origin, scale and datum are
 * set before the projection code is examined, so they hold even when that code is not supported.
 */
#include "coordsys/projection_settings.h"

#include "coordsys/coordinate_system.h"
#include "coordsys/text_routines.h"
#include "coordsys/unit_table.h"

namespace {

// Names which header values go into the leading parameter slots. The meaning of a slot belongs to
// the projection, so a row's kind must agree with what that family's setup reads.
enum class LegacyParameters { none, longitude, longitudeLatitude, centreAzimuth, parallels, zero, latitude };

struct LegacyCode {
    const char* projectionKey; // none: the code is not supported
    LegacyParameters parameters;
};

// The index is the legacy code, so rows must keep their places and gaps need a row of their own.
// Codes 0 and 26 both lead to MILLER. The kind in a row without a key has no effect, because the
// conversion returns before using it.
constexpr LegacyCode kLegacyCodes[28] = {
    {"MILLER", LegacyParameters::longitude}, // 0
    {"MERCATOR", LegacyParameters::longitudeLatitude}, // 1
    {nullptr, LegacyParameters::zero}, // 2
    {"HOM-AZ", LegacyParameters::centreAzimuth}, // 3
    {"LCC2", LegacyParameters::parallels}, // 4
    {"LCC1", LegacyParameters::none}, // 5
    {"ALBERS", LegacyParameters::parallels}, // 6
    {"STEREO", LegacyParameters::zero}, // 7
    {nullptr, LegacyParameters::zero}, // 8
    {"LAEA", LegacyParameters::zero}, // 9
    {nullptr, LegacyParameters::zero}, // 10
    {nullptr, LegacyParameters::zero}, // 11
    {"TM", LegacyParameters::longitude}, // 12
    {nullptr, LegacyParameters::zero}, // 13
    {"EQDC", LegacyParameters::parallels}, // 14
    {"EQUIRECT", LegacyParameters::latitude}, // 15
    {nullptr, LegacyParameters::zero}, // 16
    {"POLYCONIC", LegacyParameters::longitude}, // 17
    {nullptr, LegacyParameters::zero}, // 18
    {"ROBINSON", LegacyParameters::none}, // 19
    {"SINUSOIDAL", LegacyParameters::longitude}, // 20
    {"VANDERGRINTEN", LegacyParameters::none}, // 21
    {"CASSINI", LegacyParameters::longitude}, // 22
    {nullptr, LegacyParameters::zero}, // 23
    {"AZEQD", LegacyParameters::zero}, // 24
    {nullptr, LegacyParameters::zero}, // 25
    {"MILLER", LegacyParameters::longitude}, // 26
    {nullptr, LegacyParameters::zero}, // 27
};

// Index of the MERCATOR row. The row chosen here must have a key, since the fallback assigns it to
// a string without a null test.
constexpr int kDefaultLegacyCode = 1;
constexpr int kAlternativeLegacyDatum = 5;

struct LegacyDatum {
    const char* datumKey;
    const char* datumDescription;
    const char* ellipsoidName;
    const char* ellipsoidDescription;
    double translations[3];
    double a;
    double b;
};

constexpr LegacyDatum kDefaultDatum = {"EPSG6019", "Not specified (based on GRS 1980 ellipsoid)", "EPSG7019",
    "GRS 1980", {0.0, 0.0, 0.0}, 6378137.0, 6356752.314140348};
constexpr LegacyDatum kAlternativeDatum = {"LEGACYDATUM5", "Legacy datum 5 (Clarke 1858)", "EPSG7007",
    "Clarke 1858", {-8.0, 160.0, 176.0}, 6378293.645, 6356617.938};

// Writes just the slots its kind names; the others keep what they held, which is 0 in a newly made
// object. Slots count from 0 here, while Parameter counts from 1.
void FillLegacyParameters(CProjectionSettings& s, const LegacyProjectionRecord& r, LegacyParameters kind)
{
    switch (kind) {
    case LegacyParameters::none:
        break;
    case LegacyParameters::longitude:
        s.parameters[0] = r.originLongitude;
        break;
    case LegacyParameters::longitudeLatitude:
        s.parameters[0] = r.originLongitude;
        s.parameters[1] = r.originLatitude;
        break;
    case LegacyParameters::centreAzimuth:
        s.parameters[0] = r.originLongitude;
        s.parameters[1] = r.originLatitude;
        s.parameters[2] = r.extraValue;
        break;
    // ALBERS, for one, reads these two slots as its standard parallels in degrees.
    case LegacyParameters::parallels:
        s.parameters[0] = r.firstStandardParallel;
        s.parameters[1] = r.secondStandardParallel;
        break;
    // For AZEQD these slots are the grid azimuth and the quadrant: 0 and 0 leave the axes unturned
    // and both signs positive.
    case LegacyParameters::zero:
        s.parameters[0] = 0.0;
        s.parameters[1] = 0.0;
        break;
    case LegacyParameters::latitude:
        s.parameters[0] = r.originLatitude;
        break;
    }
}

} // namespace

// The result is never null, so a caller can compare or copy it directly; a gap in the table and a
// code outside it look the same.
const char* LegacyProjectionKey(int projectionCode)
{
    if (projectionCode < 0 || projectionCode >= 28) {
        return "";
    }
    const char* key = kLegacyCodes[projectionCode].projectionKey;
    return key ? key : "";
}

void CProjectionSettings::SetFromCoordinateSystem(const CoordinateSystem& cs)
{
    const CoordinateSystemDefinition& d = cs.definition;
    key = FieldText(d.key);
    auxiliaryName = FieldText(d.auxiliaryName);
    projectionKey = FieldText(d.projectionKey);
    description = FieldText(d.description);
    unitName = FieldText(d.unitName);
    originLongitude = d.originLongitude;
    originLatitude = d.originLatitude;
    falseEasting = d.falseEasting;
    falseNorthing = d.falseNorthing;
    scaleReduction = d.scaleReduction;
    unitScale = d.unitScale;
    mapScale = d.mapScale;
    combinedScale = d.combinedScale;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        parameters[i] = d.parameters[i];
    }
    datumKey = FieldText(d.datumKey);
    // The description follows the key: without a datum key it is left empty, although the datum's
    // numbers below are copied in either case.
    datumDescription = datumKey.empty() ? std::string() : std::string(FieldText(cs.datum.description));
    for (std::size_t i = 0; i < 3; ++i) {
        translations[i] = cs.datum.translations[i];
        furtherDatumParameters[i] = cs.datum.furtherParameters[i];
    }
    seventhDatumParameter = cs.datum.seventhParameter;
    ellipsoidName = FieldText(cs.datum.ellipsoidName);
    a = cs.datum.a;
    b = cs.datum.b;
}

int CProjectionSettings::SetFromProjectionCode(const LegacyProjectionRecord& r)
{
    key = "LEGACY";
    description = "Converted from a legacy map header";
    auxiliaryName = r.name;
    unitName = BuiltInUnitName(0);
    originLongitude = r.originLongitude;
    originLatitude = r.originLatitude;
    falseEasting = r.falseEasting;
    falseNorthing = r.falseNorthing;
    scaleReduction = r.scaleFactor;
    // All three scales are 1, so header lengths are taken over without conversion.
    unitScale = 1.0;
    mapScale = 1.0;
    combinedScale = 1.0;

    // Any datum code other than 5 falls to the default datum; the return value does not report it.
    const LegacyDatum& datum = r.datumCode == kAlternativeLegacyDatum ? kAlternativeDatum : kDefaultDatum;
    datumKey = datum.datumKey;
    datumDescription = datum.datumDescription;
    ellipsoidName = datum.ellipsoidName;
    ellipsoidDescription = datum.ellipsoidDescription;
    for (std::size_t i = 0; i < 3; ++i) {
        translations[i] = datum.translations[i];
    }
    a = datum.a;
    b = datum.b;

    // Codes outside the 28-entry table are as unsupported as the gaps in it.
    const bool inTable = r.projectionCode >= 0 && r.projectionCode < 28;
    const LegacyCode* code = inTable ? &kLegacyCodes[r.projectionCode] : nullptr;
    // The null test must come first, as code is null for an index outside the table. The fallback
    // clears the first two parameters, but the header's origin, false origin and scale factor stay
    // in force.
    if (!code || !code->projectionKey) {
        projectionKey = kLegacyCodes[kDefaultLegacyCode].projectionKey;
        parameters[0] = 0.0;
        parameters[1] = 0.0;
        return 0;
    }
    projectionKey = code->projectionKey;
    FillLegacyParameters(*this, r, code->parameters);
    return 1;
}
