// The record in which a map keeps its coordinate system, filled from a created coordinate
// system or from the definition of a legacy map header.
#pragma once

#include <array>
#include <string>

struct CoordinateSystem;

// The coordinate-system definition of a legacy map header, as its reader hands it over.
struct LegacyProjectionRecord {
    std::string name;
    int projectionCode = 0; // 0 to 27
    int datumCode = 0; // 5 selects the alternative datum
    double originLatitude = 0.0;
    double firstStandardParallel = 0.0;
    double secondStandardParallel = 0.0;
    double originLongitude = 0.0;
    double scaleFactor = 1.0;
    double extraValue = 0.0;
    double falseEasting = 0.0;
    double falseNorthing = 0.0;
};

class CProjectionSettings {
public:
    CProjectionSettings() = default;

    // Copies a created coordinate system (with the unit and combined scale its creation computed).
    void SetFromCoordinateSystem(const CoordinateSystem& cs);

    // Converts a legacy definition: 1 when its projection code is supported, 0 otherwise (the
    // settings then hold a plain Mercator).
    int SetFromProjectionCode(const LegacyProjectionRecord& record);

    std::string key;
    std::string description;
    std::string auxiliaryName;
    std::string projectionKey;
    std::string unitName;
    double originLongitude = 0.0;
    double originLatitude = 0.0;
    double falseEasting = 0.0;
    double falseNorthing = 0.0;
    double scaleReduction = 1.0;
    double unitScale = 1.0;
    double mapScale = 1.0;
    double combinedScale = 1.0;
    std::array<double, 24> parameters {};
    std::string datumKey;
    std::string datumDescription;
    std::array<double, 3> translations {};
    double seventhDatumParameter = 0.0;
    std::array<double, 3> furtherDatumParameters {};
    std::string ellipsoidName;
    std::string ellipsoidDescription;
    double a = 0.0;
    double b = 0.0;
};

// The projection key that a legacy projection code (0 to 27) carries; empty for any other.
const char* LegacyProjectionKey(int projectionCode);
