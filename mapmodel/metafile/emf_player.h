// CEmfPlayer: plays enhanced-metafile records into the drawing state, as a device context plays
// them, and hands each drawing record to a sink with its geometry in device coordinates. One
// table of record kinds says how each type is played; every field is read only after the
// record's size was checked to hold it.
#pragma once

#include "mapmodel/metafile/emf_records.h"
#include "mapmodel/metafile/metafile_player.h"

class CEmfPlayer {
public:
    MetafilePlayResult Play(
        const EmfRecord& record, CMetafileDrawingState& state, CMetafileOperationSink& sink);

private:
    MetafileOperation operation_;
};
