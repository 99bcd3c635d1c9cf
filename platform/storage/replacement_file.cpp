/*
 * Writes a file's new content under a hidden temporary name beside the target and renames it over
 * the target once it is flushed. The constructor creates and locks the temporary file, Write fills
 * it, and PutInPlace makes the switch; without a successful switch the destructor removes it. The
 * lock is held as long as the object lives, and RemoveStaleReplacements relies on it to tell
 * leftovers from files still being written.
 */
#include "platform/storage/replacement_file.h"

#include "platform/storage/replacement_mode.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kUniqueLength = 6; // mkstemp's XXXXXX

fs::path FolderOf(const fs::path& target)
{
    // A bare file name has an empty parent path, which could not be opened as a folder.
    return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

// For the target maps/a.dat and the tag new this gives ".a.dat.new-", to which mkstemp's six
// characters are added.
std::string HiddenPrefix(const fs::path& target, const std::string& tag)
{
    return "." + target.filename().string() + "." + tag + "-";
}

bool IsUniquePart(std::string_view text)
{
    if (text.size() != kUniqueLength)
        return false;
    // The cast matters: isalnum is undefined for negative char values other than EOF.
    for (const char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool FlushFolder(const fs::path& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = fsync(fd) == 0;
    close(fd);
    return flushed;
}

// Removes the file when it is a regular file of this user that nobody holds locked.
void RemoveIfUnheld(const fs::path& file)
{
    // O_NOFOLLOW refuses a symbolic link at this name, and O_NONBLOCK keeps a FIFO from stalling
    // the open.
    const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info { };
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid()
        && flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Still the file that was locked: not replaced under the name meanwhile.
        struct stat named { };
        if (lstat(file.c_str(), &named) == 0 && named.st_ino == info.st_ino && named.st_dev == info.st_dev)
            unlink(file.c_str());
    }
    close(fd);
}

} // namespace

CReplacementFile::CReplacementFile(const std::string& target, const std::string& tag)
    : target_(target)
{
    const fs::path path(target);
    // Staying in the target's folder keeps the later rename within one directory.
    std::string pattern
        = (FolderOf(path) / (HiddenPrefix(path, tag) + std::string(kUniqueLength, 'X'))).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        error_ = errno;
        return;
    }
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    flock(fd, LOCK_EX);
    fd_ = fd;
    name_ = pattern;
}

CReplacementFile::~CReplacementFile()
{
    if (fd_ < 0)
        return;
    // Unlinked while the lock is still held, so a concurrent cleanup does not take the file for a
    // leftover.
    if (!placed_)
        unlink(name_.c_str());
    close(fd_);
}

bool CReplacementFile::Failed()
{
    // Must directly follow the failing call, before another one overwrites errno.
    error_ = errno;
    return false;
}

bool CReplacementFile::Write(const void* data, std::size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (fd_ >= 0 && size > 0) {
        const ssize_t written = write(fd_, at, size);
        if (written < 0 && errno == EINTR)
            continue;
        // A write that returns 0 sets no errno, so EIO is recorded to keep the loop from spinning.
        if (written <= 0)
            return written < 0 ? Failed() : (error_ = EIO, false);
        at += written;
        size -= static_cast<std::size_t>(written);
    }
    return fd_ >= 0;
}

bool CReplacementFile::PutInPlace()
{
    if (fd_ < 0)
        return false;
    // The data is flushed before the rename, so after a crash the target's name should not lead to
    // unwritten content.
    if (fsync(fd_) != 0 || !TakeModeOf(target_, name_) || rename(name_.c_str(), target_.c_str()) != 0)
        return Failed();
    placed_ = true;
    // The result is ignored because the rename has already happened and cannot be reported as a
    // failure.
    FlushFolder(FolderOf(target_));
    return true;
}

void RemoveStaleReplacements(const std::string& target, const std::string& tag)
{
    const fs::path path(target);
    const std::string prefix = HiddenPrefix(path, tag);
    std::error_code error;
    // The error_code forms end the loop without an exception when the folder cannot be read.
    for (fs::directory_iterator it(FolderOf(path), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() == prefix.size() + kUniqueLength && name.rfind(prefix, 0) == 0
            && IsUniquePart(std::string_view(name).substr(prefix.size())))
            RemoveIfUnheld(it->path());
    }
}
