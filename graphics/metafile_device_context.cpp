/*
 * Translates drawing calls into Windows metafile records, appended to records_ as 16-bit words,
 * and repeats the drawing on the mirrors. The base class keeps the current state, which the
 * setters consult so that an unchanged value adds no record. Pens, brushes and fonts live in
 * numbered slots with use counts, shared by the current selection and the saved states, and the
 * numbering has to follow the player's own. Finish puts the headers and the end record around what
 * was gathered.
 */
#include "graphics/metafile_device_context.h"

#include "platform/text/stored_text.h"

#include <uwmf.h>

#include <algorithm>
#include <limits>

namespace {

// A record's function: the parameter-size byte the format gives each kind, and its kind.
constexpr uint16_t Function(int high, int kind)
{
    // Function(0x01, 0x27) gives 0x0127. The high byte need not match the parameters that follow:
    // pens have 0x02 but five words.
    return uint16_t(high << 8 | kind);
}

constexpr uint16_t kEof = Function(0x00, U_WMR_EOF);
constexpr uint16_t kSaveDc = Function(0x00, U_WMR_SAVEDC);
constexpr uint16_t kRestoreDc = Function(0x01, U_WMR_RESTOREDC);
constexpr uint16_t kSetMapMode = Function(0x01, U_WMR_SETMAPMODE);
constexpr uint16_t kSetWindowOrg = Function(0x02, U_WMR_SETWINDOWORG);
constexpr uint16_t kSetWindowExt = Function(0x02, U_WMR_SETWINDOWEXT);
constexpr uint16_t kSetRop2 = Function(0x01, U_WMR_SETROP2);
constexpr uint16_t kSetBkMode = Function(0x01, U_WMR_SETBKMODE);
constexpr uint16_t kSetBkColor = Function(0x02, U_WMR_SETBKCOLOR);
constexpr uint16_t kSetTextColor = Function(0x02, U_WMR_SETTEXTCOLOR);
constexpr uint16_t kSetTextAlign = Function(0x01, U_WMR_SETTEXTALIGN);
constexpr uint16_t kMoveTo = Function(0x02, U_WMR_MOVETO);
constexpr uint16_t kLineTo = Function(0x02, U_WMR_LINETO);
constexpr uint16_t kSelectClipRegion = Function(0x01, U_WMR_SELECTCLIPREGION);
constexpr uint16_t kIntersectClipRect = Function(0x04, U_WMR_INTERSECTCLIPRECT);
constexpr uint16_t kExcludeClipRect = Function(0x04, U_WMR_EXCLUDECLIPRECT);
constexpr uint16_t kPolyline = Function(0x03, U_WMR_POLYLINE);
constexpr uint16_t kPolygon = Function(0x03, U_WMR_POLYGON);
constexpr uint16_t kPolyPolygon = Function(0x05, U_WMR_POLYPOLYGON);
constexpr uint16_t kRectangle = Function(0x04, U_WMR_RECTANGLE);
constexpr uint16_t kEllipse = Function(0x04, U_WMR_ELLIPSE);
constexpr uint16_t kTextOut = Function(0x05, U_WMR_TEXTOUT);
constexpr uint16_t kSetPixel = Function(0x04, U_WMR_SETPIXEL);
constexpr uint16_t kPatBlt = Function(0x06, U_WMR_PATBLT);
constexpr uint16_t kCreatePen = Function(0x02, U_WMR_CREATEPENINDIRECT);
constexpr uint16_t kCreateBrush = Function(0x02, U_WMR_CREATEBRUSHINDIRECT);
constexpr uint16_t kCreateFont = Function(0x02, U_WMR_CREATEFONTINDIRECT);
constexpr uint16_t kSelectObject = Function(0x01, U_WMR_SELECTOBJECT);
constexpr uint16_t kDeleteObject = Function(0x01, U_WMR_DELETEOBJECT);

// The pattern copy of PATBLT.
constexpr uint32_t kPatCopy = 0x00F00021;
// More points than a 16-bit count holds are split (polylines) or cut (polygons).
constexpr size_t kMaxPoints = std::numeric_limits<int16_t>::max();
constexpr size_t kFaceNameBytes = 32;
constexpr size_t kMaxTextBytes = 8192;

// Holds a value at the edge of the signed 16-bit range instead of letting PutWord wrap it: 40000
// becomes 32767, not -25536.
int Clamp16(int v)
{
    return std::clamp(v, int(std::numeric_limits<int16_t>::min()), int(std::numeric_limits<int16_t>::max()));
}

// Low byte first and only the lower 16 bits, so -2 becomes FE FF. Callers split 32-bit values into
// two words and clamp coordinates beforehand.
void PutWord(std::vector<uint8_t>& out, int v)
{
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t(uint32_t(v) >> 8 & 0xFF));
}

// These are GDI's pen style numbers, spelled out so that they do not hang on the order of
// PenStyle's members.
int PenStyleNumber(PenStyle style)
{
    switch (style) {
    case PenStyle::Solid:
        return 0;
    case PenStyle::Dash:
        return 1;
    case PenStyle::Dot:
        return 2;
    case PenStyle::DashDot:
        return 3;
    case PenStyle::DashDotDot:
        return 4;
    case PenStyle::Null:
        return 5;
    case PenStyle::InsideFrame:
        return 6;
    }
    return 0;
}

int HatchNumber(HatchStyle hatch)
{
    switch (hatch) {
    case HatchStyle::Horizontal:
        return 0;
    case HatchStyle::Vertical:
        return 1;
    case HatchStyle::FallingDiagonal:
        return 2;
    case HatchStyle::RisingDiagonal:
        return 3;
    case HatchStyle::Cross:
        return 4;
    case HatchStyle::DiagonalCross:
        return 5;
    }
    return 0;
}

} // namespace

CMetafileDeviceContext::CMetafileDeviceContext(const QRect& bounds)
    : bounds_(bounds)
{
}

void CMetafileDeviceContext::Record(uint16_t function, std::initializer_list<int> parameters)
{
    RecordWithPoints(function, parameters, {});
}

// A record is its size in words, the function, the parameters and then the points. The size counts
// its own two words and the function, so a MoveTo has 3 + 2 = 5. Parameters go out as given, since
// clamping would spoil colour halves such as 0xFFFF; only the points are clamped here.
void CMetafileDeviceContext::RecordWithPoints(
    uint16_t function, std::initializer_list<int> parameters, std::span<const QPoint> points)
{
    uint32_t words = uint32_t(3 + parameters.size() + 2 * points.size());
    PutWord(records_, int(words & 0xFFFF));
    PutWord(records_, int(words >> 16));
    PutWord(records_, function);
    for (int p : parameters)
        PutWord(records_, p);
    for (QPoint p : points) {
        PutWord(records_, Clamp16(p.x()));
        PutWord(records_, Clamp16(p.y()));
    }
    // Finish puts this maximum in the header, so methods that write a record by hand must update
    // it too.
    largestRecordWords_ = std::max(largestRecordWords_, words);
}

// The mapping calls are recorded but not passed to the mirrors, which keep their own coordinates.
void CMetafileDeviceContext::SetMapMode(int mode)
{
    Record(kSetMapMode, {mode});
}

void CMetafileDeviceContext::SetWindowOrg(int x, int y)
{
    // Metafile parameters stand in the reverse order of the GDI call, so y comes before x.
    Record(kSetWindowOrg, {Clamp16(y), Clamp16(x)});
}

void CMetafileDeviceContext::SetWindowExt(int x, int y)
{
    Record(kSetWindowExt, {Clamp16(y), Clamp16(x)});
}

// A player puts each new object in the lowest free place of its table, and records name objects by
// that place. The same search here keeps the numbers equal: with uses 1, 0, 2 the new object gets
// slot 1. The caller holds the first use and must write the create record next.
int CMetafileDeviceContext::CreateSlot()
{
    auto free = std::find(slotUses_.begin(), slotUses_.end(), 0);
    int slot = int(free - slotUses_.begin());
    if (free == slotUses_.end())
        slotUses_.push_back(0);
    slotUses_[size_t(slot)] = 1;
    return slot;
}

// A negative slot stands for a default object that no record created, so it is not counted.
void CMetafileDeviceContext::Use(int slot)
{
    if (slot >= 0)
        ++slotUses_[size_t(slot)];
}

// The delete record frees the place in the player's table just as the zero count frees it for
// CreateSlot, which keeps both in step.
void CMetafileDeviceContext::Release(int slot)
{
    if (slot >= 0 && --slotUses_[size_t(slot)] == 0)
        Record(kDeleteObject, {slot});
}

// Takes over the use that CreateSlot gave, so it adds none. The old object is released after the
// select record, because it must not be deleted while selected; it lives on if a saved state still
// uses it.
void CMetafileDeviceContext::Select(int& selected, int slot)
{
    Record(kSelectObject, {slot});
    int previous = selected;
    selected = slot;
    Release(previous);
}

int CMetafileDeviceContext::CreatePen(const PenDescription& pen)
{
    int slot = CreateSlot();
    // The 0 is the y part of the pen's width, which GDI ignores; the colour goes low word first.
    Record(kCreatePen,
        {PenStyleNumber(pen.style), Clamp16(pen.width), 0, int(pen.color & 0xFFFF), int(pen.color >> 16)});
    return slot;
}

int CMetafileDeviceContext::CreateBrush(const BrushDescription& brush)
{
    int slot = CreateSlot();
    int style = brush.style == BrushStyle::Null ? 1 : brush.style == BrushStyle::Hatched ? 2 : 0;
    Record(
        kCreateBrush, {style, int(brush.color & 0xFFFF), int(brush.color >> 16), HatchNumber(brush.hatch)});
    return slot;
}

// Written by hand because Record only takes whole words. For a five-byte face name the fields take
// 10 + 8 + 5 + 1 = 24 bytes, so the record has 3 + 12 = 15 words.
int CMetafileDeviceContext::CreateFont(const LogicalFont& font)
{
    int slot = CreateSlot();
    std::vector<uint8_t> fields;
    // The second escapement fills the orientation field, so characters turn with their baseline.
    for (int v : {font.height, font.width, font.escapement, font.escapement, font.weight})
        PutWord(fields, Clamp16(v));
    // italic, underline, strike-out, character set (ANSI), precisions, quality, pitch.
    for (int v : {font.italic ? 1 : 0, 0, 0, 0, 0, 0, 0, 0})
        fields.push_back(uint8_t(v));
    std::string face = Utf8ToStored(font.faceName).substr(0, kFaceNameBytes - 1);
    fields.insert(fields.end(), face.begin(), face.end());
    fields.push_back(0);
    if (fields.size() % 2)
        fields.push_back(0);
    uint32_t words = uint32_t(3 + fields.size() / 2);
    PutWord(records_, int(words & 0xFFFF));
    PutWord(records_, int(words >> 16));
    PutWord(records_, kCreateFont);
    records_.insert(records_.end(), fields.begin(), fields.end());
    largestRecordWords_ = std::max(largestRecordWords_, words);
    return slot;
}

int CMetafileDeviceContext::SaveDC()
{
    Record(kSaveDc, {});
    saved_.push_back(current_);
    // The saved copy counts as a user of its own, so that selecting something else does not delete
    // an object a later RestoreDC needs.
    Use(current_.pen);
    Use(current_.brush);
    Use(current_.font);
    Mirror([](CDeviceContext& m) { m.SaveDC(); });
    return CDeviceContext::SaveDC();
}

// A positive level counts saved states from 1, a negative one back from the newest. With three
// saved, level 2 and level -2 both keep 1 and record -2, while -1 keeps 2.
bool CMetafileDeviceContext::RestoreDC(int level)
{
    // Read before the base class call, which drops saved states.
    int depth = SavedDepth();
    int keep = level > 0 ? level - 1 : depth + level;
    if (!CDeviceContext::RestoreDC(level))
        return false;
    Mirror([level](CDeviceContext& m) { m.RestoreDC(level); });
    // Relative, as players count saved states.
    Record(kRestoreDc, {keep - depth});
    Selection previous = current_;
    // current_ inherits the uses held by the restored entry, so the loop releases just the entries
    // above it. The releases follow the restore record, so that no object is deleted while still
    // selected.
    current_ = saved_[size_t(keep)];
    for (size_t i = size_t(keep) + 1; i < saved_.size(); ++i) {
        Release(saved_[i].pen);
        Release(saved_[i].brush);
        Release(saved_[i].font);
    }
    saved_.resize(size_t(keep));
    Release(previous.pen);
    Release(previous.brush);
    Release(previous.font);
    return true;
}

PenDescription CMetafileDeviceContext::SelectPen(const PenDescription& pen)
{
    // Compared before the base class call below replaces State().pen; an equal pen needs no new
    // slot.
    if (!(pen == State().pen))
        Select(current_.pen, CreatePen(pen));
    Mirror([&](CDeviceContext& m) { m.SelectPen(pen); });
    return CDeviceContext::SelectPen(pen);
}

BrushDescription CMetafileDeviceContext::SelectBrush(const BrushDescription& brush)
{
    if (!(brush == State().brush))
        Select(current_.brush, CreateBrush(brush));
    Mirror([&](CDeviceContext& m) { m.SelectBrush(brush); });
    return CDeviceContext::SelectBrush(brush);
}

LogicalFont CMetafileDeviceContext::SelectFont(const LogicalFont& font)
{
    if (!(font == State().font))
        Select(current_.font, CreateFont(font));
    Mirror([&](CDeviceContext& m) { m.SelectFont(font); });
    return CDeviceContext::SelectFont(font);
}

int CMetafileDeviceContext::SetRop2(int rop2)
{
    // Called first for the mode in force until now; 0, which GDI returns on failure, writes no
    // record.
    int previous = CDeviceContext::SetRop2(rop2);
    if (previous != 0 && previous != rop2)
        Record(kSetRop2, {rop2});
    Mirror([&](CDeviceContext& m) { m.SetRop2(rop2); });
    return previous;
}

BackgroundMode CMetafileDeviceContext::SetBackgroundMode(BackgroundMode mode)
{
    BackgroundMode previous = CDeviceContext::SetBackgroundMode(mode);
    if (previous != mode)
        Record(kSetBkMode, {int(mode)});
    Mirror([&](CDeviceContext& m) { m.SetBackgroundMode(mode); });
    return previous;
}

ColorRef CMetafileDeviceContext::SetBackgroundColor(ColorRef color)
{
    ColorRef previous = CDeviceContext::SetBackgroundColor(color);
    if (previous != color)
        Record(kSetBkColor, {int(color & 0xFFFF), int(color >> 16)});
    Mirror([&](CDeviceContext& m) { m.SetBackgroundColor(color); });
    return previous;
}

ColorRef CMetafileDeviceContext::SetTextColor(ColorRef color)
{
    ColorRef previous = CDeviceContext::SetTextColor(color);
    if (previous != color)
        Record(kSetTextColor, {int(color & 0xFFFF), int(color >> 16)});
    Mirror([&](CDeviceContext& m) { m.SetTextColor(color); });
    return previous;
}

unsigned CMetafileDeviceContext::SetTextAlign(unsigned align)
{
    unsigned previous = CDeviceContext::SetTextAlign(align);
    if (previous != align)
        Record(kSetTextAlign, {int(align & 0xFFFF)});
    Mirror([&](CDeviceContext& m) { m.SetTextAlign(align); });
    return previous;
}

QPoint CMetafileDeviceContext::SetBrushOrigin(QPoint origin)
{
    // Windows metafiles have no record for it: hatches are anchored at the origin anyway.
    Mirror([&](CDeviceContext& m) { m.SetBrushOrigin(origin); });
    return CDeviceContext::SetBrushOrigin(origin);
}

QPoint CMetafileDeviceContext::MoveTo(QPoint point)
{
    Record(kMoveTo, {Clamp16(point.y()), Clamp16(point.x())});
    Mirror([&](CDeviceContext& m) { m.MoveTo(point); });
    return CDeviceContext::MoveTo(point);
}

void CMetafileDeviceContext::SelectClipRect(const std::optional<GdiRect>& rect)
{
    // Selecting no region removes the clip; a rectangle is then intersected with everything.
    Record(kSelectClipRegion, {0});
    if (rect)
        Record(kIntersectClipRect,
            {Clamp16(rect->bottom), Clamp16(rect->right), Clamp16(rect->top), Clamp16(rect->left)});
    Mirror([&](CDeviceContext& m) { m.SelectClipRect(rect); });
    CDeviceContext::SelectClipRect(rect);
}

void CMetafileDeviceContext::IntersectClipRect(const GdiRect& rect)
{
    Record(kIntersectClipRect,
        {Clamp16(rect.bottom), Clamp16(rect.right), Clamp16(rect.top), Clamp16(rect.left)});
    Mirror([&](CDeviceContext& m) { m.IntersectClipRect(rect); });
    CDeviceContext::IntersectClipRect(rect);
}

void CMetafileDeviceContext::ExcludeClipRect(const GdiRect& rect)
{
    Record(
        kExcludeClipRect, {Clamp16(rect.bottom), Clamp16(rect.right), Clamp16(rect.top), Clamp16(rect.left)});
    Mirror([&](CDeviceContext& m) { m.ExcludeClipRect(rect); });
    CDeviceContext::ExcludeClipRect(rect);
}

void CMetafileDeviceContext::LineTo(QPoint point)
{
    Record(kLineTo, {Clamp16(point.y()), Clamp16(point.x())});
    Mirror([&](CDeviceContext& m) { m.LineTo(point); });
    // Only the current position has to change here; the qualified call keeps this class's own
    // MoveTo from adding a record.
    CDeviceContext::MoveTo(point);
}

void CMetafileDeviceContext::Polyline(std::span<const QPoint> points)
{
    // Pieces of a long polyline share their end points, so that the line stays whole.
    for (size_t start = 0; start + 1 < points.size(); start += kMaxPoints - 1) {
        // With 40000 points the first piece ends at point 32766 and the second starts there with
        // 7234. The loop condition leaves no tail of a single point and writes nothing for fewer
        // than two.
        std::span<const QPoint> piece = points.subspan(start, std::min(kMaxPoints, points.size() - start));
        RecordWithPoints(kPolyline, {int(piece.size())}, piece);
    }
    Mirror([&](CDeviceContext& m) { m.Polyline(points); });
}

void CMetafileDeviceContext::Polygon(std::span<const QPoint> points)
{
    // Cutting keeps the first 32767 points; the mirrors still get the whole ring.
    std::span<const QPoint> ring = points.first(std::min(points.size(), kMaxPoints));
    RecordWithPoints(kPolygon, {int(ring.size())}, ring);
    Mirror([&](CDeviceContext& m) { m.Polygon(points); });
}

void CMetafileDeviceContext::PolyPolygon(std::span<const QPoint> points, std::span<const int> counts)
{
    // Rings past what the 16-bit counts hold are left out whole.
    std::vector<int> kept;
    size_t total = 0;
    for (int count : counts) {
        size_t n = count > 0 ? size_t(count) : 0;
        // Stops at the first ring that does not fit, so counts and points stay in step: counts 4
        // and 3 with only 6 points keep the first ring. A negative count is kept as 0.
        if (kept.size() == kMaxPoints || n > kMaxPoints || total + n > points.size())
            break;
        kept.push_back(int(n));
        total += n;
    }
    uint32_t words = uint32_t(3 + 1 + kept.size() + 2 * total);
    PutWord(records_, int(words & 0xFFFF));
    PutWord(records_, int(words >> 16));
    PutWord(records_, kPolyPolygon);
    PutWord(records_, int(kept.size()));
    for (int n : kept)
        PutWord(records_, n);
    for (QPoint p : points.first(total)) {
        PutWord(records_, Clamp16(p.x()));
        PutWord(records_, Clamp16(p.y()));
    }
    largestRecordWords_ = std::max(largestRecordWords_, words);
    Mirror([&](CDeviceContext& m) { m.PolyPolygon(points, counts); });
}

void CMetafileDeviceContext::Rectangle(const GdiRect& r)
{
    Record(kRectangle, {Clamp16(r.bottom), Clamp16(r.right), Clamp16(r.top), Clamp16(r.left)});
    Mirror([&](CDeviceContext& m) { m.Rectangle(r); });
}

void CMetafileDeviceContext::Ellipse(const GdiRect& r)
{
    Record(kEllipse, {Clamp16(r.bottom), Clamp16(r.right), Clamp16(r.top), Clamp16(r.left)});
    Mirror([&](CDeviceContext& m) { m.Ellipse(r); });
}

void CMetafileDeviceContext::TextOut(QPoint anchor, std::string_view utf8)
{
    std::string stored = Utf8ToStored(utf8).substr(0, kMaxTextBytes);
    std::vector<uint8_t> fields;
    PutWord(fields, int(stored.size()));
    fields.insert(fields.end(), stored.begin(), stored.end());
    // The position follows the text, so an odd length needs a filler byte that the length word
    // leaves out: "abc" makes 2 + 3 + 1 + 4 = 10 bytes, 8 words with the record's start.
    if (fields.size() % 2)
        fields.push_back(0);
    PutWord(fields, Clamp16(anchor.y()));
    PutWord(fields, Clamp16(anchor.x()));
    uint32_t words = uint32_t(3 + fields.size() / 2);
    PutWord(records_, int(words & 0xFFFF));
    PutWord(records_, int(words >> 16));
    PutWord(records_, kTextOut);
    records_.insert(records_.end(), fields.begin(), fields.end());
    largestRecordWords_ = std::max(largestRecordWords_, words);
    Mirror([&](CDeviceContext& m) { m.TextOut(anchor, utf8); });
}

void CMetafileDeviceContext::SetPixel(QPoint point, ColorRef color)
{
    Record(kSetPixel, {int(color & 0xFFFF), int(color >> 16), Clamp16(point.y()), Clamp16(point.x())});
    Mirror([&](CDeviceContext& m) { m.SetPixel(point, color); });
}

void CMetafileDeviceContext::FillRect(const GdiRect& r, ColorRef color)
{
    // A solid brush of the colour for the one pattern copy, then the brush in use again.
    int previous = current_.brush;
    int fill = CreateBrush({BrushStyle::Solid, color, HatchStyle::Horizontal});
    // Recorded directly, not through Select, which would release the brush in use and might delete
    // it.
    Record(kSelectObject, {fill});
    Record(kPatBlt,
        {int(kPatCopy & 0xFFFF), int(kPatCopy >> 16), Clamp16(r.bottom - r.top), Clamp16(r.right - r.left),
            Clamp16(r.top), Clamp16(r.left)});
    if (previous >= 0) {
        Record(kSelectObject, {previous});
    } else {
        // Back to the default brush: a white solid one, as the context starts with.
        current_.brush = CreateBrush(State().brush);
        Record(kSelectObject, {current_.brush});
    }
    // Comes after another brush is selected; the single use ends here, so the slot is free for the
    // next fill.
    Release(fill);
    Mirror([&](CDeviceContext& m) { m.FillRect(r, color); });
}

void CMetafileDeviceContext::CopyImage(QPoint dest, const QImage& src, const QRect& srcRect)
{
    // No record is written, so the image shows in the mirrors only.
    Mirror([&](CDeviceContext& m) { m.CopyImage(dest, src, srcRect); });
}

// Builds its output anew and changes no member, so Close can call it both without and with the
// placeable header.
std::vector<uint8_t> CMetafileDeviceContext::Finish(std::optional<uint16_t> placeableUnitsPerInch) const
{
    std::vector<uint8_t> out;
    if (placeableUnitsPerInch) {
        std::vector<uint8_t> placeable;
        // The two words are the key 0x9AC6CDD7 that marks a placeable metafile, low word first.
        PutWord(placeable, 0xCDD7);
        PutWord(placeable, 0x9AC6);
        PutWord(placeable, 0);
        for (int v : {bounds_.left(), bounds_.top(), bounds_.right(), bounds_.bottom()})
            PutWord(placeable, Clamp16(v));
        PutWord(placeable, *placeableUnitsPerInch);
        PutWord(placeable, 0);
        PutWord(placeable, 0);
        // The checksum: the exclusive or of the ten words before it.
        uint16_t sum = 0;
        for (size_t i = 0; i < placeable.size(); i += 2)
            sum ^= uint16_t(placeable[i] | placeable[i + 1] << 8);
        PutWord(placeable, sum);
        out = placeable;
    }
    // Counts header, records and the closing three-word record, but not the placeable header: one
    // MoveTo gives 9 + 5 + 3 = 17.
    uint32_t words = uint32_t(U_SIZE_WMRHEADER / 2 + records_.size() / 2 + 3);
    PutWord(out, 1); // in memory
    PutWord(out, U_SIZE_WMRHEADER / 2);
    PutWord(out, 0x0300);
    PutWord(out, int(words & 0xFFFF));
    PutWord(out, int(words >> 16));
    PutWord(out, PeakObjects());
    PutWord(out, int(largestRecordWords_ & 0xFFFF));
    PutWord(out, int(largestRecordWords_ >> 16));
    PutWord(out, 0);
    out.insert(out.end(), records_.begin(), records_.end());
    PutWord(out, 3);
    PutWord(out, 0);
    PutWord(out, kEof);
    return out;
}
