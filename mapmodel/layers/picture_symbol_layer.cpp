/*
 * Draws the features of a layer as library pictures, draws the matching legend and finds room for
 * the labels. Drawing, legend and label reservation start from the current classification and do
 * nothing without one. Labelling works against a shared CLabelPlacer: ReserveLabelSpace enters the
 * boxes of visible symbols, and PlaceLabels offers eight text boxes per feature, so the
 * reservation has to come first to keep labels off symbols. The symbol library is created in the
 * constructor and pruned whenever classifications are assigned.
 */
#include "mapmodel/layers/picture_symbol_layer.h"

#include "graphics/attribute_overrides.h"
#include "graphics/font_description.h"
#include "graphics/gdi_device.h"
#include "graphics/symbol_definition.h"
#include "mapmodel/label_placer.h"
#include "mapmodel/label_style.h"
#include "mapmodel/labelled_symbol_instance.h"
#include "mapmodel/layers/layer_drawing.h"
#include "mapmodel/layers/layer_labels.h"
#include "mapmodel/layers/layer_legend.h"
#include "mapmodel/layers/layer_symbol_library.h"
#include "mapmodel/map_feature_kinds.h"
#include "mapmodel/picture_symbol_classification.h"
#include "mapmodel/services/app_services.h"

#include <vector>

namespace {

// The legend sample's margin to the row, and the gap between sample and text.
constexpr float kLegendMargin = 4;
// The placement kind new picture label styles start with.
constexpr int kDefaultPlacementKind = 3;

} // namespace

// Right, left, above, below and the corners, in orders that favour one side each.
const std::array<std::array<int, 8>, CPictureSymbolLayer::kPlacementKinds>
    CPictureSymbolLayer::kCandidatePositions {{
        {4, 2, 6, 0, 3, 5, 7, 1}, // corners first
        {5, 1, 3, 7, 4, 6, 2, 0}, // above and below first
        {7, 3, 6, 0, 5, 1, 4, 2}, // left first
        {3, 4, 2, 5, 1, 7, 6, 0}, // right first
    }};

CPictureSymbolLayer::CPictureSymbolLayer()
{
    SetSymbolLibrary(std::make_unique<CLayerSymbolLibrary>());
}

// The alignments make the text grow away from the anchor, which lies at the symbol's edge or
// corner; y grows upwards, so p.y - c is below. With p = (10, 20), scale 4 and gap 0.5, c is 2:
// type 3 gives the anchor (12.5, 20), left aligned, and type 0 gives (8, 18), right aligned.
void CPictureSymbolLayer::PlaceSymbol(int positionType, FloatPoint p, float scale, float gap,
    FloatPoint& anchor, int& horizontal, int& vertical)
{
    const float c = scale * kSymbolEdgeFraction;
    switch (positionType) {
    case 0:
        anchor = {p.x - c, p.y - c}, horizontal = kAlignRight, vertical = kAlignCap;
        break;
    case 1:
        anchor = {p.x, p.y - c}, horizontal = kAlignCentre, vertical = kAlignTop;
        break;
    case 2:
        anchor = {p.x + c, p.y - c}, horizontal = kAlignLeft, vertical = kAlignCap;
        break;
    // The gap is added here and in type 7, where the text stands beside the symbol; the other six
    // positions ignore it.
    case 3:
        anchor = {p.x + c + gap, p.y}, horizontal = kAlignLeft, vertical = kAlignHalf;
        break;
    case 4:
        anchor = {p.x + c, p.y + c}, horizontal = kAlignLeft, vertical = kAlignBaseline;
        break;
    case 5:
        anchor = {p.x, p.y + c}, horizontal = kAlignCentre, vertical = kAlignBottom;
        break;
    case 6:
        anchor = {p.x - c, p.y + c}, horizontal = kAlignRight, vertical = kAlignBaseline;
        break;
    default:
        anchor = {p.x - c - gap, p.y}, horizontal = kAlignRight, vertical = kAlignHalf;
        break;
    }
}

const std::array<int, 8>& CPictureSymbolLayer::CandidatesFor(int placementKind)
{
    // The kind is checked before it indexes the table: -1 or 4 falls back to row 3, right first.
    if (placementKind < 0 || placementKind >= kPlacementKinds)
        placementKind = kDefaultPlacementKind;
    return kCandidatePositions[std::size_t(placementKind)];
}

void CPictureSymbolLayer::DrawRenderStep(
    CGraphicsDevice& device, CDrawObserver* observer, bool clip, bool pictureDrawn)
{
    if (pictureDrawn)
        return;
    if (const CClassification* classification = CurrentClassification())
        DrawSymbolFeatures(*this, device, observer, clip, *classification, true);
}

int CPictureSymbolLayer::DrawLegend(ILegendTextDevice& textDevice)
{
    auto* classification = dynamic_cast<const CPictureSymbolClassification*>(CurrentClassification());
    if (!classification)
        return 0;
    CGraphicsDevice& device = textDevice.Device();
    const float h = float(textDevice.GetLineHeight());
    const double largest = h - kLegendMargin;
    double smallestSize = 0, largestSize = 0, base = 0, factor = 0;
    // On a result of 1 the values filled in here map item sizes linearly to sample sizes: with
    // smallestSize 2, factor 3 and base 4, an item of size 5 is drawn at (5 - 2) * 3 + 4 = 13.
    // Otherwise the samples share the size largest.
    const bool scaled = classification->GetSizeScaling(largest, smallestSize, largestSize, base, factor) == 1;
    const auto sample = [&](int index) {
        const CPictureSymbolStyle* item = classification->GetItem(index);
        // An index without an item, or a picture name that is not found, leaves the sample empty.
        CSymbolDefinition* picture = item ? FindSymbol(item->GetPictureName()) : nullptr;
        if (!picture)
            return;
        const double scale = scaled ? (item->GetSize() - smallestSize) * factor + base : largest;
        // Centring at half the line height gives equal margins: for h = 20 the largest sample is
        // 16, centred at 10, and spans 2 to 18.
        const float centre = h * kSymbolEdgeFraction;
        CLabelledSymbolInstance instance(picture, {centre, centre}, float(scale), std::string());
        auto overrides = MakeRef<CAttributeOverrides>();
        item->ApplyToOverrides(*overrides);
        instance.SetOverrides(overrides);
        instance.Draw(device, true);
    };
    const DevicePixelRect text = textDevice.GetTextRect();
    // The text is set off by the sample's square and the gap, and the width shrinks to match: for
    // h = 20 and a text rectangle from x 0 to 199 these are 24 and 200 - 20 - 4 = 176.
    DrawLegendRows(textDevice, *classification, {h + kLegendMargin, text.x1 - text.x0 + 1 - int(h) - 4},
        sample, [&] { sample(0); });
    return 1;
}

void CPictureSymbolLayer::SetClassifications(const CClassificationList& list)
{
    // The base class must take the list first, because the search below reads it back through
    // GetClassifications.
    CMapLayer::SetClassifications(list);
    CLayerSymbolLibrary* library = GetSymbolLibrary();
    if (!library)
        return;
    // Unused symbols are collected first and removed after the loop, so the library does not
    // change while the iterator walks it.
    std::vector<CSymbolDefinition*> unused;
    CSymbolLibraryIterator symbols(*library);
    while (CSymbolDefinition* symbol = symbols.Next()) {
        bool used = false;
        // A classification of another type fails the cast and keeps no picture, so assigning an
        // empty list empties the library.
        for (int i = 0; i < GetClassifications().GetCount() && !used; ++i)
            if (auto* c = dynamic_cast<const CPictureSymbolClassification*>(GetClassifications().GetAt(i)))
                used = c->UsesPicture(std::string(symbol->GetName())) != 0;
        if (!used)
            unused.push_back(symbol);
    }
    for (CSymbolDefinition* symbol : unused)
        library->Remove(symbol);
}

std::unique_ptr<CClassification> CPictureSymbolLayer::CreateClassification()
{
    return std::make_unique<CPictureSymbolClassification>();
}

std::unique_ptr<CMapFeature> CPictureSymbolLayer::CreateFeature(
    std::optional<std::string_view> name, std::optional<std::string_view> description)
{
    return std::make_unique<CPictureSymbolFeature>(name, description, this);
}

void CPictureSymbolLayer::ReserveLabelSpace(CLabelPlacer& placer)
{
    const CClassification* classification = CurrentClassification();
    IMapView* view = GetDocumentView();
    if (!classification || classification->GetLabelsOverSymbols() || !view)
        return;
    FloatRect visible {};
    view->GetVisibleRect(&visible.x0);
    CLayerChildIterator it(*this);
    // The filter limits the walk to the visible rectangle, so symbols outside the view take no
    // label space.
    it.SetFilter(&visible);
    while (CMapFeature* feature = it.Next()) {
        FloatRect box {};
        placer.ReserveSpace(feature->GetBoundingBox(box), feature);
    }
}

void CPictureSymbolLayer::PlaceLabels(
    CGraphicsDevice& device, CGraphicLayer& labelLayer, CLabelPlacer& placer)
{
    LabelRun run;
    if (!BeginLabelRun(*this, run))
        return;
    // The gap is the font's descent scaled to the text height: descent 200, em height 1000 and
    // text height 5 give 1. Without usable metrics it stays 0, which also avoids dividing by a
    // zero em height.
    float gap = 0;
    FontDescription font;
    if (run.text->GetFontMetrics(font, true) && font.emHeight > 0)
        gap = font.descent / font.emHeight * run.text->GetHeight();
    auto* style = dynamic_cast<const CPictureLabelStyle*>(run.style);
    const std::array<int, 8>& positions = CandidatesFor(style ? style->GetKind() : kDefaultPlacementKind);
    // These arrays are reused from feature to feature; the loop below refills all eight entries
    // before the placer sees them.
    std::array<CLabelPlacer::Quad, 8> candidates;
    std::array<FloatPoint, 8> anchors;
    std::array<RefPtr<CTextAttributes>, 8> aligned;
    ForEachFeatureToLabel(*this, device, placer, [&](CMapFeature& feature) {
        auto* symbol = dynamic_cast<CPictureSymbolFeature*>(&feature);
        if (!symbol)
            return;
        FloatPoint position;
        symbol->GetSymbolPosition(position);
        const float scale = symbol->GetSymbolScale();
        const std::string name(feature.GetName());
        for (std::size_t i = 0; i < positions.size(); ++i) {
            int horizontal = 0, vertical = 0;
            PlaceSymbol(positions[i], position, scale, gap, anchors[i], horizontal, vertical);
            // Each candidate gets its own copy of the attributes, so setting alignments changes
            // neither run.text nor the text of a label placed earlier.
            aligned[i] = MakeRef<CTextAttributes>(*run.text);
            aligned[i]->SetHorizontalAlignment(horizontal);
            aligned[i]->SetVerticalAlignment(vertical);
            candidates[i] = aligned[i]->GetTextBox(name, anchors[i]);
        }
        // k is an index into the candidates, not a position type: with placement kind 3, k = 0
        // stands for type 3. It therefore picks the anchor and attributes directly.
        placer.PlaceFirstFree(candidates, &feature, [&](int k) {
            AddPlacedLabel(labelLayer, device, run, name, anchors[std::size_t(k)], aligned[std::size_t(k)]);
        });
    });
}
