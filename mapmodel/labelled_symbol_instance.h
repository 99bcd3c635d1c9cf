// A symbol placement that hands its own text to its symbol while it draws (the symbol's text
// primitives show it in place of their own): picture-symbol features and previews.
#pragma once

#include "graphics/symbol_instance.h"

#include <string>

class CLabelledSymbolInstance : public CSymbolInstance {
public:
    CLabelledSymbolInstance(CSymbolDefinition* symbol, FloatPoint position, float scale, std::string text)
        : CSymbolInstance(symbol, position, scale, scale)
        , text_(std::move(text))
    {
    }

    const std::string& GetText() const { return text_; }
    void SetText(const std::string& text) { text_ = text; }

    void Draw(CGraphicsDevice& device, bool clip) override;
    std::unique_ptr<CGraphicObject> Clone() const override
    {
        return std::make_unique<CLabelledSymbolInstance>(*this);
    }

private:
    std::string text_;
};
