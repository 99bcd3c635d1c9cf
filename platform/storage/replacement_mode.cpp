/*
 * Reads one file's permission bits with stat and sets them on another with chmod.
 */
#include "platform/storage/replacement_mode.h"

#include <sys/stat.h>

bool TakeModeOf(const std::string& target, const std::string& file)
{
    struct stat existing { };
    mode_t mode = 0;
    if (stat(target.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so it is put back at once.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    return chmod(file.c_str(), mode) == 0;
}
