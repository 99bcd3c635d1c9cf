// Status codes and callback events of the compression engine. Every engine operation returns
// 0 or a negative code from this list; the add and extract operations also pass failures to
// the progress callback as negative events.
#pragma once

#include <string>

constexpr int kPackOk = 0;
constexpr int kPackCannotOpen = -1; // a file cannot be opened; a volume change failed
constexpr int kPackReadFailed = -2; // a source ended early or could not be read
constexpr int kPackNoMemory = -3;
constexpr int kPackScanCannotOpen = -4; // the file to scan cannot be opened
constexpr int kPackEmptyFile = -5; // entry header expected, but the file is empty
constexpr int kPackBadHeader = -6; // no entry signature, header too short, name too long
constexpr int kPackCrcMismatch = -7;
constexpr int kPackBadSlot = -8; // slot number out of range or slot not open
constexpr int kPackNewerVersion = -9; // the entry needs a newer engine
constexpr int kPackEmptyName = -10;
constexpr int kPackCorruptData = -11; // the coded data breaks the coder's rules or is cut short
constexpr int kPackUnknownMethod = -12; // neither stored nor LZH
constexpr int kPackTooLarge = -13; // a file of 4 GiB or more does not fit the 32-bit sizes
constexpr int kPackBadArgument = -14;
constexpr int kPackNoTempFile = -15;
constexpr int kPackNoFreeSlot = -17;
constexpr int kPackEnciphered = -29;
constexpr int kPackCancelled = -30;
constexpr int kPackShortWrite = -31; // fewer bytes reached the target than were produced
constexpr int kPackNoSpace = -33;

// The cancel code a callback puts into the entry to stop the running operation.
constexpr int kPackCancelCode = 30;

// Callback events.
constexpr int kPackEventAddProgress = 1; // value: bytes read so far
constexpr int kPackEventExpandProgress = 3; // value: bytes expanded or copied so far
constexpr int kPackEventStoredCopy = 5;
constexpr int kPackEventAdded = 6;
constexpr int kPackEventExtracted = 7;
constexpr int kPackEventUnknownMethod = 8;
constexpr int kPackEventNoVolume = 30;
constexpr int kPackEventAskVolume = 40; // value: number of the volume wanted, from 1
constexpr int kPackEventVolumeCopy = 43; // value: bytes copied so far
constexpr int kPackEventTempName = 45;
constexpr int kPackEventScan = 50;

// A short English sentence for a status code, for messages of tools and callers.
std::string PackStatusText(int status);
