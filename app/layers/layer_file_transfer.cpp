/*
 * Moves single layers between compressed files and a plain temporary copy, with the main frame
 * doing the compression. Import expands the file into the copy and leaves loading to the caller;
 * export writes the layer into a copy and then compresses that over the target. Each failure is
 * shown here, so callers only need the bool.
 */
#include "app/layers/layer_file_transfer.h"

#include "mapmodel/map_data.h"
#include "mapmodel/services/app_services.h"
#include "mapmodel/services/map_services.h"
#include "mapmodel/storage_exception.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/storage/replacement_file.h"

#include <filesystem>

namespace {

bool NewTemporaryCopy(std::string& name)
{
    // Without a registry there is no copy, which callers treat like a failed creation.
    ITempFileRegistry* registry = GetMapModelServices().tempFiles;
    return registry && registry->CreateTempFile(name);
}

// The compressed layer file takes the target's name only once it is complete.
bool CompressOver(IMainFrame& frame, const std::string& source, const std::string& target)
{
    CReplacementFile partial(target, "part");
    // The order matters: PutInPlace runs only after compression has returned 0, so a failure
    // earlier in the chain never replaces the target.
    return partial.Ok() && frame.CompressFile(source, partial.Name(), false) == 0 && partial.PutInPlace();
}

} // namespace

bool ExpandLayerFile(const std::string& file, std::string& copy)
{
    IMainFrame* frame = GetMainFrame();
    // The copy must have its name before DecompressFile can write to it; failure of any of the
    // three conditions gives the same message.
    if (!frame || !NewTemporaryCopy(copy) || frame->DecompressFile(file, copy, false) != 0) {
        ShowMessage(kMsgCannotExpandLayer, {file}, MessageButtons::kOk, MessageIcon::kExclamation);
        return false;
    }
    return true;
}

bool ExportLayerFile(CMapLayer& layer, const std::string& target)
{
    IMainFrame* frame = GetMainFrame();
    std::string copy;
    if (!frame || !NewTemporaryCopy(copy)) {
        ShowMessage(kMsgCannotCompressLayer, {target}, MessageButtons::kOk, MessageIcon::kExclamation);
        return false;
    }
    try {
        WriteLayerFile(copy, layer);
    } catch (const CStorageException& e) {
        // The message names the target the user chose, not the temporary copy that was being
        // written.
        ShowLayerFileError(e, target);
        return false;
    }
    if (!CompressOver(*frame, copy, target)) {
        ShowMessage(kMsgCannotCompressLayer, {target}, MessageButtons::kOk, MessageIcon::kExclamation);
        return false;
    }
    return true;
}

void ShowLayerFileError(const CStorageException& error, const std::string& file)
{
    // Codes other than the two tested below are reported as a damaged file.
    int message = kMsgLayerFileDamaged;
    if (error.GetCode() == CStorageException::kNewerVersion)
        message = kMsgLayerFileNewer;
    else if (error.GetCode() == CStorageException::kWriteFailed)
        message = kMsgLayerNotWritten;
    ShowMessage(message, {file}, MessageButtons::kOk, MessageIcon::kExclamation);
}
