// Link requests: the locations and bodies built for a point and for selected objects, sent to
// the data server's point and link pages and read back from the page the desktop would get.
#include "datasource/link_request.h"
#include "tests/datasource/transfer_fixture.h"

#include <QRegularExpression>
#include <QUrl>

#include <gmock/gmock.h>

using namespace testsupport;

namespace {

TEST(LinkRequestTest, OneQuestionMarkBeforeTheParameters)
{
    struct Case {
        const char* address;
        const char* parameters;
        const char* location;
    };
    const Case cases[] = {
        {"http://h/p", "a=1", "http://h/p?a=1"},
        {"http://h/p?x=2", "a=1", "http://h/p?x=2&a=1"},
        {"http://h/p?", "a=1", "http://h/p?a=1"},
        {"http://h/p?x=2&", "a=1", "http://h/p?x=2&a=1"},
        {"http://h/p", "", "http://h/p"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinkLocation(c.address, c.parameters), c.location) << c.address;
}

TEST(LinkRequestTest, IdentifiersAreEncodedAndQuotedUnlessNumbers)
{
    struct Case {
        const char* identifier;
        bool numeric;
        const char* value;
    };
    const Case cases[] = {
        {"42", true, "42"},
        {"-4.5e3", true, "-4.5e3"},
        {"42", false, "%2742%27"},
        // A numeric key that is no number goes as a text.
        {"1 OR 1=1", true, "%271+OR+1%3D1%27"},
        {"O'Neil & Sons", false, "%27O%27%27Neil+%26+Sons%27"},
        {"a,b?c#d", false, "%27a%2Cb%3Fc%23d%27"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinkIdentifierValue(c.identifier, c.numeric), c.value) << c.identifier;
    EXPECT_EQ(
        SelectionLinkParameters("", {{"id", {"1", "2"}}, {"name", {"%27x%27"}}}), "id=1,2&name=%27x%27");
    EXPECT_EQ(SelectionLinkParameters("map=world", {{"id", {"1"}}}), "map=world&id=1");
    EXPECT_EQ(PointLinkParameters("", 50.125, -8.5), "lat=50.12500000&lon=-8.50000000");
    EXPECT_EQ(PointLinkParameters("layer=cities", 1, 2), "layer=cities&lat=1.00000000&lon=2.00000000");
}

class LinkServerTest : public TransferTest {
protected:
    struct Page {
        QString method;
        QString query;
        std::vector<std::pair<QString, QString>> parameters;
    };

    // The page the link's reply became, as the desktop would have got it.
    Page Follow(const std::string& location, std::string_view body = {})
    {
        const std::size_t before = launcher_.Launched().size();
        EXPECT_EQ(Fetch(location, kTransferNoAcceptTypes, body).result, kTransferHandedToShell);
        Page page;
        if (launcher_.Launched().size() != before + 1)
            return page;
        const std::string file
            = QUrl(QString::fromStdString(launcher_.Launched().back())).toLocalFile().toStdString();
        const std::vector<unsigned char> bytes = ReadBytes(file);
        const QString html = QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        page.method = Span(html, "method");
        page.query = Span(html, "query");
        static const QRegularExpression row(
            "<td class=\"name\">([^<]*)</td><td class=\"value\">([^<]*)</td>");
        for (auto it = row.globalMatch(html); it.hasNext();) {
            const auto match = it.next();
            page.parameters.emplace_back(Unescape(match.captured(1)), Unescape(match.captured(2)));
        }
        return page;
    }

    static QString Span(const QString& html, const char* name)
    {
        const QRegularExpression span(QString("<span class=\"%1\">([^<]*)</span>").arg(name));
        return Unescape(span.match(html).captured(1));
    }
    static QString Unescape(QString text)
    {
        return text.replace("&lt;", "<")
            .replace("&gt;", ">")
            .replace("&quot;", "\"")
            .replace("&#x27;", "'")
            .replace("&amp;", "&");
    }
};

TEST_F(LinkServerTest, PointQuerySendsTheCoordinatesAfterOneQuestionMark)
{
    const std::string parameters = PointLinkParameters("layer=cities", 48.85341, 2.3488);
    const Page page = Follow(LinkLocation(server_->Url("/point?map=sample"), parameters));
    EXPECT_EQ(page.method, "GET");
    EXPECT_EQ(page.query, "map=sample&layer=cities&lat=48.85341000&lon=2.34880000");
    const std::vector<std::pair<QString, QString>> expected
        = {{"map", "sample"}, {"layer", "cities"}, {"lat", "48.85341000"}, {"lon", "2.34880000"}};
    EXPECT_EQ(page.parameters, expected);
}

TEST_F(LinkServerTest, SelectionLinkSendsTheIdentifiersAsTheyWere)
{
    const std::string hostile = "S\xc3\xa3o Paulo & 'Rio'?#,%";
    const std::string parameters = SelectionLinkParameters("",
        {{"city", {LinkIdentifierValue(hostile, false), LinkIdentifierValue("7", false)}},
            {"id", {LinkIdentifierValue("12", true)}}});
    for (bool inBody : {false, true}) {
        SCOPED_TRACE(inBody);
        const Page page = inBody ? Follow(server_->Url("/link"), parameters)
                                 : Follow(LinkLocation(server_->Url("/link"), parameters));
        EXPECT_EQ(page.method, inBody ? "POST" : "GET");
        const std::vector<std::pair<QString, QString>> expected
            = {{"city", "'S\u00e3o Paulo & ''Rio''?#,%','7'"}, {"id", "12"}};
        EXPECT_EQ(page.parameters, expected);
    }
}

} // namespace
