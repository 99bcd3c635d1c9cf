// The text-list readers on arbitrary replies: the four record kinds, and the token reader with
// delimiters the input chooses. Every reader must end, and no record may hold a TAB or a line
// end of the reply.
#include "datasource/protocol/text_list_reply.h"
#include "datasource/protocol/text_token_reader.h"
#include "fuzz/mapmodel/fuzz_reply_file.h"

namespace {

void CheckName(const std::string& name)
{
    if (name.find_first_of("\t\n") != std::string::npos)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::ReplyFile reply(data, size);
    if (auto names = ReadQualifiedNames(reply.Name()))
        for (const std::string& name : *names)
            if (name.find('\\') == std::string::npos || name.find('\n') != std::string::npos)
                abort();
    for (DataRequestKind kind : {DataRequestKind::kDataSources, DataRequestKind::kTables})
        if (auto names = ReadNameList(reply.Name(), kind))
            for (const std::string& name : *names)
                if (name.empty() || name.find('\n') != std::string::npos)
                    abort();
    if (auto columns = ReadColumnListing(reply.Name()))
        for (const CCatalogListingRecord& column : *columns) {
            CheckName(column.name);
            CheckName(column.typeName);
            if (column.name.empty())
                abort();
        }

    CTextTokenReader reader(reply.Name(), size ? data[0] * 200 : 0);
    const char d1 = size > 1 ? static_cast<char>(data[1]) : '\t';
    const char d2 = size > 2 ? static_cast<char>(data[2]) : '\n';
    std::string token;
    std::int32_t value = 0;
    // Each read takes at least one byte until the end; one more read finds the end.
    for (std::size_t i = 0; i <= size + 1; ++i) {
        const int status = i % 3 == 0 ? reader.ReadInteger(value, d1, d2)
            : i % 3 == 1              ? reader.ReadToken(token, d1, d2)
                                      : reader.SkipPast(d2);
        if (status <= 0)
            break;
    }
    if (reader.GetStatus() > 0)
        abort();
    return 0;
}
