// The big-endian reply reader on arbitrary files, expanded first by the compression engine when
// they are in the compressed-file form: the bytes read choose the next reads, which must stay
// within the file and end.
#include "compress/compressed_file.h"
#include "mapmodel/big_endian_file_reader.h"
#include "tests/mapmodel/fake_services.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A private folder, removed at exit after the host's temporary files.
    struct Folder {
        std::string path;
        Folder()
        {
            char pattern[] = "/tmp/mapdesk-fuzz-reply-XXXXXX";
            path = mkdtemp(pattern) ? pattern : "/tmp";
        }
        ~Folder() { rmdir(path.c_str()); }
    };
    static Folder privateFolder;
    const std::string& folder = privateFolder.path;
    static fakes::FakeHost host(folder);
    host.app.frame.decompress = [](const std::string& source, const std::string& target) {
        return DecompressFile(source, target) == 0 ? 0 : -1;
    };
    std::string pattern = folder + "/reply-XXXXXX";
    char* name = pattern.data();
    int fd = mkstemp(name);
    if (fd < 0)
        return 0;
    if (size && write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        unlink(name);
        return 0;
    }
    close(fd);
    {
        CBigEndianFileReader reader(name);
        std::string text;
        // Each read takes at least one byte unless the file has ended; bound the loop by size.
        for (std::size_t step = 0; step <= size; ++step) {
            switch (reader.ReadByte() % 7) {
            case 0:
                reader.ReadUInt16();
                break;
            case 1:
                reader.ReadInt16();
                break;
            case 2:
                reader.ReadUInt32();
                break;
            case 3:
                reader.ReadInt32();
                break;
            case 4:
                reader.ReadFloat();
                break;
            case 5:
                reader.ReadDouble();
                break;
            case 6:
                if (reader.ReadString(text) > 65535)
                    abort();
                break;
            }
        }
    }
    unlink(name);
    for (const auto& expanded : host.tempFiles.created)
        unlink(expanded.c_str());
    host.tempFiles.created.clear();
    return 0;
}
