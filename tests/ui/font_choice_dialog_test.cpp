/*
 * Checks the ordering and lookup of a family's style list on handmade records, then drives the
 * font choice dialog against the fonts installed on the machine. The dialog's fontFace, fontWeight
 * and italic are both its input and its result: a test fills them, shows the dialog, works the
 * combo boxes and reads the same fields back. The expected families and styles come from
 * fontconfig's own listing, cut by the same function as the program's names. Several tests name
 * Liberation and DejaVu families outright and need them installed.
 */
#include "mapmodel/label_text.h"
#include "tests/main/test_support.h"
#include "ui/controls/symbol_preview.h"
#include "ui/style/font_choice_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

namespace {

// Every record has the same face name, so only weight, italic and arrival can decide the order.
FontStyleRecord Record(const char* style, int weight, int italic)
{
    FontStyleRecord r;
    SetFontName(r.faceName, "Family");
    SetFontName(r.styleName, style);
    r.weight = weight;
    r.italic = italic;
    return r;
}

std::vector<std::string> StyleNames(const CFontStyleList& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.emplace_back(list.GetAt(i).styleName);
    return names;
}

// Arrival order is mixed on purpose. "Italic" comes first but must end behind "Regular", while
// "Condensed" arrives after "Oblique" and must still land ahead of both slanted styles, since
// upright goes before italic at weight 400.
TEST(FontStyleList, KeepsStylesByWeightUprightFirstThenInArrivalOrder)
{
    CFontStyleList list;
    for (const FontStyleRecord& r : {Record("Italic", 400, 1), Record("Bold", 700, 0),
             Record("Regular", 400, 0), Record("Oblique", 400, 1), Record("Thin", 100, 0),
             Record("Condensed", 400, 0), Record("Bold Italic", 700, 1), Record("Black", 900, 0)})
        list.InsertSorted(r);
    EXPECT_EQ(StyleNames(list),
        (std::vector<std::string> {
            "Thin", "Regular", "Condensed", "Italic", "Oblique", "Bold", "Bold Italic", "Black"}));
    // Style names are matched without regard to case: "bold italic" finds "Bold Italic".
    ASSERT_NE(list.FindByStyleName("bold italic"), nullptr);
    EXPECT_EQ(list.FindByStyleName("bold italic")->weight, 700);
    EXPECT_EQ(list.FindByStyleName("Medium"), nullptr);
    // Any italic value other than 0 means italic, so 5 matches records that hold 1. Two styles
    // fit, and the first in list order, "Italic", is returned rather than "Oblique".
    ASSERT_NE(list.FindByWeight(400, 5), nullptr);
    EXPECT_STREQ(list.FindByWeight(400, 5)->styleName, "Italic");
    EXPECT_STREQ(list.FindByWeight(400, 0)->styleName, "Regular");
    // There is no nearest match: "Black" at 900 is upright and does not serve for italic, and 500
    // does not fall back to 400.
    EXPECT_EQ(list.FindByWeight(900, 1), nullptr);
    EXPECT_EQ(list.FindByWeight(500, 0), nullptr);
}

// The TrueType families fontconfig lists (first family names, as the enumeration cuts them) and
// their style names.
std::map<std::string, std::set<std::string>> InstalledTrueTypeFonts()
{
    std::string out;
    // The shell's single quotes pass the backslash and n on unchanged, and fc-list turns them into
    // the line break that getline() splits on below.
    EXPECT_EQ(testsupport::RunCommand(
                  "fc-list --format '%{family[0]}|%{style[0]}\\n' ':fontformat=TrueType:outline=true'", &out),
        0);
    std::map<std::string, std::set<std::string>> fonts;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // Only the first bar separates family from style; a line without one carries no pair and
        // is skipped.
        const size_t bar = line.find('|');
        if (bar == std::string::npos)
            continue;
        FontStyleRecord r;
        SetFontName(r.faceName, line.substr(0, bar));
        SetFontName(r.styleName, line.substr(bar + 1));
        // The key is the name after cutting, so long names that become equal share one entry, and
        // their styles gather in one set.
        fonts[r.faceName].insert(r.styleName);
    }
    return fonts;
}

// Holds one dialog, built anew for each test. The accessors dereference what findChild() returns,
// so the object names must match those the dialog gives its widgets.
class FontChoice : public ::testing::Test {
protected:
    QComboBox& Families() { return *dialog.findChild<QComboBox*>("family_1244"); }
    QComboBox& Styles() { return *dialog.findChild<QComboBox*>("style_1243"); }
    CSymbolPreview& Preview() { return *dialog.findChild<CSymbolPreview*>("preview_1245"); }
    // The fields are filled before show(), because opening is when the dialog looks for the
    // caller's font. A failed ASSERT here leaves only this helper, not the test that called it.
    void Open(const std::string& face, int weight, int italic)
    {
        dialog.fontFace = face;
        dialog.fontWeight = weight;
        dialog.italic = italic;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    // Clicks the real button instead of calling accept(), so the button's connection is tested
    // too. result() can still be read after the dialog has closed.
    void PressOk()
    {
        QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }

    CFontChoiceDialog dialog;
};

TEST_F(FontChoice, ListsTheTrueTypeFamiliesFontconfigReportsWithTheirStyles)
{
    REQUIRE_ORACLE(testsupport::HaveProgram("fc-list"), "fc-list (fontconfig)");
    const auto installed = InstalledTrueTypeFonts();
    ASSERT_FALSE(installed.empty());
    // An empty face selects nothing, yet the family list must still be filled.
    Open("", 0, 0);
    std::set<std::string> listed;
    for (int i = 0; i < Families().count(); ++i)
        listed.insert(Families().itemText(i).toStdString());
    EXPECT_EQ(int(listed.size()), Families().count()); // each family once
    std::set<std::string> expected;
    for (const auto& [family, styles] : installed)
        expected.insert(family);
    EXPECT_EQ(listed, expected);
    // The strict comparison checks the order and also rules out two families that differ only in
    // case.
    for (int i = 1; i < Families().count(); ++i)
        EXPECT_LT(Families().itemText(i - 1).compare(Families().itemText(i), Qt::CaseInsensitive), 0);
    for (const auto& [family, styles] : installed) {
        const CFontStyleList* list = dialog.FindFamily(family);
        ASSERT_NE(list, nullptr) << family;
        const std::vector<std::string> names = StyleNames(*list);
        // Compared as sets because fontconfig's order means nothing here; the order is checked
        // next, by weight. Equal neighbours are allowed there, as an upright and an italic style
        // often share a weight.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), styles) << family;
        for (int i = 1; i < list->GetCount(); ++i)
            EXPECT_LE(list->GetAt(i - 1).weight, list->GetAt(i).weight) << family;
    }
}

TEST_F(FontChoice, SelectsTheCallersFontAndReturnsTheChosenOne)
{
    Open("Liberation Sans", 700, 1);
    EXPECT_EQ(Families().currentText(), "Liberation Sans");
    EXPECT_EQ(Styles().currentText(), "Bold Italic");
    EXPECT_EQ(Preview().GetTextAttributes().GetFaceName(), "Liberation Sans");
    EXPECT_EQ(Preview().GetTextAttributes().GetWeight(), 700);
    EXPECT_EQ(Preview().GetTextAttributes().GetItalic(), 1);
    EXPECT_EQ(*Preview().GetSample().GetText(), "AaBbCc 123");

    // The user picks the family's regular style, then another family.
    Styles().setFocus();
    const int regular = Styles().findText("Regular");
    ASSERT_GE(regular, 0);
    // Arrow keys are used because they make the combo box signal a user's choice, which
    // setCurrentIndex() alone does not do through activated(). Each key moves one row towards the
    // target.
    while (Styles().currentIndex() != regular)
        QTest::keyClick(&Styles(), Styles().currentIndex() < regular ? Qt::Key_Down : Qt::Key_Up);
    // The fields follow the selection at once, before OK is pressed.
    EXPECT_EQ(dialog.fontWeight, 400);
    EXPECT_EQ(dialog.italic, 0);
    Families().setFocus();
    const int serif = Families().findText("Liberation Serif");
    ASSERT_GE(serif, 0);
    while (Families().currentIndex() != serif)
        QTest::keyClick(&Families(), Families().currentIndex() < serif ? Qt::Key_Down : Qt::Key_Up);
    // A new family starts at its first style; the style picked in the previous family is not
    // carried over.
    EXPECT_EQ(Styles().currentIndex(), 0);
    PressOk();
    EXPECT_EQ(dialog.fontFace, "Liberation Serif");
    EXPECT_EQ(dialog.fontWeight, 400); // the family's first style: its lightest, upright
    EXPECT_EQ(dialog.italic, 0);
    EXPECT_EQ(Preview().GetTextAttributes().GetFaceName(), "Liberation Serif");
}

TEST_F(FontChoice, AFaceThatIsNotInstalledOrEmptyChangesNothing)
{
    for (const char* face : {"", "No Such Family 123"}) {
        // Each face needs a dialog that has not been opened yet, so the fixture's single one is
        // not used.
        CFontChoiceDialog d;
        d.fontFace = face;
        d.fontWeight = 600;
        d.italic = 1;
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        EXPECT_EQ(d.findChild<QComboBox*>("family_1244")->currentIndex(), -1) << face;
        EXPECT_EQ(d.findChild<QComboBox*>("style_1243")->count(), 0) << face;
        // Accepting with no family selected must leave the caller's fields alone, so weight 600
        // and italic 1 come back although no style was ever shown for them.
        d.accept();
        EXPECT_EQ(d.fontFace, face);
        EXPECT_EQ(d.fontWeight, 600);
        EXPECT_EQ(d.italic, 1);
    }
}

TEST_F(FontChoice, WithoutTheWantedStyleTheFamilysFirstStyleIsTaken)
{
    // Neither weight 900 nor an italic at that weight exists in this family. The fallback is
    // written to the fields on opening, so they read 400 and 0 without any OK.
    Open("Liberation Mono", 900, 1);
    EXPECT_EQ(Families().currentText(), "Liberation Mono");
    EXPECT_EQ(Styles().currentText(), "Regular");
    EXPECT_EQ(dialog.fontFace, "Liberation Mono");
    EXPECT_EQ(dialog.fontWeight, 400);
    EXPECT_EQ(dialog.italic, 0);
}

TEST_F(FontChoice, AFaceIsLookedForAtTheStartOfTheFamilyNamesIgnoringCase)
{
    // "liberation" is no family of its own: the first family that begins with it is taken.
    Open("liberation", 700, 0);
    // Several installed families can begin with "liberation"; the list is alphabetical, so
    // "Liberation Mono" is met before "Liberation Sans" and "Liberation Serif".
    EXPECT_EQ(Families().currentText(), "Liberation Mono");
    EXPECT_EQ(dialog.fontFace, "Liberation Mono");
    // The weight 700 that was asked for is not applied to a family found only by its beginning;
    // its first style is taken.
    EXPECT_EQ(dialog.fontWeight, 400);
    // A face's own family comes before the longer names that begin with it.
    CFontChoiceDialog d;
    d.fontFace = "DejaVu Sans";
    d.fontWeight = 700;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.findChild<QComboBox*>("family_1244")->currentText(), "DejaVu Sans");
    // The expected style name is looked up by weight instead of written out, so the test does not
    // depend on what the installed font calls its bold.
    const FontStyleRecord* bold = d.FindFamily("DejaVu Sans")->FindByWeight(700, 0);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(d.findChild<QComboBox*>("style_1243")->currentText(), bold->styleName);
    EXPECT_EQ(d.fontWeight, 700);
    EXPECT_EQ(d.italic, 0);
}

} // namespace
