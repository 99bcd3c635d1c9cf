// What a device context draws with: colours, pens, brushes and logical fonts described by
// value, and the codes of its modes (raster operations, background modes, text alignment).
// The numbers are the classic ones, so stored pictures and metafile records can use them.
#pragma once

#include <QColor>
#include <cstdint>
#include <string>

// A colour as red + 256 x green + 65536 x blue.
using ColorRef = std::uint32_t;

constexpr ColorRef MakeColorRef(int red, int green, int blue)
{
    return static_cast<ColorRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int RedOf(ColorRef c)
{
    return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(ColorRef c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(ColorRef c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}
inline QColor ToQColor(ColorRef c)
{
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}
// The pixel of a colour in an RGB32 image: 0xffRRGGBB.
constexpr std::uint32_t ToRgb32Pixel(ColorRef c)
{
    return 0xFF000000u | std::uint32_t(RedOf(c)) << 16 | std::uint32_t(GreenOf(c)) << 8
        | std::uint32_t(BlueOf(c));
}
inline ColorRef FromQRgb(QRgb rgb)
{
    return MakeColorRef(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

enum class PenStyle {
    Solid,
    Dash, // 18 on, 6 off
    Dot, // 3 on, 3 off
    DashDot, // 9, 6, 3, 6
    DashDotDot, // 9, 3, 3, 3, 3, 3
    Null,
    InsideFrame, // solid; on rectangles and ellipses the whole width lies inside the box
};

// Widths 0 and 1 give a cosmetic pen of one pixel; the dashed styles have fixed pixel
// lengths and exist only for such pens (a wider dashed pen draws solid). Wide pens have
// round caps and joins.
struct PenDescription {
    PenStyle style = PenStyle::Solid;
    int width = 0;
    ColorRef color = 0;

    friend bool operator==(const PenDescription&, const PenDescription&) = default;
};

enum class BrushStyle { Null, Solid, Hatched };

// 8 x 8 hatches anchored at the brush origin (the device origin unless set otherwise).
enum class HatchStyle {
    Horizontal,
    Vertical,
    FallingDiagonal, // upper left to lower right
    RisingDiagonal, // lower left to upper right
    Cross,
    DiagonalCross,
};

// Hatch lines are in the brush colour; between them the background colour shows in opaque
// background mode, the picture underneath in transparent mode.
struct BrushDescription {
    BrushStyle style = BrushStyle::Solid;
    ColorRef color = 0xFFFFFF;
    HatchStyle hatch = HatchStyle::Horizontal;

    friend bool operator==(const BrushDescription&, const BrushDescription&) = default;
};

// A font by description. height < 0: the character (em) height in pixels; height > 0: the
// cell height (ascent + descent); 0: a default size. width 0 keeps the face's own aspect,
// otherwise it is the average character width. escapement: baseline angle in tenths of a
// degree, counter-clockwise. weight 100..900 (400 normal, 700 bold).
struct LogicalFont {
    int height = 0;
    int width = 0;
    int escapement = 0;
    int weight = 400;
    bool italic = false;
    std::string faceName;

    friend bool operator==(const LogicalFont&, const LogicalFont&) = default;
};

// The 16 binary raster operations (pen P, destination D).
namespace Rop2 {
constexpr int Black = 1; // 0
constexpr int NotMergePen = 2; // ~(P | D)
constexpr int MaskNotPen = 3; // ~P & D
constexpr int NotCopyPen = 4; // ~P
constexpr int MaskPenNot = 5; // P & ~D
constexpr int Not = 6; // ~D
constexpr int XorPen = 7; // P ^ D
constexpr int NotMaskPen = 8; // ~(P & D)
constexpr int MaskPen = 9; // P & D
constexpr int NotXorPen = 10; // ~(P ^ D)
constexpr int Nop = 11; // D
constexpr int MergeNotPen = 12; // ~P | D
constexpr int CopyPen = 13; // P
constexpr int MergePenNot = 14; // P | ~D
constexpr int MergePen = 15; // P | D
constexpr int White = 16; // 1
} // namespace Rop2

enum class BackgroundMode { Transparent = 1, Opaque = 2 };

// Text alignment: one horizontal and one vertical flag, or-ed.
namespace TextAlign {
constexpr unsigned Left = 0;
constexpr unsigned Right = 2;
constexpr unsigned Center = 6;
constexpr unsigned Top = 0;
constexpr unsigned Bottom = 8;
constexpr unsigned Baseline = 24;
constexpr unsigned HorizontalMask = 6;
constexpr unsigned VerticalMask = 24;
} // namespace TextAlign
