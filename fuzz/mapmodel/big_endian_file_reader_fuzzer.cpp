// The big-endian reply reader on arbitrary files: the file's own bytes choose the reads, which
// must stay within the file and end.
#include "mapmodel/big_endian_file_reader.h"
#include "tests/mapmodel/fake_services.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fakes::FakeHost host;
    char name[] = "/tmp/mapdesk-fuzz-reply-XXXXXX";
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
            case 0: reader.ReadUInt16(); break;
            case 1: reader.ReadInt16(); break;
            case 2: reader.ReadUInt32(); break;
            case 3: reader.ReadInt32(); break;
            case 4: reader.ReadFloat(); break;
            case 5: reader.ReadDouble(); break;
            case 6:
                if (reader.ReadString(text) > 65535)
                    abort();
                break;
            }
        }
    }
    unlink(name);
    return 0;
}
