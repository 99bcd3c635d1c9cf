/*
 * Plays single enhanced metafile records: state records change the drawing state, and drawing
 * records become one device-space operation handed to a sink. The record type picks a row of a
 * compile-time table, whose function runs on a step object built for that record. Each step method
 * checks the record's size before reading its fields, then reports whether the record was played,
 * ignored or malformed. Records depend on the ones before them through the drawing state, which
 * holds the current position, the objects and the mapping, so they must be played in file order.
 * The operation is a buffer reused from record to record.
 */
#include "mapmodel/metafile/emf_player.h"

#include "platform/text/stored_text.h"

#include <uemf.h>

#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <string_view>
#include <type_traits>

namespace {

using Kind = MetafileOperationKind;
using Result = MetafilePlayResult;

// Field offsets from the record layouts.
constexpr size_t kFirstField = sizeof(U_EMR);
// kPolyCount and kPolyPoints are easily confused: the first is where the 32-bit point count
// stands, the second is where the points themselves begin. The 16-bit records share both offsets,
// since only the size of their points differs.
constexpr size_t kPolyCount = offsetof(U_EMRPOLYLINE, cptl);
constexpr size_t kPolyPoints = offsetof(U_EMRPOLYLINE, aptl);
constexpr size_t kPolyPolyCount = offsetof(U_EMRPOLYPOLYLINE, nPolys);
// The total point count of all the polys, not the points. Their position is not fixed, because the
// counts array between the header and the points varies in length.
constexpr size_t kPolyPolyPoints = offsetof(U_EMRPOLYPOLYLINE, cptl);
constexpr size_t kPolyPolyCounts = offsetof(U_EMRPOLYPOLYLINE, aPolyCounts);
constexpr size_t kArcStart = offsetof(U_EMRARC, ptlStart);
constexpr size_t kArcEnd = offsetof(U_EMRARC, ptlEnd);
constexpr size_t kText = offsetof(U_EMREXTTEXTOUTA, emrtext);
constexpr size_t kTextReference = kText + offsetof(U_EMRTEXT, ptlReference);
constexpr size_t kTextCount = kText + offsetof(U_EMRTEXT, nChars);
constexpr size_t kTextOffset = kText + offsetof(U_EMRTEXT, offString);
// The text record up to its options; the optional rectangle and spacing offset are not used.
constexpr size_t kTextMinSize = kText + sizeof(U_EMRTEXT);
constexpr size_t kPen = offsetof(U_EMRCREATEPEN, lopn);
constexpr size_t kExtPen = offsetof(U_EMREXTCREATEPEN, elp);
// The style entries come last in the extended pen and vary in number, so this offset is also the
// smallest size at which the fixed fields are all present.
constexpr size_t kExtPenEntries = kExtPen + offsetof(U_EXTLOGPEN, elpStyleEntry);
constexpr size_t kBrush = offsetof(U_EMRCREATEBRUSHINDIRECT, lb);
constexpr size_t kFont = offsetof(U_EMREXTCREATEFONTINDIRECTW, elfw);
constexpr size_t kFontFace = kFont + offsetof(U_LOGFONT, lfFaceName);
// Covers the font description up to the end of the face name. Whatever the record holds after it
// is neither needed nor read.
constexpr size_t kFontSize = kFont + sizeof(U_LOGFONT);
// A transform is six 4-byte floats, hence the 24. The mode of a modify record follows directly, so
// this is its offset as well.
constexpr size_t kTransformSize = kFirstField + 24;

// Reads a pair of signed 32-bit values and leaves them in logical units. Callers convert with the
// state where the sink needs device points, but hand them unconverted to the state's MoveTo.
LogicalPoint PointAt(const EmfRecord& record, size_t offset)
{
    return {double(record.bytes.S32(offset)), double(record.bytes.S32(offset + 4))};
}

MetafileTransform TransformAt(const EmfRecord& record, size_t offset)
{
    const MetafileBytes& b = record.bytes;
    // The values fill the transform by position, so the order of these reads must match the order
    // of its members.
    return {b.F32(offset), b.F32(offset + 4), b.F32(offset + 8), b.F32(offset + 12), b.F32(offset + 16),
        b.F32(offset + 20)};
}

// The point of the box's ellipse in the direction of a point from its centre, where an arc
// drawn to that point leaves the current position.
LogicalPoint PointOnEllipseTowards(LogicalPoint c0, LogicalPoint c1, LogicalPoint towards)
{
    double cx = (c0.x + c1.x) / 2, cy = (c0.y + c1.y) / 2;
    // The absolute values let the box's corners come in either order. A box of no width or height
    // gives a zero radius, and the result then stays on the centre in that direction.
    double rx = std::fabs(c1.x - c0.x) / 2, ry = std::fabs(c1.y - c0.y) / 2;
    // A point exactly on the centre has no direction. atan2 gives 0 for it, which selects the
    // right end of the ellipse.
    double angle = std::atan2(towards.y - cy, towards.x - cx);
    return {cx + rx * std::cos(angle), cy + ry * std::sin(angle)};
}

// One record being played, and the ways of playing that the table's rows choose from.
class CEmfStep : public CMetafilePlayStep {
public:
    // The step keeps references to all its arguments, so it may not outlive the record or the
    // operation. It is meant to live for one call of the player.
    CEmfStep(MetafileOperation& operation, const EmfRecord& record, CMetafileDrawingState& state,
        CMetafileOperationSink& sink)
        : CMetafilePlayStep(operation, state, sink)
        , record_(record)
        , bytes_(record.bytes)
    {
    }

    // Drawing records.
    Result Points(bool wide, Kind kind);
    Result PolyPoints(bool wide, Kind kind);
    Result Box(Kind kind, size_t size);
    Result Arc(Kind kind);
    Result AngleArc();
    Result LineTo();
    Result Text(bool wide);
    // Curves are not imported, but those that draw to a point leave the current position there.
    Result MoveAlongPoints(bool wide);
    Result MoveAlongArc();

    // Objects: made by read (none when the record is too short for it) in the slot the record
    // names; selected or deleted by the slot's index.
    Result CreateObject(std::optional<MetafileObject> (*read)(const EmfRecord&));
    Result UseObject(bool (CMetafileDrawingState::*use)(uint32_t index));

    // State: a point, a value, two ratios or a transform handed to the state's setter.
    template <typename R> Result Point(R (CMetafileDrawingState::*set)(double x, double y));
    Result MoveTo();
    template <typename R, typename T> Result Value(R (CMetafileDrawingState::*set)(T value));
    Result Scale(
        bool (CMetafileDrawingState::*scale)(double xNum, double xDenom, double yNum, double yDenom));
    Result RestoreState();
    Result SetWorldTransform();
    Result ModifyWorldTransform();

private:
    // Takes 64 bits so that sizes worked out from a record's own fields can be compared without
    // being cut short. A longer record passes, because trailing data does no harm to the fields in
    // front.
    bool Fits(uint64_t size) const { return bytes_.Size() >= size; }
    bool ReadPoints(bool wide, MetafilePoints& points) const;

    const EmfRecord& record_;
    const MetafileBytes& bytes_;
};

// The points of a polyline-like record, checked to lie inside it.
bool CEmfStep::ReadPoints(bool wide, MetafilePoints& points) const
{
    // The count may only be read once the fixed part is known to be there; the second check below
    // then covers the points themselves.
    if (!Fits(kPolyPoints))
        return false;
    points = {{}, bytes_.U32(kPolyCount), wide};
    // Multiplied in 64 bits because the count comes from the file. With 8-byte pairs, a count of
    // 536870912 needs 4294967296 bytes, which would wrap to 0 in 32 bits and pass the check.
    uint64_t size = uint64_t(points.count) * MetafilePoints::PairSize(wide);
    if (!bytes_.Has(kPolyPoints, size))
        return false;
    points.bytes = bytes_.Sub(kPolyPoints, size);
    return true;
}

Result CEmfStep::Points(bool wide, Kind kind)
{
    // The operation and the position are untouched until the points have been read successfully,
    // so a malformed record changes neither.
    MetafilePoints points;
    if (!ReadPoints(wide, points))
        return Result::kMalformed;
    operation_.points.clear();
    if (kind == Kind::kPolylineFromPosition) {
        // The line starts at the old position, which therefore has to be taken before the move
        // below replaces it. A record of three points yields four in the operation, and leaves the
        // position at the third.
        operation_.points.push_back(state_.ToDevice(state_.GetPosition()));
        if (points.count > 0)
            state_.MoveTo(points.At(points.count - 1));
    }
    AppendDevicePoints(points);
    return Emit(kind);
}

Result CEmfStep::MoveAlongPoints(bool wide)
{
    // The whole array is checked though just its last point is used, so a truncated curve is
    // reported as malformed instead of moving the position.
    MetafilePoints points;
    if (!ReadPoints(wide, points))
        return Result::kMalformed;
    if (points.count > 0)
        state_.MoveTo(points.At(points.count - 1));
    // Ignored here means that nothing was drawn; the position may still have changed, and later
    // lines that start from it rely on that.
    return Result::kIgnored;
}

Result CEmfStep::MoveAlongArc()
{
    if (!Fits(U_SIZE_EMRARCTO))
        return Result::kMalformed;
    // The position is kept in logical units, so the box and the end point go in as the record has
    // them, without conversion to device units.
    state_.MoveTo(PointOnEllipseTowards(
        PointAt(record_, kFirstField), PointAt(record_, kFirstField + 8), PointAt(record_, kArcEnd)));
    return Result::kIgnored;
}

Result CEmfStep::PolyPoints(bool wide, Kind kind)
{
    if (!Fits(kPolyPolyCounts))
        return Result::kMalformed;
    uint32_t polys = bytes_.U32(kPolyPolyCount);
    MetafilePoints points {{}, bytes_.U32(kPolyPolyPoints), wide};
    // The points follow the counts, four bytes for each poly. With three polys they begin 12 bytes
    // after the counts do.
    uint64_t pointsAt = kPolyPolyCounts + uint64_t(polys) * 4;
    uint64_t size = uint64_t(points.count) * MetafilePoints::PairSize(wide);
    // Both arrays are checked before the loop, so the number of polys is bounded by the record's
    // size before anything is stored for it.
    if (!bytes_.Has(kPolyPolyCounts, uint64_t(polys) * 4) || !bytes_.Has(pointsAt, size))
        return Result::kMalformed;
    points.bytes = bytes_.Sub(pointsAt, size);
    operation_.counts.clear();
    uint64_t total = 0;
    for (uint32_t i = 0; i < polys; ++i) {
        uint32_t count = bytes_.U32(kPolyPolyCounts + uint64_t(i) * 4);
        total += count;
        // Keeps consumers that walk the points by these counts inside the array. With 10 points
        // and counts of 4, 5 and 2, the totals run 4, 9, 11 and the third poly makes the record
        // malformed. The total is 64-bit, so large counts cannot wrap past this test. Counts that
        // add up to less than the number of points are accepted.
        if (total > points.count)
            return Result::kMalformed;
        operation_.counts.push_back(int(count));
    }
    SetDevicePoints(points);
    return Emit(kind);
}

// The size is the caller's because record types with different layouts share this method. A
// rounded rectangle must be long enough for its corner size too, but only its box is read, so it
// is played as a plain rectangle.
Result CEmfStep::Box(Kind kind, size_t size)
{
    if (!Fits(size))
        return Result::kMalformed;
    SetDeviceBox(PointAt(record_, kFirstField), PointAt(record_, kFirstField + 8));
    return Emit(kind);
}

// Serves arcs, chords and pies, whose records have the same layout; the kind alone tells the sink
// how to close the shape. The current position is neither used nor moved, unlike in MoveAlongArc.
Result CEmfStep::Arc(Kind kind)
{
    if (!Fits(U_SIZE_EMRARC))
        return Result::kMalformed;
    LogicalPoint c0 = PointAt(record_, kFirstField), c1 = PointAt(record_, kFirstField + 8);
    LogicalPoint start = PointAt(record_, kArcStart), end = PointAt(record_, kArcEnd);
    SetDeviceBox(c0, c1);
    // The start and end points are converted like the box, so that the sink finds all of them in
    // the same device space. They need not lie on the ellipse, as they only give directions from
    // its centre.
    operation_.start = state_.ToDevice(start);
    operation_.end = state_.ToDevice(end);
    return Emit(kind);
}

Result CEmfStep::AngleArc()
{
    if (!Fits(U_SIZE_EMRANGLEARC))
        return Result::kMalformed;
    LogicalPoint centre = PointAt(record_, offsetof(U_EMRANGLEARC, ptlCenter));
    // The radius is unsigned in the record, and a double holds every 32-bit value exactly, so the
    // box below is computed without overflow.
    double radius = bytes_.U32(offsetof(U_EMRANGLEARC, nRadius));
    double start = bytes_.F32(offsetof(U_EMRANGLEARC, eStartAngle));
    double sweep = bytes_.F32(offsetof(U_EMRANGLEARC, eSweepAngle));
    // An infinite or NaN angle would pass through the cosine and sine into the current position,
    // and spoil every later line that starts from it.
    if (!std::isfinite(start) || !std::isfinite(sweep))
        return Result::kMalformed;
    SetDeviceBox({centre.x - radius, centre.y - radius}, {centre.x + radius, centre.y + radius});
    operation_.startAngle = start;
    operation_.sweepAngle = sweep;
    // The arc ends where its sweep ends; logical y grows downwards on the page.
    double endRadians = (start + sweep) * std::numbers::pi / 180;
    // Angles are in degrees and counterclockwise, hence the minus for y. With centre (100, 100),
    // radius 50, start 0 and sweep 90, the end is at (100, 50), above the centre. The box is
    // already stored in the operation, so moving the position first does not affect it.
    state_.MoveTo({centre.x + radius * std::cos(endRadians), centre.y - radius * std::sin(endRadians)});
    return Emit(Kind::kAngleArc);
}

Result CEmfStep::LineTo()
{
    if (!Fits(U_SIZE_EMRLINETO))
        return Result::kMalformed;
    return EmitLineTo(PointAt(record_, kFirstField));
}

Result CEmfStep::Text(bool wide)
{
    if (!Fits(kTextMinSize))
        return Result::kMalformed;
    uint32_t count = bytes_.U32(kTextCount);
    uint32_t offset = bytes_.U32(kTextOffset);
    // The count is in characters and the check needs bytes: 5 characters take 10 bytes in a wide
    // record and 5 in the other. The 64-bit product cannot wrap.
    uint64_t size = uint64_t(count) * (wide ? 2 : 1);
    if (count != 0 && !bytes_.Has(offset, size))
        return Result::kMalformed;
    // The text's offset is counted from the start of the record, not from the text structure, so
    // it is applied to the record's bytes directly.
    MetafileBytes chars = bytes_.Sub(offset, size);
    std::string text;
    if (wide) {
        text = Utf16ToUtf8(chars, count, false);
    } else {
        auto span = chars.Span();
        // The stored text has no terminator to rely on, so its length is passed along with the
        // pointer.
        text = StoredToUtf8(std::string_view(reinterpret_cast<const char*>(span.data()), span.size()));
    }
    return EmitText(std::move(text), wide, PointAt(record_, kTextReference));
}

// Pens, brushes, fonts and the rest differ only in their reader, which gets the whole record and
// checks the length it needs. The slot number is the first field in each of these records, so it
// is checked and read here. An object that is not stored makes the record malformed, since later
// records refer to slots by number.
Result CEmfStep::CreateObject(std::optional<MetafileObject> (*read)(const EmfRecord&))
{
    if (!Fits(kFirstField + 4))
        return Result::kMalformed;
    std::optional<MetafileObject> object = read(record_);
    // A handle the table cannot hold is a damaged file: nothing could select it.
    if (!object || !state_.CreateObjectAt(bytes_.U32(kFirstField), std::move(*object)))
        return Result::kMalformed;
    return Result::kPlayed;
}

// The index is passed on in full, because select records also use values with the high bit set to
// name stock objects. The member's answer is dropped: an index it refuses does not stop the
// playing.
Result CEmfStep::UseObject(bool (CMetafileDrawingState::*use)(uint32_t index))
{
    if (!Fits(kFirstField + 4))
        return Result::kMalformed;
    (state_.*use)(bytes_.U32(kFirstField));
    return Result::kPlayed;
}

// The return type is a template parameter so that setters with different results fit one method;
// the result is not looked at. Used for extents and origins alike, as both are two signed 32-bit
// values.
template <typename R> Result CEmfStep::Point(R (CMetafileDrawingState::*set)(double x, double y))
{
    if (!Fits(kFirstField + 8))
        return Result::kMalformed;
    (state_.*set)(bytes_.S32(kFirstField), bytes_.S32(kFirstField + 4));
    return Result::kPlayed;
}

// Separate from Point because the state's MoveTo takes a LogicalPoint and not two numbers.
Result CEmfStep::MoveTo()
{
    if (!Fits(kFirstField + 8))
        return Result::kMalformed;
    state_.MoveTo(PointAt(record_, kFirstField));
    return Result::kPlayed;
}

// A 32-bit field as the setter takes it.
template <typename T> T ValueAs(uint32_t field)
{
    // The branch is chosen at compile time, so the plain conversion is never compiled for colours,
    // nor the colour one for modes and flags.
    if constexpr (std::is_same_v<T, MetafileColor>)
        return MetafileColor::FromColorRef(field);
    else
        return T(field);
}

// The value's type is deduced from the setter named in the table, so a new one-value record needs
// just a row there, as long as ValueAs can convert to that type.
template <typename R, typename T> Result CEmfStep::Value(R (CMetafileDrawingState::*set)(T value))
{
    if (!Fits(kFirstField + 4))
        return Result::kMalformed;
    (state_.*set)(ValueAs<T>(bytes_.U32(kFirstField)));
    return Result::kPlayed;
}

Result CEmfStep::Scale(
    bool (CMetafileDrawingState::*scale)(double xNum, double xDenom, double yNum, double yDenom))
{
    // Four signed values in the order x numerator, x denominator, y numerator, y denominator,
    // which is also the order of the setter's parameters.
    if (!Fits(kFirstField + 16))
        return Result::kMalformed;
    (state_.*scale)(bytes_.S32(kFirstField), bytes_.S32(kFirstField + 4), bytes_.S32(kFirstField + 8),
        bytes_.S32(kFirstField + 12));
    return Result::kPlayed;
}

Result CEmfStep::RestoreState()
{
    if (!Fits(kFirstField + 4))
        return Result::kMalformed;
    // Read as signed because these records normally hold a negative number that counts back from
    // the latest save, -1 being the latest.
    state_.RestoreState(bytes_.S32(kFirstField));
    return Result::kPlayed;
}

Result CEmfStep::SetWorldTransform()
{
    if (!Fits(kTransformSize))
        return Result::kMalformed;
    state_.SetWorldTransform(TransformAt(record_, kFirstField));
    return Result::kPlayed;
}

Result CEmfStep::ModifyWorldTransform()
{
    // Four bytes longer than the set record, for the mode that says how the transform is combined
    // with the current one.
    if (!Fits(kTransformSize + 4))
        return Result::kMalformed;
    state_.ModifyWorldTransform(TransformAt(record_, kFirstField), bytes_.U32(kTransformSize));
    return Result::kPlayed;
}

// ---- the objects records make -----------------------------------------------------------------

std::optional<MetafileObject> ReadPen(const EmfRecord& record)
{
    const MetafileBytes& b = record.bytes;
    if (b.Size() < U_SIZE_EMRCREATEPEN)
        return std::nullopt;
    // The width field of a plain pen is a point, of which only x counts as the width; y is not
    // read.
    return MetafilePen {b.U32(kPen), b.S32(kPen + offsetof(U_LOGPEN, lopnWidth)),
        MetafileColor::FromColorRef(b.U32(kPen + offsetof(U_LOGPEN, lopnColor)))};
}

std::optional<MetafileObject> ReadExtendedPen(const EmfRecord& record)
{
    const MetafileBytes& b = record.bytes;
    if (b.Size() < kExtPenEntries)
        return std::nullopt;
    uint32_t entries = b.U32(kExtPen + offsetof(U_EXTLOGPEN, elpNumEntries));
    // The style entries are not kept, but a record whose entry count runs past its end is still
    // refused as damaged.
    if (!b.Has(kExtPenEntries, uint64_t(entries) * 4))
        return std::nullopt;
    // The same pen type as for plain pens, so the code that selects and uses pens need not tell
    // them apart. The width is unsigned here and is converted to the signed type that the pen
    // holds.
    return MetafilePen {b.U32(kExtPen + offsetof(U_EXTLOGPEN, elpPenStyle)),
        int32_t(b.U32(kExtPen + offsetof(U_EXTLOGPEN, elpWidth))),
        MetafileColor::FromColorRef(b.U32(kExtPen + offsetof(U_EXTLOGPEN, elpColor)))};
}

std::optional<MetafileObject> ReadBrush(const EmfRecord& record)
{
    const MetafileBytes& b = record.bytes;
    if (b.Size() < U_SIZE_EMRCREATEBRUSHINDIRECT)
        return std::nullopt;
    return MetafileBrush {b.U32(kBrush + offsetof(U_LOGBRUSH, lbStyle)),
        MetafileColor::FromColorRef(b.U32(kBrush + offsetof(U_LOGBRUSH, lbColor))),
        b.U32(kBrush + offsetof(U_LOGBRUSH, lbHatch))};
}

// The pattern's bitmap is not read: the brush carries just its style, with a default colour and no
// hatch. It still has to be created, so that the slot is taken and a later select finds a brush
// there.
std::optional<MetafileObject> PatternBrush(const EmfRecord&)
{
    return MetafileBrush {kBrushPattern, {}, 0};
}

std::optional<MetafileObject> DibPatternBrush(const EmfRecord&)
{
    return MetafileBrush {kBrushDibPattern, {}, 0};
}

std::optional<MetafileObject> ReadFont(const EmfRecord& record)
{
    const MetafileBytes& b = record.bytes;
    if (b.Size() < kFontSize)
        return std::nullopt;
    MetafileFont font;
    font.height = b.S32(kFont + offsetof(U_LOGFONT, lfHeight));
    font.width = b.S32(kFont + offsetof(U_LOGFONT, lfWidth));
    font.escapement = b.S32(kFont + offsetof(U_LOGFONT, lfEscapement));
    font.orientation = b.S32(kFont + offsetof(U_LOGFONT, lfOrientation));
    font.weight = b.S32(kFont + offsetof(U_LOGFONT, lfWeight));
    font.italic = b.U8(kFont + offsetof(U_LOGFONT, lfItalic));
    font.charset = b.U8(kFont + offsetof(U_LOGFONT, lfCharSet));
    // The face name is a fixed field of U_LF_FACESIZE UTF-16 units, two bytes each, which the size
    // check above already covers.
    font.faceName = Utf16ToUtf8(b.Sub(kFontFace, U_LF_FACESIZE * 2), U_LF_FACESIZE, true);
    return font;
}

// Palettes and colour spaces only take the slot.
std::optional<MetafileObject> OtherObject(const EmfRecord&)
{
    return MetafileOtherObject {};
}

// ---- the table ----------------------------------------------------------------------------------

using State = CMetafileDrawingState;
using RecordKind = MetafileRecordKind<CEmfStep, uint32_t>;
constexpr bool kWide = true; // 32-bit coordinates
constexpr bool kNarrow = false; // 16-bit coordinates
// A plain bool like kWide, so the compiler would not notice a coordinate constant given to Text,
// or the reverse.
constexpr bool kUtf16Text = true;
constexpr bool kStoredText = false; // in the stored code page

// Every record type the player plays; the others are ignored.
constexpr RecordKind kRecordKinds[] = {
    {U_EMR_POLYGON, [](CEmfStep& s) { return s.Points(kWide, Kind::kPolygon); }},
    {U_EMR_POLYLINE, [](CEmfStep& s) { return s.Points(kWide, Kind::kPolyline); }},
    {U_EMR_POLYLINETO, [](CEmfStep& s) { return s.Points(kWide, Kind::kPolylineFromPosition); }},
    {U_EMR_POLYGON16, [](CEmfStep& s) { return s.Points(kNarrow, Kind::kPolygon); }},
    {U_EMR_POLYLINE16, [](CEmfStep& s) { return s.Points(kNarrow, Kind::kPolyline); }},
    {U_EMR_POLYLINETO16, [](CEmfStep& s) { return s.Points(kNarrow, Kind::kPolylineFromPosition); }},
    {U_EMR_POLYPOLYLINE, [](CEmfStep& s) { return s.PolyPoints(kWide, Kind::kPolylines); }},
    {U_EMR_POLYPOLYGON, [](CEmfStep& s) { return s.PolyPoints(kWide, Kind::kPolygonSet); }},
    {U_EMR_POLYPOLYLINE16, [](CEmfStep& s) { return s.PolyPoints(kNarrow, Kind::kPolylines); }},
    {U_EMR_POLYPOLYGON16, [](CEmfStep& s) { return s.PolyPoints(kNarrow, Kind::kPolygonSet); }},
    {U_EMR_POLYBEZIERTO, [](CEmfStep& s) { return s.MoveAlongPoints(kWide); }},
    {U_EMR_POLYBEZIERTO16, [](CEmfStep& s) { return s.MoveAlongPoints(kNarrow); }},
    {U_EMR_ELLIPSE, [](CEmfStep& s) { return s.Box(Kind::kEllipse, U_SIZE_EMRRECTANGLE); }},
    {U_EMR_RECTANGLE, [](CEmfStep& s) { return s.Box(Kind::kRectangle, U_SIZE_EMRRECTANGLE); }},
    {U_EMR_ROUNDRECT, [](CEmfStep& s) { return s.Box(Kind::kRectangle, U_SIZE_EMRROUNDRECT); }},
    {U_EMR_ARC, [](CEmfStep& s) { return s.Arc(Kind::kArc); }},
    {U_EMR_CHORD, [](CEmfStep& s) { return s.Arc(Kind::kChord); }},
    {U_EMR_PIE, [](CEmfStep& s) { return s.Arc(Kind::kPie); }},
    {U_EMR_ARCTO, [](CEmfStep& s) { return s.MoveAlongArc(); }},
    {U_EMR_ANGLEARC, [](CEmfStep& s) { return s.AngleArc(); }},
    {U_EMR_LINETO, [](CEmfStep& s) { return s.LineTo(); }},
    {U_EMR_BEGINPATH, [](CEmfStep& s) { return s.Emit(Kind::kBeginPath); }},
    {U_EMR_ENDPATH, [](CEmfStep& s) { return s.Emit(Kind::kEndPath); }},
    {U_EMR_ABORTPATH, [](CEmfStep& s) { return s.Emit(Kind::kEndPath); }},
    {U_EMR_EXTTEXTOUTA, [](CEmfStep& s) { return s.Text(kStoredText); }},
    {U_EMR_EXTTEXTOUTW, [](CEmfStep& s) { return s.Text(kUtf16Text); }},
    {U_EMR_CREATEPEN, [](CEmfStep& s) { return s.CreateObject(ReadPen); }},
    {U_EMR_EXTCREATEPEN, [](CEmfStep& s) { return s.CreateObject(ReadExtendedPen); }},
    {U_EMR_CREATEBRUSHINDIRECT, [](CEmfStep& s) { return s.CreateObject(ReadBrush); }},
    {U_EMR_CREATEMONOBRUSH, [](CEmfStep& s) { return s.CreateObject(PatternBrush); }},
    {U_EMR_CREATEDIBPATTERNBRUSHPT, [](CEmfStep& s) { return s.CreateObject(DibPatternBrush); }},
    {U_EMR_EXTCREATEFONTINDIRECTW, [](CEmfStep& s) { return s.CreateObject(ReadFont); }},
    {U_EMR_CREATEPALETTE, [](CEmfStep& s) { return s.CreateObject(OtherObject); }},
    {U_EMR_CREATECOLORSPACE, [](CEmfStep& s) { return s.CreateObject(OtherObject); }},
    {U_EMR_CREATECOLORSPACEW, [](CEmfStep& s) { return s.CreateObject(OtherObject); }},
    {U_EMR_SELECTOBJECT, [](CEmfStep& s) { return s.UseObject(&State::SelectObject); }},
    {U_EMR_DELETEOBJECT, [](CEmfStep& s) { return s.UseObject(&State::DeleteObject); }},
    {U_EMR_SETWINDOWEXTEX, [](CEmfStep& s) { return s.Point(&State::SetWindowExt); }},
    {U_EMR_SETWINDOWORGEX, [](CEmfStep& s) { return s.Point(&State::SetWindowOrg); }},
    {U_EMR_SETVIEWPORTEXTEX, [](CEmfStep& s) { return s.Point(&State::SetViewportExt); }},
    {U_EMR_SETVIEWPORTORGEX, [](CEmfStep& s) { return s.Point(&State::SetViewportOrg); }},
    {U_EMR_MOVETOEX, [](CEmfStep& s) { return s.MoveTo(); }},
    {U_EMR_SETMAPMODE, [](CEmfStep& s) { return s.Value(&State::SetMapMode); }},
    {U_EMR_SETBKMODE, [](CEmfStep& s) { return s.Value(&State::SetBackgroundMode); }},
    {U_EMR_SETPOLYFILLMODE, [](CEmfStep& s) { return s.Value(&State::SetPolyFillMode); }},
    {U_EMR_SETROP2, [](CEmfStep& s) { return s.Value(&State::SetRasterOperation); }},
    {U_EMR_SETTEXTALIGN, [](CEmfStep& s) { return s.Value(&State::SetTextAlign); }},
    {U_EMR_SETTEXTCOLOR, [](CEmfStep& s) { return s.Value(&State::SetTextColor); }},
    {U_EMR_SETBKCOLOR, [](CEmfStep& s) { return s.Value(&State::SetBackgroundColor); }},
    {U_EMR_SCALEVIEWPORTEXTEX, [](CEmfStep& s) { return s.Scale(&State::ScaleViewportExt); }},
    {U_EMR_SCALEWINDOWEXTEX, [](CEmfStep& s) { return s.Scale(&State::ScaleWindowExt); }},
    {U_EMR_SAVEDC, [](CEmfStep& s) { return s.SaveState(); }},
    {U_EMR_RESTOREDC, [](CEmfStep& s) { return s.RestoreState(); }},
    {U_EMR_SETWORLDTRANSFORM, [](CEmfStep& s) { return s.SetWorldTransform(); }},
    {U_EMR_MODIFYWORLDTRANSFORM, [](CEmfStep& s) { return s.ModifyWorldTransform(); }},
};

// Record types run from 1 to U_EMR_MAX.
constexpr auto kPlaysByType = MetafilePlaysByType<U_EMR_MAX + 1>(kRecordKinds);

} // namespace

MetafilePlayResult CEmfPlayer::Play(
    const EmfRecord& record, CMetafileDrawingState& state, CMetafileOperationSink& sink)
{
    // The type comes from the file and may be any 32-bit value, so it is compared with the table's
    // size before it is used as an index. The table has U_EMR_MAX + 1 entries, so U_EMR_MAX itself
    // is still inside. An unknown type is ignored and not treated as damage, so playing can go on
    // with the next record.
    const auto play = record.type < kPlaysByType.size() ? kPlaysByType[record.type] : nullptr;
    if (!play)
        return Result::kIgnored;
    // The step is new for each record, while the operation belongs to the player and still holds
    // the previous record's data. Each method must therefore clear or overwrite the parts that its
    // kind uses.
    CEmfStep step(operation_, record, state, sink);
    return play(step);
}
