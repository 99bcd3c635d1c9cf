// CFillAttributes: the interior of areas (style, colour, hatch, opaque background) and the rule
// that pick regions use for a ring's inside.
#pragma once

#include "graphics/graphic_attributes.h"

enum InteriorStyle : int {
    kInteriorHollow = 0,
    kInteriorSolid = 1,
    kInteriorHatch = 2,
    kInteriorPattern = 3
};

// Holds six independent values and derives none from another. A new field has to join the
// constructor, IsEqual and CopyFrom.
class CFillAttributes : public CGraphicAttributes {
public:
    CFillAttributes() = default;
    // Values are stored as given, here and in the setters, without a check against InteriorStyle
    // or an index range.
    CFillAttributes(int interiorStyle, int colorIndex, int hatchIndex, int opaque, int backgroundColorIndex,
        int hitTestFill)
        : interiorStyle_(interiorStyle)
        , colorIndex_(colorIndex)
        , hatchIndex_(hatchIndex)
        , opaque_(opaque)
        , backgroundColorIndex_(backgroundColorIndex)
        , hitTestFill_(hitTestFill)
    {
    }
    CFillAttributes(const CFillAttributes& other) = default;

    // The setters are virtual but the getters are not: a derived class can react to a change, yet
    // readers get the stored field.
    virtual void SetInteriorStyle(int style) { interiorStyle_ = style; }
    virtual void SetColorIndex(int index) { colorIndex_ = index; }
    virtual void SetHatchIndex(int index) { hatchIndex_ = index; }
    virtual void SetOpaque(int opaque) { opaque_ = opaque; }
    virtual void SetBackgroundColorIndex(int index) { backgroundColorIndex_ = index; }
    // Set: pick regions decide a ring's inside by the non-zero winding rule; clear: even-odd.
    virtual void SetHitTestFill(int flag) { hitTestFill_ = flag; }

    int GetInteriorStyle() const { return interiorStyle_; }
    int GetColorIndex() const { return colorIndex_; }
    int GetHatchIndex() const { return hatchIndex_; }
    int GetOpaque() const { return opaque_; }
    int GetBackgroundColorIndex() const { return backgroundColorIndex_; }
    int GetHitTestFill() const { return hitTestFill_; }

    // Compares the fields whatever the style, so two solid fills with hatch indexes 1 and 2 are
    // unequal.
    bool IsEqual(const CFillAttributes& other) const
    {
        return interiorStyle_ == other.interiorStyle_ && colorIndex_ == other.colorIndex_
            && hatchIndex_ == other.hatchIndex_ && opaque_ == other.opaque_
            && backgroundColorIndex_ == other.backgroundColorIndex_ && hitTestFill_ == other.hitTestFill_;
    }
    // Writes the fields directly, so overridden setters are not called, and touches nothing of the
    // base class.
    void CopyFrom(const CFillAttributes& other)
    {
        interiorStyle_ = other.interiorStyle_;
        colorIndex_ = other.colorIndex_;
        hatchIndex_ = other.hatchIndex_;
        opaque_ = other.opaque_;
        backgroundColorIndex_ = other.backgroundColorIndex_;
        hitTestFill_ = other.hitTestFill_;
    }

private:
    // The default is a hollow, non-opaque interior with the even-odd rule for picking.
    int interiorStyle_ = kInteriorHollow;
    int colorIndex_ = 1;
    int hatchIndex_ = 1;
    int opaque_ = 0;
    int backgroundColorIndex_ = 0;
    int hitTestFill_ = 0;
};
