/*
 * Answers repeated opens of one path from a single shared root, by comparing a fresh stat with the
 * one recorded when the root was opened. A mismatch drops the root and opens the file again.
 */
#include "platform/storage/compound_file_cache.h"

#include "platform/storage/compound_file.h"

bool CompoundFileCache::Identity::operator==(const Identity& other) const
{
    return device == other.device && inode == other.inode && size == other.size
        && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec
        && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

bool CompoundFileCache::IdentityOf(const std::filesystem::path& path, Identity& out)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return false;
    out = {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    return true;
}

StorageResult<std::shared_ptr<CompoundStorage>> CompoundFileCache::Open(const std::filesystem::path& path)
{
    Identity now;
    const bool known = IdentityOf(path, now);
    if (root_ && known && path == path_ && now == identity_)
        return {StorageStatus::Ok, root_};
    // Dropped before the new open, so a failure leaves nothing cached. Callers still holding the
    // old root keep it alive through their own pointer.
    Forget();
    auto opened = OpenCompoundFile(path);
    if (!opened)
        return {opened.status, nullptr};
    std::shared_ptr<CompoundStorage> root = std::move(opened.value);
    // A file that changed while it was being opened is not kept.
    Identity after;
    // If either stat fails, the root is still returned but not kept, and the next call opens the
    // file again.
    if (known && IdentityOf(path, after) && after == now) {
        path_ = path;
        identity_ = now;
        root_ = root;
    }
    return {StorageStatus::Ok, std::move(root)};
}

void CompoundFileCache::Forget()
{
    root_.reset();
    path_.clear();
    identity_ = {};
}
