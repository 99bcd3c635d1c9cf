// A file written under a hidden name beside the file it is to replace, then renamed over it: the
// rename stays on one file system and is atomic, so the old file is there until the new one is
// complete. While the object lives it holds a lock on its file, by which a later tidy-up tells a
// write that still runs (in this or another copy of the program) from what a killed one left.
#pragma once

#include <cstddef>
#include <string>

class CReplacementFile {
public:
    // ".NAME.TAG-XXXXXX" beside target, empty, mode 0600; Ok() is false when none can be made.
    CReplacementFile(const std::string& target, const std::string& tag);
    // Removes the file unless it was put in place.
    ~CReplacementFile();
    CReplacementFile(const CReplacementFile&) = delete;
    CReplacementFile& operator=(const CReplacementFile&) = delete;

    bool Ok() const { return fd_ >= 0; }
    const std::string& Name() const { return name_; }
    // The system's error number of the last step that failed, 0 when none did.
    int Error() const { return error_; }

    // Appends the bytes; false when not all of them could be written.
    bool Write(const void* data, std::size_t size);
    // Flushes the file's contents to the disk, gives it the mode of the target and renames it
    // over the target; false when a step failed.
    bool PutInPlace();

private:
    bool Failed();

    std::string target_;
    std::string name_;
    int fd_ = -1;
    int error_ = 0;
    bool placed_ = false;
};

// Removes what writes of target that no longer run left beside it (".NAME.TAG-XXXXXX" files of
// this user that no writer holds).
void RemoveStaleReplacements(const std::string& target, const std::string& tag);
