// A style of each item kind with every field set away from its default, for the tests of the
// styles' records and of their editing.
#pragma once

#include "mapmodel/area_style.h"
#include "mapmodel/line_style.h"
#include "mapmodel/picture_symbol_style.h"
#include "mapmodel/symbol_style.h"

namespace stylesamples {

// The three colours 60, 70 and 80 differ, so a mix-up of the fields would show in a record.
inline CAreaStyle SomeArea()
{
    CAreaStyle s;
    s.SetInteriorStyle(2);
    s.SetFillColor(60);
    s.SetHatchIndex(4);
    s.SetBackgroundMode(1);
    s.SetBackgroundColor(70);
    s.SetEdgeVisible(0);
    s.SetEdgeColor(80);
    s.SetEdgeWidth(3);
    s.SetEdgeLineType(2);
    s.SetLowValue("10");
    s.SetHighValue("20");
    s.SetLabel("Ten to twenty");
    return s;
}

inline CLineStyle SomeLine()
{
    CLineStyle s;
    s.SetColorIndex(90);
    s.SetWidth(5);
    s.SetLineType(3);
    s.SetLowValue("a");
    s.SetHighValue("b");
    // Begins with an ASCII letter, which the edit that flips the label's case needs, and carries a
    // non-ASCII one further on.
    s.SetLabel("Straße");
    return s;
}

inline CPictureSymbolStyle SomePicture()
{
    CPictureSymbolStyle s;
    s.SetPictureName("Church");
    s.SetSize(0.0075f);
    // Zero, so the dialog record opens with its recolour check set.
    s.SetKeepOwnColors(0);
    s.SetTextColor(61);
    s.SetLineColor(62);
    s.SetEdgeColor(63);
    s.SetFillColor(64);
    s.SetLowValue("1");
    s.SetLabel("One");
    return s;
}

// Sets low and high values but no label; the font dialog's cases do not touch the values.
inline CSymbolStyle SomeSymbol()
{
    CSymbolStyle s;
    s.SetFontName("DejaVu Sans");
    s.SetFontWeight(700);
    s.SetItalic(1);
    s.SetColorIndex(55);
    s.SetBackgroundMode(1);
    s.SetBackgroundColorIndex(56);
    s.SetSize(0.02f);
    s.SetLowValue("x");
    s.SetHighValue("y");
    return s;
}

} // namespace stylesamples
