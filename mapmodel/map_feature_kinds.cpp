/*
 * Styles each feature kind from a classification item by working on its geometry, reached through
 * a checked cast. Texts, font symbols and picture symbols take size and style into the geometry
 * first and then renew the feature's box; lines and areas set the device's attributes just before
 * they draw. Picture symbols do both, with symbol and scale in ApplyClassifiedSymbol and colours
 * in DrawClassified. The query methods answer with zeros, null or empty lists when the geometry is
 * missing or of another type.
 */
#include "mapmodel/map_feature_kinds.h"

#include "graphics/area_primitive.h"
#include "graphics/attribute_overrides.h"
#include "graphics/clipping.h"
#include "graphics/graphics_device.h"
#include "graphics/highlight_style.h"
#include "graphics/polyline_primitive.h"
#include "graphics/text_attributes.h"
#include "mapmodel/area_style.h"
#include "mapmodel/classification.h"
#include "mapmodel/label_text.h"
#include "mapmodel/labelled_symbol_instance.h"
#include "mapmodel/layers/feature_layer.h"
#include "mapmodel/line_style.h"
#include "mapmodel/picture_symbol_style.h"
#include "mapmodel/symbol_style.h"

namespace {

constexpr int kHighlightExtraWidth = 4;

template <class T> T* As(CGraphicObject* object)
{
    // A null object gives null, just like one of another type, so callers test once.
    return dynamic_cast<T*>(object);
}

} // namespace

// ---- texts ------------------------------------------------------------------------------------

void CTextFeature::ApplyClassification(const CClassification* classification)
{
    auto* text = As<CTextPrimitiveBase>(Geometry());
    // A text with neither size nor angle of its own keeps its attributes and box untouched.
    if (!classification || (!IsSizeGiven() && !IsAngleGiven()) || !text || !text->GetTextAttributes())
        return;
    // Attributes shared with other texts get a private copy first.
    if (text->GetTextAttributes()->GetRefCount() > 1)
        text->SetTextAttributes(MakeRef<CTextAttributes>(*text->GetTextAttributes()));
    CTextAttributes& attributes = *text->GetTextAttributes();
    // The height follows the visible zoom, so each call works it out from the stored size and not
    // from the previous height.
    if (IsSizeGiven() && classification->IsScaleIndependent())
        attributes.SetHeight(LengthToWorld(GetSize(), true));
    if (IsAngleGiven())
        attributes.SetAngle(GetAngle());
    TakeGeometryBox();
}

// ---- font symbols -----------------------------------------------------------------------------

void CSymbolFeature::ApplyClassification(const CClassification* classification)
{
    auto* text = As<CLabelText>(Geometry());
    if (!classification || !text)
        return;
    auto* item = dynamic_cast<const CSymbolStyle*>(ItemFor(*classification));
    if (!item)
        return;
    // Attributes are built anew rather than edited, so texts sharing the old ones keep their look.
    auto attributes = MakeRef<CTextAttributes>();
    item->ApplyToAttributes(*attributes);
    // The feature's size wins over the item's: with 0.02 given and 0.01 in the item, 0.02 is
    // converted.
    attributes->SetHeight(LengthToWorld(
        IsSizeGiven() ? GetSize() : item->GetSize(), classification->IsScaleIndependent() != 0));
    // Without an angle of its own the symbol is set to 0, whatever ApplyToAttributes left.
    attributes->SetAngle(IsAngleGiven() ? GetAngle() : 0.0f);
    text->SetTextAttributes(attributes);
    text->SetDisplayMode(item->GetBackgroundMode());
    // The box is read last, when font, height and angle are in place.
    TakeGeometryBox();
}

// ---- lines ------------------------------------------------------------------------------------

int CLineFeature::GetPointCount() const
{
    auto* line = As<CPolylinePrimitive>(Geometry());
    return line ? line->GetCount() : 0;
}

const FloatPoint* CLineFeature::GetPoints() const
{
    auto* line = As<CPolylinePrimitive>(Geometry());
    // An empty polyline also gives null, so callers can test the pointer alone.
    return line && !line->GetPoints().empty() ? line->GetPoints().data() : nullptr;
}

void CLineFeature::ClipToRect(
    const FloatRect& rect, std::vector<FloatPoint>& points, std::vector<int>& counts, int& pieceCount) const
{
    // Cleared here so that a missing line also gives empty lists and a count of 0.
    points.clear();
    counts.clear();
    if (auto* line = As<CPolylinePrimitive>(Geometry()))
        ClipPolyline(rect, line->GetPoints(), points, counts);
    // counts has one entry for each piece: pieces of 3 and 2 points give counts 3, 2 and a
    // pieceCount of 2.
    pieceCount = static_cast<int>(counts.size());
}

void CLineFeature::DrawClassified(CGraphicsDevice& device, const CClassification* classification, bool clip)
{
    if (!classification)
        return;
    auto* item = dynamic_cast<const CLineStyle*>(ItemFor(*classification));
    if (!item)
        return;
    // The style has to reach the device before Draw, which uses what is set there.
    item->ApplyToDevice(device);
    Draw(device, clip);
}

void CLineFeature::DrawHighlighted(const CHighlightStyle& style, CGraphicsDevice& device, bool clip)
{
    // Stays 0 without an owner, a classification or a line style, which leaves the bare widening
    // of 4; a line of width 3 gets 7.
    int width = 0;
    const CClassification* classification = GetOwner() ? GetOwner()->GetCurrentClassification() : nullptr;
    // An empty classification has no item 0 for ItemFor to fetch.
    if (classification && classification->GetItemCount() > 0)
        if (auto* item = dynamic_cast<const CLineStyle*>(ItemFor(*classification)))
            width = item->GetWidth();
    CHighlightStyle widened(style);
    widened.SetWidening(width + kHighlightExtraWidth);
    CMapFeature::DrawHighlighted(widened, device, clip);
}

// ---- areas ------------------------------------------------------------------------------------

FloatPoint& CAreaFeature::GetLabelAnchor(FloatPoint& out) const
{
    out = FloatPoint {0, 0};
    if (auto* area = As<CAreaPrimitive>(Geometry()))
        area->GetLabelPoint(out);
    return out;
}

double CAreaFeature::GetArea() const
{
    auto* area = As<CAreaPrimitive>(Geometry());
    return area ? area->GetArea() : 0.0;
}

void CAreaFeature::ClipToRect(
    const FloatRect& rect, std::vector<FloatPoint>& points, std::vector<int>& counts, int& pieceCount) const
{
    points.clear();
    counts.clear();
    if (auto* area = As<CAreaPrimitive>(Geometry()))
        area->ClipToRect(rect, points, counts);
    // As for lines, one count belongs to each piece, and no area means no pieces.
    pieceCount = static_cast<int>(counts.size());
}

void CAreaFeature::DrawClassified(CGraphicsDevice& device, const CClassification* classification, bool clip)
{
    if (!classification)
        return;
    auto* item = dynamic_cast<const CAreaStyle*>(ItemFor(*classification));
    if (!item)
        return;
    item->ApplyToDevice(device);
    Draw(device, clip);
}

// ---- picture symbols --------------------------------------------------------------------------

FloatPoint& CPictureSymbolFeature::GetSymbolPosition(FloatPoint& out) const
{
    out = FloatPoint {0, 0};
    if (auto* symbol = As<CLabelledSymbolInstance>(Geometry()))
        symbol->GetPosition(out);
    return out;
}

float CPictureSymbolFeature::GetSymbolScale() const
{
    float scaleX = 0;
    float scaleY = 0;
    if (auto* symbol = As<CLabelledSymbolInstance>(Geometry()))
        symbol->GetScale(scaleX, scaleY);
    return scaleX;
}

void CPictureSymbolFeature::AddChild(std::unique_ptr<CGraphicObject> child, const FloatRect* box)
{
    if (As<CLabelledSymbolInstance>(child.get()))
        CMapFeature::AddChild(std::move(child), box);
}

void CPictureSymbolFeature::ApplyClassifiedSymbol(const CClassification* classification)
{
    auto* symbol = As<CLabelledSymbolInstance>(Geometry());
    if (!classification || !symbol)
        return;
    auto* item = dynamic_cast<const CPictureSymbolStyle*>(ItemFor(*classification));
    if (!item)
        return;
    // Without an owner there is no library to look in, so the symbol is set to null; scale and box
    // are still renewed.
    symbol->SetSymbol(GetOwner() ? GetOwner()->FindSymbol(item->GetPictureName()) : nullptr);
    float scale = LengthToWorld(item->GetSize(), classification->IsScaleIndependent() != 0);
    symbol->SetScale(scale, scale);
    TakeGeometryBox();
}

void CPictureSymbolFeature::DrawClassified(
    CGraphicsDevice& device, const CClassification* classification, bool clip)
{
    auto* symbol = As<CLabelledSymbolInstance>(Geometry());
    if (!symbol || !classification)
        return;
    // New overrides for each drawing drop the colours of the item before. Without an item they
    // stay empty and the symbol is still drawn, unlike lines and areas.
    auto overrides = MakeRef<CAttributeOverrides>();
    if (auto* item = dynamic_cast<const CPictureSymbolStyle*>(ItemFor(*classification)))
        item->ApplyToOverrides(*overrides);
    symbol->SetOverrides(overrides);
    symbol->Draw(device, clip);
}
