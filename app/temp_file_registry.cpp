/*
 * Makes temporary files in one folder, records their names in a list file and deletes the recorded
 * files when no other copy of the program holds the lock. The constructor needs its order: the
 * folder is checked first, because IsOwnTempFile refuses each name without it, then the lock is
 * opened and shared, and only then do the purges run. Both purging methods take the lock alone
 * before they delete and share it again when done.
 */
#include "app/temp_file_registry.h"

#include "app/app_profile.h"

#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// No path of ours is longer; a longer line is no name of ours and is dropped unread.
constexpr std::size_t kMaxLine = 4096;

fs::path LockPathOf(const fs::path& listFile)
{
    return fs::path(listFile.string() + ".lock");
}

bool IsPrivateFolder(const fs::path& folder)
{
    // lstat looks at a link itself, so a link to a folder fails the directory test. Mode 0750
    // leaves 050 under the mask and is refused; 0700 leaves 0.
    struct stat info { };
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid()
        && (info.st_mode & 077) == 0;
}

void CloseFd(int fd)
{
    if (fd >= 0)
        close(fd);
}

bool HasLineBreak(const std::string& name)
{
    // The list holds one name per line, so a name with a break in it would be read back as two.
    return name.find_first_of("\r\n") != std::string::npos;
}

} // namespace

TempFileLocations CTempFileRegistry::DefaultLocations(const QSettings& profile)
{
    TempFileLocations locations;
    fs::path cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation).toStdString();
    fs::path data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
    locations.folder = cache / "mapdesk" / "temp";
    std::string configured = profile::ReadText(profile, profile::kTempFileList);
    locations.listFile = configured.empty() ? data / "mapdesk" / "temp-files.list" : fs::path(configured);
    return locations;
}

CTempFileRegistry::CTempFileRegistry(TempFileLocations locations)
    : locations_(std::move(locations))
{
    folderReady_ = PrepareFolder();
    std::error_code ignored;
    if (!locations_.listFile.empty() && locations_.listFile.has_parent_path())
        fs::create_directories(locations_.listFile.parent_path(), ignored);
    if (!locations_.listFile.empty()) {
        // The lock has its own file because the list is removed and replaced, and a lock on it
        // would stay with the old file. O_CLOEXEC matters since a flock lock lasts while any
        // inherited descriptor is open: a started program could otherwise hold it beyond this run.
        lockFd_ = open(LockPathOf(locations_.listFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ShareLock();
    }
    Purge();
    RemoveWriterLeftovers();
}

CTempFileRegistry::~CTempFileRegistry()
{
    Purge();
    CloseFd(lockFd_);
}

bool CTempFileRegistry::PrepareFolder()
{
    if (locations_.folder.empty() || !locations_.folder.is_absolute())
        return false;
    std::error_code ignored;
    fs::create_directories(locations_.folder.parent_path(), ignored);
    // mkdir makes the last folder itself so that it is private from the start; create_directories
    // would give it the wider default mode. A folder that exists already goes on to the checks
    // below.
    if (mkdir(locations_.folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // A folder of ours that others may read is made private; anything else is not used.
    struct stat info { };
    if (lstat(locations_.folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid())
        chmod(locations_.folder.c_str(), 0700);
    // The result of chmod is not looked at, so the mode is read again here.
    return IsPrivateFolder(locations_.folder);
}

void CTempFileRegistry::ShareLock()
{
    // The call waits while another copy has the lock alone, and a signal can interrupt the wait.
    if (lockFd_ >= 0)
        while (flock(lockFd_, LOCK_SH) != 0 && errno == EINTR) { }
}

bool CTempFileRegistry::TakeLockAlone()
{
    // Does not wait: a shared lock of another copy makes it fail at once.
    return lockFd_ >= 0 && flock(lockFd_, LOCK_EX | LOCK_NB) == 0;
}

bool CTempFileRegistry::IsOwnTempFile(const fs::path& name) const
{
    // The parent is compared as text below, so a name with "." or ".." steps is refused first.
    if (!folderReady_ || !name.is_absolute() || name.lexically_normal() != name)
        return false;
    if (name.parent_path() != locations_.folder || name.filename().string().rfind(kPrefix, 0) != 0)
        return false;
    struct stat info { };
    return lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == getuid();
}

bool CTempFileRegistry::Purge()
{
    if (locations_.listFile.empty())
        return false;
    std::error_code error;
    // The link itself is looked at, so one that points nowhere still counts as existing and is
    // removed below.
    fs::file_status status = fs::symlink_status(locations_.listFile, error);
    if (!fs::exists(status))
        return true;
    if (!TakeLockAlone())
        return false; // another copy runs and may still use the files
    if (fs::is_symlink(status)) {
        // No list of ours: the link goes, whatever it points at stays.
        fs::remove(locations_.listFile, error);
        ShareLock();
        return true;
    }
    std::vector<std::string> kept;
    std::ifstream list(locations_.listFile);
    std::string line;
    while (list && std::getline(list, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.size() > kMaxLine)
            continue;
        fs::path name(line);
        if (!IsOwnTempFile(name))
            continue; // gone already, or not ours to delete
        // A file that vanished since the check counts as deleted; after another failure the name
        // stays listed for the next purge.
        if (unlink(name.c_str()) != 0 && errno != ENOENT)
            kept.push_back(line);
    }
    list.close();
    bool purged = kept.empty();
    if (purged) {
        fs::remove(locations_.listFile, error);
    } else {
        // The names left are written to a second file that then takes the list's place in one
        // step, so a failed write leaves the old list whole.
        fs::path rewritten(locations_.listFile.string() + ".new");
        std::ofstream out(rewritten, std::ios::trunc);
        for (const std::string& name : kept)
            out << name << '\n';
        // Closing flushes the stream, so the test after it also sees errors that show only then,
        // such as a full disk.
        out.close();
        if (out)
            fs::rename(rewritten, locations_.listFile, error);
        else
            fs::remove(rewritten, error);
    }
    ShareLock();
    return purged;
}

void CTempFileRegistry::RemoveWriterLeftovers()
{
    if (!folderReady_ || !TakeLockAlone())
        return; // another copy runs and may be writing
    // This gives ".mdk", which the files of CreateTempFile do not match, as their names begin with
    // "mdk".
    const std::string start = std::string(".") + kPrefix;
    std::error_code error;
    for (fs::directory_iterator it(locations_.folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path name = it->path();
        struct stat info { };
        if (name.filename().string().rfind(start, 0) == 0 && lstat(name.c_str(), &info) == 0
            && S_ISREG(info.st_mode) && info.st_uid == getuid())
            unlink(name.c_str());
    }
    ShareLock();
}

bool CTempFileRegistry::Append(const std::string& name)
{
    if (locations_.listFile.empty() || name.empty() || HasLineBreak(name))
        return false;
    // O_APPEND puts each name at the end even when several copies write to one list; O_NOFOLLOW
    // makes the call fail when the list is a link.
    int fd = open(locations_.listFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    std::string line = name + "\n";
    bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    CloseFd(fd);
    return written;
}

bool CTempFileRegistry::CreateTempFile(std::string& name)
{
    name.clear();
    if (!folderReady_)
        return false;
    // mkstemp replaces the six X in place, hence the writable copy with its closing zero.
    std::string pattern = (locations_.folder / (std::string(kPrefix) + "XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = mkstemp(buffer.data());
    if (fd < 0)
        return false;
    CloseFd(fd);
    std::string made = buffer.data();
    // A file that is not in the list would escape the purge, so it is deleted again at once.
    if (!Append(made)) {
        unlink(made.c_str());
        return false;
    }
    name = made;
    return true;
}

bool CTempFileRegistry::RenameAndRegister(const std::string& oldName, std::string& newName)
{
    std::error_code error;
    if (HasLineBreak(newName) || (fs::rename(oldName, newName, error), error)) {
        newName = oldName;
        return false;
    }
    return Append(newName);
}
