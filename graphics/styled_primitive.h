// CStyledPrimitive: a primitive that carries an attribute-override set (the symbol placement).
#pragma once

#include "graphics/attribute_overrides.h"
#include "graphics/graphic_primitive.h"
#include "graphics/ref_ptr.h"

// Holds a counted reference to an override set, or none, and lets go of the old set when another
// is assigned. Copies share the set instead of duplicating it, so changes to it show in all of
// them.
class CStyledPrimitive : public CGraphicPrimitive {
public:
    void SetOverrides(CAttributeOverrides* overrides) { overrides_.reset(overrides); }
    void SetOverrides(const RefPtr<CAttributeOverrides>& overrides) { overrides_ = overrides; }
    CAttributeOverrides* GetOverrides() const { return overrides_.get(); }

protected:
    CStyledPrimitive() = default;
    CStyledPrimitive(const CStyledPrimitive&) = default;
    CStyledPrimitive& operator=(const CStyledPrimitive&) = default;

private:
    RefPtr<CAttributeOverrides> overrides_;
};
