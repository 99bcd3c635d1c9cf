// Editing a class item or a label style in its dialog: the dialog gets the style's fields and
// the classification's kind, type and bounds; OK writes back what changed, Cancel nothing.
#include "mapmodel/area_classification.h"
#include "mapmodel/line_classification.h"
#include "mapmodel/symbol_classification.h"
#include "tests/mapmodel/fake_services.h"
#include "tests/mapmodel/style_samples.h"
#include "tests/ui/fake_style_dialogs.h"
#include "ui/itemstyle/style_edit.h"

#include <gtest/gtest.h>

namespace {

using stylesamples::SomeArea;

// GoogleTest builds a new fixture for each test, so the scripted answers, the callbacks and the
// classification never carry over from one test to the next. The host is declared first and
// therefore outlives the dialogs and the classification.
class ItemEditing : public testing::Test {
protected:
    fakes::FakeHost host;
    fakes::FakeStyleDialogs dialogs;
    CClassification classification;
};

TEST_F(ItemEditing, OkWithoutChangesReturns1AndChanged0)
{
    // The -1 is a value no edit reports, so the 0 expected below shows that EditClassItem sets the
    // output even when nothing was changed.
    CAreaStyle item = SomeArea();
    int changed = -1;
    EXPECT_EQ(EditClassItem(dialogs, item, &classification, nullptr, changed), 1);
    EXPECT_EQ(changed, 0);
    // A result of 2 must leave the item alone whatever the callback puts into the fields: the fill
    // colour stays 60, not 99, and changed stays 0.
    dialogs.answers = {2};
    dialogs.editArea = [](AreaStyleDialogFields& f) { f.fillColor = 99; };
    EXPECT_EQ(EditClassItem(dialogs, item, &classification, nullptr, changed), 2);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(item.GetFillColor(), 60);
}

TEST_F(ItemEditing, TheDialogGetsTheClassificationsKindTypeAndDefaultFlag)
{
    classification.SetKind(CClassification::kValueRanges);
    classification.SetValueColumnType(4);
    // The classification takes over the item, so item0 is a borrowed pointer that is valid as long
    // as the classification keeps the item. The cast holds because a CLineStyle was just put at
    // index 0.
    classification.InsertItemAt(0, std::make_unique<CLineStyle>());
    auto* item0 = static_cast<CLineStyle*>(classification.GetItem(0));
    ClassItemValueFields seen;
    // The fields are copied out while the dialog callback runs, so that they can be checked once
    // the edit has returned.
    dialogs.editLine = [&](LineStyleDialogFields& f) { seen = f.values; };
    int changed = 0;
    EditClassItem(dialogs, *item0, &classification, nullptr, changed);
    EXPECT_EQ(seen.kind, 1);
    EXPECT_EQ(seen.valueType, 4);
    EXPECT_TRUE(seen.isDefaultItem);
}

TEST_F(ItemEditing, LabelsFollowTheClassificationsKind)
{
    CAreaStyle item = SomeArea();
    dialogs.editArea = [](AreaStyleDialogFields& f) {
        // The same input, an empty label with the values 1 and 5, serves both kinds below, so a
        // difference in the label comes from the kind alone.
        f.values.label = "";
        f.values.lowValue = "1";
        f.values.highValue = "5";
    };
    int changed = 0;
    classification.SetKind(CClassification::kUnclassified);
    EXPECT_EQ(EditClassItem(dialogs, item, &classification, nullptr, changed), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(item.GetLabel(), "Ten to twenty"); // never changed in an unclassified layer
    EXPECT_EQ(item.GetLowValue(), "1");

    // The item already holds 1 and 5 from the first pass. With value ranges the empty label is now
    // replaced by one made from the two values, giving "1 - 5".
    classification.SetKind(CClassification::kValueRanges);
    EditClassItem(dialogs, item, &classification, nullptr, changed);
    EXPECT_EQ(item.GetLabel(), "1 - 5"); // built from the values
}

TEST_F(ItemEditing, APictureSizeChangeOfOneFloatStepCounts)
{
    CPictureSymbolStyle item;
    dialogs.editPicture = [](PictureSymbolStyleDialogFields& f) {
        EXPECT_FALSE(f.applyColors);
        f.size = 0.0050001f;
    };
    // The sizes are compared exactly, so the float has to reach the item as the dialog left it,
    // without a tolerance or rounding on the way.
    int changed = 0;
    EXPECT_EQ(EditClassItem(dialogs, item, &classification, nullptr, changed), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(item.GetSize(), 0.0050001f);
}

TEST_F(ItemEditing, TheSizeFactorIsTheViewsZoomRatioUnlessScaleIndependent)
{
    fakes::FakeMapView view;
    view.zoomRatio = 2.5;
    fakes::FakeFeatureLayer featureLayer;
    featureLayer.view = &view;
    IFeatureLayer* layer = &featureLayer;

    // Both the picture and the symbol callback write to this variable. It starts at 0, which
    // matches no expected factor, so the first check also proves that the dialog was opened.
    double factor = 0;
    dialogs.editPicture = [&](PictureSymbolStyleDialogFields& f) { factor = f.sizeFactor; };
    CPictureSymbolStyle picture;
    int changed = 0;
    EditClassItem(dialogs, picture, &classification, layer, changed);
    EXPECT_EQ(factor, 2.5);
    // Scale independence overrides the view's ratio of 2.5 and gives 1.0. A null classification
    // must give 1.0 as well, although the layer still has its view.
    classification.SetScaleIndependent(1);
    EditClassItem(dialogs, picture, &classification, layer, changed);
    EXPECT_EQ(factor, 1.0);
    EditClassItem(dialogs, picture, nullptr, layer, changed);
    EXPECT_EQ(factor, 1.0);

    classification.SetScaleIndependent(0);
    dialogs.editSymbol = [&](SymbolStyleDialogFields& f) {
        factor = f.sizeFactor;
        f.faceName = "arial"; // case counts
    };
    CSymbolStyle symbol;
    symbol.SetLabel("kept");
    EXPECT_EQ(EditClassItem(dialogs, symbol, &classification, layer, changed), 1);
    EXPECT_EQ(factor, 2.5);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(symbol.GetFontName(), "arial");
    EXPECT_EQ(EditClassItem(dialogs, symbol, nullptr, layer, changed), 2); // needs its classification
}

TEST(LabelStyleEditing, TheDialogOpensWithinTheBounds)
{
    fakes::FakeStyleDialogs dialogs;
    CAreaClassification c;
    // The label style's own range starts wider than the classification's, so the dialog must open
    // with it cut down: the minimum 0 becomes 1000 and the maximum becomes 50000.
    c.SetScaleRange(1000, 50000);
    c.GetLabelStyle()->SetScaleRange(0, kDefaultMaximumScale);
    LabelStyleDialogFields seen;
    dialogs.editLabel = [&](LabelStyleDialogFields& f) {
        seen = f;
        f.faceName = "Chosen";
        f.scaleMaximum = 40000;
    };
    EXPECT_EQ(EditLabelStyle(dialogs, c, 1, 2.0), 1);
    EXPECT_EQ(seen.boundMinimum, 1000);
    EXPECT_EQ(seen.boundMaximum, 50000);
    EXPECT_EQ(seen.scaleMinimum, 1000);
    EXPECT_EQ(seen.scaleMaximum, 50000);
    EXPECT_EQ(seen.sizeFactor, 2.0);
    EXPECT_EQ(c.GetLabelStyle()->GetFontName(), "Chosen");
    double minimum = 0;
    double maximum = 0;
    c.GetLabelStyle()->GetScaleRange(minimum, maximum);
    EXPECT_EQ(maximum, 40000);

    // With 0 as the third argument the classification's 50000 no longer limits the dialog. The
    // callback from above is still set and refreshes the seen fields.
    EXPECT_EQ(EditLabelStyle(dialogs, c, 0, 1.0), 1);
    EXPECT_EQ(seen.boundMaximum, kDefaultMaximumScale);

    dialogs.answers = {2};
    dialogs.editLabel = [](LabelStyleDialogFields& f) { f.faceName = "Cancelled"; };
    EXPECT_EQ(EditLabelStyle(dialogs, c, 1, 1.0), 2);
    EXPECT_EQ(c.GetLabelStyle()->GetFontName(), "Chosen");

    CLineClassification line;
    dialogs.editLabel = [](LabelStyleDialogFields& f) { f.styleCode = 1; };
    EditLabelStyle(dialogs, line, 0, 1.0);
    EXPECT_EQ(line.GetKindLabelStyle().GetStyleCode(), 1);
    // For a symbol classification the result is 2, the same as for a cancelled dialog.
    CSymbolClassification symbols;
    EXPECT_EQ(EditLabelStyle(dialogs, symbols, 0, 1.0), 2);
}

} // namespace
