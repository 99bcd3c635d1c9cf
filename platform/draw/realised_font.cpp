#include "platform/draw/realised_font.h"

#include "platform/draw/dropout_pixels.h"
#include "platform/draw/font_collection.h"
#include "platform/fonts/font_locator.h"
#include "platform/text/utf8.h"

#include <QCoreApplication>
#include <QFile>
#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int kDefaultEmPixels = 16;
constexpr size_t kRealisedFontsKept = 32;

} // namespace

// The measures come from the FreeType face the rest of the program measures with; the
// outlines from Qt at one pixel per font unit, which is the same glyph in font units.
class CFontFile {
public:
    CFontFile(FontLibrary& library, const FontFileRef& ref)
        : face_(FontFace::Open(library, ref))
    {
        if (!face_)
            return;
        const int unitsPerEm = face_->Metrics().unitsPerEm;
        if (ref.faceIndex == 0) {
            raw_ = QRawFont(QString::fromStdString(ref.path), unitsPerEm, QFont::PreferNoHinting);
        } else {
            QFile file(QString::fromStdString(ref.path));
            QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            if (MoveCollectionFaceFirst(
                    {reinterpret_cast<std::uint8_t*>(data.data()), size_t(data.size())}, ref.faceIndex))
                raw_.loadFromData(data, unitsPerEm, QFont::PreferNoHinting);
        }
    }

    bool IsValid() const { return face_ && raw_.isValid(); }
    const FontMetrics& Metrics() const { return face_->Metrics(); }
    quint32 GlyphOf(char32_t code) const { return face_->GlyphIndex(code); }

    const AbcWidths& Widths(char32_t code)
    {
        auto it = widths_.find(code);
        if (it == widths_.end())
            it = widths_.emplace(code, face_->CharWidths(code).value_or(AbcWidths {})).first;
        return it->second;
    }

    const QPainterPath& Outline(quint32 glyph) { return Glyph(glyph).path; }
    // Null for an empty outline.
    const QRectF& Box(quint32 glyph) { return Glyph(glyph).box; }

private:
    struct GlyphOutline {
        QPainterPath path;
        QRectF box;
    };

    const GlyphOutline& Glyph(quint32 glyph)
    {
        auto it = outlines_.find(glyph);
        if (it == outlines_.end()) {
            QPainterPath path = raw_.pathForGlyph(glyph);
            const QRectF box = path.isEmpty() ? QRectF() : path.controlPointRect();
            it = outlines_.emplace(glyph, GlyphOutline {std::move(path), box}).first;
        }
        return it->second;
    }

    std::unique_ptr<FontFace> face_;
    QRawFont raw_;
    std::unordered_map<char32_t, AbcWidths> widths_;
    std::unordered_map<quint32, GlyphOutline> outlines_;
};

namespace {

// Font files and recently realised fonts, kept for the whole run: opening a file costs far
// more than drawing a label.
class FontCache {
public:
    static FontCache& Instance()
    {
        // Never destroyed: at exit Qt's font engine statics can be gone before a cache of ours
        // would release its raw fonts into them (a process that ends without destroying its
        // application object crashes there).
        static FontCache* const cache = new FontCache;
        return *cache;
    }

    std::shared_ptr<CFontFile> File(const FontFileRef& ref)
    {
        auto& file = files_[std::make_pair(ref.path, ref.faceIndex)];
        if (!file && library_)
            file = std::make_shared<CFontFile>(*library_, ref);
        return file;
    }

    std::shared_ptr<const CRealisedFont> Realised(const LogicalFont& font)
    {
        const auto found = std::find_if(recent_.begin(), recent_.end(),
            [&](const auto& realised) { return realised->Description() == font; });
        if (found != recent_.end()) {
            std::rotate(recent_.begin(), found, found + 1);
            return recent_.front();
        }
        recent_.insert(recent_.begin(), std::make_shared<const CRealisedFont>(font));
        if (recent_.size() > kRealisedFontsKept)
            recent_.pop_back();
        return recent_.front();
    }

private:
    FontCache()
        : library_(FontLibrary::Create())
    {
        // Qt's font engines must go before the application object does.
        if (QCoreApplication::instance())
            qAddPostRoutine([] { Instance().Clear(); });
    }

    void Clear()
    {
        recent_.clear();
        files_.clear();
    }

    std::unique_ptr<FontLibrary> library_;
    std::map<std::pair<std::string, int>, std::shared_ptr<CFontFile>> files_;
    std::vector<std::shared_ptr<const CRealisedFont>> recent_;
};

double EmPixelsFor(const LogicalFont& font, const FontMetrics& units)
{
    if (font.height < 0)
        return -static_cast<double>(font.height);
    if (font.height > 0) {
        const double em
            = std::lround(double(font.height) * units.unitsPerEm / (units.ascent + units.descent));
        return std::max(1.0, em);
    }
    return kDefaultEmPixels;
}

int Rounded(double v)
{
    return static_cast<int>(std::lround(v));
}

} // namespace

std::shared_ptr<const CRealisedFont> CRealisedFont::Realise(const LogicalFont& font)
{
    return FontCache::Instance().Realised(font);
}

CRealisedFont::CRealisedFont(const LogicalFont& font)
    : description_(font)
{
    const int weight = font.weight > 0 ? font.weight : 400;
    const auto ref = FindFontFile(font.faceName, weight, font.italic);
    if (!ref)
        return;
    file_ = FontCache::Instance().File(*ref);
    if (!file_ || !file_->IsValid())
        return;
    units_ = file_->Metrics();
    em_ = EmPixelsFor(font, units_);
    scale_ = em_ / units_.unitsPerEm;
    const double scale = Scale();
    if (font.width != 0)
        xScale_ = std::abs(font.width) / (units_.avgCharWidth * scale);
    glyphScaleX_ = scale * xScale_;
    metrics_.ascent = Rounded(units_.ascent * scale);
    metrics_.descent = Rounded(units_.descent * scale);
    metrics_.height = metrics_.ascent + metrics_.descent;
    metrics_.internalLeading = metrics_.height - Rounded(em_);
    metrics_.externalLeading = Rounded(units_.externalLeading * scale);
    metrics_.averageCharWidth = Rounded(units_.avgCharWidth * scale * xScale_);
    metrics_.maxCharWidth = Rounded(units_.maxCharWidth * scale * xScale_);
    metrics_.weight = weight;
    metrics_.italic = font.italic;
    valid_ = true;
}

double CRealisedFont::AdvanceOf(char32_t code) const
{
    const AbcWidths& w = file_->Widths(code);
    return w.a + w.b + w.c;
}

AbcWidthsF CRealisedFont::CharAbcWidthsFloat(char32_t code) const
{
    if (!valid_)
        return {};
    const AbcWidths& w = file_->Widths(code);
    const double sx = glyphScaleX_;
    return {w.a * sx, w.b * sx, w.c * sx};
}

AbcWidths CRealisedFont::CharAbcWidths(char32_t code) const
{
    const AbcWidthsF f = CharAbcWidthsFloat(code);
    const int advance = Rounded(f.a + f.b + f.c);
    if (f.b <= 0)
        return {0, 0, advance};
    const int a = static_cast<int>(std::floor(f.a));
    const int b = static_cast<int>(std::ceil(f.a + f.b)) - a;
    return {a, b, advance - a - b};
}

TextLayout CRealisedFont::Layout(std::string_view utf8) const
{
    TextLayout layout;
    if (!valid_)
        return layout;
    const double sx = glyphScaleX_;
    double x = 0;
    for (size_t at = 0; at < utf8.size();) {
        const char32_t code = NextCharacter(utf8, at);
        layout.glyphs.append(file_->GlyphOf(code));
        layout.positions.append(QPointF(x, 0));
        x += AdvanceOf(code) * sx;
    }
    layout.advance = x;
    return layout;
}

QPainterPath CRealisedFont::Outline(const TextLayout& layout, const QTransform& place) const
{
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    if (!valid_)
        return outline;
    for (qsizetype i = 0; i < layout.glyphs.size() && i < layout.positions.size(); ++i) {
        const QPainterPath& glyph = file_->Outline(layout.glyphs[i]);
        if (!glyph.isEmpty())
            outline.addPath(GlyphPlacement(layout.positions[i], place).map(glyph));
    }
    return outline;
}

QTransform CRealisedFont::GlyphPlacement(QPointF at, const QTransform& place) const
{
    return QTransform(glyphScaleX_, 0, 0, Scale(), at.x(), at.y()) * place;
}

QPainterPath CRealisedFont::PlacedOutline(quint32 glyph, const QTransform& placement) const
{
    QPainterPath outline = valid_ ? placement.map(file_->Outline(glyph)) : QPainterPath();
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

QRectF CRealisedFont::GlyphBox(quint32 glyph) const
{
    return valid_ ? file_->Box(glyph) : QRectF();
}

QRectF CRealisedFont::GlyphBoxAt(quint32 glyph, QPointF at) const
{
    const QRectF box = GlyphBox(glyph);
    if (box.isNull())
        return box;
    return QTransform(glyphScaleX_, 0, 0, Scale(), at.x(), at.y()).mapRect(box);
}

const std::vector<QPoint>& CRealisedFont::UprightDropouts(quint32 glyph) const
{
    auto it = dropouts_.find(glyph);
    if (it != dropouts_.end())
        return it->second;
    std::vector<QPoint> pixels;
    if (valid_) {
        const double scale = Scale();
        const QPainterPath outline = QTransform::fromScale(scale * xScale_, scale).map(file_->Outline(glyph));
        pixels = DropoutPixels(outline, outline.boundingRect().toAlignedRect());
    }
    return dropouts_.emplace(glyph, std::move(pixels)).first->second;
}

namespace {

// Glyphs larger than this are filled each time rather than kept.
constexpr int kMaxKeptGlyphPixels = 256;

// The painter flattens a placed outline and rounds its points in device coordinates. Two
// placements whose translations differ by whole pixels only, and whose outlines lie within the
// same binary order of magnitude on an axis, round every sum and difference of that arithmetic
// on the same grid there, so they give the same pixels, moved by those whole pixels. On each
// axis: that order, or for an outline across a power of two (or near 0) its own whole-pixel
// position, which only the same placement repeats.
std::int64_t GridOf(double lo, double hi, double whole)
{
    constexpr std::int64_t kOwnPosition = 64;
    if (lo >= 1 && hi < double(1 << 30) && std::ilogb(lo) == std::ilogb(hi))
        return std::ilogb(lo);
    return kOwnPosition + (std::int64_t(whole) + (std::int64_t(1) << 40));
}

} // namespace

size_t CRealisedFont::PlacementHash::operator()(const Placement& p) const
{
    size_t h = std::hash<double>()(p.fractionX);
    h = h * 31 + std::hash<double>()(p.fractionY);
    h = h * 31 + p.glyph;
    h = h * 31 + size_t(p.gridX) * 977 + size_t(p.gridY) * 2 + (p.withDropouts ? 1 : 0);
    return h;
}

const PixelRuns* CRealisedFont::PlacedGlyphPixels(
    quint32 glyph, const QTransform& placement, bool withDropouts, CGlyphScratch& scratch) const
{
    const QRectF box = GlyphBox(glyph);
    if (box.isNull())
        return nullptr;
    const QRectF reach = placement.mapRect(box).adjusted(-1, -1, 1, 1);
    if (!(reach.width() <= kMaxKeptGlyphPixels && reach.height() <= kMaxKeptGlyphPixels))
        return nullptr;
    const double wholeX = std::floor(placement.dx()), wholeY = std::floor(placement.dy());
    const Placement key {glyph, withDropouts, GridOf(reach.left(), reach.right(), wholeX),
        GridOf(reach.top(), reach.bottom(), wholeY), placement.dx() - wholeX, placement.dy() - wholeY};
    if (const auto found = placed_.find(key); found != placed_.end())
        return &found->second;
    // A placement seen once is drawn as it comes; it is worth keeping when it comes again.
    if (seenOnce_.insert(key).second) {
        if (seenOnce_.size() > kMaxKeptRuns / 8)
            seenOnce_.clear();
        return nullptr;
    }
    seenOnce_.erase(key);

    const QPainterPath outline = PlacedOutline(glyph, placement);
    const QRect area = reach.toAlignedRect().adjusted(-1, -1, 1, 1);
    const QPoint origin {int(wholeX), int(wholeY)};
    PixelRuns runs;
    if (!scratch.AppendFilled(outline, area, origin, runs))
        return nullptr;
    if (withDropouts && !AppendPixels(DropoutPixels(outline, area), origin, runs))
        return nullptr;
    if (keptRuns_ + runs.size() > kMaxKeptRuns) {
        placed_.clear();
        keptRuns_ = 0;
    }
    keptRuns_ += runs.size();
    return &placed_.emplace(key, std::move(runs)).first->second;
}
