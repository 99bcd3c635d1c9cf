/*
 * Turns drawing calls into binary CGM elements. Parameters are put into buffer_ one after another,
 * and WriteElement then sends them with a class and id to the virtual WriteBytes. The calls must
 * run BeginMetafile, AddFont, BeginPicture, picture settings, BeginPictureBody, drawing,
 * EndPicture, EndMetafile, since the early ones reset state that the later ones fill. The Realise
 * methods compare attributes with the values last written and send the differences. Anything that
 * may write an element of its own must run before a primitive's first parameter is buffered, or
 * the two would mix.
 */
#include "graphics/cgm/cgm_writer.h"

#include "graphics/attribute_overrides.h"
#include "graphics/cgm/cgm_elements.h"
#include "graphics/cgm/cgm_private_records.h"
#include "graphics/cgm/symbol_library_format.h"
#include "graphics/clipping.h"
#include "graphics/color_table.h"
#include "graphics/symbol_definition.h"
#include "graphics/symbol_library.h"
#include "platform/text/stored_text.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Defaults of the standard relative to the VDC extent's width.
constexpr float kDefaultWidthFraction = 0.001f; // absolute line and edge widths
constexpr float kDefaultHeightFraction = 0.01f; // character height
// Counted in characters, not bytes; DrawSymbol applies the same limit to library file names.
constexpr size_t kMaxDescriptionLength = 255;

// Types 0 to 4 become the standard's 1 to 5, while 5 and above are negated, so 4 gives 5 and 5
// gives -5. A negative type falls back to 1, solid.
int CgmLineType(int type)
{
    if (type < 0)
        return 1;
    return type <= 4 ? type + 1 : -type; // 5 and above: the program's own types
}

// RealiseFillAttributes relies on hatch being 3 here when it decides whether a hatch index is
// needed.
int CgmInteriorStyle(int style)
{
    switch (style) {
    case kInteriorSolid:
        return 1;
    case kInteriorHatch:
        return 3;
    default:
        return 0; // hollow, and pattern, which the profile has not
    }
}

int CgmHorizontalAlignment(int alignment)
{
    return alignment >= kAlignLeft && alignment <= kAlignRight ? alignment + 1 : 1;
}

int CgmVerticalAlignment(int alignment)
{
    switch (alignment) {
    case kAlignTop:
        return 1;
    case kAlignCap:
        return 2;
    case kAlignHalf:
        return 3;
    case kAlignBaseline:
        return 4;
    case kAlignBottom:
        return 5;
    default:
        return 1;
    }
}

// Counts the bytes that begin a UTF-8 character, skipping continuation bytes (binary 10xxxxxx),
// and cuts where the first surplus character begins, so no sequence is split. With a limit of 2,
// "aéb" is cut at byte 3 and gives "aé". Text within the limit comes back whole.
std::string CutCharacters(std::string_view text, size_t characters)
{
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == characters)
            return std::string(text.substr(0, i));
    }
    return std::string(text);
}

} // namespace

// The colour table is the one option on at the start. The metafile defaults must come before the
// picture defaults, which read the font list.
CCgmWriter::CCgmWriter(int* result)
{
    options_.set(kCgmOptionColorTable);
    SetMetafileDefaults();
    SetPictureDefaults();
    if (result)
        *result = 0;
}

// ---------------------------------------------------------------------------------------------
// Sink

bool CCgmWriter::WriteBytes(const uint8_t*, size_t)
{
    return false;
}

bool CCgmWriter::Tell(uint64_t*)
{
    return false;
}

bool CCgmWriter::Seek(uint64_t)
{
    return false;
}

// Ends the element whose parameters are in the buffer. A failure sticks: later elements are
// dropped, and neither BeginMetafile nor BeginPicture resets the flag. Callers in this class can
// therefore ignore the result.
bool CCgmWriter::WriteElement(int elementClass, int id)
{
    if (sinkFailed_) {
        // The caller has already put its parameters, so they are discarded here; otherwise they
        // would pile up for as long as drawing goes on.
        buffer_.Clear();
        return false;
    }
    const bool ok = buffer_.WriteElement(
        elementClass, id, [this](const uint8_t* data, size_t count) { return WriteBytes(data, count); });
    sinkFailed_ = !ok;
    return ok;
}

void CCgmWriter::WriteEscape(const std::string& record)
{
    buffer_.PutInteger(kCgmPrivateEscapeId);
    buffer_.PutString(record + '\0'); // the length counts the terminating zero
    WriteElement(kCgmEscapeClass, kCgmEscape);
}

// ---------------------------------------------------------------------------------------------
// Metafiles and pictures

void CCgmWriter::SetMetafileDefaults()
{
    fontList_.RemoveAll();
    description_.clear();
    descriptorWritten_ = false;
}

// Resets both the record of values last written and the device's current attributes. It runs
// inside BeginPicture, so the extent, width modes and integer precision must be set after that
// call, or they are lost.
void CCgmWriter::SetPictureDefaults()
{
    lineWidthMode_ = edgeWidthMode_ = 1;
    vdcExtent_ = {0, 0, 32767, 32767};
    vdcIntegerPrecision_ = 16;
    buffer_.SetVdcIntegerPrecision(16);
    auxiliaryColor_ = 1;
    transparency_ = true;
    const float width = vdcExtent_[2] - vdcExtent_[0];
    // Colour 1, width 0, type 1, with widthWritten left false. The width is a placeholder until
    // BeginPictureBody knows the extent and the mode.
    line_ = LastLine {1, 0, 1};
    edge_ = LastLine {1, 0, 1};
    edgeVisibility_ = 0;
    interiorStyle_ = 0;
    fillColor_ = 1;
    hatchIndex_ = 1;
    text_ = LastText {};
    // Font index 1 is what a reader starts with, so the face last written is taken to be the first
    // in the list.
    text_.faceName = fontList_.GetCount() > 0 ? fontList_.GetAt(0).name : std::string();
    text_.height = width * kDefaultHeightFraction;
    libraryName_.clear();
    useOwn_ = 0;
    // Means that no style has been sent yet in this picture.
    overrideInteriorStyle_ = -1;

    // The current attributes start afresh too, so a picture does not inherit those of the one
    // before. The text takes text_.height, which must be set by now: 327.67 for the default
    // extent.
    CurrentLine().CopyFrom(CLineAttributes(0, 1, 0, kWidthLength));
    CurrentEdge().CopyFrom(CEdgeAttributes(0, 1, 0, kWidthLength, 0));
    CurrentFill().CopyFrom(CFillAttributes(kInteriorHollow, 1, 1, 0, 0, 0));
    CurrentText().CopyFrom(
        CTextAttributes(fontList_.GetCount() > 0 ? fontList_.GetAt(0).name : g_defaultFaceName, 400, 0,
            text_.height, 1.0f, 0.0f, 1, 0, 0, kAlignLeft, kAlignTop));
}

void CCgmWriter::BeginMetafile(std::string_view name, std::string_view description)
{
    buffer_.PutString(Utf8ToStored(name));
    WriteElement(kCgmDelimiterClass, kCgmBeginMetafile);
    metafileOpen_ = true;
    SetMetafileDefaults();
    // Only kept here; it goes out with the descriptor at the first BeginPicture. The cut is made
    // on the UTF-8 text, before conversion to the stored form.
    description_ = CutCharacters(description, kMaxDescriptionLength);
}

// Call between BeginMetafile, which empties the list, and the first BeginPicture, which writes it.
// The order matters, because a font's place in the list, counted from 1, is the index that text
// refers to.
void CCgmWriter::AddFont(std::string_view faceName)
{
    if (!faceName.empty())
        fontList_.Add(faceName);
}

void CCgmWriter::WriteMetafileDescriptor()
{
    buffer_.PutInteger(1);
    WriteElement(kCgmMetafileDescriptorClass, kCgmMetafileVersion);
    if (!description_.empty()) {
        buffer_.PutString(Utf8ToStored(description_));
        WriteElement(kCgmMetafileDescriptorClass, kCgmMetafileDescription);
    }
    buffer_.PutEnumerated(0); // floating point, 9-bit exponent, 23-bit fraction
    buffer_.PutInteger(9);
    buffer_.PutInteger(23);
    WriteElement(kCgmMetafileDescriptorClass, kCgmRealPrecision);
    // The precision stands before the maximum colour index, whose parameter is itself a colour
    // index. It has to agree with the way the buffer encodes such indexes.
    buffer_.PutInteger(16);
    WriteElement(kCgmMetafileDescriptorClass, kCgmColorIndexPrecision);
    // Indexes start at 0, so the highest is one less than the number of entries WriteColorTable
    // sends.
    buffer_.PutColorIndex(kColorCount - 1);
    WriteElement(kCgmMetafileDescriptorClass, kCgmMaximumColorIndex);
    buffer_.PutInteger(1); // one entry: the drawing-plus-control set
    buffer_.PutIndex(-1);
    buffer_.PutIndex(1);
    WriteElement(kCgmMetafileDescriptorClass, kCgmMetafileElementList);
    if (fontList_.GetCount() > 0) {
        for (int i = 0; i < fontList_.GetCount(); ++i)
            buffer_.PutString(Utf8ToStored(fontList_.GetAt(i).name));
        WriteElement(kCgmMetafileDescriptorClass, kCgmFontList);
    }
    buffer_.PutEnumerated(-2);
    WriteElement(kCgmMetafileDescriptorClass, kCgmCharacterCodingAnnouncer);
    descriptorWritten_ = true;
}

void CCgmWriter::BeginPicture(std::string_view name)
{
    // Written as late as possible, so that fonts can still be added after BeginMetafile, and once
    // per metafile, however many pictures follow.
    if (!descriptorWritten_)
        WriteMetafileDescriptor();
    SetPictureDefaults();
    buffer_.PutString(Utf8ToStored(name));
    WriteElement(kCgmDelimiterClass, kCgmBeginPicture);
    pictureOpen_ = true;
}

// Only stores the extent; BeginPictureBody writes it, so call this before the body. The default
// text height follows the width, so x from 0 to 10000 gives 100.
void CCgmWriter::SetVdcExtent(float x0, float y0, float x1, float y1)
{
    vdcExtent_ = {x0, y0, x1, y1};
    text_.height = (x1 - x0) * kDefaultHeightFraction;
}

void CCgmWriter::SetVdcIntegerPrecision(int bits)
{
    // A precision other than 24 or 32 becomes 16.
    vdcIntegerPrecision_ = bits == 24 || bits == 32 ? bits : 16;
    // Inside a body the change is announced at once; before it, BeginPictureBody does so. The
    // buffer switches after the element is written, because the new precision applies to the VDC
    // values that follow.
    if (bodyOpen_) {
        buffer_.PutInteger(vdcIntegerPrecision_);
        WriteElement(kCgmControlClass, kCgmVdcIntegerPrecision);
    }
    buffer_.SetVdcIntegerPrecision(vdcIntegerPrecision_);
}

void CCgmWriter::BeginPictureBody()
{
    // Metric scaling: the factor is the number of millimetres in one VDC unit, about 0.00775.
    buffer_.PutEnumerated(1);
    buffer_.PutReal(kMetricScaleFactor);
    WriteElement(kCgmPictureDescriptorClass, kCgmScalingMode);
    // This and the tests below leave out values that equal the standard's defaults, which a reader
    // assumes anyway.
    if (lineWidthMode_ != 1) {
        buffer_.PutEnumerated(lineWidthMode_);
        WriteElement(kCgmPictureDescriptorClass, kCgmLineWidthMode);
    }
    if (edgeWidthMode_ != 1) {
        buffer_.PutEnumerated(edgeWidthMode_);
        WriteElement(kCgmPictureDescriptorClass, kCgmEdgeWidthMode);
    }
    // Must precede the VDC extent, whose four values are already encoded in this precision.
    if (vdcIntegerPrecision_ != 16) {
        buffer_.PutInteger(vdcIntegerPrecision_);
        WriteElement(kCgmControlClass, kCgmVdcIntegerPrecision);
    }
    buffer_.PutEnumerated(0);
    buffer_.PutInteger(9);
    buffer_.PutInteger(23);
    WriteElement(kCgmControlClass, kCgmVdcRealPrecision);
    if (vdcExtent_ != std::array<float, 4> {0, 0, 32767, 32767}) { // -0 compares equal to 0
        for (float v : vdcExtent_)
            buffer_.PutVdc(v);
        WriteElement(kCgmPictureDescriptorClass, kCgmVdcExtent);
    }
    WriteElement(kCgmDelimiterClass, kCgmBeginPictureBody);
    bodyOpen_ = true;
    // What a reader assumes for widths depends on the modes, known only now.
    const float width = vdcExtent_[2] - vdcExtent_[0];
    // Scaled widths start from a factor of 1. Absolute ones start from a thousandth of the
    // extent's width, truncated: 32767 gives 32. The first width still goes out, because
    // widthWritten is false.
    line_.width = lineWidthMode_ == 1 ? 1.0f : std::trunc(width * kDefaultWidthFraction);
    edge_.width = edgeWidthMode_ == 1 ? 1.0f : std::trunc(width * kDefaultWidthFraction);
    if (options_.test(kCgmOptionColorTable))
        WriteColorTable();
}

void CCgmWriter::WriteColorTable()
{
    const CColorTable& table = GetColorTable();
    // The starting index; the red, green and blue triples then fill consecutive entries from
    // there.
    buffer_.PutColorIndex(0);
    for (int i = 0; i < kColorCount; ++i) {
        const ColorEntry& e = table.GetEntry(i);
        buffer_.PutColorComponent(e.red);
        buffer_.PutColorComponent(e.green);
        buffer_.PutColorComponent(e.blue);
    }
    WriteElement(kCgmAttributeClass, kCgmColorTable);
}

void CCgmWriter::EndPicture()
{
    WriteElement(kCgmDelimiterClass, kCgmEndPicture);
    pictureOpen_ = bodyOpen_ = false;
}

void CCgmWriter::EndMetafile()
{
    WriteElement(kCgmDelimiterClass, kCgmEndMetafile);
    metafileOpen_ = false;
}

bool CCgmWriter::SetOption(int index, bool flag)
{
    if (index < 0 || index >= int(options_.size()))
        return false;
    const bool previous = options_.test(size_t(index));
    options_.set(size_t(index), flag);
    return previous;
}

// ---------------------------------------------------------------------------------------------
// Groups and application data

void CCgmWriter::BeginGroup(std::string_view name, std::string_view description)
{
    if (!options_.test(kCgmOptionGroups))
        return;
    // Both strings travel in one record, each closed by a zero, so that a reader can separate
    // them: "Pump" and "P1" become "Pump\0P1\0".
    std::string record = Utf8ToStored(name);
    record += '\0';
    record += Utf8ToStored(description);
    record += '\0';
    buffer_.PutInteger(kCgmGroupBegin);
    buffer_.PutString(record);
    WriteElement(kCgmExternalClass, kCgmApplicationData);
}

void CCgmWriter::EndGroup()
{
    // The option is tested here and in BeginGroup separately, so it must not change while a group
    // is open, or begin and end records no longer pair up.
    if (!options_.test(kCgmOptionGroups))
        return;
    buffer_.PutInteger(kCgmGroupEnd);
    buffer_.PutString({});
    WriteElement(kCgmExternalClass, kCgmApplicationData);
}

void CCgmWriter::WriteApplicationData(int identifier, std::span<const uint8_t> bytes)
{
    if (!options_.test(kCgmOptionApplicationData))
        return;
    buffer_.PutInteger(identifier);
    // The bytes go in without text conversion, and zeros among them survive because the view
    // carries its length.
    buffer_.PutString(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    WriteElement(kCgmExternalClass, kCgmApplicationData);
}

// ---------------------------------------------------------------------------------------------
// Geometry

bool CCgmWriter::InVdcRange(FloatPoint vdc) const
{
    // The limits come from the buffer and not from the picture's extent, so a point may lie
    // outside the extent and still pass. NaN and infinity fail.
    const auto inside = [this](float v) {
        return std::isfinite(v) && v >= buffer_.VdcMinimum() && v <= buffer_.VdcMaximum();
    };
    return inside(vdc.x) && inside(vdc.y);
}

void CCgmWriter::PutPoint(FloatPoint world)
{
    const FloatPoint vdc = ToVdc(world);
    buffer_.PutVdc(vdc.x);
    buffer_.PutVdc(vdc.y);
}

// Writes only what differs from the last state. The auxiliary colour is looked at only when
// transparency is off, as it has no effect otherwise.
void CCgmWriter::SetTransparency(bool on, int auxiliaryColor)
{
    if (on != transparency_) {
        buffer_.PutEnumerated(on ? 1 : 0);
        WriteElement(kCgmControlClass, kCgmTransparency);
        transparency_ = on;
    }
    if (!on && auxiliaryColor != auxiliaryColor_) {
        // A negative index goes out as 0 but is remembered as given, so that the same negative
        // index does not cause a second element. The other colour attributes work alike.
        buffer_.PutColorIndex(uint32_t(std::max(auxiliaryColor, 0)));
        WriteElement(kCgmControlClass, kCgmAuxiliaryColor);
        auxiliaryColor_ = auxiliaryColor;
    }
}

// Only hatched areas have gaps to fill: an opaque hatch turns transparency off and sends its
// background as the auxiliary colour. Call this before putting the first point, since it may write
// elements.
void CCgmWriter::PrepareArea()
{
    const CFillAttributes& fill = GetFillAttributes();
    if (fill.GetInteriorStyle() == kInteriorHatch)
        SetTransparency(fill.GetOpaque() != 1, fill.GetBackgroundColorIndex());
}

void CCgmWriter::WritePolylinePieces(std::span<const FloatPoint> points)
{
    if (points.size() < 2)
        return;
    // An opaque hatch drawn earlier may have left transparency off.
    SetTransparency(true, auxiliaryColor_);
    // Long polylines go out in pieces that share their end points.
    for (size_t start = 0; start + 1 < points.size(); start += kMaxPolylinePoints - 1) {
        // The step is one less than the piece length, which makes the shared point. 20000 points
        // give one piece of points 0 to 16383 and one of 16383 to 19999; exactly 16384 points give
        // a single piece.
        const size_t n = std::min(kMaxPolylinePoints, points.size() - start);
        for (size_t i = 0; i < n; ++i)
            PutPoint(points[start + i]);
        WriteElement(kCgmPrimitiveClass, kCgmPolyline);
    }
}

// Points on the border count as inside, and so does an empty list, which the drawing methods then
// discard by their own size tests.
bool CCgmWriter::InsideClip(std::span<const FloatPoint> points) const
{
    const FloatRect c = GetClipRect().Normalised();
    return std::all_of(points.begin(), points.end(),
        [&](const FloatPoint& p) { return p.x >= c.x0 && p.x <= c.x1 && p.y >= c.y0 && p.y <= c.y1; });
}

void CCgmWriter::DrawPolyline(std::span<const FloatPoint> points, bool clip)
{
    const int count = int(points.size());
    DrawPolylines(points, std::span<const int>(&count, 1), clip);
}

void CCgmWriter::DrawPolylines(std::span<const FloatPoint> points, std::span<const int> counts, bool clip)
{
    std::span<const FloatPoint> source = points;
    std::span<const int> pieces = counts;
    if (clip && !InsideClip(points)) {
        ClipPolylines(GetClipRect(), points, counts, clipped_, clippedCounts_);
        // These spans view the scratch vectors, so they hold only until the next clipping call
        // refills them.
        source = clipped_;
        pieces = clippedCounts_;
    }
    size_t at = 0;
    for (int n : pieces) {
        // A negative count, or one that runs past the points, ends the loop, and the pieces before
        // it stay written. With 5 points and counts 3 and 4, only the first 3 points are drawn.
        if (n < 0 || at + size_t(n) > source.size())
            break;
        WritePolylinePieces(source.subspan(at, size_t(n)));
        at += size_t(n);
    }
}

void CCgmWriter::DrawPolygon(std::span<const FloatPoint> ring, bool clip)
{
    std::span<const FloatPoint> points = ring;
    if (clip && !InsideClip(ring)) {
        ClipPolygon(GetClipRect(), ring, clipped_);
        if (clipped_.size() < 3)
            return;
        // Repeats the first point to close the clipped ring; an unclipped ring is written just as
        // the caller gave it.
        clipped_.push_back(clipped_.front());
        points = clipped_;
    }
    if (points.size() < 3)
        return;
    PrepareArea();
    for (const FloatPoint& p : points)
        PutPoint(p);
    WriteElement(kCgmPrimitiveClass, kCgmPolygon);
}

void CCgmWriter::WritePolygonSetRings(std::span<const FloatPoint> points, std::span<const int> counts)
{
    // Visits the rings in order and stops at the first count that is negative or runs past the
    // points. Both passes below use it, so the test and the output see the same rings.
    const auto ringsFit = [&](auto&& visit) {
        size_t at = 0;
        for (int n : counts) {
            if (n < 0 || at + size_t(n) > points.size())
                return;
            visit(at, n);
            at += size_t(n);
        }
    };
    bool any = false;
    // A ring of fewer than 2 points yields no output, so without a longer one the element would be
    // empty.
    ringsFit([&](size_t, int n) { any = any || n >= 2; });
    if (!any)
        return;
    PrepareArea(); // its elements go out before the rings are buffered
    // Rings are stored closed: every point but the repeated last, the final one closing.
    ringsFit([&](size_t at, int n) {
        // Counts include the repeated closing point, which the flag replaces: 1 is a visible edge
        // to the next point, 3 a visible edge that closes the ring. A square given as 5 points
        // writes 4, with flags 1, 1, 1, 3.
        for (int i = 0; i + 1 < n; ++i) {
            PutPoint(points[at + size_t(i)]);
            buffer_.PutEnumerated(i + 2 < n ? 1 : 3);
        }
    });
    WriteElement(kCgmPrimitiveClass, kCgmPolygonSet);
}

void CCgmWriter::DrawPolygonSet(std::span<const FloatPoint> points, std::span<const int> counts, bool clip)
{
    if (!clip || InsideClip(points)) {
        WritePolygonSetRings(points, counts);
        return;
    }
    ClipPolygons(GetClipRect(), points, counts, clipped_, clippedCounts_);
    if (!clippedCounts_.empty())
        WritePolygonSetRings(clipped_, clippedCounts_);
}

void CCgmWriter::DrawRectangle(const FloatRect& r, bool clip)
{
    const FloatRect box = r.Normalised();
    const FloatRect& c = GetClipRect();
    // Drops only a box that lies wholly outside the clip rectangle; one that overlaps it goes on
    // and is written whole as long as its corners fit the VDC range.
    if (clip && (box.x1 < c.x0 || box.x0 > c.x1 || box.y1 < c.y0 || box.y0 > c.y1))
        return;
    const FloatPoint a = ToVdc({box.x0, box.y0}), b = ToVdc({box.x1, box.y1});
    if (!InVdcRange(a) || !InVdcRange(b)) {
        // Corners beyond the VDC range cannot be written as they stand, so the box becomes a
        // closed ring that DrawPolygon can clip.
        const FloatPoint ring[5]
            = {{box.x0, box.y0}, {box.x1, box.y0}, {box.x1, box.y1}, {box.x0, box.y1}, {box.x0, box.y0}};
        DrawPolygon(ring, clip);
        return;
    }
    PrepareArea();
    PutPoint({box.x0, box.y0});
    PutPoint({box.x1, box.y1});
    WriteElement(kCgmPrimitiveClass, kCgmRectangle);
}

void CCgmWriter::DrawEllipse(const FloatRect& r, bool clip)
{
    const FloatRect box = r.Normalised();
    const FloatRect& c = GetClipRect();
    if (clip && (box.x1 < c.x0 || box.x0 > c.x1 || box.y1 < c.y0 || box.y0 > c.y1))
        return;
    const FloatRect v = GetTransform().TransformRect(box);
    if (!InVdcRange({v.x0, v.y0}) || !InVdcRange({v.x1, v.y1})) {
        DrawEllipseAsPolygon(box, clip);
        return;
    }
    PrepareArea();
    const float cx = (v.x0 + v.x1) / 2, cy = (v.y0 + v.y1) / 2;
    // The element takes the centre and one end point of each of two conjugate diameters. A VDC box
    // from 0,0 to 200,100 gives 100,50, then 200,50, then 100,100.
    for (const float value : {cx, cy, v.x1, cy, cx, v.y1})
        buffer_.PutVdc(value);
    WriteElement(kCgmPrimitiveClass, kCgmEllipse);
}

void CCgmWriter::DrawText(std::string_view text, FloatPoint anchor, bool)
{
    // Text attributes are put off until a text needs them. They must go out before the anchor is
    // buffered, as they are elements of their own.
    if (NeedsTextRealisation())
        RealiseTextAttributes(GetTextAttributes());
    const FloatPoint vdc = ToVdc(anchor);
    // Text cannot fall back to a polygon, so it is left out when its anchor does not fit.
    if (!InVdcRange(vdc))
        return;
    buffer_.PutVdc(vdc.x);
    buffer_.PutVdc(vdc.y);
    buffer_.PutEnumerated(1); // final
    buffer_.PutString(Utf8ToStored(text));
    WriteElement(kCgmPrimitiveClass, kCgmText);
}

// ---------------------------------------------------------------------------------------------
// Symbols

void CCgmWriter::DrawSymbol(CSymbolDefinition& symbol, FloatPoint position, float scaleX, float scaleY,
    CAttributeOverrides* overrides, bool clip)
{
    if (options_.test(kCgmOptionExpandSymbols)) {
        DrawSymbolExpanded(symbol, position, scaleX, scaleY, overrides, clip);
        return;
    }
    const FloatPoint vdc = ToVdc(position);
    // The extent may run backwards on either axis, hence the minimum and maximum.
    const float x0 = std::min(vdcExtent_[0], vdcExtent_[2]), x1 = std::max(vdcExtent_[0], vdcExtent_[2]);
    const float y0 = std::min(vdcExtent_[1], vdcExtent_[3]), y1 = std::max(vdcExtent_[1], vdcExtent_[3]);
    // Written as a negated test so that a NaN position is rejected as well.
    if (!(vdc.x >= x0 && vdc.x <= x1 && vdc.y >= y0 && vdc.y <= y1))
        return;
    const float sx = float(std::fabs(scaleX * GetTransform().GetScaleX()));
    const float sy = float(std::fabs(scaleY * GetTransform().GetScaleY()));
    if (const CSymbolLibrary* library = symbol.GetOwner(); library && library->GetFileName()) {
        const std::string name = CutCharacters(*library->GetFileName(), kMaxDescriptionLength);
        // The library record is sent only when the library changes. The name is cut before the
        // comparison, because libraryName_ holds the cut form and a long name would otherwise
        // differ each time.
        if (!CgmNamesEqual(name, libraryName_)) {
            libraryName_ = name;
            WriteEscape(FormatCgmLibraryRecord(Utf8ToStored(name)));
        }
    }
    // Must come before the placement's parameters, since it may write elements of its own.
    ApplyStyle(overrides);
    buffer_.PutInteger(kCgmSymbolPlacementGdpId);
    // Two points follow: the position, then the symbol's width and height in VDC, carried as if
    // they were a point. The symbol's name is the data record.
    buffer_.PutInteger(2);
    for (const float v : {vdc.x, vdc.y, sx, sy})
        buffer_.PutVdc(v);
    buffer_.PutString(Utf8ToStored(symbol.GetName()) + '\0');
    WriteElement(kCgmPrimitiveClass, kCgmGeneralizedDrawingPrimitive);
}

void CCgmWriter::DrawSymbolExpanded(CSymbolDefinition& symbol, FloatPoint position, float scaleX,
    float scaleY, CAttributeOverrides* overrides, bool clip)
{
    // Copies, not references, because the device's own transform and clip rectangle are replaced
    // below and put back at the end.
    const CDeviceTransform savedTransform = GetTransform();
    const FloatRect savedClip = GetClipRect();
    const FloatRect placed {
        position.x - scaleX / 2, position.y - scaleY / 2, position.x + scaleX / 2, position.y + scaleY / 2};
    // The corners must be mapped while the caller's transform is still in force. Position 10,20
    // with scales 4 and 2 gives the box 8,19 to 12,21, onto which the symbol's unit square is then
    // laid.
    const FloatPoint a = ToVdc({placed.x0, placed.y0}), b = ToVdc({placed.x1, placed.y1});
    const FloatRect unit {0, 0, 1, 1};
    Transform().SetWorldRect(unit, 1, 0);
    Transform().SetDeviceRect({a.x, a.y, b.x, b.y}, 1, 0);
    SetClipRect(unit);
    // Text height and orientation depend on the transform's scale, so text must be realised again
    // now, and once more after the old transform is back.
    SetRealiseTextFlag(true);
    symbol.Draw(*this, overrides, clip);
    Transform() = savedTransform;
    SetClipRect(savedClip);
    SetRealiseTextFlag(true);
}

void CCgmWriter::ApplyStyle(CAttributeOverrides* overrides)
{
    // No overrides counts as 1, while a picture starts at 0, so the first symbol drawn without
    // overrides sends this record.
    const int useOwn = overrides ? overrides->GetUseOwnAttributes() : 1;
    if (useOwn != useOwn_) {
        useOwn_ = useOwn;
        WriteEscape(FormatCgmEscapeRecord(CgmEscapeKind::kUseOwn, useOwn));
        SetRealiseTextFlag(true);
        return;
    }
    RealiseLineAttributes(*CAttributeOverrides::Effective(overrides, &GetLineAttributes()));
    RealiseEdgeAttributes(*CAttributeOverrides::Effective(overrides, &GetEdgeAttributes()));
    if (overrides && useOwn == 0
        && (overrides->GetFillOverride().GetMask() & CFillAttributeOverride::kInteriorStyle)) {
        // The program's own style number is sent, which keeps pattern apart from hollow; the
        // INTERIOR STYLE element gives 0 for both.
        const int style = overrides->GetFillOverride().GetInteriorStyle();
        if (style != overrideInteriorStyle_) {
            overrideInteriorStyle_ = style;
            WriteEscape(FormatCgmEscapeRecord(CgmEscapeKind::kInteriorStyle, style));
        }
    }
    RealiseFillAttributes(*CAttributeOverrides::Effective(overrides, &GetFillAttributes()));
    RealiseTextAttributes(*CAttributeOverrides::Effective(overrides, &GetTextAttributes()));
    // What was just realised may be the overrides and not the device's current text attributes, so
    // the next DrawText must realise its own.
    SetRealiseTextFlag(true);
}

// ---------------------------------------------------------------------------------------------
// Attributes, each written only when it changes

void CCgmWriter::PutLength(float vdcLength, int mode)
{
    // Mode 1 is a scale factor, written as a real; otherwise the value is a length in VDC units,
    // written rounded.
    if (mode == 1)
        buffer_.PutReal(vdcLength);
    else
        buffer_.PutVdcRounded(vdcLength);
}

// Serves lines and edges alike; the caller supplies the matching record, element ids and mode. In
// absolute mode a width of 10, which is 1 mm, becomes 129 VDC units (1 / 0.00775, rounded).
void CCgmWriter::RealiseLine(
    const CLineAttributes& attributes, LastLine& last, int typeId, int widthId, int colorId, int mode)
{
    const int type = CgmLineType(attributes.GetType());
    if (type != last.type) {
        buffer_.PutIndex(type);
        WriteElement(kCgmAttributeClass, typeId);
        last.type = type;
    }
    // Scaled: the width itself; absolute: a VDC length of the width in tenths of a millimetre,
    // rounded so that a width written and read again stays the same.
    const float width = mode == 1
        ? float(attributes.GetWidth())
        : std::round(float(attributes.GetWidth() * kCgmWidthUnitMm / kMetricScaleFactor));
    if (!last.widthWritten || width != last.width) {
        PutLength(width, mode);
        WriteElement(kCgmAttributeClass, widthId);
        last.width = width;
        last.widthWritten = true;
    }
    if (attributes.GetColorIndex() != last.colorIndex) {
        buffer_.PutColorIndex(uint32_t(std::max(attributes.GetColorIndex(), 0)));
        WriteElement(kCgmAttributeClass, colorId);
        last.colorIndex = attributes.GetColorIndex();
    }
}

void CCgmWriter::RealiseLineAttributes(const CLineAttributes& attributes)
{
    RealiseLine(attributes, line_, kCgmLineType, kCgmLineWidth, kCgmLineColor, lineWidthMode_);
}

void CCgmWriter::RealiseEdgeAttributes(const CEdgeAttributes& attributes)
{
    RealiseLine(attributes, edge_, kCgmEdgeType, kCgmEdgeWidth, kCgmEdgeColor, edgeWidthMode_);
    // Any nonzero value counts as visible, so a change between two such values writes nothing.
    const int visible = attributes.GetVisible() != 0 ? 1 : 0;
    if (visible != edgeVisibility_) {
        buffer_.PutEnumerated(visible);
        WriteElement(kCgmAttributeClass, kCgmEdgeVisibility);
        edgeVisibility_ = visible;
    }
}

void CCgmWriter::RealiseFillAttributes(const CFillAttributes& attributes)
{
    const int style = CgmInteriorStyle(attributes.GetInteriorStyle());
    if (style != interiorStyle_) {
        buffer_.PutEnumerated(style);
        WriteElement(kCgmAttributeClass, kCgmInteriorStyle);
        interiorStyle_ = style;
    }
    if (attributes.GetColorIndex() != fillColor_) {
        buffer_.PutColorIndex(uint32_t(std::max(attributes.GetColorIndex(), 0)));
        WriteElement(kCgmAttributeClass, kCgmFillColor);
        fillColor_ = attributes.GetColorIndex();
    }
    // Other styles have no use for the index, so hatchIndex_ keeps the value really written last
    // and a later hatch is compared with that. An index outside 1 to 6 becomes 1.
    if (interiorStyle_ == 3) {
        const int hatch = attributes.GetHatchIndex() >= 1 && attributes.GetHatchIndex() <= 6
            ? attributes.GetHatchIndex()
            : 1;
        if (hatch != hatchIndex_) {
            buffer_.PutIndex(hatch);
            WriteElement(kCgmAttributeClass, kCgmHatchIndex);
            hatchIndex_ = hatch;
        }
    }
}

void CCgmWriter::RealiseFontAndStyle(const CTextAttributes& attributes)
{
    // Both comparisons are made before text_ is updated, because they are needed twice: for the
    // font lookup and for the escapes below.
    const bool weightChanged = attributes.GetWeight() != text_.weight;
    const bool italicChanged = attributes.GetItalic() != text_.italic;
    if (!CgmNamesEqual(attributes.GetFaceName(), text_.faceName) || weightChanged || italicChanged) {
        text_.faceName = attributes.GetFaceName();
        const int found = fontList_.Find(CNameList::CutName(text_.faceName)); // as the list keeps it
        // The list counts from 0 and CGM from 1, so entry 2 becomes index 3. A face that is not in
        // the list uses the first font.
        const int index = found >= 0 ? found + 1 : 1;
        if (index != text_.fontIndex) {
            buffer_.PutIndex(index);
            WriteElement(kCgmAttributeClass, kCgmTextFontIndex);
            text_.fontIndex = index;
        }
    }
    // Weight and slant go out as private escapes, since the font index depends on the face name
    // alone.
    if (weightChanged) {
        WriteEscape(FormatCgmEscapeRecord(CgmEscapeKind::kWeight, attributes.GetWeight()));
        text_.weight = attributes.GetWeight();
    }
    if (italicChanged) {
        WriteEscape(FormatCgmEscapeRecord(CgmEscapeKind::kItalic, attributes.GetItalic()));
        text_.italic = attributes.GetItalic();
    }
    if (attributes.GetExpansion() != text_.expansion) {
        buffer_.PutReal(attributes.GetExpansion());
        WriteElement(kCgmAttributeClass, kCgmCharacterExpansionFactor);
        text_.expansion = attributes.GetExpansion();
    }
    if (attributes.GetColorIndex() != text_.colorIndex) {
        buffer_.PutColorIndex(uint32_t(std::max(attributes.GetColorIndex(), 0)));
        WriteElement(kCgmAttributeClass, kCgmTextColor);
        text_.colorIndex = attributes.GetColorIndex();
    }
}

void CCgmWriter::RealiseTextGeometry(const CTextAttributes& attributes)
{
    VerticalMetrics metrics;
    double h = attributes.GetHeight();
    // The descent is taken off the height only when the metrics could be obtained; otherwise the
    // full height stands.
    if (attributes.GetScaledVerticalMetrics(metrics))
        h -= metrics.descent;
    // The up vector and the base vector, both of length h. Unrotated they are 0,h and h,0; an
    // angle of 90 degrees turns them into -h,0 and 0,h.
    double ux = 0, uy = h, bx = h, by = 0;
    if (const float angle = attributes.GetAngle(); angle != 0) {
        const double a = angle * std::numbers::pi / 180.0;
        ux = -h * std::sin(a), uy = h * std::cos(a), bx = h * std::cos(a), by = h * std::sin(a);
    }
    const double sx = GetTransform().GetScaleX(), sy = GetTransform().GetScaleY();
    const std::array<float, 4> orientation {float(ux * sx), float(uy * sy), float(bx * sx), float(by * sy)};
    // The character height is the length of the up vector after scaling. With h = 2, no angle and
    // a scale of 100 on both axes, the orientation is 0,200,200,0 and the height 200.
    const float height = float(std::hypot(orientation[0], orientation[1]));
    if (!text_.heightWritten || height != text_.height) {
        buffer_.PutVdc(height);
        WriteElement(kCgmAttributeClass, kCgmCharacterHeight);
        text_.height = height;
        text_.heightWritten = true;
    }
    if (!text_.orientationWritten || orientation != text_.orientation) {
        for (const float v : orientation)
            buffer_.PutVdc(v);
        WriteElement(kCgmAttributeClass, kCgmCharacterOrientation);
        text_.orientation = orientation;
        text_.orientationWritten = true;
    }
    const int horizontal = CgmHorizontalAlignment(attributes.GetHorizontalAlignment());
    const int vertical = CgmVerticalAlignment(attributes.GetVerticalAlignment());
    // The remembered vertical value starts at 0, which CgmVerticalAlignment does not return, so
    // the first text of a picture sends its alignment.
    if (horizontal != text_.horizontal || vertical != text_.vertical) {
        buffer_.PutEnumerated(horizontal);
        buffer_.PutEnumerated(vertical);
        // The element also takes two continuous alignment values, which are zero here.
        buffer_.PutReal(0.0f);
        buffer_.PutReal(0.0f);
        WriteElement(kCgmAttributeClass, kCgmTextAlignment);
        text_.horizontal = horizontal;
        text_.vertical = vertical;
    }
}

void CCgmWriter::RealiseTextAttributes(const CTextAttributes& attributes)
{
    RealiseFontAndStyle(attributes);
    RealiseTextGeometry(attributes);
    // Later texts skip this work until the flag is set again. Code that changes the transform must
    // set it, as DrawSymbolExpanded does, because the geometry depends on the scale.
    SetRealiseTextFlag(false);
}
