// pictool: inspects CGM pictures and symbol libraries.
//   pictool dump [--full] FILE       one line per element, then a count summary
//                                    (.emf, .wmf: one line per record, then the import)
//   pictool symbols [--stream] FILE  the symbols of a library (--stream: a layer symbol stream)
#include "tools/pictool/cgm_dump.h"
#include "tools/pictool/metafile_commands.h"
#include "tools/pictool/symbol_list.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: pictool dump [--full] FILE\n"
                         "       pictool symbols [--stream] FILE\n");
    return 2;
}

// One FILE argument and an optional flag; false on anything else.
bool ParseArguments(const std::vector<std::string>& args, const std::string& flag, bool* flagSet,
                    std::string* file)
{
    for (const std::string& a : args) {
        if (a == flag)
            *flagSet = true;
        else if (file->empty())
            *file = a;
        else
            return false;
    }
    return !file->empty();
}

int RunDump(const std::vector<std::string>& args)
{
    CgmDumpOptions options;
    std::string file;
    if (!ParseArguments(args, "--full", &options.full, &file))
        return Usage();
    if (IsMetafileName(file))
        return DumpMetafileFile(file, stdout);
    return DumpCgmFile(file, options, stdout);
}

int RunSymbols(const std::vector<std::string>& args)
{
    bool stream = false;
    std::string file;
    if (!ParseArguments(args, "--stream", &stream, &file))
        return Usage();
    return ListSymbols(file, !stream, stdout);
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
    if (command == "symbols")
        return RunSymbols(args);
    return Usage();
}
