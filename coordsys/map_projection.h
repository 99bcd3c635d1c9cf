// Conversion between geographic positions and map coordinates for a map's coordinate-system
// settings. Built for one task and dropped after it; a conversion that meets a domain or range
// error, or gives no finite result, returns -2.
#pragma once

#include <memory>

#include "coordsys/coordinate_pair.h"
#include "coordsys/coordinate_system.h"

class CProjectionSettings;

// The family's Forward on a normalised copy of (longitude, latitude), with tiny map
// coordinates snapped to 0 by the system's tolerances.
void CoordinateSystemForward(const CoordinateSystem& cs, CoordinatePair& out, const CoordinatePair& in);
// The family's Inverse of (x, y), normalised to latitude in [-90, 90], longitude in (-180, 180].
void CoordinateSystemInverse(const CoordinateSystem& cs, CoordinatePair& out, const CoordinatePair& in);

class CMapProjection {
public:
    // result: 0 ready; -1 the projection key is not in the projection table (or its family is
    // not built); -2 the settings are unusable (a <= 0, b <= 0, b > a, a value that is not
    // finite, a combined scale of 0) or the setup met a domain or range error.
    CMapProjection(const CProjectionSettings& settings, int& result);
    virtual ~CMapProjection();
    CMapProjection(const CMapProjection&) = delete;
    CMapProjection& operator=(const CMapProjection&) = delete;

    // Note the order: latitude before longitude. 0, or -2.
    int Forward(double latitude, double longitude, double& x, double& y) const;
    int Inverse(double x, double y, double& latitude, double& longitude) const;

    // -2 (and the indicator cleared) when errno holds EDOM or ERANGE; 0 otherwise.
    static int CheckMathError();

    const CoordinateSystem& System() const { return *m_system; }

private:
    using Wrapper = void (*)(const CoordinateSystem&, CoordinatePair&, const CoordinatePair&);
    int Convert(Wrapper wrapper, const CoordinatePair& in, CoordinatePair& out) const;

    std::unique_ptr<CoordinateSystem> m_system;
    bool m_ready = false;
};
