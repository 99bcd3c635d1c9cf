// CEdgeAttributes: the outline of areas, a line look with a visible flag.
#pragma once

#include "graphics/line_attributes.h"

// Adds one flag to the line look. The comparison and the copy below extend the base versions, so a
// new field must be added to both.
class CEdgeAttributes : public CLineAttributes {
public:
    CEdgeAttributes() = default;
    // Without a width mode the width counts as kWidthLength.
    CEdgeAttributes(int type, int colorIndex, int width, int visible)
        : CLineAttributes(type, colorIndex, width, kWidthLength)
        , visible_(visible)
    {
    }
    CEdgeAttributes(int type, int colorIndex, int width, int widthMode, int visible)
        : CLineAttributes(type, colorIndex, width, widthMode)
        , visible_(visible)
    {
    }
    CEdgeAttributes(const CEdgeAttributes& other) = default;

    virtual void SetVisible(int visible) { visible_ = visible; }
    int GetVisible() const { return visible_; }

    bool IsEqual(const CEdgeAttributes& other) const
    {
        return CLineAttributes::IsEqual(other) && visible_ == other.visible_;
    }
    // Writes the flag directly, so an override of SetVisible is not called.
    void CopyFrom(const CEdgeAttributes& other)
    {
        CLineAttributes::CopyFrom(other);
        visible_ = other.visible_;
    }

private:
    int visible_ = 1;
};
