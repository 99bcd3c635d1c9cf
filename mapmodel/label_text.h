// The text object of text features, font-symbol features, placed labels and legend samples: a
// text string drawn plain, on an opaque box, or with a halo in its background colour.
#pragma once

#include "graphics/text_string_primitive.h"

class CLabelText : public CTextStringPrimitive {
public:
    enum DisplayMode : int { kPlain = 0, kOpaque = 1, kHalo = 2 };

    CLabelText(std::optional<std::string_view> text, FloatPoint anchor)
        : CTextStringPrimitive(text, anchor)
    {
    }

    int GetDisplayMode() const { return displayMode_; }
    // A mode other than the halo is also the attributes' opaque flag.
    void SetDisplayMode(int mode);
    // The halo's offset in pixels: the device's width unit / 100, at least 1.
    static int GetHaloOffset(const CGraphicsDevice& device);

    void Draw(CGraphicsDevice& device, bool clip) override;
    std::unique_ptr<CGraphicObject> Clone() const override { return std::make_unique<CLabelText>(*this); }

private:
    int displayMode_ = kPlain;
};
