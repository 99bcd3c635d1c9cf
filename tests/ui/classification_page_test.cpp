// The classification page on the sample map, driven through its widgets: what each edit tells
// the sheet's caller (a change counts as redraw or reload only when the classification is in
// effect at the view's scale), the scale range dialog, the questions before classes are lost,
// and the edited classifications written into a map file and read back.
#include "tests/ui/layer_sheet_fixture.h"

#include "mapmodel/area_style.h"
#include "mapmodel/classification.h"
#include "mapmodel/line_style.h"
#include "platform/messages/resource_text.h"
#include "tests/ui/datasource/dialog_driver.h"
#include "ui/layerprops/classification_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

using testsupport::LayerSheet;

using uitest::Child;
using uitest::WhenModal;

// Fills the scale range dialog's two edits and confirms it, once it is shown.
void WhenRangeDialogOpens(const QString& from, const QString& to)
{
    // The strings are captured by value because the lambda runs later, when the test's button
    // click opens the dialog. A caller must arm it before that click, as the modal dialog holds up
    // the click until it closes.
    WhenModal([from, to](QWidget* dialog) {
        Child<QLineEdit>(dialog, "fromEdit")->setText(from);
        Child<QLineEdit>(dialog, "toEdit")->setText(to);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

// The data-link dialog of a classification gets another value column of the type INTEGER.
void WhenLinkDialogOpens(const QString& valueColumn, bool confirm)
{
    WhenModal([valueColumn, confirm](QWidget* dialog) {
        Child<QLineEdit>(dialog, "valueColumn_1283")->setText(valueColumn);
        QComboBox* types = Child<QComboBox>(dialog, "type_1180");
        types->setCurrentIndex(types->findText("INTEGER"));
        QMetaObject::invokeMethod(dialog, confirm ? "accept" : "reject");
    });
}

// Reaches the sheet's pages by index: 0 is the source page, 1 the classification page and 2 the
// page of the key link. ByScale changes the layer itself and is run before a sheet is built on it,
// while the static helpers act on an open sheet. They go through On, which brings page 1 to the
// front before it looks up a widget.
class ClassificationPage : public LayerSheet {
public:
    // For the edits of the table test.
    using LayerSheet::messages_;
    using LayerSheet::styleDialogs_;

protected:
    CMapLayer& Countries() { return Layer(0); }
    // The countries by scale: 0 .. 6e7 (unique values) and 6e7 .. 1e12 (value ranges), the
    // second in effect at the view's scale of 1:1.5e8.
    void ByScale()
    {
        // The settings are edited in a copy and take effect only when handed back. Mode 1 is by
        // scale; mode 0 gives a single classification without a choice of range.
        LayerSettings settings = Countries().GetSettings();
        settings.selectionMode = 1;
        Countries().ApplyDisplaySettings(settings);
    }
    template <class W> static W* On(CLayerPropertySheet& s, const char* name)
    {
        s.Sheet().SelectPage(1);
        return Field<W>(s, name);
    }
    // QPushButton::click does nothing on a disabled button, so a wrongly disabled one shows up as
    // a missing effect, not as a failure here.
    static void Click(CLayerPropertySheet& s, const char* button) { On<QPushButton>(s, button)->click(); }
    static void SelectRange(CLayerPropertySheet& s, int index)
    {
        QComboBox* list = On<QComboBox>(s, "rangeList");
        list->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
        // signal is sent by hand.
        Q_EMIT list->activated(index);
    }
    static void SelectItem(CLayerPropertySheet& s, int row)
    {
        On<QListWidget>(s, "itemList")->setCurrentRow(row);
    }
};

// The verdict depends on what is drawn at 1:1.5e8, not on the edit alone: deleting an item gives 1
// in the range 6e7 .. 1e12 and 2 in the range 0 .. 6e7, which does not hold that scale. An edit
// that is cancelled, answered no or confirmed without a change gives 0.
TEST_F(ClassificationPage, EachEditTellsWhetherTheMapIsDrawnOrFetchedAgain)
{
    struct Case {
        const char* edit;
        bool byScale;
        std::function<void(CLayerPropertySheet&, ClassificationPage&)> act;
        int verdict; // 0 nothing, 1 drawn (or fetched) again, 2 the layer list only
    };
    const Case cases[] = {
        {"page only shown", false, [](auto& s, auto&) { s.Sheet().SelectPage(1); }, 0},
        {"item deleted", false, [](auto& s, auto&) { SelectItem(s, 3), Click(s, "deleteItemButton"); }, 1},
        {"kind switched", false,
            [](auto& s, auto&) {
                QComboBox* kinds = On<QComboBox>(s, "kindList");
                kinds->setCurrentIndex(0);
                Q_EMIT kinds->activated(0);
            },
            1},
        {"attribute off, answered no", false,
            [](auto& s, auto& t) {
                // The answer is set before the click, since the question is asked while the click
                // is still running.
                t.messages_.Answer({kAnswerNo});
                On<QCheckBox>(s, "attributeCheck")->click();
            },
            0},
        {"item edited", false,
            [](auto& s, auto& t) {
                t.styleDialogs_.editArea = [](AreaStyleDialogFields& f) { f.fillColor = 60; };
                SelectItem(s, 2);
                Click(s, "editItemButton");
            },
            1},
        {"item edit cancelled", false,
            [](auto& s, auto& t) {
                t.styleDialogs_.answers = {2};
                SelectItem(s, 2);
                Click(s, "editItemButton");
            },
            0},
        {"value column changed", false,
            [](auto& s, auto&) { WhenLinkDialogOpens("area_km2", true), Click(s, "linkButton"); }, 1},
        {"value column dialog cancelled", false,
            [](auto& s, auto&) { WhenLinkDialogOpens("area_km2", false), Click(s, "linkButton"); }, 0},
        {"value column unchanged", false,
            [](auto& s, auto&) { WhenLinkDialogOpens("neighbours", true), Click(s, "linkButton"); }, 0},
        {"labels off", false, [](auto& s, auto&) { On<QCheckBox>(s, "labelingCheck")->click(); }, 1},
        {"item deleted out of effect", true,
            [](auto& s, auto&) { SelectRange(s, 0), SelectItem(s, 1), Click(s, "deleteItemButton"); }, 2},
        {"item deleted in effect", true,
            [](auto& s, auto&) { SelectItem(s, 1), Click(s, "deleteItemButton"); }, 1},
        {"range added over the scale", true,
            [](auto& s, auto&) {
                // 1e8 .. 2e8 holds 1.5e8, so the added range touches what is drawn. The comma runs
                // its left side first, which arms the dialog before the click opens it.
                WhenRangeDialogOpens("100000000", "200000000"), Click(s, "addRangeButton");
            },
            1},
        {"range added elsewhere", true,
            [](auto& s, auto&) { WhenRangeDialogOpens("1000", "2000"), Click(s, "addRangeButton"); }, 2},
        {"range edited, still out of effect", true,
            [](auto& s, auto&) {
                // The page opens on the range in effect, so the other has to be selected. Its new
                // bounds 0 .. 5e7 still end below 1.5e8, so only the layer list is affected.
                SelectRange(s, 0);
                WhenRangeDialogOpens("0", "50000000");
                Click(s, "editRangeButton");
            },
            2},
        {"range edited out of effect", true,
            [](auto& s, auto&) {
                // No selection is needed for the range in effect. Cut to 6e7 .. 1e8, it no longer
                // holds 1.5e8, and what was drawn by it changes.
                WhenRangeDialogOpens("60000000", "100000000"), Click(s, "editRangeButton");
            },
            1},
        // The range shown after it is the one in effect, which classifies by attribute.
        {"range out of effect deleted", true,
            [](auto& s, auto&) { SelectRange(s, 0), Click(s, "deleteRangeButton"); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        OpenSample(std::string(c.edit) + ".cfb");
        messages_.Clear();
        if (c.byScale)
            ByScale();
        EXPECT_EQ(Confirm(Countries(), false, [&](CLayerPropertySheet& s) { c.act(s, *this); }), c.verdict);
        // Drops the scripted edit and answers; otherwise the fill colour or the cancelling answer
        // of one case could act in a later one.
        styleDialogs_ = {};
    }
}

TEST_F(ClassificationPage, TheRangesOfALayerByScale)
{
    ByScale();
    CLayerPropertySheet sheet(Countries(), false);
    sheet.Sheet().show();
    QComboBox* ranges = On<QComboBox>(sheet, "rangeList");
    ASSERT_EQ(ranges->count(), 2);
    // The range holding the view's scale is shown first.
    EXPECT_EQ(ranges->currentIndex(), 1);
    EXPECT_TRUE(ranges->isEnabled());
    EXPECT_TRUE(Field<QPushButton>(sheet, "deleteRangeButton")->isEnabled());

    // A range beyond the bounds, or no number, is refused in the dialog, which stays open.
    WhenModal([this](QWidget* dialog) {
        // First the upper bound is no number, then 4000 is a number but lies below the lower bound
        // 5000. Both attempts must leave the dialog visible.
        dialog->findChild<QLineEdit*>("fromEdit")->setText("5000");
        dialog->findChild<QLineEdit*>("toEdit")->setText("many");
        QMetaObject::invokeMethod(dialog, "accept");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(messages_.ShownIds(), (std::vector<int> {61715}));
        dialog->findChild<QLineEdit*>("toEdit")->setText("4000");
        QMetaObject::invokeMethod(dialog, "accept");
        EXPECT_TRUE(dialog->isVisible());
        // Without this the refused dialog would stay open and the click that opened it would not
        // return.
        QMetaObject::invokeMethod(dialog, "reject");
    });
    Click(sheet, "addRangeButton");
    EXPECT_EQ(ranges->count(), 2);

    // Added in order of its lower end, and selected.
    WhenRangeDialogOpens("5000", "6000");
    Click(sheet, "addRangeButton");
    ASSERT_EQ(ranges->count(), 3);
    // The lower ends are now 0, 5000 and 6e7, which puts the new range at index 1 although it lies
    // inside the first range.
    EXPECT_EQ(ranges->currentIndex(), 1);
    // The expected text is built with the default locale, so the digit grouping matches on a
    // machine with other regional settings.
    const QLocale user;
    EXPECT_EQ(ranges->currentText().toStdString(),
        FormatResourceString(62063,
            {user.toString(5000.0, 'f', 0).toStdString(), user.toString(6000.0, 'f', 0).toStdString()}));
    EXPECT_EQ(Field<QListWidget>(sheet, "itemList")->count(), 1);

    // The source page's selection mode refills the list at once.
    sheet.Sheet().SelectPage(0);
    Field<QComboBox>(sheet, "selectionModeList")->setCurrentIndex(0);
    sheet.Sheet().SelectPage(1);
    // Mode 0 leaves one classification, which has no scale range to choose, so the range controls
    // are disabled.
    ASSERT_EQ(ranges->count(), 1);
    EXPECT_FALSE(ranges->isEnabled());
    EXPECT_FALSE(Field<QPushButton>(sheet, "addRangeButton")->isEnabled());
}

// A range with fractions confirmed untouched in the scale range dialog stays as it was and
// changes nothing.
TEST_F(ClassificationPage, AnUntouchedRangeWithFractionsChangesNothing)
{
    ByScale();
    // The range in effect, which the page shows first.
    Countries().GetClassifications().GetAt(1)->SetScaleRange(60000000.25, 999999999999.5);
    EXPECT_EQ(Confirm(Countries(), false,
                  [](CLayerPropertySheet& s) {
                      WhenModal([](QWidget* dialog) { QMetaObject::invokeMethod(dialog, "accept"); });
                      Click(s, "editRangeButton");
                  }),
        0);
    EXPECT_TRUE(messages_.Shown().empty());
    double minimum = 0, maximum = 0;
    Countries().GetClassifications().GetAt(1)->GetScaleRange(minimum, maximum);
    EXPECT_EQ(minimum, 60000000.25);
    EXPECT_EQ(maximum, 999999999999.5);
}

TEST_F(ClassificationPage, TheDefaultItemOfAClassificationByAttributeStays)
{
    CLayerPropertySheet sheet(Countries(), false);
    sheet.Sheet().show();
    // Row 0 is the default item, which must remain, so its delete and move-up buttons are off; row
    // 1 is an ordinary item.
    SelectItem(sheet, 0);
    EXPECT_FALSE(Field<QPushButton>(sheet, "deleteItemButton")->isEnabled());
    EXPECT_FALSE(Field<QPushButton>(sheet, "moveUpButton")->isEnabled());
    SelectItem(sheet, 1);
    EXPECT_TRUE(Field<QPushButton>(sheet, "deleteItemButton")->isEnabled());
    EXPECT_TRUE(Field<QPushButton>(sheet, "generateButton")->isEnabled());

    // Switching the attribute off asks, then keeps the default item only.
    messages_.Answer({kAnswerYes});
    Field<QCheckBox>(sheet, "attributeCheck")->click();
    EXPECT_EQ(messages_.ShownIds(), (std::vector<int> {61216}));
    EXPECT_EQ(Field<QListWidget>(sheet, "itemList")->count(), 1);
    EXPECT_FALSE(Field<QPushButton>(sheet, "generateButton")->isEnabled());
    EXPECT_FALSE(Field<QComboBox>(sheet, "kindList")->isEnabled());
}

TEST_F(ClassificationPage, LineItemsAreAnOrderedList)
{
    CMapLayer& borders = Layer(1);
    CLayerPropertySheet sheet(borders, false);
    // This test builds its sheet itself, so it also has to pass in the scripted style dialogs
    // before anything is clicked.
    sheet.SetStyleDialogs(&styleDialogs_);
    sheet.Sheet().show();
    // A new stroke is added behind the first, then moved in front of it.
    styleDialogs_.editLine = [](LineStyleDialogFields& f) { f.width = 7; };
    Click(sheet, "addItemButton");
    QListWidget* items = Field<QListWidget>(sheet, "itemList");
    ASSERT_EQ(items->count(), 2);
    EXPECT_EQ(items->currentRow(), 1);
    EXPECT_FALSE(Field<QPushButton>(sheet, "moveDownButton")->isEnabled());
    Click(sheet, "moveUpButton");
    EXPECT_EQ(items->currentRow(), 0);
    sheet.Sheet().accept();
    // The layer is read only after accept and Apply, in that order: the first confirms the sheet,
    // the second brings its edits to the layer.
    sheet.Apply();
    EXPECT_EQ(sheet.GetResult(), 1);
    const CClassification& c = *borders.GetClassifications().GetAt(0);
    ASSERT_EQ(c.GetItemCount(), 2);
    // Width 7 at item 0 shows that the move reached the layer and not just the list. The cast to a
    // reference throws if the item is no line style.
    EXPECT_EQ(dynamic_cast<const CLineStyle&>(*c.GetItem(0)).GetWidth(), 7);
}

TEST_F(ClassificationPage, AnIncompleteLinkKeepsTheSheetOpen)
{
    CClassification& c = *Countries().GetClassifications().GetAt(0);
    c.SetValueColumnName("");
    CLayerPropertySheet sheet(Countries(), false);
    sheet.Sheet().show();
    sheet.Sheet().SelectPage(1);
    sheet.Sheet().accept();
    EXPECT_NE(sheet.Sheet().result(), QDialog::Accepted);
    EXPECT_EQ(messages_.ShownIds(), (std::vector<int> {61217}));
    // Switched to a single style, the classification needs no link.
    messages_.Answer({kAnswerYes});
    Field<QCheckBox>(sheet, "attributeCheck")->click();
    sheet.Sheet().accept();
    EXPECT_EQ(sheet.Sheet().result(), QDialog::Accepted);
}

TEST_F(ClassificationPage, ALinkWithoutATableAsksBeforeTheClassesGo)
{
    CLayerPropertySheet sheet(Countries(), false);
    sheet.Sheet().show();
    // Page 1 is visited first with its classes intact, so that returning to it after the link is
    // gone is what raises the question.
    sheet.Sheet().SelectPage(1);
    sheet.Sheet().SelectPage(2);
    Field<QCheckBox>(sheet, "keyLinkCheck")->setChecked(false);
    messages_.Answer({kAnswerNo});
    // SelectPage gives false when the change of page is refused. The answer no leaves the sheet
    // where it was with the link still unchecked, so the second attempt, answered yes, goes
    // through.
    EXPECT_FALSE(sheet.Sheet().SelectPage(1));
    EXPECT_EQ(messages_.ShownIds(), (std::vector<int> {61219}));
    messages_.Answer({kAnswerYes});
    EXPECT_TRUE(sheet.Sheet().SelectPage(1));
    EXPECT_EQ(Field<QListWidget>(sheet, "itemList")->count(), 1);
    EXPECT_FALSE(Field<QCheckBox>(sheet, "attributeCheck")->isEnabled());
}

TEST_F(ClassificationPage, EditedClassificationsReachTheMapFile)
{
    ByScale();
    ASSERT_EQ(Confirm(Countries(), false,
                  [&](CLayerPropertySheet& s) {
                      // The item edits come before the added range, because adding a range selects
                      // it and later item edits would go there.
                      SelectItem(s, 2);
                      Click(s, "deleteItemButton");
                      styleDialogs_.editArea = [](AreaStyleDialogFields& f) {
                          f.fillColor = 77;
                          f.values.lowValue = "9";
                          f.values.highValue = "12";
                      };
                      Click(s, "addItemButton");
                      WhenRangeDialogOpens("1000", "2000");
                      Click(s, "addRangeButton");
                  }),
        1);
    const std::string file = (dir_ / "edited.cfb").string();
    map_->WriteFile(file);
    CMapData read(&view_);
    read.ReadFile(file);
    const CClassificationList& written = Countries().GetClassifications();
    const CClassificationList& back = read.GetLayers().at(0)->GetClassifications();
    ASSERT_EQ(back.GetCount(), 3);
    for (int i = 0; i < back.GetCount(); ++i) {
        SCOPED_TRACE(i);
        const CClassification& a = *written.GetAt(i);
        const CClassification& b = *back.GetAt(i);
        double a0, a1, b0, b1;
        a.GetScaleRange(a0, a1);
        b.GetScaleRange(b0, b1);
        EXPECT_EQ(a0, b0);
        EXPECT_EQ(a1, b1);
        EXPECT_EQ(a.GetKind(), b.GetKind());
        ASSERT_EQ(a.GetItemCount(), b.GetItemCount());
        for (int j = 0; j < a.GetItemCount(); ++j) {
            EXPECT_EQ(a.GetItem(j)->GetLowValue(), b.GetItem(j)->GetLowValue());
            EXPECT_EQ(dynamic_cast<const CAreaStyle&>(*a.GetItem(j)).GetFillColor(),
                dynamic_cast<const CAreaStyle&>(*b.GetItem(j)).GetFillColor());
        }
    }
    // Lower ends 0, 1000 and 6e7 place the added range at index 1 and move the edited one from 1
    // to 2.
    double minimum = 0, maximum = 0;
    back.GetAt(1)->GetScaleRange(minimum, maximum);
    EXPECT_EQ(minimum, 1000);
    EXPECT_EQ(maximum, 2000);
    EXPECT_EQ(back.GetAt(1)->GetItemCount(), 1);
    // The edited range: item 2 of 6 deleted, the new class in order of its low value.
    const CClassification& edited = *back.GetAt(2);
    ASSERT_EQ(edited.GetItemCount(), 6);
    bool found = false;
    // Starts at 1 to pass over the default item. The position of the new class is left open; only
    // its presence and its colour are checked.
    for (int j = 1; j < edited.GetItemCount(); ++j)
        if (edited.GetItem(j)->GetLowValue() == "9") {
            found = true;
            EXPECT_EQ(dynamic_cast<const CAreaStyle&>(*edited.GetItem(j)).GetFillColor(), 77);
        }
    EXPECT_TRUE(found);
}

TEST_F(ClassificationPage, SymbolLayersKeepASingleStyle)
{
    CMapLayer& capitals = Layer(3);
    CClassification& c = *capitals.GetClassifications().GetAt(0);
    // Gives the symbol layer a classified state that its page does not offer: unique values and a
    // second item. The sheet must reduce this to one item when the page is shown.
    c.SetKind(CClassification::kUniqueValues);
    c.InsertItemAt(1, c.CreateItem());
    CLayerPropertySheet sheet(capitals, false);
    sheet.Sheet().show();
    sheet.Sheet().SelectPage(1);
    EXPECT_FALSE(Field<QWidget>(sheet, "valueGroup")->isEnabled());
    EXPECT_FALSE(Field<QPushButton>(sheet, "generateButton")->isEnabled());
    EXPECT_EQ(Field<QListWidget>(sheet, "itemList")->count(), 1);
    sheet.Sheet().accept();
    sheet.Apply();
    EXPECT_EQ(capitals.GetClassifications().GetAt(0)->GetKind(), CClassification::kUnclassified);
    EXPECT_EQ(capitals.GetClassifications().GetAt(0)->GetItemCount(), 1);
}

TEST_F(ClassificationPage, OnlyTheDefaultItemGoesWithoutAQuestion)
{
    CClassification& c = *Countries().GetClassifications().GetAt(0);
    // Deleting at index 1 until one item is left keeps item 0, the default, so switching the
    // attribute off has no class to lose.
    while (c.GetItemCount() > 1)
        c.DeleteItemAt(1);
    EXPECT_EQ(Confirm(Countries(), false,
                  [](CLayerPropertySheet& s) { On<QCheckBox>(s, "attributeCheck")->click(); }),
        1);
    EXPECT_TRUE(messages_.ShownIds().empty());
    EXPECT_EQ(Countries().GetClassifications().GetAt(0)->GetKind(), CClassification::kUnclassified);
}

} // namespace
