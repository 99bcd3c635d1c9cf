// CompoundFileCache: one compound file kept open for reading, for a caller that opens the same
// file again and again (a map's layers each reading their stored picture in a drawing pass).
// Opening a compound file reads its header, allocation tables and directory; kept open, that
// is done once. The open root is handed out only while the file at the path is still the one
// that was opened (same device, inode, size, modification and change times); otherwise, and
// after Forget, the file is opened afresh.
#pragma once

#include "platform/storage/compound_storage.h"

#include <sys/stat.h>

#include <filesystem>
#include <memory>

class CompoundFileCache {
public:
    // The root storage of the file, as OpenCompoundFile gives it; shared with the cache, which
    // keeps it open until the file changes or Forget is called.
    StorageResult<std::shared_ptr<CompoundStorage>> Open(const std::filesystem::path& path);
    // Closes the file kept open (before the file is deleted, replaced or written anew).
    void Forget();

private:
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified {};
        timespec changed {};
        bool operator==(const Identity& other) const;
    };
    static bool IdentityOf(const std::filesystem::path& path, Identity& out);

    std::filesystem::path path_;
    Identity identity_;
    std::shared_ptr<CompoundStorage> root_;
};
