#include "platform/draw/realised_font.h"

#include "platform/fonts/font_locator.h"

#include <QCoreApplication>
#include <QFile>
#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int kDefaultEmPixels = 16;
constexpr size_t kRealisedFontsKept = 32;

std::span<const std::uint8_t> Bytes(const QByteArray& a)
{
    return {reinterpret_cast<const std::uint8_t*>(a.constData()), static_cast<size_t>(a.size())};
}

} // namespace

class CFontFace {
public:
    explicit CFontFace(const FontFileRef& ref)
    {
        QFile file(QString::fromStdString(ref.path));
        if (!file.open(QIODevice::ReadOnly))
            return;
        QByteArray data = file.readAll();
        if (ref.faceIndex > 0 &&
            !MoveCollectionFaceFirst({reinterpret_cast<std::uint8_t*>(data.data()), size_t(data.size())},
                ref.faceIndex))
            return;
        raw_.loadFromData(data, kDefaultEmPixels, QFont::PreferNoHinting);
        if (!raw_.isValid())
            return;
        const QByteArray hhea = raw_.fontTable("hhea");
        const auto units = ReadSfntMetrics(Bytes(raw_.fontTable("head")), Bytes(hhea), Bytes(raw_.fontTable("OS/2")));
        advances_ = ReadAdvanceWidths(Bytes(hhea), Bytes(raw_.fontTable("hmtx")));
        if (!units || advances_.empty())
            return;
        units_ = *units;
        // At one pixel per font unit the outlines come out in font units.
        raw_.setPixelSize(units_.unitsPerEm);
        valid_ = true;
    }

    bool IsValid() const { return valid_; }
    const SfntMetrics& Units() const { return units_; }

    QList<quint32> Glyphs(const QString& text) const { return raw_.glyphIndexesForString(text); }

    int Advance(quint32 glyph) const { return advances_[std::min<size_t>(glyph, advances_.size() - 1)]; }

    const QPainterPath& Outline(quint32 glyph)
    {
        auto it = outlines_.find(glyph);
        if (it == outlines_.end())
            it = outlines_.emplace(glyph, raw_.pathForGlyph(glyph)).first;
        return it->second;
    }

private:
    bool valid_ = false;
    QRawFont raw_;
    SfntMetrics units_;
    std::vector<std::uint16_t> advances_;
    std::unordered_map<quint32, QPainterPath> outlines_;
};

namespace {

// Font files and recently realised fonts, kept for the whole run: reading a file costs far
// more than drawing a label.
class FontCache {
public:
    static FontCache& Instance()
    {
        static FontCache cache;
        return cache;
    }

    std::shared_ptr<CFontFace> Face(const FontFileRef& ref)
    {
        auto& face = faces_[std::make_pair(ref.path, ref.faceIndex)];
        if (!face)
            face = std::make_shared<CFontFace>(ref);
        return face;
    }

    std::shared_ptr<const CRealisedFont> Realised(const LogicalFont& font)
    {
        const auto found = std::find_if(
            recent_.begin(), recent_.end(), [&](const auto& realised) { return realised->Description() == font; });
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
    {
        // Qt's font engines must go before the application object does.
        if (QCoreApplication::instance())
            qAddPostRoutine([] { Instance().Clear(); });
    }

    void Clear()
    {
        recent_.clear();
        faces_.clear();
    }

    std::map<std::pair<std::string, int>, std::shared_ptr<CFontFace>> faces_;
    std::vector<std::shared_ptr<const CRealisedFont>> recent_;
};

double EmPixelsFor(const LogicalFont& font, const SfntMetrics& units)
{
    if (font.height < 0)
        return -static_cast<double>(font.height);
    if (font.height > 0) {
        const double em = std::lround(double(font.height) * units.unitsPerEm / (units.ascent + units.descent));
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
    const auto ref = FindFontFile(font.faceName, font.weight, font.italic);
    if (!ref)
        return;
    face_ = FontCache::Instance().Face(*ref);
    if (!face_->IsValid())
        return;
    units_ = face_->Units();
    em_ = EmPixelsFor(font, units_);
    const double scale = Scale();
    if (font.width != 0)
        xScale_ = std::abs(font.width) / (units_.averageCharWidth * scale);
    metrics_.ascent = Rounded(units_.ascent * scale);
    metrics_.descent = Rounded(units_.descent * scale);
    metrics_.height = metrics_.ascent + metrics_.descent;
    metrics_.internalLeading = metrics_.height - Rounded(em_);
    metrics_.externalLeading = Rounded(units_.externalLeading * scale);
    metrics_.averageCharWidth = Rounded(units_.averageCharWidth * scale * xScale_);
    metrics_.maxCharWidth = Rounded(units_.maxCharWidth * scale * xScale_);
    metrics_.weight = units_.weightClass;
    metrics_.italic = units_.italic;
    valid_ = true;
}

double CRealisedFont::AdvanceOf(quint32 glyph) const
{
    return face_->Advance(glyph) * Scale() * xScale_;
}

AbcWidthsF CRealisedFont::CharAbcWidthsFloat(char32_t code) const
{
    if (!valid_)
        return {};
    const QList<quint32> glyphs = face_->Glyphs(QString::fromUcs4(&code, 1));
    if (glyphs.isEmpty())
        return {};
    const double advance = AdvanceOf(glyphs[0]);
    const QRectF units = face_->Outline(glyphs[0]).boundingRect();
    if (units.isEmpty())
        return {0, 0, advance};
    const double sx = Scale() * xScale_;
    return {units.left() * sx, units.width() * sx, advance - units.right() * sx};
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
    if (!valid_ || utf8.empty())
        return layout;
    layout.glyphs = face_->Glyphs(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    layout.positions.reserve(layout.glyphs.size());
    double x = 0;
    for (quint32 glyph : layout.glyphs) {
        layout.positions.append(QPointF(x, 0));
        x += AdvanceOf(glyph);
    }
    layout.advance = x;
    return layout;
}

QPainterPath CRealisedFont::Outline(const TextLayout& layout) const
{
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    if (!valid_)
        return outline;
    const double scale = Scale();
    for (qsizetype i = 0; i < layout.glyphs.size() && i < layout.positions.size(); ++i) {
        const QPainterPath& glyph = face_->Outline(layout.glyphs[i]);
        if (glyph.isEmpty())
            continue;
        const QPointF at = layout.positions[i];
        outline.addPath(QTransform(scale * xScale_, 0, 0, scale, at.x(), at.y()).map(glyph));
    }
    return outline;
}
