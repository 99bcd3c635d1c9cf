// Error documents: recognised by the marker in their first line only, messages by the server's
// error number or its own text, extra lines, captions, and the bounds on what is read. The
// documents of the data server's own writer (protocol.py) are the oracle of the format.
#include "datasource/reply_error_parser.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"
#include "platform/messages/scripted_message_sink.h"
#include "tests/datasource/data_server_oracle.h"
#include "tests/main/test_support.h"

#include <gmock/gmock.h>

using namespace testsupport;
using ::testing::HasSubstr;

namespace {

// The span only borrows the bytes, so the string must outlive it. A temporary is good only until
// the end of the full expression.
std::span<const std::uint8_t> Span(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct Parsed {
    int result;
    std::string caption;
    std::string text;
};

// Both texts start as "unchanged", which lets a test tell an output the parser left alone from one
// it set to empty.
Parsed Parse(const std::string& document)
{
    CReplyErrorParser parser;
    Parsed parsed {0, "unchanged", "unchanged"};
    parsed.result = parser.ParseBytes(Span(document), parsed.caption, parsed.text);
    return parsed;
}

const std::string kMarker = "[MapDesk data server error]";

// Result 0 means an error document was read, 1 means the bytes are data. The expected text is
// compared only for 0; for 1 both outputs must keep their starting values.
TEST(ReplyErrorParserTest, DocumentsAndTheirMessages)
{
    struct Case {
        std::string document;
        int result;
        std::string text; // expected exactly, when the result is 0
    };
    const std::string tableText = LoadResourceString(62443); // the text of error 1003
    // The cases fix these rules: a marker on the second line is not enough; the text of a known
    // number beats ErrorMessage, while unknown 4711 uses the document's own words; numbered lines
    // follow the message one per line, missing ones are skipped, and without any message they are
    // dropped; the detail comes after a blank line; a value runs from the first '=' to the line's
    // end, so "a=b=c" stays whole; the last of two equal keys wins; a key on the marker's line
    // counts only at the start of that line; byte E9 comes out as UTF-8.
    const std::vector<Case> cases = {
        {"binary data\n" + kMarker + "\nErrorNumber=1003\n", 1, ""},
        {"", 1, ""},
        {"x" + kMarker + "y\nErrorNumber=1003\nErrorMessage=ignored\nLineCount=2\nLine1=one\nLine2=two\n", 0,
            tableText + "\none\ntwo"},
        {kMarker + "\r\nErrorNumber=4711\r\nErrorMessage=Own words\r\nErrorDetail=at table t\r\n", 0,
            "Own words\n\nat table t"},
        {kMarker + "\nErrorNumber=4711\nLineCount=3\nLine1=one\n", 0,
            LoadResourceString(kMsgServerErrorUnexplained)},
        {kMarker + "\nErrorMessage=m\nLineCount=3\nLine1=one\nLine3=three", 0, "m\none\nthree"},
        {kMarker + "\nErrorMessage=a=b=c\n", 0, "a=b=c"},
        {kMarker + "\nErrorMessage=first\nErrorMessage=second\n", 0, "second"},
        {kMarker + "ErrorMessage=on the first line\n", 0, LoadResourceString(kMsgServerErrorUnexplained)},
        {"ErrorMessage=on the first line " + kMarker + "\n", 0, "on the first line " + kMarker},
        {kMarker + "\nErrorMessage=caf\xe9\n", 0, "caf\xc3\xa9"},
        {kMarker, 0, LoadResourceString(kMsgServerErrorUnexplained)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        const Parsed parsed = Parse(c.document);
        EXPECT_EQ(parsed.result, c.result);
        if (c.result == 1) {
            EXPECT_EQ(parsed.text, "unchanged");
            EXPECT_EQ(parsed.caption, "unchanged");
        } else {
            EXPECT_EQ(parsed.text, c.text);
        }
    }
}

// The caption is built from one resource pattern with two places. A missing number or caption
// leaves its place empty, and the pattern is used even when both are missing.
TEST(ReplyErrorParserTest, CaptionCarriesNumberAndCaptionValue)
{
    struct Case {
        std::string values;
        std::string number, captionValue; // as the caption shows them
    };
    const Case cases[] = {
        {"ErrorNumber=1002\nErrorCaption=Catalogue\n", "1002", "Catalogue"},
        {"ErrorNumber=1002\n", "1002", ""},
        {"ErrorCaption=Catalogue\n", "", "Catalogue"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        const Parsed parsed = Parse(kMarker + "\n" + c.values);
        EXPECT_EQ(parsed.result, 0);
        EXPECT_EQ(parsed.caption, FormatResourceString(62408, {c.number, c.captionValue}));
    }
}

TEST(ReplyErrorParserTest, WhatIsReadIsBounded)
{
    // A long first line is data, whatever it holds further on.
    EXPECT_EQ(Parse(std::string(2000, 'x') + kMarker + "\nErrorMessage=m\n").result, 1);
    // Numbered lines beyond the bound are not looked up, whatever the count says.
    std::string document = kMarker + "\nErrorMessage=m\nLineCount=2000000000\n";
    for (int i = 1; i <= 150; ++i)
        document += "Line" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    const Parsed parsed = Parse(document);
    EXPECT_EQ(parsed.result, 0);
    EXPECT_THAT(parsed.text, HasSubstr("\n100"));
    EXPECT_THAT(parsed.text, ::testing::Not(HasSubstr("\n101")));
    // Only the start of a large file is read: values past it are not seen.
    const std::string large
        = kMarker + "\n" + std::string(CReplyErrorParser::kMaxDocumentBytes, '\n') + "ErrorMessage=far\n";
    // The newlines alone fill the permitted size, so ErrorMessage lies beyond it. The marker is
    // still seen, which makes this an error document without a message.
    EXPECT_EQ(Parse(large).text, LoadResourceString(kMsgServerErrorUnexplained));
}

TEST(ReplyErrorParserTest, DocumentsOfTheServersWriterAreRead)
{
    ScratchDir dir;
    const std::string script = R"(
import sys
sys.path.insert(0, sys.argv[1])
import protocol
with open(sys.argv[2], "wb") as f:
    f.write(protocol.error_document(1003, "The table is not known.", "roads", "Catalogue", ["first", "second"]))
with open(sys.argv[3], "wb") as f:
    f.write(protocol.error_document(4242, "Caf\u00e9 closed", "", "", []))
)";
    const std::string known = (dir / "known").string(), own = (dir / "own").string();
    dataserver::RunPython(script, {std::string(MAPDESK_SOURCE_DIR) + "/tools/dataserver", known, own});
    CReplyErrorParser parser;
    std::string caption, text;
    ASSERT_EQ(parser.ParseFile(known, caption, text), 0);
    // Number 1003 is known, so its resource text replaces the sentence the server sent. The order
    // is message, numbered lines, a blank line, then the detail "roads".
    EXPECT_EQ(text, LoadResourceString(62443) + "\nfirst\nsecond\n\nroads");
    EXPECT_EQ(caption, FormatResourceString(62408, {"1003", "Catalogue"}));
    ASSERT_EQ(parser.ParseFile(own, caption, text), 0);
    // Number 4242 has no text of its own here, so the server's words are shown, with the accented
    // letter as two UTF-8 bytes.
    EXPECT_EQ(text, "Caf\xc3\xa9 closed");
}

// Covers the three results of ShowError: 1 for data, with no box; 0 for a document that was shown;
// -1 for a file that cannot be read, which is reported in a box too. The count of boxes grows
// through the test, so the indexes depend on the order of the calls.
TEST(ReplyErrorParserTest, ShowErrorShowsDocumentsAndUnreadableFiles)
{
    ScratchDir dir;
    CScriptedMessageSink messages;
    CReplyErrorParser parser;
    WriteBytes(dir / "data", {'d', 'a', 't', 'a'});
    EXPECT_EQ(parser.ShowError((dir / "data").string()), 1);
    EXPECT_TRUE(messages.Shown().empty());

    const std::string document = kMarker + "\nErrorCaption=Server\nErrorMessage=m\n";
    WriteBytes(dir / "doc", {document.begin(), document.end()});
    EXPECT_EQ(parser.ShowError((dir / "doc").string()), 0);
    ASSERT_EQ(messages.Shown().size(), 1u);
    // The document's caption is the box's caption; the text is the message alone.
    EXPECT_THAT(messages.Shown()[0].caption, HasSubstr("Server"));
    // The document has no number, so the first place of the pattern is empty.
    EXPECT_EQ(messages.Shown()[0].caption, FormatResourceString(62408, {"", "Server"}));
    EXPECT_THAT(messages.Shown()[0].text, ::testing::StartsWith("m"));
    EXPECT_THAT(messages.Shown()[0].text, ::testing::Not(HasSubstr("Server")));
    // The caller's caption wins over the document's.
    EXPECT_EQ(parser.ShowError((dir / "doc").string(), "Layer Roads"), 0);
    EXPECT_EQ(messages.Shown()[1].caption, "Layer Roads");
    EXPECT_THAT(messages.Shown()[1].text, ::testing::StartsWith("m"));
    EXPECT_THAT(messages.Shown()[1].text, ::testing::Not(HasSubstr("Server")));
    EXPECT_THAT(messages.Shown()[1].text, ::testing::Not(HasSubstr("Layer Roads")));
    // An empty caption of the caller does not.
    EXPECT_EQ(parser.ShowError((dir / "doc").string(), ""), 0);
    EXPECT_EQ(messages.Shown()[2].caption, messages.Shown()[0].caption);

    const std::string missing = (dir / "missing").string();
    EXPECT_EQ(parser.ShowError(missing), -1);
    // Three boxes came from the document and one from the missing file; the data file added none.
    ASSERT_EQ(messages.Shown().size(), 4u);
    EXPECT_THAT(messages.Shown()[3].text, HasSubstr(missing));
    // With no document to take a caption from, a fixed resource caption is used, and the path goes
    // into the text.
    EXPECT_EQ(messages.Shown()[3].caption, LoadResourceString(62407));
}

} // namespace
