// The one exception of file, storage, stream and record code: an integer code that the map
// document turns into its message. Thrown by value, caught by reference.
#pragma once

#include <exception>

class CStorageException : public std::exception {
public:
    enum Code : int {
        kNotCompoundFile = 1, // not a compound file; the root cannot be opened, created or listed
        kSubStorage = 2, // a sub-storage cannot be opened or created
        kStreamMissing = 3, // a required stream is missing or cannot be opened or created
        kReadFailed = 4, // a record cannot be read or holds an impossible value
        kWriteFailed = 5, // a record cannot be written
        kNewerVersion = 6, // a stored record is newer than this program
        kPasswordCancelled = 7, // the map password prompt was cancelled
        kCentreNotProjected = 8, // the map centre cannot be projected
        kSaveCancelled = 9, // the user cancelled saving
    };

    // systemError: the system's error number that made the operation fail, where one did
    // (a full disk, say); 0 when there is none to tell.
    explicit CStorageException(int code, int systemError = 0)
        : code_(code)
        , systemError_(systemError)
    {
    }

    int GetCode() const { return code_; }
    int GetSystemError() const { return systemError_; }
    const char* what() const noexcept override;

private:
    int code_;
    int systemError_;
};
