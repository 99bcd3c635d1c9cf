/*
 * Draws the lines of a layer, the samples in its legend and the labels along its lines. Map
 * drawing goes through DrawClassifiedLines, which draws an unclassified layer stroke by stroke and
 * a classified one feature by feature. A picture loaded during the same render already shows the
 * first stroke, so DrawRenderStep then adds only the later ones. For labels, each line is cut to
 * the clip rectangle, each long enough piece gives an anchor and an angle, and the turned text
 * boxes are offered to the placer.
 */
#include "mapmodel/layers/line_layer.h"

#include "graphics/gdi_device.h"
#include "mapmodel/label_placer.h"
#include "mapmodel/layers/layer_drawing.h"
#include "mapmodel/layers/layer_labels.h"
#include "mapmodel/layers/layer_legend.h"
#include "mapmodel/line_classification.h"
#include "mapmodel/map_feature_kinds.h"

#include <cmath>
#include <numbers>

namespace {

// The sample line of a legend row: its height as a fraction of the row, its length, and the
// pixels it is clipped to.
constexpr double kSampleHeight = 0.5;
// The sample is drawn from x 0 to 24 but shown only from 2 to 22, so its ends and caps are cut off
// and it looks like part of a longer line. The text starts at 26, clear of it.
constexpr float kSampleLength = 24;
constexpr float kSampleClipLeft = 2;
constexpr float kSampleClipRight = 22;
constexpr float kTextX = 26;

void DrawSampleLine(CGraphicsDevice& device, const CClassItem* item, float y)
{
    // The cast also gives null for a null item, so a missing item or one of another kind leaves
    // the sample empty.
    auto* style = dynamic_cast<const CLineStyle*>(item);
    if (!style)
        return;
    style->ApplyToDevice(device);
    const FloatPoint points[2] = {{0, y}, {kSampleLength, y}};
    device.DrawPolyline(points, true);
}

} // namespace

void CLineLayer::DrawClassifiedLines(
    CGraphicsDevice& device, CDrawObserver* observer, bool clip, int firstStroke)
{
    const CClassification* classification = CurrentClassification();
    if (!classification)
        return;
    // firstStroke matters only here: a classified line takes the single style of its item and has
    // no further strokes to skip.
    if (classification->GetKind() == CClassification::kUnclassified)
        DrawUnclassifiedLines(*this, device, observer, clip, *classification, firstStroke);
    else
        DrawFeatureByFeature(*this, device, observer, clip, *classification);
}

void CLineLayer::Draw(CGraphicsDevice& device, CDrawObserver* observer, bool clip)
{
    if (IsVisible())
        DrawClassifiedLines(device, observer, clip, 0);
}

bool CLineLayer::IsReadyToRender()
{
    return CurrentClassification() != nullptr;
}

void CLineLayer::DrawRenderStep(
    CGraphicsDevice& device, CDrawObserver* observer, bool clip, bool pictureDrawn)
{
    if (!pictureDrawn) {
        DrawClassifiedLines(device, observer, clip, 0);
        return;
    }
    // The picture was drawn with item 0; only the further strokes of a composite line remain.
    const CClassification* classification = CurrentClassification();
    // pictureDrawn says only that a load was tried, so the loaded flag is tested as well. With
    // three items, strokes 1 and 2 are still to be drawn; with one item, the picture already shows
    // the whole line.
    if (!GetLoadedFlag() || !classification || classification->GetKind() != CClassification::kUnclassified
        || classification->GetItemCount() < 2)
        return;
    DrawClassifiedLines(device, observer, clip, 1);
}

int CLineLayer::DrawLegend(ILegendTextDevice& textDevice)
{
    const CClassification* classification = CurrentClassification();
    if (!classification)
        return 0;
    CGraphicsDevice& device = textDevice.Device();
    const float h = float(textDevice.GetLineHeight());
    const float y = float(h * kSampleHeight);
    const DevicePixelRect text = textDevice.GetTextRect();
    // Each sample is clipped to its place at the start of the row.
    const auto clipped = [&](const auto& draw) {
        const FloatRect saved = device.GetClipRect();
        const FloatRect place {kSampleClipLeft, 1, kSampleClipRight, h - 1};
        // The sample's place is intersected with the clip already set, so a row that is partly
        // outside the legend does not draw beyond it. For a row 16 high the place is 2, 1 to 22,
        // 15.
        device.SetClipRect({std::max(place.x0, saved.x0), std::max(place.y0, saved.y0),
            std::min(place.x1, saved.x1), std::min(place.y1, saved.y1)});
        draw();
        device.SetClipRect(saved);
    };
    // The text rectangle includes both its edges, hence the + 1: from 0 to 199 it is 200 pixels
    // wide, which leaves 174 for the text after the sample.
    DrawLegendRows(
        textDevice, *classification, {kTextX, text.x1 - text.x0 + 1 - int(kTextX)},
        [&](int item) { clipped([&] { DrawSampleLine(device, classification->GetItem(item), y); }); },
        [&] {
            // The strokes of an unclassified layer share one row and are laid over one another in
            // item order, as on the map.
            clipped([&] {
                for (int i = 0; i < classification->GetItemCount(); ++i)
                    DrawSampleLine(device, classification->GetItem(i), y);
            });
        });
    return 1;
}

std::unique_ptr<CClassification> CLineLayer::CreateClassification()
{
    return std::make_unique<CLineClassification>();
}

std::unique_ptr<CMapFeature> CLineLayer::CreateFeature(
    std::optional<std::string_view> name, std::optional<std::string_view> description)
{
    return std::make_unique<CLineFeature>(name, description, this);
}

void LineLabelPosition(std::span<const FloatPoint> points, FloatPoint& anchor, float& angle)
{
    std::size_t longest = 0;
    // Starting below zero lets even a segment of no length be chosen, and the strict comparison
    // below keeps the first of equal segments.
    double longestLength = -1;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const double length
            = std::hypot(double(points[i + 1].x) - points[i].x, double(points[i + 1].y) - points[i].y);
        if (length > longestLength) {
            longestLength = length;
            longest = i;
        }
    }
    if (points.size() < 2) {
        anchor = points.empty() ? FloatPoint {0, 0} : points[0];
        angle = 0;
        return;
    }
    FloatPoint from = points[longest], to = points[longest + 1];
    // With the smaller x first, the angle stays between -90 and 90 degrees. A segment from 10, 10
    // to 0, 0 is turned round and gives the anchor 5, 5 and the angle 45. A vertical segment is
    // not turned, so its angle is 90 or -90 by the order of its points.
    if (to.x < from.x)
        std::swap(from, to);
    anchor = {float((double(from.x) + to.x) / 2), float((double(from.y) + to.y) / 2)};
    angle = float(std::atan2(double(to.y) - from.y, double(to.x) - from.x) * 180.0 / std::numbers::pi);
}

int LineLabelPositions(std::span<const FloatPoint> points, std::span<const int> counts, float textWidth,
    std::vector<FloatPoint>& anchors, std::vector<float>& angles)
{
    anchors.clear();
    angles.clear();
    std::size_t start = 0;
    for (int count : counts) {
        // A negative count, or one that runs past the points, ends the walk but keeps the anchors
        // found so far. The limit counts accepted pieces, so pieces that are too short do not use
        // it up.
        if (anchors.size() == kMaxLineLabels || count < 0 || start + std::size_t(count) > points.size())
            break;
        const std::span<const FloatPoint> piece = points.subspan(start, std::size_t(count));
        // The start moves on before the length test, so that a skipped piece does not shift the
        // points of the next one.
        start += std::size_t(count);
        double length = 0;
        for (std::size_t i = 0; i + 1 < piece.size(); ++i)
            length += std::hypot(double(piece[i + 1].x) - piece[i].x, double(piece[i + 1].y) - piece[i].y);
        // The whole length of the piece is compared, not its longest segment: three segments of 20
        // make 60 and pass for a text 50 wide. The negated comparison also rejects a length that
        // is not a number.
        if (piece.size() < 2 || !(length >= textWidth * kMinimumLengthRatio))
            continue;
        FloatPoint anchor;
        float angle = 0;
        LineLabelPosition(piece, anchor, angle);
        anchors.push_back(anchor);
        angles.push_back(angle);
    }
    return int(anchors.size());
}

void CLineLayer::PlaceLabels(CGraphicsDevice& device, CGraphicLayer& labelLayer, CLabelPlacer& placer)
{
    LabelRun run;
    if (!BeginLabelRun(*this, run))
        return;
    // The anchors are midpoints of segments, so the text has to be centred on them.
    run.text->SetHorizontalAlignment(kAlignCentre);
    if (auto* style = dynamic_cast<const CLineLabelStyle*>(run.style))
        run.text->SetVerticalAlignment(style->GetVerticalAlignmentCode());
    std::vector<FloatPoint> points, anchors;
    std::vector<int> counts;
    std::vector<float> angles;
    std::vector<CLabelPlacer::Quad> candidates;
    std::vector<RefPtr<CTextAttributes>> turned;
    const FloatRect clip = device.GetClipRect();
    ForEachFeatureToLabel(*this, device, placer, [&](CMapFeature& feature) {
        auto* line = dynamic_cast<CLineFeature*>(&feature);
        if (!line || line->GetPointCount() < 2)
            return;
        FloatRect box {};
        feature.GetBoundingBox(box);
        // A line wholly inside the clip rectangle is taken as one piece without cutting. Any other
        // line is cut first, so that anchors lie on its visible parts, and each part may get a
        // label of its own.
        if (box.x0 >= clip.x0 && box.x1 <= clip.x1 && box.y0 >= clip.y0 && box.y1 <= clip.y1) {
            points.assign(line->GetPoints(), line->GetPoints() + line->GetPointCount());
            counts.assign(1, line->GetPointCount());
        } else {
            int pieces = 0;
            line->ClipToRect(clip, points, counts, pieces);
        }
        const std::string name(feature.GetName());
        LineLabelPositions(points, counts, run.text->GetStringWidth(name), anchors, angles);
        candidates.clear();
        turned.clear();
        for (std::size_t i = 0; i < anchors.size(); ++i) {
            // Each position needs its own copy because the angle differs; the shared run.text
            // stays unturned and serves to measure the next name.
            turned.push_back(MakeRef<CTextAttributes>(*run.text));
            turned.back()->SetAngle(angles[i]);
            candidates.push_back(turned.back()->GetTextBox(name, anchors[i]));
        }
        // candidates, anchors and turned run in step, so the index k of a free box also finds its
        // anchor and its text attributes.
        placer.PlaceEveryFree(candidates, &feature, [&](int k) {
            AddPlacedLabel(labelLayer, device, run, name, anchors[std::size_t(k)], turned[std::size_t(k)]);
        });
    });
}
