/*
 * Splits and rewrites path strings, and asks sysfs whether a folder's device is removable. Finding
 * and stripping a file name share FileNameStart, so the two results join up to the original path.
 */
#include "compress/pack_paths.h"

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "compress/pack_state.h"

namespace {

bool HasDriveLetter(const std::string& path)
{
    const char c = PackUpperChar(path.empty() ? '\0' : path[0]);
    return path.size() >= 2 && path[1] == ':' && c >= 'A' && c <= 'Z';
}

std::size_t FileNameStart(const std::string& path)
{
    // The last slash decides before a drive letter does: "c:/a/b.txt" gives 5, "c:b.txt" gives 2.
    // A backslash does not separate here, so header names need PackNormalisePath first.
    const std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos)
        return slash + 1;
    return HasDriveLetter(path) ? 2 : 0;
}

bool SysfsFlagSet(const std::string& path)
{
    std::ifstream in(path);
    int value = 0;
    // A missing or unreadable flag file counts as not set.
    return (in >> value) && value == 1;
}

} // namespace

char PackUpperChar(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

int PackDriveOfPath(const PackState&, const std::string& path)
{
    return HasDriveLetter(path) ? PackUpperChar(path[0]) - 'A' : 0;
}

int PackIsRemovableDrive(const PackState&, int)
{
    return 0;
}

int PackIsRemovableFolder(const std::string& folder)
{
    struct stat status { };
    if (stat(folder.c_str(), &status) != 0)
        return 0;
    // The block device of a partition has its disk's flag one level up.
    const std::string device = "/sys/dev/block/" + std::to_string(major(status.st_dev)) + ":"
        + std::to_string(minor(status.st_dev));
    return SysfsFlagSet(device + "/removable") || SysfsFlagSet(device + "/../removable") ? 1 : 0;
}

std::string PackFindFileNamePart(const PackState&, const std::string& path)
{
    return path.substr(FileNameStart(path));
}

void PackStripFileName(const PackState&, std::string& path)
{
    path.resize(FileNameStart(path));
}

std::string PackFolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    // A drive letter is not considered here: "c:b.txt" gives ".".
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void PackNormalisePath(const PackState& state, std::string& name)
{
    // Characters are replaced one for one; the header reader relies on the unchanged length when
    // it copies the name back.
    for (char& c : name) {
        if (c == '\\')
            c = '/';
        else if (state.upperCaseNames)
            c = PackUpperChar(c);
    }
}
