/*
 * Turns a location into a readable local file and runs file compression with progress display. A
 * location is tried as a prefixed local path, then as an existing file, and only then fetched
 * remotely. Compression and expansion share one callback that turns byte counts into a percentage
 * on progress_.
 */
#include "app/location_source.h"

#include "app/document_progress.h"
#include "datasource/remote_fetch.h"
#include "datasource/services/transfer_host.h"
#include "mapmodel/services/app_services.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"

#include <QFileInfo>
#include <QString>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int kProgressRange = 100;

} // namespace

// Fails at once unless the progress is running. For local files temporary stays false, which tells
// the caller that localFile is the original and not a fetched copy.
int CLocationSource::FetchLocation(std::string& location, std::string& localFile, bool& temporary,
    std::string_view body, std::string_view header, int transferMode)
{
    if (!progress_.IsRunning())
        return kTransferFailed;
    temporary = false;
    if (const std::size_t prefix = location.find(kLocalFilePrefix); prefix != std::string::npos) {
        // The path is everything after the prefix, wherever the prefix stands in the location.
        localFile = location.substr(prefix + kLocalFilePrefix.size());
        return kTransferData;
    }
    if (QFileInfo::exists(QString::fromStdString(location))) {
        localFile = location;
        return kTransferData;
    }
    // A location without a scheme names a file, which is not there.
    if (QUrl(QString::fromStdString(location)).scheme().isEmpty()) {
        ShowMessage(kMsgFileMissing, {location});
        return kTransferFailed;
    }
    return FetchRemoteToLocalFile(location, localFile, temporary, body, header, transferMode);
}

int CLocationSource::FetchToLocalFile(const std::string& location, std::string& localFile, bool& temporary,
    std::span<const std::uint8_t> body, int transferMode)
{
    // FetchLocation takes its location by non-const reference, so it gets a copy and the caller's
    // string stays unchanged.
    std::string used = location;
    const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
    return FetchLocation(used, localFile, temporary, text, {}, transferMode);
}

void CLocationSource::ShowCompressionProgress(std::uint64_t done, std::uint64_t total)
{
    // Capping done at total keeps the share within 0 to 100, and a total of 0 gives 0 instead of
    // dividing by it. Multiplying first matters in integers: 50 of 200 gives 5000 / 200 = 25,
    // while 50 / 200 would already be 0.
    const int share
        = total == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(done, total) * kProgressRange / total);
    progress_.SetProgress(share, FormatResourceString(kMsgCompressionProgress, {std::to_string(share)}));
}

CompressedFileProgress CLocationSource::CompressionProgress(bool showProgress)
{
    if (!showProgress)
        return {};
    progress_.SetProgress(0, "");
    // The callback captures this, so it must not be used after the object is gone.
    return [this](std::uint64_t done, std::uint64_t total) {
        ShowCompressionProgress(done, total);
        return true;
    };
}

int CLocationSource::DecompressFile(const std::string& source, const std::string& target, bool showProgress)
{
    // The leading :: selects the free function; the bare name would find this member instead.
    const int status = ::DecompressFile(source, target, CompressionProgress(showProgress));
    if (showProgress)
        progress_.SetProgress(0, "");
    // Every failure status becomes -1 here, whereas CompressFile passes its status through.
    return status == 0 ? 0 : -1;
}

int CLocationSource::CompressFile(const std::string& source, const std::string& target, bool showProgress)
{
    const int status = ::CompressFile(source, target, CompressionProgress(showProgress));
    if (showProgress)
        progress_.SetProgress(0, "");
    // The engine's status says why it failed (a full disk, say); every failure is negative.
    return status;
}

bool CLocationSource::CreateTempFile(std::string& name)
{
    return tempFiles_.CreateTempFile(name);
}
