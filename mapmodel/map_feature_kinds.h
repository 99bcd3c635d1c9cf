// The feature kinds of the styled layer kinds: texts, font symbols, lines, areas and picture
// symbols. They differ in how they take their style from the item for their value.
#pragma once

#include "mapmodel/map_feature.h"

#include <vector>

class CHighlightStyle;

// A text of a text layer; its geometry is one CLabelText.
class CTextFeature : public CMapFeature {
public:
    using CMapFeature::CMapFeature;
    std::unique_ptr<CGraphicObject> Clone() const override { return std::make_unique<CTextFeature>(*this); }
    // The feature's own size (on scale-independent classifications) and angle.
    void ApplyClassification(const CClassification* classification) override;
};

// A font symbol; its geometry is one CLabelText holding the symbol character.
class CSymbolFeature : public CMapFeature {
public:
    using CMapFeature::CMapFeature;
    std::unique_ptr<CGraphicObject> Clone() const override { return std::make_unique<CSymbolFeature>(*this); }
    // The item's font, colours and background, the feature's size (or the item's) and angle.
    void ApplyClassification(const CClassification* classification) override;
};

// A line; its geometry is a polyline.
class CLineFeature : public CMapFeature {
public:
    using CMapFeature::CMapFeature;
    std::unique_ptr<CGraphicObject> Clone() const override { return std::make_unique<CLineFeature>(*this); }

    int GetPointCount() const;
    const FloatPoint* GetPoints() const;
    // The visible pieces of the line within the rectangle, one after the other.
    void ClipToRect(const FloatRect& rect, std::vector<FloatPoint>& points, std::vector<int>& counts,
        int& pieceCount) const;

    // Nothing without an item; else the item's line style.
    void DrawClassified(CGraphicsDevice& device, const CClassification* classification, bool clip) override;
    // Widened by the line's width plus 4 pixels.
    void DrawHighlighted(const CHighlightStyle& style, CGraphicsDevice& device, bool clip) override;
};

// An area; its geometry is a polygon or polygon set.
class CAreaFeature : public CMapFeature {
public:
    using CMapFeature::CMapFeature;
    std::unique_ptr<CGraphicObject> Clone() const override { return std::make_unique<CAreaFeature>(*this); }

    FloatPoint& GetLabelAnchor(FloatPoint& out) const;
    double GetArea() const;
    void ClipToRect(const FloatRect& rect, std::vector<FloatPoint>& points, std::vector<int>& counts,
        int& pieceCount) const;

    // Nothing without an item; else the item's edge and fill.
    void DrawClassified(CGraphicsDevice& device, const CClassification* classification, bool clip) override;
};

// A picture symbol; its geometry is a CLabelledSymbolInstance, and nothing else is kept.
class CPictureSymbolFeature : public CMapFeature {
public:
    using CMapFeature::CMapFeature;
    std::unique_ptr<CGraphicObject> Clone() const override
    {
        return std::make_unique<CPictureSymbolFeature>(*this);
    }

    FloatPoint& GetSymbolPosition(FloatPoint& out) const;
    float GetSymbolScale() const;

    // Keeps only labelled symbol placements; any other object is deleted.
    void AddChild(std::unique_ptr<CGraphicObject> child, const FloatRect* box = nullptr) override;
    // The item's picture from the layer's symbol library at the item's size.
    void ApplyClassifiedSymbol(const CClassification* classification) override;
    // The placement with the item's colours.
    void DrawClassified(CGraphicsDevice& device, const CClassification* classification, bool clip) override;
};
