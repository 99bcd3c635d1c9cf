/*
 * Lends its own text to the symbol for the length of one draw.
 */
#include "mapmodel/labelled_symbol_instance.h"

void CLabelledSymbolInstance::Draw(CGraphicsDevice& device, bool clip)
{
    CSymbolDefinition* symbol = GetSymbol();
    if (!symbol)
        return;
    symbol->SetSubstitutionText(text_);
    // The destructor takes the text back even if drawing throws.
    struct ClearAfterwards {
        CSymbolDefinition* symbol;
        ~ClearAfterwards() { symbol->SetSubstitutionText(std::nullopt); }
    } clear {symbol};
    CSymbolInstance::Draw(device, clip);
}
