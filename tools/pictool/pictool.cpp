// pictool: inspects CGM pictures and symbol libraries.
//   pictool dump [--full] FILE       one line per element, then a count summary
#include "tools/pictool/cgm_dump.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: pictool dump [--full] FILE\n");
    return 2;
}

int RunDump(const std::vector<std::string>& args)
{
    CgmDumpOptions options;
    std::string file;
    for (const std::string& a : args) {
        if (a == "--full")
            options.full = true;
        else if (file.empty())
            file = a;
        else
            return Usage();
    }
    if (file.empty())
        return Usage();
    return DumpCgmFile(file, options, stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "dump")
        return RunDump(args);
    return Usage();
}
