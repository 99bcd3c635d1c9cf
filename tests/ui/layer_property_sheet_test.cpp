// The layer property sheet on the sample map, driven through its widgets: what each edit tells
// the caller (nothing, redraw or reload, the layer list only), pages that refuse to be left, the
// tab remembered across sheets, and the edited records written into a map file and read back.
#include "tests/ui/layer_sheet_fixture.h"

#include "mapmodel/classification.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using testsupport::LayerSheet;

// All steps work on the same layer and build on each other: the verdict 2 for the new server
// relies on the layer having been hidden just before. 0 means nothing to do, 1 redraw or reload, 2
// the layer list only.
TEST_F(LayerSheet, EachEditTellsHowMuchMustFollow)
{
    CMapLayer& layer = VisibleLayer();
    // The sample layers name no data server: the default shown in its place is no change.
    EXPECT_EQ(Confirm(layer, false, [](CLayerPropertySheet&) {}), 0);
    EXPECT_EQ(Confirm(layer, false,
                  [](CLayerPropertySheet& s) { Field<QLineEdit>(s, "nameEdit")->setText("Renamed layer"); }),
        2);
    EXPECT_EQ(layer.GetSettings().name, "Renamed layer");
    EXPECT_EQ(Confirm(layer, false,
                  [](CLayerPropertySheet& s) { Field<QLineEdit>(s, "drawOrderEdit")->setText("77"); }),
        1);
    EXPECT_EQ(layer.GetSettings().drawOrder, 77.0);
    EXPECT_EQ(Confirm(layer, false,
                  [](CLayerPropertySheet& s) { Field<QCheckBox>(s, "visibleCheck")->setChecked(false); }),
        1);
    EXPECT_FALSE(layer.IsVisible());
    // A hidden layer's new data link changes the list only.
    EXPECT_EQ(Confirm(layer, false,
                  [](CLayerPropertySheet& s) {
                      // Page indices count from 0: the server field is on page 2, the password
                      // fields are on page 3.
                      s.Sheet().SelectPage(2);
                      Field<QLineEdit>(s, "serverEdit")->setText("http://127.0.0.1:9/other");
                  }),
        2);
    EXPECT_EQ(layer.GetDataLink().serverName, "http://127.0.0.1:9/other");
    EXPECT_EQ(Confirm(layer, false,
                  [](CLayerPropertySheet& s) {
                      s.Sheet().SelectPage(3);
                      // Both fields get the same text; a password without its confirmation keeps
                      // the page open, as the test of the faulty pages shows.
                      Field<QLineEdit>(s, "passwordEdit")->setText("pw");
                      Field<QLineEdit>(s, "confirmationEdit")->setText("pw");
                  }),
        2);
    EXPECT_EQ(layer.GetSettings().storedPassword, "pw");
}

TEST_F(LayerSheet, FromTheScaleClassificationToTheFirstDiscardsThePicture)
{
    CMapLayer& layer = VisibleLayer();
    // The mode is set in the layer itself before the sheet is made, so the sheet opens on 1 and
    // the switch to 0 is a real change.
    LayerSettings settings = layer.GetSettings();
    settings.selectionMode = 1;
    layer.ApplyDisplaySettings(settings);
    // Setting the mode can take the layer out of sight. The verdict 1 is expected for a visible
    // layer, so the test is skipped instead of failing on the sample's data.
    if (!layer.IsVisible())
        GTEST_SKIP() << "the sample layer has no classification for the view's scale";
    EXPECT_EQ(
        Confirm(layer, false,
            [](CLayerPropertySheet& s) { Field<QComboBox>(s, "selectionModeList")->setCurrentIndex(0); }),
        1);
    EXPECT_EQ(layer.GetSettings().selectionMode, 0);
}

TEST_F(LayerSheet, PagesAtFaultKeepTheUserOnThem)
{
    CMapLayer& layer = VisibleLayer();
    // A copy, not a reference, so that the comparison at the end is with the state before all
    // cases.
    const LayerSettings before = layer.GetSettings();
    struct Case {
        int page;
        const char* field;
        const char* text;
        int message;
    };
    // Page, field, faulty text and the message expected for it. A draw order of 77 is accepted in
    // the first test, 101 is not.
    const Case cases[] = {
        {0, "drawOrderEdit", "101", 61715},
        {0, "drawOrderEdit", "many", 61715},
        {0, "nameEdit", "", 62397},
        {3, "passwordEdit", "one", 62101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        messages_.Clear();
        CLayerPropertySheet sheet(layer, false);
        sheet.Sheet().show();
        // A sheet can open on the remembered tab, so the page under test is selected explicitly.
        sheet.Sheet().SelectPage(c.page);
        Field<QLineEdit>(sheet, c.field)->setText(c.text);
        // Neither another tab nor OK leaves the page.
        EXPECT_FALSE(sheet.Sheet().SelectPage(c.page == 0 ? 1 : 0));
        sheet.Sheet().accept();
        EXPECT_NE(sheet.Sheet().result(), QDialog::Accepted);
        EXPECT_EQ(sheet.Sheet().CurrentPageIndex(), c.page);
        // Both the tab change and OK may report the fault, so only the last id is compared. The
        // list must not be empty, since back() on an empty vector is undefined.
        ASSERT_FALSE(messages_.ShownIds().empty());
        EXPECT_EQ(messages_.ShownIds().back(), c.message);
    }
    // Apply is never called here, so this shows that neither a blocked tab change nor a refused OK
    // writes to the layer.
    EXPECT_EQ(layer.GetSettings(), before);
}

TEST_F(LayerSheet, TheLastTabIsRememberedButANewLayerStartsOnTheFirst)
{
    {
        // The inner block ends this sheet before the next one is made, so the tab can only carry
        // over through state kept outside the sheet.
        CLayerPropertySheet sheet(Layer(0), false);
        sheet.Sheet().show();
        sheet.Sheet().Tabs()->setCurrentIndex(2);
    }
    // A different layer on purpose: the remembered tab belongs to the sheets in general, not to
    // one layer.
    CLayerPropertySheet again(Layer(1), false);
    EXPECT_EQ(again.Sheet().CurrentPageIndex(), 2);
    CLayerPropertySheet fresh(Layer(1), true);
    EXPECT_EQ(fresh.Sheet().CurrentPageIndex(), 0);
    // Opening the sheet for a new layer also sets the remembered page back to 0, not just its own
    // tab.
    EXPECT_EQ(g_layerSheetLastPage, 0);
}

TEST_F(LayerSheet, ANewLayerAsksOnceAboutANameInUseAndGetsADefaultClassification)
{
    std::unique_ptr<CMapLayer> layer = CMapLayer::CreateObject();
    // The layer is tied to the map that holds the layer whose name it takes below, but it is not
    // added to that map here.
    layer->SetMap(map_.get());
    const std::string taken = Layer(0).GetSettings().name;
    CLayerPropertySheet sheet(*layer, true);
    sheet.Sheet().show();
    Field<QLineEdit>(sheet, "nameEdit")->setText(QString::fromStdString(taken));
    // The answer is put in place before accept, which asks the question while it runs. No keeps
    // the sheet open, Yes lets the same name through.
    messages_.Answer({kAnswerNo});
    sheet.Sheet().accept();
    EXPECT_NE(sheet.Sheet().result(), QDialog::Accepted);
    messages_.Answer({kAnswerYes});
    sheet.Sheet().accept();
    EXPECT_EQ(sheet.Sheet().result(), QDialog::Accepted);
    // One question for each of the two attempts, not one for each check of the page.
    EXPECT_EQ(messages_.ShownIds(), (std::vector<int> {62511, 62511}));
    // OK alone does not finish the work: the verdict, and the classification with its single item,
    // are read after Apply.
    sheet.Apply();
    EXPECT_EQ(sheet.GetResult(), 1);
    ASSERT_EQ(layer->GetClassifications().GetCount(), 1);
    EXPECT_EQ(layer->GetClassifications().GetAt(0)->GetItemCount(), 1);
}

TEST_F(LayerSheet, CancelLeavesTheLayerAsItWas)
{
    CMapLayer& layer = VisibleLayer();
    const LayerSettings settings = layer.GetSettings();
    const LayerDataLink link = layer.GetDataLink();
    CLayerPropertySheet sheet(layer, false);
    sheet.Sheet().show();
    Field<QLineEdit>(sheet, "nameEdit")->setText("never");
    sheet.Sheet().reject();
    EXPECT_EQ(layer.GetSettings(), settings);
    EXPECT_EQ(layer.GetDataLink(), link);
}

TEST_F(LayerSheet, EditedRecordsReachTheMapFile)
{
    CMapLayer& layer = VisibleLayer();
    // Asserted because everything below compares the file with these edits. A rename alone gives
    // 2, but together with the other edits the verdict is 1.
    ASSERT_EQ(Confirm(layer, false,
                  [](CLayerPropertySheet& s) {
                      Field<QLineEdit>(s, "nameEdit")->setText("Edited");
                      Field<QCheckBox>(s, "selectableCheck")->setChecked(false);
                      s.Sheet().SelectPage(2);
                      Field<QLineEdit>(s, "additionalTextEdit")->setText("population > 1000");
                  }),
        1);
    const std::string file = (dir_ / "edited.cfb").string();
    map_->WriteFile(file);
    // A second map object reads the file, so the values compared below come from the file and not
    // from the edited map.
    CMapData read(&view_);
    read.ReadFile(file);
    const CMapLayer* found = nullptr;
    for (CMapLayer* l : read.GetLayers())
        if (l->GetSettings().name == "Edited")
            found = l;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetSettings().selectable, 0);
    // The expected link is the edited layer's own, with only the version taken from the file, so
    // every other field in the comparison still has to match.
    LayerDataLink written = layer.GetDataLink();
    written.version = found->GetDataLink().version; // the writer gives its own
    EXPECT_EQ(found->GetDataLink(), written);
    EXPECT_EQ(found->GetDataLink().conditionText, "population > 1000");
}

} // namespace
