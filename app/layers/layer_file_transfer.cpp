#include "app/layers/layer_file_transfer.h"

#include "mapmodel/map_data.h"
#include "mapmodel/services/app_services.h"
#include "mapmodel/services/map_services.h"
#include "mapmodel/storage_exception.h"
#include "platform/messages/message_sink.h"
#include "platform/storage/replacement_mode.h"

#include <unistd.h>

#include <filesystem>

namespace {

constexpr int kCannotExpandMessage = 62047;
constexpr int kCannotCompressMessage = 62048;
constexpr int kLayerFileDamagedMessage = 62514;
constexpr int kLayerFileNewerMessage = 62515;
constexpr int kLayerNotWrittenMessage = 62516;

bool NewTemporaryCopy(std::string& name)
{
    ITempFileRegistry* registry = GetMapModelServices().tempFiles;
    return registry && registry->CreateTempFile(name);
}

// A new empty file beside the target, on the same file system so that renaming is atomic.
bool NewFileBeside(const std::string& target, std::string& partial)
{
    const std::filesystem::path path(target);
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    partial = (folder / ("." + path.filename().string() + ".part-XXXXXX")).string();
    const int fd = mkstemp(partial.data());
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

bool CompressOver(IMainFrame& frame, const std::string& source, const std::string& target)
{
    std::string partial;
    if (!NewFileBeside(target, partial))
        return false;
    std::error_code error;
    bool ok = frame.CompressFile(source, partial, false) == 0 && TakeModeOf(target, partial);
    if (ok)
        std::filesystem::rename(partial, target, error);
    ok = ok && !error;
    if (!ok)
        std::filesystem::remove(partial, error);
    return ok;
}

} // namespace

bool ExpandLayerFile(const std::string& file, std::string& copy)
{
    IMainFrame* frame = GetMainFrame();
    if (!frame || !NewTemporaryCopy(copy) || frame->DecompressFile(file, copy, false) != 0) {
        ShowMessage(kCannotExpandMessage, {file}, MessageButtons::kOk, MessageIcon::kExclamation);
        return false;
    }
    return true;
}

bool ExportLayerFile(CMapLayer& layer, const std::string& target)
{
    IMainFrame* frame = GetMainFrame();
    std::string copy;
    if (!frame || !NewTemporaryCopy(copy)) {
        ShowMessage(kCannotCompressMessage, {target}, MessageButtons::kOk, MessageIcon::kExclamation);
        return false;
    }
    try {
        WriteLayerFile(copy, layer);
    } catch (const CStorageException& e) {
        ShowLayerFileError(e, target);
        return false;
    }
    if (!CompressOver(*frame, copy, target)) {
        ShowMessage(kCannotCompressMessage, {target}, MessageButtons::kOk, MessageIcon::kExclamation);
        return false;
    }
    return true;
}

void ShowLayerFileError(const CStorageException& error, const std::string& file)
{
    int message = kLayerFileDamagedMessage;
    if (error.GetCode() == CStorageException::kNewerVersion)
        message = kLayerFileNewerMessage;
    else if (error.GetCode() == CStorageException::kWriteFailed)
        message = kLayerNotWrittenMessage;
    ShowMessage(message, {file}, MessageButtons::kOk, MessageIcon::kExclamation);
}
