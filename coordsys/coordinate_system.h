// A coordinate system: its definition, its datum and ellipsoid values, the six operations of
// its projection family and the constants that the family derived for them. Built by key from
// the dictionaries (CreateCoordinateSystem) or from a map's settings (CMapProjection).
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

#include "coordsys/coordinate_pair.h"
#include "coordsys/dictionary_records.h"

// Datum and ellipsoid values of a coordinate system.
struct DatumBlock {
    char datumName[18]; // empty when the system names only an ellipsoid
    char ellipsoidName[20];
    double a;
    double b;
    double f;
    double e;
    double translations[3];
    double furtherParameters[3];
    double seventhParameter;
    char description[64];
};

// What every family's setup derives alike (angles in radians).
struct CommonConstants {
    double lon0;
    double lat0;
    double falseEasting;
    double falseNorthing;
    double combinedScale;
    double scaleReduction;
    double a;
    double e;
    double es;
    double scaledRadius; // a x combined scale
    double scaledRadiusReduced; // a x combined scale x scale reduction
};

// The block a family's setup fills and only that family's operations read: the common values
// and room for the family's own record (see FamilyConstants).
struct DerivedConstants {
    CommonConstants common;
    alignas(std::max_align_t) unsigned char family[1024];
};

// The family's own record inside the derived constants. A family record is a plain struct of
// numbers; its setup starts it with StartFamilyConstants.
template <class T> T& StartFamilyConstants(DerivedConstants& constants)
{
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(constants.family));
    return *::new (static_cast<void*>(constants.family)) T {};
}

template <class T> const T& FamilyConstants(const DerivedConstants& constants)
{
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(constants.family));
    return *std::launder(reinterpret_cast<const T*>(constants.family));
}

using ConvertOperation = void (*)(const DerivedConstants&, CoordinatePair& out, const CoordinatePair& in);
using PositionOperation = double (*)(const DerivedConstants&, const CoordinatePair& position);

// The six operation slots. Forward takes longitude and latitude (degrees) and gives x and y in
// map units; Inverse the reverse; the scales exclude the scale reduction and the combined scale;
// Convergence is in degrees.
struct ProjectionOperations {
    ConvertOperation Forward = nullptr;
    ConvertOperation Inverse = nullptr;
    PositionOperation Scale = nullptr;
    PositionOperation ParallelScale = nullptr;
    PositionOperation MeridianScale = nullptr;
    PositionOperation Convergence = nullptr;
};

struct CoordinateSystem {
    CoordinateSystemDefinition definition;
    DatumBlock datum;
    ProjectionOperations operations;
    DerivedConstants derived;
};

// A zeroed coordinate system (all values 0, all texts empty, no operations).
std::unique_ptr<CoordinateSystem> MakeZeroedCoordinateSystem();

// Builds the coordinate system of a dictionary key; none after a failure, which is reported.
std::unique_ptr<CoordinateSystem> CreateCoordinateSystem(const char* key);
