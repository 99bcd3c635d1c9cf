// A file written under a new name to replace another (then renamed over it) takes the mode of
// the file it replaces, or the usual mode of a new file where there is none.
#pragma once

#include <string>

// Gives file the mode of target, or 0666 less the umask when target does not exist; false
// when the mode cannot be set.
bool TakeModeOf(const std::string& target, const std::string& file);
