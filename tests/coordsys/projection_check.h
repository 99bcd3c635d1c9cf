// Checks of a projection family against PROJ: forward and inverse over a table of positions, and
// the point scales and grid convergence that `proj -V` reports. PROJ runs once per table.
#pragma once

#include <string>
#include <vector>

#include "coordsys/coordinate_pair.h"
#include "coordsys/map_projection.h"
#include "coordsys/projection_settings.h"

namespace coordsystest {

// What `proj -V` says of one position; NaN where PROJ gave nothing.
struct ProjFactors {
    double h; // scale along the meridian
    double k; // scale along the parallel
    double s; // areal scale
    double convergence; // degrees
    double maxScale; // Tissot's a and b (printed to 6 digits only)
    double minScale;
};

std::vector<ProjFactors> RunProjFactors(
    const std::string& arguments, const std::vector<CoordinatePair>& points);

// A number for PROJ's arguments, and "+a=... +b=..." with enough digits for a millimetre.
std::string ProjNumber(double value);
std::string ProjAxes(double a, double b);

struct FamilyCase {
    std::string name;
    CProjectionSettings settings;
    std::string proj; // PROJ's arguments for the same system
    std::vector<CoordinatePair> positions; // longitude, latitude
    double metres = 1e-3; // agreement of grid coordinates
    bool projInverse = true; // false where PROJ's inverse cannot serve
};

// Forward agrees with PROJ's forward; our inverse of PROJ's grid coordinates and PROJ's inverse of
// ours both return the positions (to the same tolerance, turned into degrees).
void ExpectAgreesWithProj(const FamilyCase& c);

// Which of PROJ's factors each of our scale operations is compared with.
enum class ProjScale { none, h, k, s, maxScale, minScale };

struct FactorCheck {
    ProjScale scale = ProjScale::k;
    ProjScale parallelScale = ProjScale::k;
    ProjScale meridianScale = ProjScale::h;
    double factor = 1.0; // ours times this equals PROJ's (k0 where ours excludes it)
    double tolerance = 1e-7; // relative, for the 8-digit factors
    // Conformal families: PROJ's meridian convergence. The others: the azimuth of grid north
    // that PROJ's forward, its inverse of a point a few metres up the grid and `geod` give.
    // forwardDerivatives: the azimuth of grid north from the derivatives of PROJ's forward alone,
    // where PROJ's inverse is the weaker part.
    enum class Convergence { none, meridian, gridNorth, forwardDerivatives };
    Convergence convergence = Convergence::meridian;
    // A numerical convergence steps a few metres of grid, less on the ground where the scale is
    // large; the azimuth over so short a line is good to a few 1e-6 degrees.
    double convergenceDegrees = 2e-5;
};

void ExpectFactorsAgreeWithProj(const FamilyCase& c, const FactorCheck& check);

// Azimuth (degrees) of grid north at each position by PROJ alone; NaN where PROJ fails.
std::vector<double> ProjGridNorthAzimuths(const FamilyCase& c);
std::vector<double> ProjForwardGridNorthAzimuths(const FamilyCase& c);

// Forward and inverse through the projection object; both fail the test on a non-zero status.
CoordinatePair ForwardOf(const CMapProjection& projection, const CoordinatePair& position);
CoordinatePair InverseOf(const CMapProjection& projection, const CoordinatePair& grid);

// Longitude difference brought into [-180, 180).
double LongitudeDelta(double a, double b);

// A position compared to within metres on the ground: the longitude tolerance widens with the
// latitude and is dropped at the poles.
void ExpectSamePosition(
    const CoordinatePair& ours, const CoordinatePair& expected, double metres, const std::string& what);

} // namespace coordsystest
