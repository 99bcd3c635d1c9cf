// The temporary files of a tool that SIGTERM, SIGINT (Ctrl+C) or SIGHUP must not leave behind,
// say while a slow server drips a map into one: the handler removes the files named here, which
// is safe in a signal handler, and then ends the tool by the same signal.
#pragma once

#include <string>

// Names a file to remove when such a signal ends the tool; an empty name is ignored.
void RemoveOnSignal(const std::string& path);
// The file is the tool's business again (removed, or kept as a result).
void ForgetOnSignal(const std::string& path);
