/*
 * Draws areas, their legend and their labels from the layer's current classification, and draws no
 * areas or legend when there is none. Drawing goes to one of two schemes, depending on whether a
 * single style serves the whole layer. Labelling works area by area: it finds an anchor, within
 * the visible part if the area is cut off, asks the placer for room and adds the accepted text to
 * the label layer.
 */
#include "mapmodel/layers/area_layer.h"

#include "graphics/gdi_device.h"
#include "graphics/plane_geometry.h"
#include "mapmodel/area_classification.h"
#include "mapmodel/label_placer.h"
#include "mapmodel/layers/layer_drawing.h"
#include "mapmodel/layers/layer_labels.h"
#include "mapmodel/layers/layer_legend.h"
#include "mapmodel/layers/picture_interpreter.h"
#include "mapmodel/map_feature_kinds.h"

#include <cmath>
#include <new>

namespace {

// The legend sample: a box as wide as 1.5 rows, 2 pixels inside the row; the text behind it.
constexpr double kSampleWidth = 1.5;
constexpr float kSampleMargin = 2;
constexpr float kTextGap = 4;

} // namespace

void CAreaLayer::DrawClassifiedAreas(CGraphicsDevice& device, CDrawObserver* observer, bool clip)
{
    const CClassification* classification = CurrentClassification();
    if (!classification)
        return;
    // Unclassified areas share item 0, so the device is set up once for the whole layer instead of
    // once per feature.
    if (classification->GetKind() == CClassification::kUnclassified)
        DrawUnclassifiedAreas(*this, device, observer, clip, *classification);
    else
        DrawFeatureByFeature(*this, device, observer, clip, *classification);
}

void CAreaLayer::Draw(CGraphicsDevice& device, CDrawObserver* observer, bool clip)
{
    if (IsVisible())
        DrawClassifiedAreas(device, observer, clip);
}

bool CAreaLayer::CanShow()
{
    const CClassification* classification = CurrentClassification();
    if (!classification)
        return false;
    if (classification->GetKind() == CClassification::kUnclassified && classification->GetItemCount() == 1) {
        auto* item = dynamic_cast<const CAreaStyle*>(classification->GetItem(0));
        if (item && !item->IsEdgeVisible() && item->GetInteriorStyle() == kInteriorHollow)
            return false;
    }
    return CMapLayer::CanShow();
}

int CAreaLayer::DrawLegend(ILegendTextDevice& textDevice)
{
    const CClassification* classification = CurrentClassification();
    if (!classification)
        return 0;
    CGraphicsDevice& device = textDevice.Device();
    const float h = float(textDevice.GetLineHeight());
    // With a line height of 16 the sample is 24 wide and the text starts at 28; a text rectangle
    // from 0 to 199 then leaves 200 - 28 = 172 pixels for the label.
    const float textX = float(h * kSampleWidth) + kTextGap;
    const DevicePixelRect text = textDevice.GetTextRect();
    const auto sample = [&](int index) {
        auto* item = dynamic_cast<const CAreaStyle*>(classification->GetItem(index));
        if (!item)
            return;
        item->ApplyToDevice(device);
        // In a row lower than 4 the two margins cross, as with h = 3, where they give 2 and 1;
        // normalising puts the edges back in order.
        device.DrawRectangle(
            FloatRect {0, kSampleMargin, float(h * kSampleWidth), h - kSampleMargin}.Normalised(), true);
    };
    DrawLegendRows(textDevice, *classification, {textX, int(float(text.x1 - text.x0 + 1) - textX)}, sample,
        [&] { sample(0); });
    return 1;
}

std::unique_ptr<CClassification> CAreaLayer::CreateClassification()
{
    return std::make_unique<CAreaClassification>();
}

std::unique_ptr<CMapFeature> CAreaLayer::CreateFeature(
    std::optional<std::string_view> name, std::optional<std::string_view> description)
{
    return std::make_unique<CAreaFeature>(name, description, this);
}

namespace {

// An area of which less than this part lies in the visible rectangle gets no label.
constexpr double kMinimumVisibleFraction = 0.25;

bool Inside(const FloatRect& box, const FloatRect& clip)
{
    // Touching the clip edge still counts as inside.
    return box.x0 >= clip.x0 && box.x1 <= clip.x1 && box.y0 >= clip.y0 && box.y1 <= clip.y1;
}

} // namespace

void CAreaLayer::PlaceLabels(CGraphicsDevice& device, CGraphicLayer& labelLayer, CLabelPlacer& placer)
{
    LabelRun run;
    if (!BeginLabelRun(*this, run))
        return;
    run.text->SetHorizontalAlignment(kAlignCentre);
    run.text->SetVerticalAlignment(kAlignHalf);
    std::vector<FloatPoint> points;
    std::vector<int> counts;
    // Both buffers are reserved once and reused for each clipped area. If memory runs out here,
    // the layer goes without labels and the exception does not reach the caller.
    try {
        points.reserve(kPictureMaxPoints);
        counts.reserve(kPictureMaxRings);
    } catch (const std::bad_alloc&) {
        return;
    }
    const FloatRect clip = device.GetClipRect();
    ForEachFeatureToLabel(*this, device, placer, [&](CMapFeature& feature) {
        auto* area = dynamic_cast<CAreaFeature*>(&feature);
        if (!area)
            return;
        FloatRect box {};
        FloatPoint anchor {};
        // An area whose box lies wholly inside needs no clipping and uses its own anchor.
        if (Inside(feature.GetBoundingBox(box), clip)) {
            area->GetLabelAnchor(anchor);
        } else {
            int pieces = 0;
            area->ClipToRect(clip, points, counts, pieces);
            // Absolute values make the result independent of the sign of either area. Of an area
            // of 400, a visible 90 gives 0.225 and no label, while 100 gives 0.25 and passes. The
            // negated comparison below also rejects the NaN that 0 / 0 yields for an area without
            // extent.
            const double visible = std::fabs(RingsAreaWithHoles(points, counts)) / std::fabs(area->GetArea());
            if (pieces == 0 || !(visible >= kMinimumVisibleFraction))
                return;
            LargestRingLabelPoint(points, counts, anchor);
        }
        const std::string name(feature.GetName());
        const CLabelPlacer::Quad box4 = run.text->GetTextBox(name, anchor);
        // There is a single candidate box, so index 0 is the only one that can be chosen; any
        // other answer leaves the area unlabelled.
        if (placer.PlaceFirstFree({&box4, 1}, &feature) == 0)
            AddPlacedLabel(labelLayer, device, run, name, anchor, run.text);
    });
}
