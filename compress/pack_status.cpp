/*
 * Turns a status code into a short phrase without a capital or full stop, ready to be set into a
 * longer message.
 */
#include "compress/pack_status.h"

std::string PackStatusText(int status)
{
    switch (status) {
    case kPackOk:
        return "done";
    // PackCopyBytes also returns this code when fewer bytes arrive than asked for, so the text can
    // follow a failed copy as well as a failed open.
    case kPackCannotOpen:
        return "the file cannot be opened";
    case kPackReadFailed:
        return "the file cannot be read or ended early";
    case kPackNoMemory:
        return "not enough memory";
    case kPackScanCannotOpen:
        return "the file to scan cannot be opened";
    case kPackEmptyFile:
        return "the file is empty";
    case kPackBadHeader:
        return "the entry header is missing or damaged";
    case kPackCrcMismatch:
        return "the data is damaged (CRC mismatch)";
    case kPackBadSlot:
        return "internal error: bad file slot";
    case kPackNewerVersion:
        return "the data needs a newer version of the program";
    case kPackEmptyName:
        return "the entry has no name";
    case kPackCorruptData:
        return "the compressed data is damaged or cut short";
    case kPackUnknownMethod:
        return "the data uses an unknown compression method";
    case kPackTooLarge:
        return "the file is too large (4 GiB or more)";
    case kPackBadArgument:
        return "bad argument";
    case kPackNoTempFile:
        return "a temporary file cannot be created";
    case kPackNoFreeSlot:
        return "too many open files";
    case kPackEnciphered:
        return "the data is enciphered";
    // This is the negative status. The positive kPackCancelCode that a callback stores in an entry
    // is not a status and would give "error 30".
    case kPackCancelled:
        return "cancelled";
    case kPackShortWrite:
        return "the file cannot be written (disk full?)";
    case kPackNoSpace:
        return "not enough free space on the disk";
    // Codes without a constant still give a usable text: -16 becomes "error -16".
    default:
        return "error " + std::to_string(status);
    }
}
