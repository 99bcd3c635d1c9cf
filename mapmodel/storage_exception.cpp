/*
 * Turns the stored code into a fixed text; the texts are literals, so nothing is allocated and the
 * pointer stays valid after the exception is gone.
 */
#include "mapmodel/storage_exception.h"

const char* CStorageException::what() const noexcept
{
    switch (code_) {
    case kNotCompoundFile:
        return "not a compound file, or its root storage cannot be used";
    case kSubStorage:
        return "a sub-storage cannot be opened or created";
    case kStreamMissing:
        return "a stream is missing or cannot be opened or created";
    case kReadFailed:
        return "a record cannot be read";
    case kWriteFailed:
        return "a record cannot be written";
    case kNewerVersion:
        return "a record is newer than this program";
    case kPasswordCancelled:
        return "the map password was not given";
    case kCentreNotProjected:
        return "the map centre cannot be projected";
    case kSaveCancelled:
        return "saving was cancelled";
    }
    // Reached for codes outside the enumeration, which the constructor accepts as it takes a plain
    // int.
    return "storage error";
}
