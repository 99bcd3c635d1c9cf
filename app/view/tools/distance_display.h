// The length the measure and circle tools show while the mouse moves: a length in client pixels
// measured as if it were horizontal, in the map's ground unit, in metres or kilometres, feet or
// miles by the application's unit option at the moment.
#pragma once

#include <string>

class CMapView;

// The format message filled with the number and the unit's name; empty without a map shown.
std::string FormatPixelLength(const CMapView& view, int pixels, int formatId);
// The same text also in information pane 0; empty without the main frame.
std::string ShowPixelLength(const CMapView& view, int pixels, int formatId);
// The length of the band from corner to corner, in whole pixels.
int MeasuredPixelLength(int dx, int dy);
