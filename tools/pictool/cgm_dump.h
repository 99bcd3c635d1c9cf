// `pictool dump`: one line per CGM element with its class/id, standard name and decoded
// parameters, then a count summary.
#pragma once

#include <cstdio>
#include <string>

struct CgmDumpOptions {
    bool full = false; // every value of long lists, not the first few
};

// Dumps the file to out; returns the process exit status (0 clean, 1 a reader error).
int DumpCgmFile(const std::string& path, const CgmDumpOptions& options, std::FILE* out);
