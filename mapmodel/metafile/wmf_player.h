// CWmfPlayer: plays Windows-metafile records into the drawing state and hands each drawing
// record to a sink with its geometry in device coordinates, so that a Windows metafile imports
// through the same steps as an enhanced one. Objects take the lowest free slot of the table.
// Every field is read only after the record's size was checked to hold it.
#pragma once

#include "mapmodel/metafile/metafile_player.h"
#include "mapmodel/metafile/wmf_records.h"

class CWmfPlayer : public CMetafilePlayer {
public:
    MetafilePlayResult Play(
        const WmfRecord& record, CMetafileDrawingState& state, CMetafileOperationSink& sink);

private:
    MetafilePlayResult PlayPoints(const WmfRecord& record, MetafileOperationKind kind,
        const CMetafileDrawingState& state, CMetafileOperationSink& sink);
    MetafilePlayResult PlayPolyPolygon(
        const WmfRecord& record, const CMetafileDrawingState& state, CMetafileOperationSink& sink);
    MetafilePlayResult PlayBox(const WmfRecord& record, size_t boxAt, MetafileOperationKind kind,
        const CMetafileDrawingState& state, CMetafileOperationSink& sink);
    MetafilePlayResult PlayArc(const WmfRecord& record, MetafileOperationKind kind,
        const CMetafileDrawingState& state, CMetafileOperationSink& sink);
    MetafilePlayResult PlayTextOut(
        const WmfRecord& record, CMetafileDrawingState& state, CMetafileOperationSink& sink);
    MetafilePlayResult PlayExtTextOut(
        const WmfRecord& record, CMetafileDrawingState& state, CMetafileOperationSink& sink);
    MetafilePlayResult EmitText(MetafileBytes chars, LogicalPoint reference,
        const CMetafileDrawingState& state, CMetafileOperationSink& sink);
    MetafilePlayResult PlayObject(const WmfRecord& record, CMetafileDrawingState& state);
    MetafilePlayResult PlayState(
        const WmfRecord& record, CMetafileDrawingState& state, CMetafileOperationSink& sink);
};
