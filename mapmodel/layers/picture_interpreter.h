// What the layer picture interpreter (CMapLayer::InterpretPicture) reads of CGM point lists: the
// points of a POLYLINE or POLYGON and the rings of a POLYGON SET, over all partitions of the
// element, transformed from picture coordinates to world coordinates. Oversized lists are
// dropped whole.
#pragma once

#include "graphics/device_transform.h"

#include <cstddef>
#include <vector>

class CCgmReader;

inline constexpr std::size_t kPictureMaxPoints = 16384;
inline constexpr std::size_t kPictureMaxRings = 2048;
// A closing flag on a point at this index or later drops a polygon set.
inline constexpr std::size_t kPictureLastClosingIndex = 16382;

// The count of points read into points (cleared first), with their box; 0 when the element was
// dropped (more than kPictureMaxPoints points, a value that does not read, a failed
// continuation).
std::size_t ReadPicturePoints(
    CCgmReader& reader, std::vector<FloatPoint>& points, const CDeviceTransform& transform, FloatRect& box);
// The count of closed rings, their point counts in rings (each ring closed by a repeat of its
// first point) and their points; 0 when the element was dropped. Points after the last closing
// flag belong to no ring and are left out.
std::size_t ReadPicturePolygonSet(CCgmReader& reader, std::vector<FloatPoint>& points,
    std::vector<int>& rings, const CDeviceTransform& transform, FloatRect& box);
