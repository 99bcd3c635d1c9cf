// Polar coordinates on the plane of a cone, shared by the conic families. A cone with n < 0 opens
// to the south: its inverse negates x, the distance from the apex's parallel (rho0 - y) and rho
// together, as the manual directs; negating x and y alone would leave rho0 unnegated and send
// southern cones' inverses astray.
#pragma once

struct ConePoint {
    double rho; // with the sign of n
    double theta; // radians, the angle from the central meridian times n
};

// x and y relative to the false origin; rho0 the radius of the origin's parallel.
ConePoint ConeInverse(double n, double rho0, double x, double y);

// Grid convergence of a cone in degrees: n times the longitude difference (reduced).
double ConeConvergence(double n, double lon0, double longitudeDegrees);
