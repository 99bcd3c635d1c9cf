// CWmfPlayer: plays Windows-metafile records into the drawing state and hands each drawing
// record to a sink with its geometry in device coordinates, so that a Windows metafile imports
// through the same steps as an enhanced one. One table of record kinds says how each kind is
// played. Objects take the lowest free slot of the table. Every field is read only after the
// record's size was checked to hold it.
#pragma once

#include "mapmodel/metafile/metafile_player.h"
#include "mapmodel/metafile/wmf_records.h"

class CWmfPlayer {
public:
    MetafilePlayResult Play(
        const WmfRecord& record, CMetafileDrawingState& state, CMetafileOperationSink& sink);

private:
    MetafileOperation operation_;
};
