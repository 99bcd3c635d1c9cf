// A logical font made concrete: the font file that the face name resolves to, loaded at the
// pixel size the description asks for, with the Windows-style metrics and character widths
// measured from the same file it is drawn with, so measured and drawn text agree.
#pragma once

#include "platform/draw/draw_objects.h"
#include "platform/draw/pixel_runs.h"
#include "platform/fonts/font_face.h"

#include <QList>
#include <QPainterPath>
#include <QTransform>

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Pixels, as the classic text metrics: height = ascent + descent, internal leading =
// height - em height.
struct TextMetrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int averageCharWidth = 0;
    int maxCharWidth = 0;
    int weight = 0;
    bool italic = false;

    friend bool operator==(const TextMetrics&, const TextMetrics&) = default;
};

// Exact character widths in pixels; CharAbcWidths gives them whole, as the AbcWidths of
// font_face.h (there in font units).
struct AbcWidthsF {
    double a = 0;
    double b = 0;
    double c = 0;
};

// A string's glyphs and their pen positions on the baseline, from x = 0.
struct TextLayout {
    QList<quint32> glyphs;
    QList<QPointF> positions;
    double advance = 0;
};

// One font file, read once: its face and glyph outlines in font units.
class CFontFile;

class CRealisedFont {
public:
    // The font for a description, shared with earlier requests for the same one. Never
    // null; IsValid() is false when no font file could be found or read.
    static std::shared_ptr<const CRealisedFont> Realise(const LogicalFont& font);

    explicit CRealisedFont(const LogicalFont& font);

    bool IsValid() const { return valid_; }
    const LogicalFont& Description() const { return description_; }
    double EmPixels() const { return em_; }
    // Horizontal stretch asked for by a non-zero width.
    double XScale() const { return xScale_; }
    const TextMetrics& Metrics() const { return metrics_; }
    const FontMetrics& UnitMetrics() const { return units_; }

    AbcWidthsF CharAbcWidthsFloat(char32_t code) const;
    // a and c rounded down and up around the ink, so b covers every pixel the ink touches.
    AbcWidths CharAbcWidths(char32_t code) const;

    // Pen positions from the font's own advance widths, exact (not rounded to the grid of
    // any rasteriser), so that they agree with measures taken in font units.
    TextLayout Layout(std::string_view utf8) const;
    // The glyph outlines of a layout, placed by a transform from the layout's space (baseline at
    // y = 0, y downwards, x stretched by XScale) to the device; filled with the non-zero winding
    // rule.
    QPainterPath Outline(const TextLayout& layout, const QTransform& place) const;
    // How Outline places one glyph whose pen position in the layout is at: font units to the
    // device.
    QTransform GlyphPlacement(QPointF at, const QTransform& place) const;
    // The glyph's outline so placed, filled with the non-zero winding rule as in Outline.
    QPainterPath PlacedOutline(quint32 glyph, const QTransform& placement) const;
    // The box of the control points of a glyph's outline, in font units (y downwards); null
    // for a glyph without an outline.
    QRectF GlyphBox(quint32 glyph) const;
    // The same box in the layout's space for a glyph at pen position at.
    QRectF GlyphBoxAt(quint32 glyph, QPointF at) const;

    // The pixels that filling PlacedOutline covers, relative to the whole pixels of the
    // placement's translation (rounded down), and its dropout pixels too when asked: worked out
    // in the scratch picture when a placement that repeats the painter's arithmetic exactly (see
    // the .cpp) comes a second time, and kept within kMaxKeptRuns runs. Null when a placement's
    // pixels are not kept (yet).
    const PixelRuns* PlacedGlyphPixels(
        quint32 glyph, const QTransform& placement, bool withDropouts, CGlyphScratch& scratch) const;
    static constexpr size_t kMaxKeptRuns = 1 << 16;
    size_t KeptRunCount() const { return keptRuns_; }
    // The pixels a centre-sampled fill leaves out of the glyph's thin strokes when the glyph is
    // drawn upright with its origin on a pixel corner, relative to that corner.
    const std::vector<QPoint>& UprightDropouts(quint32 glyph) const;

private:
    double Scale() const { return scale_; }
    // Font units.
    double AdvanceOf(char32_t code) const;

    LogicalFont description_;
    bool valid_ = false;
    std::shared_ptr<CFontFile> file_;
    FontMetrics units_;
    double em_ = 0;
    double xScale_ = 1;
    double scale_ = 0; // pixels per font unit
    double glyphScaleX_ = 0; // the same, stretched
    TextMetrics metrics_;
    mutable std::unordered_map<quint32, std::vector<QPoint>> dropouts_;

    // A placement of a glyph: its translation's fraction of a pixel on each axis, and on each
    // the grid its device coordinates are rounded on (see the .cpp).
    struct Placement {
        quint32 glyph = 0;
        bool withDropouts = false;
        std::int64_t gridX = 0;
        std::int64_t gridY = 0;
        double fractionX = 0;
        double fractionY = 0;

        friend bool operator==(const Placement&, const Placement&) = default;
    };
    struct PlacementHash {
        size_t operator()(const Placement& p) const;
    };
    mutable std::unordered_map<Placement, PixelRuns, PlacementHash> placed_;
    mutable std::unordered_set<Placement, PlacementHash> seenOnce_;
    mutable size_t keptRuns_ = 0;
};
