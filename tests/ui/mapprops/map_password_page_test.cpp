#include "platform/messages/message_ids.h"
#include "ui/mapprops/map_password_page.h"

#include "platform/messages/scripted_message_sink.h"
#include "tests/ui/mapprops/map_properties_fixture.h"

#include <QLineEdit>

namespace {

using mappropstest::Child;

struct Typed {
    const char* password;
    const char* confirmation;
    int message; // 0: the page may be left
};

// Both fields typed over the handed-in password "alt".
TEST(MapPasswordPage, BothFieldsMustAgreeAndFitTheMapFile)
{
    const std::string thirtyTwo(32, 'x'), thirtyThree(33, 'x');
    const Typed cases[] = {
        {"neu", "neu", 0},
        {"", "", 0},
        {"neu", "", kMsgMapPasswordsDiffer},
        {"", "alt", kMsgMapPasswordsDiffer},
        {"Geheim", "geheim", kMsgMapPasswordsDiffer},
        {thirtyTwo.c_str(), thirtyTwo.c_str(), 0},
        {thirtyThree.c_str(), thirtyThree.c_str(), kMsgPasswordTooLong},
        // The length is checked before the two are compared.
        {thirtyThree.c_str(), "", kMsgPasswordTooLong},
        {thirtyThree.c_str(), thirtyTwo.c_str(), kMsgPasswordTooLong},
        {"neu", thirtyThree.c_str(), kMsgPasswordTooLong},
        {"caf\xc3\xa9", "caf\xc3\xa9", 0},
        {"\xe2\x82\xac uro", "\xe2\x82\xac uro", 0}, // the euro sign is in Windows-1252
        {"\xd0\x9f\xd0\xb0", "\xd0\x9f\xd0\xb0", kMsgPasswordNotStorable},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(std::string(c.password) + " / " + c.confirmation);
        CScriptedMessageSink messages;
        CMapPasswordPage page;
        page.password = page.confirmation = "alt";
        page.OnInitDialog();
        auto& first = Child<QLineEdit>(page, "passwordEdit");
        auto& second = Child<QLineEdit>(page, "confirmationEdit");
        first.clear();
        second.clear();
        // Typed as one insertion: the test's key events know only ASCII.
        first.insert(QString::fromUtf8(c.password));
        second.insert(QString::fromUtf8(c.confirmation));
        EXPECT_EQ(page.OnKillActive(), c.message == 0);
        EXPECT_EQ(messages.ShownIds(), c.message ? std::vector<int> {c.message} : std::vector<int> {});
        EXPECT_EQ(page.password, c.message ? "alt" : c.password);
    }
}

TEST(MapPasswordPage, ThePasswordIsNeverShownInClearAndAnUntouchedPageKeepsIt)
{
    CScriptedMessageSink messages;
    CMapPasswordPage page;
    const std::string longer(40, 'p'); // longer than a new one may be, yet kept as it is
    page.password = page.confirmation = longer;
    page.OnInitDialog();
    for (const char* name : {"passwordEdit", "confirmationEdit"})
        EXPECT_EQ(Child<QLineEdit>(page, name).echoMode(), QLineEdit::Password) << name;
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(page.password, longer);
    EXPECT_TRUE(messages.Shown().empty());
}

} // namespace
