// CMetafilePlayer: what the enhanced and the Windows metafile players share: the operation they
// fill and hand to the sink (reused from record to record, so that playing allocates only while
// its buffers grow) and the conversion of a record's points to device coordinates.
#pragma once

#include "mapmodel/metafile/metafile_drawing_state.h"
#include "mapmodel/metafile/metafile_operation.h"

class CMetafilePlayer {
protected:
    MetafilePlayResult Emit(
        MetafileOperationKind kind, const CMetafileDrawingState& state, CMetafileOperationSink& sink)
    {
        operation_.kind = kind;
        sink.OnOperation(operation_, state);
        return MetafilePlayResult::kPlayed;
    }
    // Replaces the operation's points by the record's, converted.
    void SetDevicePoints(const CMetafileDrawingState& state, const MetafilePoints& points)
    {
        operation_.points.clear();
        AppendDevicePoints(state, points);
    }
    void AppendDevicePoints(const CMetafileDrawingState& state, const MetafilePoints& points)
    {
        for (size_t i = 0; i < points.count; ++i)
            operation_.points.push_back(state.ToDevice(points.At(i)));
    }
    void SetDeviceBox(const CMetafileDrawingState& state, LogicalPoint corner0, LogicalPoint corner1)
    {
        operation_.corner0 = state.ToDevice(corner0);
        operation_.corner1 = state.ToDevice(corner1);
    }

    MetafileOperation operation_;
};
