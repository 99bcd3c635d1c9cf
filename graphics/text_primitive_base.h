// CTextPrimitiveBase: the base of text kinds, holding their text attributes.
#pragma once

#include "graphics/graphic_primitive.h"
#include "graphics/ref_ptr.h"
#include "graphics/text_attributes.h"

// Keeps the attributes behind a counted reference that several texts can share, so changing a
// shared set alters all of them. Copying a text shares the set rather than duplicating it, and the
// reference may be null.
class CTextPrimitiveBase : public CGraphicPrimitive {
public:
    void SetTextAttributes(CTextAttributes* attributes) { text_.reset(attributes); }
    void SetTextAttributes(const RefPtr<CTextAttributes>& attributes) { text_ = attributes; }
    CTextAttributes* GetTextAttributes() const { return text_.get(); }
    // The result can be null, so callers check it before use.
    const CTextAttributes* GetEffectiveTextAttributes(CAttributeOverrides* overrides) const;

protected:
    CTextPrimitiveBase() = default;
    CTextPrimitiveBase(const CTextPrimitiveBase&) = default;
    CTextPrimitiveBase& operator=(const CTextPrimitiveBase&) = default;

private:
    RefPtr<CTextAttributes> text_;
};
