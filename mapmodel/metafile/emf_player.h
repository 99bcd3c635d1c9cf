// CEmfPlayer: plays enhanced-metafile records into the drawing state, as a device context plays
// them, and hands each drawing record to a sink with its geometry in device coordinates. Every
// field is read only after the record's size was checked to hold it.
#pragma once

#include "mapmodel/metafile/emf_records.h"
#include "mapmodel/metafile/metafile_player.h"

class CEmfPlayer : public CMetafilePlayer {
public:
    MetafilePlayResult Play(
        const EmfRecord& record, CMetafileDrawingState& state, CMetafileOperationSink& sink);

private:
    MetafilePlayResult PlayPoints(const EmfRecord& record, bool wide, MetafileOperationKind kind,
        CMetafileDrawingState& state, CMetafileOperationSink& sink);
    // Curves are not imported, but those that draw to a point leave the current position there.
    MetafilePlayResult MoveAlongPoints(const EmfRecord& record, bool wide, CMetafileDrawingState& state);
    MetafilePlayResult MoveAlongArc(const EmfRecord& record, CMetafileDrawingState& state);
    MetafilePlayResult PlayPolyPoints(const EmfRecord& record, bool wide, MetafileOperationKind kind,
        CMetafileDrawingState& state, CMetafileOperationSink& sink);
    MetafilePlayResult PlayBox(const EmfRecord& record, MetafileOperationKind kind,
        CMetafileDrawingState& state, CMetafileOperationSink& sink);
    MetafilePlayResult PlayArc(const EmfRecord& record, MetafileOperationKind kind,
        CMetafileDrawingState& state, CMetafileOperationSink& sink);
    MetafilePlayResult PlayAngleArc(
        const EmfRecord& record, CMetafileDrawingState& state, CMetafileOperationSink& sink);
    MetafilePlayResult PlayText(
        const EmfRecord& record, bool wide, CMetafileDrawingState& state, CMetafileOperationSink& sink);
    MetafilePlayResult PlayState(const EmfRecord& record, CMetafileDrawingState& state);
    MetafilePlayResult PlayObject(const EmfRecord& record, CMetafileDrawingState& state);
};
