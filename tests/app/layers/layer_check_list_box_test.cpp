// The layer check list box on its own: item heights from the fonts and the layers' legends,
// names cut to the item's width, grey names of layers with nothing to show, the legends drawn
// below the names of visible layers only.
#include "app/layers/layer_check_list_box.h"
#include "graphics/graphics_library.h"
#include "mapmodel/area_classification.h"
#include "mapmodel/layers/layer_factory.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "tests/main/test_support.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// Sets layers of a bare map into the list box and compares the heights the box computes and the
// pixels it paints. AddAreaLayer makes a layer with a legend of known length, Show appends its
// row, and Grab renders the rows so that Count can look for colours in them.
class CheckListBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartGraphicsLibrary());
        // Rows are at most 255 pixels high, so the two rows a test shows fit into 600 without
        // scrolling and both can be found in the grabbed image.
        box.resize(240, 600);
    }
    void TearDown() override { StopGraphicsLibrary(); }

    // An area layer whose classification has the given number of items in red.
    CMapLayer& AddAreaLayer(const std::string& name, int items, double order)
    {
        std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kAreaLayerKind, order);
        // GetSettings is copied here, so a change reaches the layer only through
        // ApplyDisplaySettings.
        LayerSettings settings = layer->GetSettings();
        settings.name = name;
        layer->ApplyDisplaySettings(settings);
        auto classification = std::make_unique<CAreaClassification>();
        classification->SetKind(CClassification::kValueRanges);
        for (int i = 0; i < items; ++i) {
            auto item = classification->CreateItem();
            item->SetLabel("class " + std::to_string(i));
            // The fill colour belongs to the area style, not to the general item type, hence the
            // cast. An item of another type would keep its own colour, and the red counts would
            // miss it.
            if (auto* area = dynamic_cast<CAreaStyle*>(item.get()))
                area->SetFillColor(kRed);
            classification->InsertItemAt(i, std::move(item));
        }
        CClassificationList list;
        list.InsertSorted(std::move(classification));
        layer->SetClassifications(list);
        // The pointer is taken before the move, because the map owns the layer afterwards. The
        // returned reference is good for as long as the map keeps the layer.
        CMapLayer* added = layer.get();
        map.InsertLayer(std::move(layer));
        return *added;
    }
    QListWidgetItem* Show(CMapLayer& layer)
    {
        // The caller of InsertLayerItem supplies the row height, so it is picked here by
        // visibility: name and legend for a visible layer, the name line alone for a hidden one.
        const int height
            = layer.IsVisible() ? box.GetItemHeightWithLegend(layer) : box.GetItemHeightNameOnly();
        return box.InsertLayerItem(box.count(), layer, layer.GetSettings().visible, height);
    }
    QImage Grab()
    {
        // The widget has to be shown and its pending events handled before the grab, so that the
        // rows are laid out. The fixed image format makes the pixel values comparable.
        box.show();
        QApplication::processEvents();
        return box.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Counts exact matches without regard to alpha, so blended edge pixels do not count. The area
    // is clipped at the right and bottom of the image only and must start inside it.
    static int Count(const QImage& image, const QRect& area, QRgb colour)
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
            for (int x = area.left(); x <= area.right() && x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        return n;
    }

    // A colour number of the map model, not an RGB value; the drawing test expects it on screen as
    // 255, 0, 0.
    static constexpr int kRed = 2;
    CMapData map;
    CLayerCheckListBox box;
};

TEST_F(CheckListBoxTest, HeightsFollowTheFontsAndTheRowLimit)
{
    const QFontMetrics bold(box.NameFont());
    EXPECT_EQ(box.NameFont().weight(), QFont::Bold);
    EXPECT_EQ(box.LegendFont().weight(), QFont::Normal);
    EXPECT_GE(box.NameLineHeight(), bold.height());
    EXPECT_GE(box.LegendLineHeight(), 16);
    // A row may be 255 pixels high, 4 of them spare, which leaves 251 for name and legend. With a
    // name line of 20 and legend lines of 16, (251 - 20) / 16 gives 14 rows, and the item is 20 +
    // 4 + 14 * 16 = 248 high.
    EXPECT_EQ(box.LegendRowLimit(), (251 - box.NameLineHeight()) / box.LegendLineHeight());
    EXPECT_EQ(box.GetItemHeightNameOnly(), box.NameLineHeight() + 4);

    struct Case {
        int items;
        int rows;
    };
    // Up to the limit each item has its own row. Forty items are over it for certain, as legend
    // lines of at least 16 pixels allow no more than 15 rows.
    const Case cases[]
        = {{3, 3}, {1, 1}, {box.LegendRowLimit(), box.LegendRowLimit()}, {40, box.LegendRowLimit()}};
    for (const Case& c : cases) {
        CMapLayer& layer = AddAreaLayer("layer", c.items, 1);
        const int height = box.GetItemHeightWithLegend(layer);
        EXPECT_EQ(height, box.NameLineHeight() + 4 + c.rows * box.LegendLineHeight()) << c.items;
        EXPECT_LE(height, 255) << c.items;
    }
    // A hidden layer has no legend.
    CMapLayer& hidden = AddAreaLayer("hidden", 5, 2);
    LayerSettings settings = hidden.GetSettings();
    settings.visible = 0;
    hidden.ApplyDisplaySettings(settings);
    EXPECT_EQ(box.GetItemHeightWithLegend(hidden), box.GetItemHeightNameOnly());
}

TEST_F(CheckListBoxTest, LongNamesEndWithTheEllipsis)
{
    const QFontMetrics metrics(box.NameFont());
    const QString name = "A rather long layer name of many words";
    // Half the full width forces a cut whatever font is installed.
    const int width = metrics.horizontalAdvance(name) / 2;
    const QString fitted = CLayerCheckListBox::FitName(name, metrics, width);
    EXPECT_TRUE(fitted.endsWith("..."));
    EXPECT_TRUE(name.startsWith(fitted.chopped(3)));
    EXPECT_LE(metrics.horizontalAdvance(fitted), width);
    // Two more letters would not fit, which shows that the name was not cut shorter than needed.
    EXPECT_GT(metrics.horizontalAdvance(fitted + "xx"), width);
    // The ellipsis is the least that comes back, even where it is wider than the width asked for.
    EXPECT_EQ(CLayerCheckListBox::FitName(name, metrics, 1), "...");
    EXPECT_EQ(CLayerCheckListBox::FitName("Roads", metrics, 1000), "Roads");
}

// The legend rows are drawn below the name of the visible layer, in its samples' colour; the
// hidden layer shows its name only; the check image sits on the name line.
TEST_F(CheckListBoxTest, LegendsAreDrawnBelowTheNamesOfVisibleLayers)
{
    CMapLayer& shown = AddAreaLayer("Shown", 3, 2);
    CMapLayer& hidden = AddAreaLayer("Hidden", 3, 1);
    LayerSettings settings = hidden.GetSettings();
    settings.visible = 0;
    hidden.ApplyDisplaySettings(settings);
    QListWidgetItem* first = Show(shown);
    QListWidgetItem* second = Show(hidden);
    const QImage image = Grab();
    const QRect shownRect = box.visualItemRect(first);
    const QRect hiddenRect = box.visualItemRect(second);
    EXPECT_EQ(shownRect.height(), box.NameLineHeight() + 4 + 3 * box.LegendLineHeight());
    EXPECT_EQ(hiddenRect.height(), box.GetItemHeightNameOnly());
    const QRgb red = qRgb(255, 0, 0);
    // The legend area starts 2 pixels below the name line. With lines of 20 and 16 pixels the row
    // is 72 high, and this area covers its lower 50.
    const QRect legend(shownRect.left(), shownRect.top() + box.NameLineHeight() + 2, shownRect.width(),
        shownRect.height() - box.NameLineHeight() - 2);
    const QRect nameLine(shownRect.left(), shownRect.top(), shownRect.width(), box.NameLineHeight());
    // The bound is on the sum of red pixels, 20 per sample on average.
    EXPECT_GT(Count(image, legend, red), 3 * 20) << "three red samples";
    EXPECT_EQ(Count(image, nameLine, red), 0);
    // The hidden layer has three red items as well, so a legend painted by mistake would show up
    // here.
    EXPECT_EQ(Count(image, hiddenRect, red), 0);
    const QRect check = box.OnGetCheckPosition(shownRect);
    EXPECT_EQ(check.left(), shownRect.left() + 2);
    // The check image is centred on the name line, not on the whole row. With a name line of 20, a
    // row of 72 and an image of 13 pixels, it starts 3 pixels down rather than 29.
    EXPECT_EQ(check.top(), shownRect.top() + (box.NameLineHeight() - check.height()) / 2);
    EXPECT_GT(Count(image, check, qRgb(0, 0, 0)), 0) << "the tick of the checked box";
    EXPECT_EQ(Count(image, box.OnGetCheckPosition(hiddenRect), qRgb(0, 0, 0)), 0);
}

// A layer with nothing to show at this scale has its name in the disabled text colour.
TEST_F(CheckListBoxTest, ALayerThatCannotShowHasAGreyName)
{
    CMapLayer& layer = AddAreaLayer("Scaled", 2, 1);
    LayerSettings settings = layer.GetSettings();
    settings.selectionMode = 1; // by map scale: without a view no classification applies
    layer.ApplyDisplaySettings(settings);
    // The layer is still switched on in its settings; the grey name must come from CanShow alone.
    ASSERT_FALSE(layer.CanShow());
    QListWidgetItem* item = Show(layer);
    const QImage image = Grab();
    // The area begins to the right of the check image, so that the dark pixels of the tick are not
    // taken for text.
    const QRect nameLine(box.visualItemRect(item).left() + box.CheckImageWidth() + 2,
        box.visualItemRect(item).top(), 200, box.NameLineHeight());
    const QRgb grey = box.palette().color(QPalette::Disabled, QPalette::WindowText).rgb();
    const QRgb normal = box.palette().color(QPalette::WindowText).rgb();
    EXPECT_GT(Count(image, nameLine, grey), 5);
    // A palette may use one colour for both states, and then this check would contradict the count
    // above.
    if (grey != normal)
        EXPECT_EQ(Count(image, nameLine, normal), 0);
}

// The topmost row of dark pixels in the area, -1 for none.
int InkTop(const QImage& image, const QRect& area)
{
    // Rows are scanned from the top, so the first hit is the topmost. The result is a position in
    // the image, not in the area, and callers subtract the top of the item themselves.
    for (int y = std::max(area.top(), 0); y <= area.bottom() && y < image.height(); ++y)
        for (int x = std::max(area.left(), 0); x <= area.right() && x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                return y;
    return -1;
}

// The name stands at the top of its item, as Qt puts a line of that font at the top of a
// rectangle, whether a legend follows or not, and in a font smaller than the check image too.
TEST_F(CheckListBoxTest, TheNameStandsAtTheTopOfItsItem)
{
    const testsupport::ScratchDir dir;
    for (const char* fontText : {"", "5,DejaVu Sans"}) {
        SCOPED_TRACE(fontText);
        QSettings profile((dir / "profile.ini").string().c_str(), QSettings::IniFormat);
        profile.setValue(CLayerCheckListBox::kFontKey, fontText);
        box.SetUpFonts(&profile);
        // The old rows were given heights from the previous font. Only the box is emptied; the
        // layers of the earlier round stay in the map.
        box.clear();
        QImage oracle(400, 100, QImage::Format_RGB32);
        oracle.fill(Qt::white);
        {
            // The painter must be gone before the image is read, hence the block.
            QPainter painter(&oracle);
            painter.setFont(box.NameFont());
            painter.setPen(Qt::black);
            painter.drawText(
                QRect(0, 0, 400, 100), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, "Lakes");
        }
        const int expected = InkTop(oracle, oracle.rect());
        ASSERT_GE(expected, 0);
        CMapLayer& shown = AddAreaLayer("Lakes", 12, 2);
        CMapLayer& hidden = AddAreaLayer("Lakes", 2, 1);
        LayerSettings settings = hidden.GetSettings();
        settings.visible = 0;
        hidden.ApplyDisplaySettings(settings);
        // The braces are evaluated from left to right, so the visible layer takes the upper row
        // and the hidden one starts below its legend.
        QListWidgetItem* items[] = {Show(shown), Show(hidden)};
        const QImage image = Grab();
        for (QListWidgetItem* item : items) {
            const QRect rect = box.visualItemRect(item);
            ASSERT_GT(rect.height(), 0);
            const QRect name(
                rect.left() + box.CheckImageWidth() + 2 + 4, rect.top(), 120, box.NameLineHeight());
            const int top = InkTop(image, name);
            ASSERT_GE(top, 0);
            // Both offsets are measured from the top of the line, with one pixel of tolerance. For
            // an item at 120 and an expected offset of 4, ink at 123 to 125 passes.
            EXPECT_LE(std::abs(top - rect.top() - expected), 1)
                << "item of height " << rect.height() << ", name line " << box.NameLineHeight();
        }
    }
}

} // namespace
