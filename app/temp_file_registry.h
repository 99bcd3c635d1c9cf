// Every temporary file of the program is made here and entered in a list file, so that what a
// run leaves behind is deleted at the next start and at exit; nothing is deleted while the
// program runs. The files live in a private folder (0700) of the user's cache folder under
// unpredictable names with our prefix, and a purge deletes only such files: a damaged or planted
// list cannot make it delete anything else. Every running copy holds a shared lock for its run,
// and a purge needs the lock alone, so a second copy never deletes the first copy's files (the
// last copy to end deletes them all).
#pragma once

#include "mapmodel/services/app_services.h"

#include <QSettings>

#include <filesystem>
#include <string>

struct TempFileLocations {
    std::filesystem::path folder; // where the files are made
    std::filesystem::path listFile; // the list; the lock file is beside it
};

class CTempFileRegistry : public ITempFileRegistry {
public:
    static constexpr const char* kPrefix = "mdk";

    // The profile's list path when it names one, else the user's data folder; the files in the
    // user's cache folder.
    static TempFileLocations DefaultLocations(const QSettings& profile);

    // Takes the run's lock and purges what earlier runs left.
    explicit CTempFileRegistry(TempFileLocations locations);
    // Purges this run's files (unless another copy still runs) and gives up the lock.
    ~CTempFileRegistry() override;
    CTempFileRegistry(const CTempFileRegistry&) = delete;
    CTempFileRegistry& operator=(const CTempFileRegistry&) = delete;

    // True when afterwards no list file remains; false when names had to be kept, another copy
    // runs, or there is no usable list.
    bool Purge();
    // A new empty file of a unique name in the private folder, registered; false when none can
    // be made or registered (then nothing is left behind).
    bool CreateTempFile(std::string& name) override;
    bool Append(const std::string& name);
    // Renames a file and registers the new name; on failure newName becomes oldName.
    bool RenameAndRegister(const std::string& oldName, std::string& newName);

    // True when the name is a regular file of ours: in the private folder, with our prefix, not
    // a link, owned by this user.
    bool IsOwnTempFile(const std::filesystem::path& name) const;

    const TempFileLocations& Locations() const { return locations_; }
    bool HasUsableFolder() const { return folderReady_; }

private:
    bool PrepareFolder();
    // The compound-file writer makes a hidden file beside each of our files it writes and
    // renames it at the end; a killed run leaves it, unlisted. Removed when no other copy runs.
    void RemoveWriterLeftovers();
    bool TakeLockAlone();
    void ShareLock();

    TempFileLocations locations_;
    bool folderReady_ = false;
    int lockFd_ = -1;
};
