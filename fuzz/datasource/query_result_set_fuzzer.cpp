// The binary result-set reader on arbitrary replies: header and columns, then values read in
// an order the input's own bytes choose, all forward. Reads must stay within the file and the
// reader must end; a data error must stop every later read.
#include "datasource/protocol/query_result_set.h"
#include "fuzz/mapmodel/fuzz_reply_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::ReplyFile reply(data, size);
    CQueryResultSet set;
    if (!set.Open(reply.Name())) {
        if (set.MoveNext() || set.GetColumns())
            abort();
        return 0;
    }
    const std::size_t columns = set.GetColumns()->size();
    std::size_t step = 0;
    // Rows without columns take no bytes; a few thousand of them show all there is to see.
    for (int row = 0; row < 4096 && set.MoveNext(); ++row) {
        // The choice of the next read comes from the input's bytes, cycling.
        for (std::size_t c = 0; c < columns + 1; ++c, ++step) {
            std::string text;
            double value = 0;
            switch (size ? data[step % size] % 4 : 0) {
            case 0:
                set.GetValueText(text);
                break;
            case 1:
                set.GetValueDouble(value);
                break;
            case 2:
                set.SkipValue(false);
                break;
            default:
                c = columns; // leave the rest of the row to MoveNext
            }
        }
        if (set.HasDataError()) {
            std::string text;
            if (set.GetValueText(text) || set.MoveNext())
                abort();
            break;
        }
    }
    return 0;
}
