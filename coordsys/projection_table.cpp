/*
 * Connects projection keys with the setup functions that equip a coordinate system. A lookup walks
 * the rows in order until a key matches or the empty closing row is reached, and hands back a
 * pointer into the table itself, so nothing is allocated and the caller has nothing to free. The
 * caller then runs the row's setup on its coordinate system. The geographic prefix test stands
 * apart from the lookup and does not consult the table.
 */
#include "coordsys/projection_table.h"

#include "coordsys/text_routines.h"

// One file per family under projections/: its constants record, its six operations and its
// setup (which fills the common constants, starts the record and sets the operation slots).
// A family joins the table by declaring its setup here and naming it in its rows; a row
// without a setup reports an unknown projection.
void SetupGeographic(CoordinateSystem& cs);
void SetupMercator(CoordinateSystem& cs);
void SetupMiller(CoordinateSystem& cs);
void SetupEquidistantCylindrical(CoordinateSystem& cs);
void SetupTransverseMercator(CoordinateSystem& cs);
void SetupCassini(CoordinateSystem& cs);
void SetupObliqueMercatorCentre(CoordinateSystem& cs);
void SetupObliqueMercatorCentreSkew(CoordinateSystem& cs);
void SetupObliqueMercatorTwoPoints(CoordinateSystem& cs);
void SetupObliqueMercatorTwoPointsSkew(CoordinateSystem& cs);
void SetupLambertConformalConicOneParallel(CoordinateSystem& cs);
void SetupLambertConformalConicTwoParallels(CoordinateSystem& cs);
// Reads parameters 1 and 2 as the standard parallels and marks a domain error when they make the
// cone constant 0.
void SetupAlbersEqualArea(CoordinateSystem& cs);
void SetupEquidistantConic(CoordinateSystem& cs);
void SetupPolyconic(CoordinateSystem& cs);
void SetupModifiedPolyconic(CoordinateSystem& cs);
void SetupStereographicTowardsPoint(CoordinateSystem& cs);
void SetupStereographic(CoordinateSystem& cs);
void SetupLambertAzimuthalTowardsPoint(CoordinateSystem& cs);
void SetupLambertAzimuthal(CoordinateSystem& cs);
// Parameter 1 is the grid azimuth in degrees and parameter 2 the quadrant.
void SetupAzimuthalEquidistant(CoordinateSystem& cs);
// Parameters 1 and 2 are the longitude and latitude of the target point in degrees, and parameter
// 3 is the quadrant.
void SetupAzimuthalEquidistantTowardsPoint(CoordinateSystem& cs);
// Overwrites parameter 3 of the definition with 1 and then shares the setup of AZEQD-PT, so the
// stored definition changes too.
void SetupAzimuthalEquidistantTowardsPointFirstQuadrant(CoordinateSystem& cs);
void SetupGnomonic(CoordinateSystem& cs);
void SetupOrthographic(CoordinateSystem& cs);
void SetupRobinson(CoordinateSystem& cs);
void SetupSinusoidal(CoordinateSystem& cs);
void SetupVanDerGrinten(CoordinateSystem& cs);
void SetupNewZealandMapGrid(CoordinateSystem& cs);
void SetupModifiedStereographic(CoordinateSystem& cs);

// The size is 30 rows plus the closing one; a further row needs a larger kProjectionTableEntries
// or the initialiser does not compile. A key may have at most 19 characters, as the field also
// holds its terminator. The legacy code table refers to these keys by their spelling, so renaming
// one here breaks that link.
const ProjectionTableEntry g_projectionTable[kProjectionTableEntries + 1] = {
    {"GEO", SetupGeographic, "Geographic (longitude and latitude)"},
    {"MERCATOR", SetupMercator, "Mercator"},
    {"MILLER", SetupMiller, "Miller cylindrical"},
    {"EQUIRECT", SetupEquidistantCylindrical, "Equidistant cylindrical"},
    {"TM", SetupTransverseMercator, "Transverse Mercator"},
    {"CASSINI", SetupCassini, "Cassini"},
    {"HOM-AZ", SetupObliqueMercatorCentre, "Oblique Mercator, centre and azimuth"},
    {"HOM-AZ-SKEW", SetupObliqueMercatorCentreSkew, "Oblique Mercator, centre and azimuth, skew output"},
    {"HOM-2PT", SetupObliqueMercatorTwoPoints, "Oblique Mercator, two points"},
    {"HOM-2PT-SKEW", SetupObliqueMercatorTwoPointsSkew, "Oblique Mercator, two points, skew output"},
    {"LCC1", SetupLambertConformalConicOneParallel, "Lambert conformal conic, one standard parallel"},
    {"LCC2", SetupLambertConformalConicTwoParallels, "Lambert conformal conic, two standard parallels"},
    {"ALBERS", SetupAlbersEqualArea, "Albers equal-area conic"},
    {"EQDC", SetupEquidistantConic, "Equidistant conic"},
    {"POLYCONIC", SetupPolyconic, "Polyconic"},
    {"IMW-POLYCONIC", SetupModifiedPolyconic, "Modified polyconic"},
    {"STEREO-PT", SetupStereographicTowardsPoint, "Stereographic, grid azimuth towards a point"},
    {"STEREO", SetupStereographic, "Stereographic, grid azimuth given"},
    {"LAEA-PT", SetupLambertAzimuthalTowardsPoint,
        "Lambert azimuthal equal-area, grid azimuth towards a point"},
    {"LAEA", SetupLambertAzimuthal, "Lambert azimuthal equal-area, grid azimuth given"},
    {"AZEQD", SetupAzimuthalEquidistant, "Azimuthal equidistant, grid azimuth given"},
    {"AZEQD-PT", SetupAzimuthalEquidistantTowardsPoint,
        "Azimuthal equidistant, grid azimuth towards a point"},
    {"AZEQD-PT-Q1", SetupAzimuthalEquidistantTowardsPointFirstQuadrant,
        "Azimuthal equidistant, towards a point, quadrant 1"},
    {"GNOMONIC", SetupGnomonic, "Gnomonic"},
    {"ORTHOGRAPHIC", SetupOrthographic, "Orthographic"},
    {"ROBINSON", SetupRobinson, "Robinson"},
    {"SINUSOIDAL", SetupSinusoidal, "Sinusoidal"},
    {"VANDERGRINTEN", SetupVanDerGrinten, "Van der Grinten"},
    {"NZMG", SetupNewZealandMapGrid, "New Zealand Map Grid"},
    {"MODSTEREO", SetupModifiedStereographic, "Modified stereographic (complex polynomial)"},
    {"", nullptr, ""},
};

// A prefix test, not equality: "GEO" and "GEO2" both pass, "GE" does not. Keys shorter than the
// prefix are fine, because substr shortens the count to what is there.
bool HasGeographicPrefix(std::string_view projectionKey)
{
    return projectionKey.substr(0, kGeographicProjectionKey.size()) == kGeographicProjectionKey;
}

// Matching is exact, including case. With duplicate keys the earlier row would win.
const ProjectionTableEntry* FindProjectionEntry(std::string_view key)
{
    for (const ProjectionTableEntry& entry : g_projectionTable) {
        // Leaving before the comparison means that an empty key finds nothing rather than the
        // closing row.
        if (entry.key[0] == '\0') {
            break;
        }
        if (FieldText(entry.key) == key) {
            // A matching row without a setup ends the search at once, so a later row with the same
            // key is not considered.
            return entry.setup ? &entry : nullptr;
        }
    }
    return nullptr;
}
