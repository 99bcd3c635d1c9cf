// CLocationSource: where the files of the map windows come from. A location is fetched to a
// local file: one that names a local file (the file itself, or after the local-file prefix)
// needs no transfer, anything else is downloaded into a new registered temporary file. The
// compressed-file form of a map is expanded into a working copy, and made again when the map is
// saved, the progress pane showing the share done. Nothing is fetched once the program has
// begun to close. The application owns the one source; the main frame (for the map model's
// fetches) and every map document get it.
#pragma once

#include "compress/compressed_file.h"
#include "mapmodel/services/transfer_types.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class IDocumentProgress;
class ITempFileRegistry;

class CLocationSource {
public:
    CLocationSource(IDocumentProgress& progress, ITempFileRegistry& tempFiles)
        : progress_(progress)
        , tempFiles_(tempFiles)
    {
    }

    // kTransferData when the local file is ready (temporary: it is a new temporary file), else
    // the transfer's result (kTransferHandedToShell also when the server's error document was
    // shown or the location went to the desktop). A location without a scheme names a file: when
    // it is missing, a message says so and the result is kTransferFailed.
    int FetchLocation(std::string& location, std::string& localFile, bool& temporary, std::string_view body,
        std::string_view header, int transferMode);
    int FetchToLocalFile(const std::string& location, std::string& localFile, bool& temporary,
        std::span<const std::uint8_t> body, int transferMode);

    // Neither form shows a message of its own: the caller knows what failed. With showProgress the
    // progress pane starts and ends empty; the engine is never cancelled from here.
    // 0 when source was in the compressed-file form and is expanded into target, else -1.
    int DecompressFile(const std::string& source, const std::string& target, bool showProgress);
    // 0 when target holds the compressed-file form of source, else the engine's negative status
    // (kPackNoSpace for a full disk) and target is removed.
    int CompressFile(const std::string& source, const std::string& target, bool showProgress);

    // A new registered temporary file, such as the working copy of a map; false without one.
    bool CreateTempFile(std::string& name);

private:
    // The progress pane during compression and expansion: the share done as a percentage.
    void ShowCompressionProgress(std::uint64_t done, std::uint64_t total);
    CompressedFileProgress CompressionProgress(bool showProgress);

    IDocumentProgress& progress_;
    ITempFileRegistry& tempFiles_;
};
