// CLinePrimitive: the base of line kinds, holding their line attributes.
#pragma once

#include "graphics/graphic_primitive.h"
#include "graphics/line_attributes.h"
#include "graphics/ref_ptr.h"

class CHighlightStyle;

class CLinePrimitive : public CGraphicPrimitive {
public:
    void SetLineAttributes(CLineAttributes* attributes) { line_.reset(attributes); }
    void SetLineAttributes(const RefPtr<CLineAttributes>& attributes) { line_ = attributes; }
    CLineAttributes* GetLineAttributes() const { return line_.get(); }
    const CLineAttributes* GetEffectiveLineAttributes(CAttributeOverrides* overrides) const;

    // The temporary line attributes of the highlight: the style's type and colour, pixel width
    // of the own width plus the widening.
    void ApplyHighlight(
        const CHighlightStyle& style, const CGraphicsDevice& device, CLineAttributes& line) const;

protected:
    CLinePrimitive() = default;
    CLinePrimitive(const CLinePrimitive&) = default;
    CLinePrimitive& operator=(const CLinePrimitive&) = default;

private:
    RefPtr<CLineAttributes> line_;
};
