// pictool: inspects CGM pictures and symbol libraries.
//   pictool dump [--full] FILE       one line per element, then a count summary
//                                    (.emf, .wmf: one line per record, then the import)
//   pictool symbols [--stream] FILE  the symbols of a library (--stream: a layer symbol stream)
//   pictool render FILE OUT.png [WIDTH HEIGHT]  the first picture drawn through our device
//                                    (.emf, .wmf: the imported picture)
#include "tools/pictool/cgm_dump.h"
#include "tools/pictool/metafile_commands.h"
#include "tools/pictool/picture_render.h"
#include "tools/pictool/symbol_list.h"

#include <QGuiApplication>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Usage()
{
    std::fprintf(stderr,
        "usage: pictool dump [--full] FILE\n"
        "       pictool symbols [--stream] FILE\n"
        "       pictool render FILE OUT.png [WIDTH HEIGHT]\n");
    return 2;
}

// One FILE argument and an optional flag; false on anything else.
bool ParseArguments(
    const std::vector<std::string>& args, const std::string& flag, bool* flagSet, std::string* file)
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

bool ParseSize(const std::string& text, int* value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return error == std::errc() && end == text.data() + text.size() && *value > 0 && *value <= 16384;
}

int RunRender(int argc, char** argv, const std::vector<std::string>& args)
{
    int width = 800, height = 600;
    if ((args.size() != 2 && args.size() != 4)
        || (args.size() == 4 && !(ParseSize(args[2], &width) && ParseSize(args[3], &height))))
        return Usage();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (IsMetafileName(args[0]))
        return RenderMetafileFile(args[0], args[1], width, height);
    return RenderPicture(args[0], args[1], width, height);
}

} // namespace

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
    if (command == "render")
        return RunRender(argc, argv, args);
    return Usage();
}
