// Names and drives. Names inside entry headers may come from other systems with drive letters
// and backslashes; the engine turns them into this system's form ('/' separators). File names
// of this system are case-sensitive, so real paths keep their case.
#pragma once

#include <string>

struct PackState;

// Upper-cases an ASCII letter.
char PackUpperChar(char c);
// 0-based drive of a name with a leading drive letter and colon ("b:..." is 1); names without
// one lie on drive 0, the single file tree of this system.
int PackDriveOfPath(const PackState& state, const std::string& path);
// This system has no drive letters: always 0. Removable media are found by folder instead.
int PackIsRemovableDrive(const PackState& state, int drive);
// 1 when the folder lies on a removable device (its block device says so), else 0.
int PackIsRemovableFolder(const std::string& folder);

// The text after the last separator (or after a leading drive letter and colon).
std::string PackFindFileNamePart(const PackState& state, const std::string& path);
// Cuts the path at its file-name part, keeping the folder part with its separator.
void PackStripFileName(const PackState& state, std::string& path);
// The folder of a path, "." when it has none.
std::string PackFolderOf(const std::string& path);
// Turns '\' into '/', and upper-cases ASCII letters while the state's upper-casing is on.
void PackNormalisePath(const PackState& state, std::string& name);
