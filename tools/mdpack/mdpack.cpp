// mdpack: compresses a file into the program's compressed-file form and expands it again,
// for tests, benchmarks and users who need to look at a map file's inner compound file.
//   mdpack c IN OUT    compress IN into OUT
//   mdpack x IN OUT    expand IN into OUT
// OUT is written under a new name beside it and renamed over OUT only when the operation
// succeeded, so that a failure leaves an existing OUT as it was.
// Exit status 0 on success, 1 when the operation fails, 2 for a wrong command line.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "compress/compressed_file.h"
#include "compress/pack_status.h"
#include "platform/storage/replacement_file.h"
#include "tools/mapinfo/removed_on_signal.h"

namespace {

// Runs the operation into a hidden new file beside the target and puts it in place (flushed,
// with the target's mode) on success; on failure, and when a signal ends the tool, the new file
// goes.
int IntoTarget(const std::string& target, const std::function<int(const std::string&)>& operation)
{
    CReplacementFile partial(target, "mdpack");
    if (!partial.Ok())
        return kPackNoTempFile;
    RemoveOnSignal(partial.Name());
    int status = operation(partial.Name());
    if (status == kPackOk && !partial.PutInPlace())
        status = kPackCannotOpen;
    ForgetOnSignal(partial.Name());
    return status;
}

int Usage()
{
    std::fprintf(stderr,
        "usage: mdpack c IN OUT   compress IN into OUT\n"
        "       mdpack x IN OUT   expand IN into OUT\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || std::strlen(argv[1]) != 1 || (argv[1][0] != 'c' && argv[1][0] != 'x'))
        return Usage();
    const bool compress = argv[1][0] == 'c';
    const std::string in = argv[2];
    const std::string out = argv[3];
    const int status = IntoTarget(out, [&](const std::string& partial) {
        return compress ? CompressFile(in, partial) : DecompressFile(in, partial);
    });
    if (status != kPackOk) {
        std::fprintf(stderr, "mdpack: cannot %s %s into %s: %s\n", compress ? "compress" : "expand",
            in.c_str(), out.c_str(), PackStatusText(status).c_str());
        return 1;
    }
    return 0;
}
