// The big-endian reply reader on arbitrary files, expanded first by the compression engine when
// they are in the compressed-file form: the bytes read choose the next reads, which must stay
// within the file and end.
#include "fuzz/mapmodel/fuzz_reply_file.h"
#include "mapmodel/big_endian_file_reader.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::ReplyFile reply(data, size);
    CBigEndianFileReader reader(reply.Name());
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
    return 0;
}
