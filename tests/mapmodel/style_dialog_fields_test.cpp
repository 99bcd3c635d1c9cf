// The styles' side of their dialogs: each style fills the record of its dialog's fields and
// takes the edited record back. A field the user left as it was is no change; a field the user
// changed is a change, and the style then shows the edited value the next time it fills the
// record. Label styles have no changed flag: they take every field back.
#include "mapmodel/area_classification.h"
#include "mapmodel/area_style.h"
#include "mapmodel/line_classification.h"
#include "mapmodel/line_style.h"
#include "mapmodel/picture_symbol_classification.h"
#include "mapmodel/picture_symbol_style.h"
#include "mapmodel/style_dialog_fields.h"
#include "mapmodel/symbol_classification.h"
#include "mapmodel/symbol_style.h"
#include "tests/mapmodel/fake_services.h"
#include "tests/mapmodel/style_samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// One edit of a dialog record and whether the style must report it as a change. The text goes into
// the failure messages, so a failing row can be told from its neighbours.
template <class Fields> struct FieldCase {
    const char* what;
    std::function<void(Fields&)> edit;
    bool changed;
};

using stylesamples::SomeArea;
using stylesamples::SomeLine;
using stylesamples::SomePicture;
using stylesamples::SomeSymbol;

// The value frame's edits, shared by the area, line and picture dialogs, and the inputs the
// opener sets that the user cannot edit.
template <class Fields> std::vector<FieldCase<Fields>> ValueFrameCases()
{
    // The edits have to differ from the samples they meet: the low values there are "10", "a" and
    // "1", so "2" is a real change. Flipping bit 0x20 of the first character swaps the case of an
    // ASCII letter, "Ten to twenty" to "ten to twenty", which needs a label that is not empty. The
    // last three rows alter inputs of the opener; the style must report no change for them, and
    // the next filling brings their former values back.
    return {
        {"the low value", [](Fields& f) { f.values.lowValue = "2"; }, true},
        {"the high value", [](Fields& f) { f.values.highValue = "99"; }, true},
        {"the label", [](Fields& f) { f.values.label = "Renamed"; }, true},
        {"the label in another case", [](Fields& f) { f.values.label[0] ^= 0x20; }, true},
        {"nothing", [](Fields&) {}, false},
        {"the kind the frame was laid out for", [](Fields& f) { f.values.kind = 2; }, false},
        {"the value type", [](Fields& f) { f.values.valueType = 12; }, false},
        {"the default-item flag", [](Fields& f) { f.values.isDefaultItem = true; }, false},
    };
}

template <class Fields>
void Append(std::vector<FieldCase<Fields>>& cases, std::vector<FieldCase<Fields>> more)
{
    cases.insert(cases.end(), more.begin(), more.end());
}

// Fills, edits, takes back and fills again: the second filling shows what was taken.
template <class Item, class Fields, class Fill, class Take>
void ExpectRoundTrips(const Item& original, const std::vector<FieldCase<Fields>>& cases, Fill fill, Take take)
{
    for (const auto& c : cases) {
        // A fresh copy per case keeps one edit from leaking into the next.
        Item item = original;
        Fields before;
        fill(item, before);
        Fields edited = before;
        c.edit(edited);
        EXPECT_EQ(take(item, edited), c.changed) << c.what;
        Fields after;
        fill(item, after);
        // Whole records are compared, so an edit that also disturbed some other field fails too.
        // An ignored edit is compared with the first filling, since the edited record still
        // carries the ignored value, such as a preview scale of 3.
        if (c.changed)
            EXPECT_TRUE(after == edited) << c.what << ": the edited value is not what the style now holds";
        else
            EXPECT_TRUE(after == before) << c.what << ": the style changed without a change";
    }
}

// Sets up the classification that the item styles are filled and taken against. The styles under
// test are separate copies and are not inserted in it.
class StyleDialogFields : public testing::Test {
protected:
    StyleDialogFields()
    {
        classification.SetKind(CClassification::kValueRanges);
        classification.SetValueColumnType(4);
        classification.InsertItemAt(0, std::make_unique<CClassItem>());
    }

    // Declared first, so that it exists before the classification and outlives it.
    fakes::FakeHost host;
    CClassification classification;
};

TEST_F(StyleDialogFields, AreaStylesRoundTripAndChangeOnlyForAnEditedField)
{
    using F = AreaStyleDialogFields;
    // Every value differs from SomeArea's, 61 against a fill colour of 60 for example; an equal
    // one would be no change and fail its case.
    std::vector<FieldCase<F>> cases = {
        {"the interior style", [](F& f) { f.interiorStyle = 1; }, true},
        {"the fill colour", [](F& f) { f.fillColor = 61; }, true},
        {"the hatch", [](F& f) { f.hatchIndex = 5; }, true},
        {"the background mode", [](F& f) { f.backgroundMode = 0; }, true},
        {"the background colour", [](F& f) { f.backgroundColor = 71; }, true},
        {"the edge check", [](F& f) { f.edgeVisible = !f.edgeVisible; }, true},
        {"the edge colour", [](F& f) { f.edgeColor = 81; }, true},
        {"the edge width", [](F& f) { f.edgeWidth = 4; }, true},
        {"the edge line type", [](F& f) { f.edgeLineType = 5; }, true},
    };
    Append(cases, ValueFrameCases<F>());
    // The lambdas bring the styles' methods, whose parameter lists differ from kind to kind, to
    // the two-argument form that ExpectRoundTrips calls.
    ExpectRoundTrips(
        SomeArea(), cases, [&](const CAreaStyle& s, F& f) { s.FillDialogFields(f, &classification); },
        [&](CAreaStyle& s, const F& f) { return s.TakeDialogFields(f, &classification); });
}

TEST_F(StyleDialogFields, LineStylesRoundTripAndChangeOnlyForAnEditedField)
{
    using F = LineStyleDialogFields;
    // SomeLine has colour 90, width 5 and line type 3, so these three are real edits.
    std::vector<FieldCase<F>> cases = {
        {"the colour", [](F& f) { f.color = 91; }, true},
        {"the width", [](F& f) { f.width = 6; }, true},
        {"the line type", [](F& f) { f.lineType = 1; }, true},
    };
    Append(cases, ValueFrameCases<F>());
    ExpectRoundTrips(
        SomeLine(), cases, [&](const CLineStyle& s, F& f) { s.FillDialogFields(f, &classification); },
        [&](CLineStyle& s, const F& f) { return s.TakeDialogFields(f, &classification); });
}

TEST_F(StyleDialogFields, PictureSymbolStylesRoundTripAndChangeOnlyForAnEditedField)
{
    using F = PictureSymbolStyleDialogFields;
    // Needed by the filling alone; taking the record back works without a layer.
    fakes::FakeFeatureLayer layer;
    // SomePicture clears its keep-own-colours flag, so the record opens with applyColors set and
    // false is an edit. std::nextafter moves the size to the next value the type can hold, so the
    // comparison has to be exact: a tolerance would swallow this step. The preview scale is an
    // input of the opener and comes back as it was.
    std::vector<FieldCase<F>> cases = {
        {"the line colour", [](F& f) { f.lineColor = 72; }, true},
        {"the fill colour", [](F& f) { f.fillColor = 73; }, true},
        {"the edge colour", [](F& f) { f.edgeColor = 74; }, true},
        {"the text colour", [](F& f) { f.textColor = 75; }, true},
        {"the recolour check", [](F& f) { f.applyColors = false; }, true},
        {"the picture", [](F& f) { f.pictureName = "Symbols\tTower"; }, true},
        {"the size by one float step", [](F& f) { f.size = std::nextafter(f.size, 1.0f); }, true},
        {"the preview scale", [](F& f) { f.sizeFactor = 3.0; }, false},
    };
    Append(cases, ValueFrameCases<F>());
    ExpectRoundTrips(
        SomePicture(), cases,
        [&](const CPictureSymbolStyle& s, F& f) { s.FillDialogFields(f, &classification, &layer); },
        [&](CPictureSymbolStyle& s, const F& f) { return s.TakeDialogFields(f, &classification); });
}

TEST_F(StyleDialogFields, FontSymbolStylesRoundTripAndChangeOnlyForAnEditedField)
{
    using F = SymbolStyleDialogFields;
    // This list is complete in itself: no value-frame cases are appended, hence its own "nothing"
    // row. 0.03125 is 2 to the power -5, which a float holds exactly. Near 0.02 neighbouring
    // floats lie about 1.9e-9 apart, so adding 1e-12 rounds back to the same float and counts as
    // no change.
    const std::vector<FieldCase<F>> cases = {
        {"the text colour", [](F& f) { f.color = 57; }, true},
        {"the horizontal alignment", [](F& f) { f.horizontalAlignment = 2; }, true},
        {"the vertical alignment", [](F& f) { f.verticalAlignment = 4; }, true},
        {"the background mode", [](F& f) { f.backgroundMode = 2; }, true},
        {"the background colour", [](F& f) { f.backgroundColor = 58; }, true},
        // A size the item's float holds exactly, so that it reads back the same.
        {"the size", [](F& f) { f.size = 0.03125; }, true},
        {"the face", [](F& f) { f.faceName = "DejaVu Serif"; }, true},
        {"the face in another case", [](F& f) { f.faceName = "dejavu sans"; }, true},
        {"the weight", [](F& f) { f.weight = 400; }, true},
        {"the italic check", [](F& f) { f.italic = false; }, true},
        {"nothing", [](F&) {}, false},
        // The item holds a float: a typed size it cannot tell from its own is none.
        {"a size the item's float cannot tell apart", [](F& f) { f.size += 1e-12; }, false},
        {"the preview scale", [](F& f) { f.sizeFactor = 3.0; }, false},
    };
    CSymbolClassification symbols;
    ExpectRoundTrips(
        SomeSymbol(), cases, [&](const CSymbolStyle& s, F& f) { s.FillDialogFields(f, symbols, nullptr); },
        [&](CSymbolStyle& s, const F& f) { return s.TakeDialogFields(f); });
}

// A label the user clears is made from the new values; an unclassified layer's item keeps its
// label, whatever the record says.
TEST_F(StyleDialogFields, AnEmptyLabelIsMadeFromTheValuesOnlyWhenClassified)
{
    struct Case {
        const char* what;
        std::int32_t kind;
        const char* label;
    };
    // Both rows get the same values 1 and 5. With value ranges the empty label becomes "1 - 5";
    // unclassified, SomeArea's "Ten to twenty" stays.
    const Case cases[] = {
        {"value ranges", CClassification::kValueRanges, "1 - 5"},
        {"unclassified", CClassification::kUnclassified, "Ten to twenty"},
    };
    for (const Case& c : cases) {
        classification.SetKind(c.kind);
        CAreaStyle item = SomeArea();
        AreaStyleDialogFields f;
        item.FillDialogFields(f, &classification);
        f.values.label.clear();
        f.values.lowValue = "1";
        f.values.highValue = "5";
        // True in the unclassified case too: the label is kept, but the low and high values did
        // change and are stored.
        EXPECT_TRUE(item.TakeDialogFields(f, &classification)) << c.what;
        EXPECT_EQ(item.GetLowValue(), "1") << c.what;
        EXPECT_EQ(item.GetHighValue(), "5") << c.what;
        EXPECT_EQ(item.GetLabel(), c.label) << c.what;
    }
}

// The label style's record: every field comes back as it was taken, and the range is the
// style's own clamped into the bounds the opener chose.
TEST_F(StyleDialogFields, LabelStylesTakeEveryFieldBack)
{
    using F = LabelStyleDialogFields;
    struct Case {
        const char* what;
        std::function<void(F&)> edit;
    };
    const Case cases[] = {
        {"the range",
            [](F& f) {
                // Both ends lie inside the bounds 1000 to 50000 set below, so clamping leaves them
                // alone.
                f.scaleMinimum = 2000;
                f.scaleMaximum = 30000;
            }},
        {"the scale-independent check", [](F& f) { f.scaleIndependent = !f.scaleIndependent; }},
        {"the text colour", [](F& f) { f.color = 66; }},
        {"the background mode", [](F& f) { f.backgroundMode = 1; }},
        {"the background colour", [](F& f) { f.backgroundColor = 67; }},
        {"the size", [](F& f) { f.size = 0.004f; }},
        {"the face", [](F& f) { f.faceName = "DejaVu Serif"; }},
        {"the weight", [](F& f) { f.weight = 700; }},
        {"the italic check", [](F& f) { f.italic = !f.italic; }},
        {"the position across the line", [](F& f) { f.styleCode = 7; }},
    };
    CAreaClassification areas;
    CLineClassification lines;
    CPictureSymbolClassification pictures;
    for (CClassification* c : std::vector<CClassification*> {&areas, &lines, &pictures}) {
        c->SetScaleRange(1000, 50000);
        // The cases work on one classification and pile up: a record is filled from what the case
        // before left, so the comparison is with this filling and not with the defaults.
        for (const Case& fieldCase : cases) {
            F before;
            // The flag 1 asks for the classification's own range as bounds; 2.0 goes straight into
            // the record as the preview scale.
            ASSERT_TRUE(c->FillLabelStyleFields(before, 1, 2.0));
            EXPECT_EQ(before.boundMinimum, 1000);
            EXPECT_EQ(before.boundMaximum, 50000);
            EXPECT_EQ(before.sizeFactor, 2.0);
            F edited = before;
            fieldCase.edit(edited);
            c->TakeLabelStyleFields(edited);
            F after;
            c->FillLabelStyleFields(after, 1, 2.0);
            // Only the line labels have a position.
            if (c != &lines)
                edited.styleCode = before.styleCode;
            EXPECT_TRUE(after == edited) << fieldCase.what;
        }
    }
    // Looks at the style itself: the position case, run last, put 7 there.
    EXPECT_EQ(lines.GetKindLabelStyle().GetStyleCode(), 7);
    F none;
    // Font symbols offer no label record, which the false result tells the caller.
    EXPECT_FALSE(CSymbolClassification().FillLabelStyleFields(none, 0, 1.0));
}

// A range partly outside the bounds opens clamped, and OK stores the clamped range even when
// the user changed nothing.
TEST_F(StyleDialogFields, ALabelRangeOutsideTheBoundsIsStoredClamped)
{
    struct Case {
        const char* what;
        int boundsFlag;
        double minimum;
        double maximum;
    };
    // The label range is set to 0 to twice the default maximum, so it sticks out of both bounds.
    // With flag 1 it is cut to 1000 and 50000; with flag 0 the lower end 0 already fits and the
    // upper end is halved to the default maximum.
    const Case cases[] = {
        {"bounded by the classification's range", 1, 1000, 50000},
        {"bounded by the default range", 0, 0, kDefaultMaximumScale},
    };
    for (const Case& c : cases) {
        CAreaClassification areas;
        areas.SetScaleRange(1000, 50000);
        areas.GetLabelStyle()->SetScaleRange(0, 2 * kDefaultMaximumScale);
        LabelStyleDialogFields f;
        ASSERT_TRUE(areas.FillLabelStyleFields(f, c.boundsFlag, 1.0));
        EXPECT_EQ(f.boundMinimum, c.minimum) << c.what;
        EXPECT_EQ(f.boundMaximum, c.maximum) << c.what;
        areas.TakeLabelStyleFields(f);
        // No expected minimum or maximum is -1, so a getter that left these untouched would fail.
        double minimum = -1;
        double maximum = -1;
        areas.GetLabelStyle()->GetScaleRange(minimum, maximum);
        EXPECT_EQ(minimum, c.minimum) << c.what;
        EXPECT_EQ(maximum, c.maximum) << c.what;
    }
}

} // namespace
