// MetafileOperation: one drawing step of a played metafile record, with its geometry already in
// the drawing state's device coordinates, and the sink that receives each step. Enhanced and
// Windows metafile records both become these, so the importer deals with one kind of input.
#pragma once

#include "mapmodel/metafile/metafile_bytes.h"

#include <span>
#include <string>
#include <vector>

class CMetafileDrawingState;

enum class MetafileOperationKind {
    kPolyline,
    // A polyline that starts at the current position (the first point).
    kPolylineFromPosition,
    // One polyline per count.
    kPolylines,
    kPolygon,
    kPolygonSet,
    // Two points, the first the current position.
    kLineTo,
    kEllipse,
    kRectangle,
    // box, start point, end point.
    kArc,
    kChord,
    kPie,
    // box of the circle, start angle and sweep in degrees.
    kAngleArc,
    kText,
    kBeginPath,
    kEndPath,
};

struct MetafileOperation {
    MetafileOperationKind kind = MetafileOperationKind::kPolyline;
    std::vector<LogicalPoint> points;
    std::vector<int> counts;
    // Box corners as converted: (x0, y0) and (x1, y1), not ordered.
    LogicalPoint corner0, corner1;
    LogicalPoint start, end;
    double startAngle = 0;
    double sweepAngle = 0;
    // UTF-8; wideText tells that the record held 16-bit characters.
    std::string text;
    bool wideText = false;
    LogicalPoint reference;
};

class CMetafileOperationSink {
public:
    virtual ~CMetafileOperationSink() = default;
    // The state is as the record left it.
    virtual void OnOperation(const MetafileOperation& operation, const CMetafileDrawingState& state) = 0;
};

// Outcome of playing one record.
enum class MetafilePlayResult {
    kPlayed,
    // A record this program does not interpret; skipped.
    kIgnored,
    // Counts, offsets or sizes that do not fit the record: the file is damaged.
    kMalformed,
};
