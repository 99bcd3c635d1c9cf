// Every message has one name, made by the build from res/messages.tsv; code names a message by
// it and never by its number.
#include "platform/messages/message_ids.h"
#include "platform/messages/message_table.h"
#include "platform/messages/resource_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The table's numbers above the small start-up ones, which ordinary constants share.
std::set<int> NumbersToFind()
{
    std::set<int> numbers;
    for (const MessageTableLine& line : ParseMessageTable(MessageTableText()))
        if (line.id >= 1000)
            numbers.insert(line.id);
    return numbers;
}

bool HasLongNumber(const std::string& text)
{
    int digits = 0;
    for (char c : text) {
        digits = c >= '0' && c <= '9' ? digits + 1 : 0;
        if (digits == 4)
            return true;
    }
    return false;
}

std::string WithoutLineComment(const std::string& line)
{
    std::size_t comment = line.find("//");
    return comment == std::string::npos ? line : line.substr(0, comment);
}

// "file:line: what" for each constant set to a message number or named like a message, and,
// outside tests/, each message number written as a number.
std::vector<std::string> HandMadeNumbers(
    const fs::path& file, const fs::path& relative, const std::set<int>& numbers)
{
    static const std::regex definition(R"(\b(k[A-Z]\w*)\s*=\s*(\d+)\s*[;,}])");
    static const std::regex number(R"((^|[^\w.])(\d{4,6})(?![\w.]))");
    const bool test = *relative.begin() == "tests";
    std::vector<std::string> found;
    std::ifstream in(file);
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        const std::string code = WithoutLineComment(line);
        if (!HasLongNumber(code) && code.find("kMsg") == std::string::npos)
            continue;
        const std::string where = relative.string() + ":" + std::to_string(lineNumber) + ": ";
        for (std::sregex_iterator it(code.begin(), code.end(), definition), end; it != end; ++it) {
            const std::string name = (*it)[1];
            if (name.starts_with("kMsg") || numbers.count(std::stoi((*it)[2])))
                found.push_back(where + name + " = " + std::string((*it)[2]));
        }
        if (test)
            continue;
        for (std::sregex_iterator it(code.begin(), code.end(), number), end; it != end; ++it)
            if (numbers.count(std::stoi((*it)[2])))
                found.push_back(where + "message " + std::string((*it)[2]) + " by number");
    }
    return found;
}

TEST(MessageNames, EveryRowHasAUniqueWellFormedName)
{
    const std::regex form("kMsg[A-Z][A-Za-z0-9]*");
    std::set<std::string> seen;
    for (const MessageTableLine& line : ParseMessageTable(MessageTableText())) {
        EXPECT_TRUE(std::regex_match(line.name, form))
            << "res/messages.tsv line " << line.lineNumber << ": \"" << line.name << "\"";
        EXPECT_TRUE(seen.insert(line.name).second)
            << "res/messages.tsv line " << line.lineNumber << ": " << line.name << " names two messages";
    }
    EXPECT_GT(seen.size(), 300u);
}

TEST(MessageNames, TheGeneratedNamesGiveTheirRowsTexts)
{
    EXPECT_EQ(LoadResourceString(kMsgObjectServices), "The program's object services cannot be started.");
    EXPECT_EQ(LoadResourceString(kMsgReady), "Ready");
    EXPECT_EQ(LoadResourceString(kMsgMapFilter), "Maps (*.mdmap);;All files (*)");
    EXPECT_EQ(LoadResourceString(kMsgNoRoomForMap),
        "The margins leave no room for the map on this paper. Make them smaller.");
}

// Sources name messages by the generated constants only: a number of the table set by hand
// would drift from the table unseen.
TEST(MessageNames, NoSourceDefinesAMessageNumberByHand)
{
    const fs::path top = MAPDESK_SOURCE_DIR;
    const std::set<int> numbers = NumbersToFind();
    std::vector<std::string> found;
    for (const char* folder : {"platform", "graphics", "coordsys", "compress", "mapmodel", "datasource", "ui",
             "app", "tools", "tests", "fuzz", "bench"}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top / folder)) {
            const fs::path extension = entry.path().extension();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
                continue;
            const fs::path relative = entry.path().lexically_relative(top);
            for (std::string& hit : HandMadeNumbers(entry.path(), relative, numbers))
                found.push_back(std::move(hit));
        }
    }
    for (const std::string& hit : found)
        ADD_FAILURE() << hit;
}

} // namespace
