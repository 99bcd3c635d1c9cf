/*
 * Builds a ready coordinate system from a dictionary key. The record is copied in, then datum
 * values, projection entry and unit scales are found in turn, and the projection's own setup runs
 * last on the filled structure. A failure at a step before setup gives a null pointer, and the
 * partly built system is freed.
 */
#include "coordsys/coordinate_system.h"

#include <cstring>

#include "coordsys/dictionary_lookup.h"
#include "coordsys/geodesy.h"
#include "coordsys/projection_error.h"
#include "coordsys/projection_table.h"
#include "coordsys/text_routines.h"
#include "coordsys/unit_table.h"

namespace {

// Datum values of a system that names only an ellipsoid.
bool TakeEllipsoid(CoordinateSystem& cs, const char* ellipsoidKey)
{
    const std::unique_ptr<EllipsoidDefinition> ellipsoid = FindEllipsoid(ellipsoidKey);
    if (!ellipsoid) {
        return false;
    }
    // Clears the whole block first, so that fields other than the name and the four ellipsoid
    // values keep no earlier data.
    cs.datum = DatumBlock {};
    SetField(cs.datum.ellipsoidName, FieldText(ellipsoid->key));
    cs.datum.a = ellipsoid->a;
    cs.datum.b = ellipsoid->b;
    cs.datum.f = ellipsoid->f;
    cs.datum.e = ellipsoid->e;
    return true;
}

// A datum key takes precedence over an ellipsoid key. If the named datum is not found the call
// fails, without falling back to the ellipsoid.
bool TakeDatumValues(CoordinateSystem& cs)
{
    const std::string datumKey(FieldText(cs.definition.datumKey));
    if (!datumKey.empty()) {
        const std::unique_ptr<DatumBlock> datum = FindDatum(datumKey.c_str());
        if (!datum) {
            return false;
        }
        cs.datum = *datum;
        return true;
    }
    const std::string ellipsoidKey(FieldText(cs.definition.ellipsoidKey));
    if (!ellipsoidKey.empty()) {
        return TakeEllipsoid(cs, ellipsoidKey.c_str());
    }
    SetErrorName(FieldText(cs.definition.key));
    ReportProjectionError(kErrorNoDatumOrEllipsoid);
    return false;
}

// Unit scale (metres per unit) and combined scale (map units per metre) from the unit name.
bool ApplyUnitRule(CoordinateSystem& cs)
{
    CoordinateSystemDefinition& d = cs.definition;
    const std::string unitName(FieldText(d.unitName));
    if (HasGeographicPrefix(FieldText(d.projectionKey))) {
        // Zero means the unit was not found; testing it also guards the division below.
        const double factor = LookupUnitFactor('R', unitName.c_str());
        if (factor == 0.0) {
            return false;
        }
        d.combinedScale = 1.0 / factor;
        // Length of one unit along the equator: a factor of 1 with a = 6378137 gives about
        // 111319.49 metres. This needs cs.datum.a, so the datum must be taken before this rule is
        // applied.
        d.unitScale = cs.datum.a * factor * kPi / 180.0;
        return true;
    }
    const double factor = LookupUnitFactor('L', unitName.c_str());
    if (factor == 0.0) {
        return false;
    }
    d.unitScale = factor;
    // A map scale of 1000 with a factor of 0.3048 gives 1 / 304.8, about 0.00328.
    d.combinedScale = 1.0 / (d.mapScale * factor);
    return true;
}

} // namespace

std::unique_ptr<CoordinateSystem> MakeZeroedCoordinateSystem()
{
    return AllocateZeroed<CoordinateSystem>();
}

std::unique_ptr<CoordinateSystem> CreateCoordinateSystem(const char* key)
{
    const std::unique_ptr<CoordinateSystemDefinition> record = FindCoordinateSystemRecord(key);
    if (!record) {
        return nullptr;
    }
    std::unique_ptr<CoordinateSystem> cs = MakeZeroedCoordinateSystem();
    if (!cs) {
        return nullptr;
    }
    cs->definition = *record;
    cs->definition.scramble = 0;
    if (!TakeDatumValues(*cs)) {
        return nullptr;
    }
    const std::string projectionKey(FieldText(cs->definition.projectionKey));
    // Looked up before the units, so an unknown projection is reported ahead of a bad unit name.
    const ProjectionTableEntry* entry = FindProjectionEntry(projectionKey);
    if (!entry) {
        SetErrorName(projectionKey);
        ReportProjectionError(kErrorUnknownProjection);
        return nullptr;
    }
    if (!ApplyUnitRule(*cs)) {
        return nullptr;
    }
    // Setup comes last because datum and scales are complete only now.
    entry->setup(*cs);
    return cs;
}
