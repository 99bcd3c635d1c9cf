/*
 * Opens TrueType faces through FreeType and reads their metrics, glyph widths and contours in
 * unscaled design units. Both ways of opening end in Prepare, which takes ownership of the
 * FT_Face, rejects fonts it cannot serve and fills in the metrics once. The per-character calls go
 * from code point to glyph index to the face's glyph slot, which the next load overwrites. A
 * FontLibrary must outlive its faces, because closing the library discards them too.
 */
#include "platform/fonts/font_face.h"

#include "platform/fonts/native_outline.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>

namespace {

bool HasGlyfTable(FT_Face face)
{
    // With a null buffer and a length of 0 FreeType only reports the table's size. CFF fonts are
    // scalable too but have no glyf table.
    FT_ULong length = 0;
    return FT_IS_SFNT(face) && FT_IS_SCALABLE(face)
        && FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &length) == 0 && length > 0;
}

// The Windows reading: winAscent/winDescent make the cell; the line gap beyond it is external.
FontMetrics ReadMetrics(FT_Face face)
{
    FontMetrics m;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    // FreeType marks an absent OS/2 table with version 0xFFFF; its fields must not be used.
    if (os2 && os2->version == 0xFFFF)
        os2 = nullptr;
    m.unitsPerEm = face->units_per_EM;
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        m.ascent = os2->usWinAscent;
        m.descent = os2->usWinDescent;
    } else if (hhea) {
        m.ascent = hhea->Ascender;
        m.descent = -hhea->Descender;
    }
    m.internalLeading = m.ascent + m.descent - m.unitsPerEm;
    if (hhea) {
        const int hheaHeight = hhea->Ascender - hhea->Descender;
        // Only the part of the gap that the cell does not already cover: with a cell of 2300, an
        // hhea height of 2200 and a gap of 150, 150 - 100 leaves 50; a gap of 80 gives 0.
        m.externalLeading = std::max(0, hhea->Line_Gap - ((m.ascent + m.descent) - hheaHeight));
        m.maxCharWidth = hhea->advance_Width_Max;
    }
    m.avgCharWidth = os2 ? os2->xAvgCharWidth : 0;
    m.familyName = face->family_name ? face->family_name : "";
    m.styleName = face->style_name ? face->style_name : "";
    return m;
}

FixedPoint ToFixed(const FT_Vector& v)
{
    // Design units fit 16 bits; a composite glyph may stray beyond, clamp it.
    auto fixed
        = [](FT_Pos u) { return static_cast<int32_t>(std::clamp<FT_Pos>(u, INT16_MIN, INT16_MAX) * 65536); };
    return {fixed(v.x), fixed(v.y)};
}

FixedPoint Midpoint(FixedPoint a, FixedPoint b)
{
    return {static_cast<int32_t>((int64_t {a.x} + b.x) / 2), static_cast<int32_t>((int64_t {a.y} + b.y) / 2)};
}

bool IsOnCurve(char tag)
{
    return FT_CURVE_TAG(tag) == FT_CURVE_TAG_ON;
}

// One contour as a polygon record: runs of on-curve points become line records, runs of control
// points with the on-curve point that ends them spline records. Starts at the first on-curve
// point, or midway between the last and first when there is none.
bool WriteContour(const FT_Outline& outline, int first, int last, NativeOutlineWriter& writer)
{
    const int n = last - first + 1;
    std::vector<FixedPoint> points;
    std::vector<bool> on;
    for (int i = first; i <= last; ++i) {
        if (FT_CURVE_TAG(outline.tags[i]) == FT_CURVE_TAG_CUBIC)
            return false;
        points.push_back(ToFixed(outline.points[i]));
        on.push_back(IsOnCurve(outline.tags[i]));
    }
    const auto firstOn = std::find(on.begin(), on.end(), true);
    const int k = firstOn == on.end() ? 0 : static_cast<int>(firstOn - on.begin());
    const bool startsOn = firstOn != on.end();
    const FixedPoint start = startsOn ? points[k] : Midpoint(points[n - 1], points[0]);

    writer.BeginContour(start);
    std::vector<FixedPoint> spline;
    // An on-curve start point is already written, so the walk begins one past it; without one,
    // points[0] is still to come and the walk begins at 0. For on A, off B, on C, off D this
    // writes the splines B C and D A, the last one ending at the closing step.
    for (int step = startsOn ? 1 : 0; step <= n; ++step) {
        const bool closing = step == n; // back to the start point
        const int i = (k + step) % n;
        const FixedPoint p = closing ? start : points[i];
        if (!closing && !on[i]) {
            spline.push_back(p);
            continue;
        }
        // When the contour ends in a straight edge, the closing step adds no point: the edge back
        // to the start stays implied.
        if (!spline.empty()) {
            spline.push_back(p);
            writer.AddSpline(spline);
            spline.clear();
        } else if (!closing) {
            writer.AddLinePoint(p);
        }
    }
    writer.EndContour();
    return true;
}

} // namespace

std::unique_ptr<FontLibrary> FontLibrary::Create()
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return nullptr;
    return std::unique_ptr<FontLibrary>(new FontLibrary(library));
}

FontLibrary::~FontLibrary()
{
    FT_Done_FreeType(library_);
}

std::unique_ptr<FontFace> FontFace::Open(FontLibrary& library, const FontFileRef& file)
{
    FT_Face face = nullptr;
    if (FT_New_Face(library.library_, file.path.c_str(), file.faceIndex, &face) != 0)
        return nullptr;
    return Prepare(face, {});
}

std::unique_ptr<FontFace> FontFace::OpenBytes(FontLibrary& library, std::vector<uint8_t> bytes, int faceIndex)
{
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(
            library.library_, bytes.data(), static_cast<FT_Long>(bytes.size()), faceIndex, &face)
        != 0)
        return nullptr;
    return Prepare(face, std::move(bytes)); // the vector's buffer moves, not its bytes
}

std::unique_ptr<FontFace> FontFace::Prepare(FT_Face face, std::vector<uint8_t> bytes)
{
    // Owning the face from the first line lets the early returns below close it through the
    // destructor.
    std::unique_ptr<FontFace> opened(new FontFace(face));
    opened->bytes_ = std::move(bytes);
    if (!HasGlyfTable(face))
        return nullptr;
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) != 0)
            return nullptr;
        opened->symbolCmap_ = true;
    }
    opened->metrics_ = ReadMetrics(face);
    if (opened->metrics_.unitsPerEm <= 0)
        return nullptr;
    // Without a usable OS/2 average the advance of x stands in, as a + b + c.
    if (opened->metrics_.avgCharWidth <= 0) {
        if (std::optional<AbcWidths> x = opened->CharWidths(U'x'))
            opened->metrics_.avgCharWidth = x->a + x->b + x->c;
    }
    return opened;
}

FontFace::~FontFace()
{
    // Runs before bytes_ is destroyed, which a face opened from memory still reads from.
    FT_Done_Face(face_);
}

unsigned FontFace::GlyphIndex(char32_t code) const
{
    unsigned glyph = FT_Get_Char_Index(face_, code);
    // Symbol fonts put their characters at U+F020..U+F0FF.
    if (glyph == 0 && symbolCmap_ && code < 0x100)
        glyph = FT_Get_Char_Index(face_, code | 0xF000);
    return glyph;
}

// Loads glyph 0 when the font lacks the character, so that is not a failure. Though const, it
// changes the face's glyph slot, so calls on one face must not overlap.
bool FontFace::LoadUnscaled(char32_t code) const
{
    return FT_Load_Glyph(face_, GlyphIndex(code), FT_LOAD_NO_SCALE | FT_LOAD_IGNORE_TRANSFORM) == 0
        && face_->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
}

std::optional<AbcWidths> FontFace::CharWidths(char32_t code) const
{
    if (!LoadUnscaled(code))
        return std::nullopt;
    const FT_Glyph_Metrics& m = face_->glyph->metrics;
    AbcWidths w;
    w.a = static_cast<int>(m.horiBearingX);
    w.b = static_cast<int>(m.width);
    // Negative when the ink reaches past the advance: bearing 50, width 600 and advance 620 give c
    // = -30.
    w.c = static_cast<int>(m.horiAdvance - m.horiBearingX - m.width);
    return w;
}

std::optional<std::vector<uint8_t>> FontFace::NativeOutline(char32_t code) const
{
    if (!LoadUnscaled(code))
        return std::nullopt;
    const FT_Outline& outline = face_->glyph->outline;
    NativeOutlineWriter writer;
    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        const int last = outline.contours[c];
        // contours[c] is the index of the contour's last point. The check keeps each contour
        // non-empty and inside the point array, which WriteContour's modulo and indexing rely on.
        if (last < first || last >= outline.n_points)
            return std::nullopt;
        if (!WriteContour(outline, first, last, writer))
            return std::nullopt;
        first = last + 1;
    }
    return writer.TakeBytes();
}
