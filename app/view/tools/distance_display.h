// The length the measure and circle tools show while the mouse moves, in metres or kilometres,
// feet or miles by the application's unit option at the moment. Where the map's coordinate system
// gives both ends a latitude and longitude it is the length of the geodesic between them on the
// system's ellipsoid; elsewhere the band's length in pixels measured as if it were horizontal on
// the map plane, in the map's ground unit.
#pragma once

#include <QPoint>

#include <optional>
#include <string>

class CMapView;

// The format message filled with the number and the unit's name; empty without a map shown.
std::string FormatPixelLength(const CMapView& view, int pixels, int formatId);
// The length from one client point to another, or the pixel length where they have no positions.
std::string FormatMeasuredLength(const CMapView& view, QPoint from, QPoint to, int pixels, int formatId);
// The same text also in information pane 0; empty without the main frame.
std::string ShowMeasuredLength(const CMapView& view, QPoint from, QPoint to, int pixels, int formatId);
// The length of the band from corner to corner, in whole pixels.
int MeasuredPixelLength(int dx, int dy);
// Metres on the ellipsoid between what lies under two client points; none where either has no
// position in the map's coordinate system or the geodesic is not found (nearly antipodal ends).
std::optional<double> GeodesicMetres(const CMapView& view, QPoint from, QPoint to);
