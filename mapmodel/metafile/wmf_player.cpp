/*
 * Plays Windows metafile records, one per call, into a drawing state and an operation sink. Play
 * looks up the record's kind in a table built at compile time, and the row's function decodes the
 * 16-bit parameters through a CWmfStep. That step either changes the drawing state or fills the
 * player's operation with device coordinates and emits it. Mapping, selected objects and the
 * current position carry over in the state, so the records of a file must be played in order into
 * the same state. A step that finds its record too short reports it as malformed, while a kind
 * without a row is ignored.
 */
#include "mapmodel/metafile/wmf_player.h"

#include "platform/text/stored_text.h"

#include <uwmf.h>

#include <optional>
#include <string_view>
#include <type_traits>

namespace {

using Kind = MetafileOperationKind;
using Result = MetafilePlayResult;

// Byte offset of the first parameter, just past the record's size and function fields. Parameter i
// starts 2 * i bytes further on.
constexpr size_t kParameters = U_SIZE_METARECORD;
// Text output options that put a rectangle before the string.
constexpr uint16_t kTextOpaque = 0x0002;
constexpr uint16_t kTextClipped = 0x0004;
// The face name field of a font record.
constexpr size_t kFaceNameBytes = 32;

// Records with at least count 16-bit parameters.
bool HasParameters(const WmfRecord& record, uint64_t count)
{
    // The count is 64-bit so that sums made from 16-bit fields of the record, and the doubling
    // here, cannot wrap round and pass the check.
    return record.bytes.Has(kParameters, count * 2);
}

// Callers check the record's length with HasParameters first. The value is signed, so counts,
// flags and indices have to be cast to uint16_t.
int16_t Parameter(const WmfRecord& record, size_t index)
{
    return record.bytes.S16(kParameters + index * 2);
}

uint32_t Parameter32(const WmfRecord& record, size_t index)
{
    // The index still counts 16-bit words, so the value covers the words index and index + 1, and
    // a length check must include both.
    return record.bytes.U32(kParameters + index * 2);
}

// Most records store a point y first; index names the y.
LogicalPoint PointYX(const WmfRecord& record, size_t index)
{
    // The words 20, 10 give the point x = 10, y = 20.
    return {double(Parameter(record, index + 1)), double(Parameter(record, index))};
}

MetafileColor ColorAt(const WmfRecord& record, size_t index)
{
    return MetafileColor::FromColorRef(Parameter32(record, index));
}

std::string StoredText(MetafileBytes chars)
{
    auto span = chars.Span();
    // The length comes from the span, so the stored characters need no terminator.
    return StoredToUtf8(std::string_view(reinterpret_cast<const char*>(span.data()), span.size()));
}

// One record being played, and the ways of playing that the table's rows choose from.
class CWmfStep : public CMetafilePlayStep {
public:
    CWmfStep(MetafileOperation& operation, const WmfRecord& record, CMetafileDrawingState& state,
        CMetafileOperationSink& sink)
        : CMetafilePlayStep(operation, state, sink)
        , record_(record)
    {
    }

    // Drawing records.
    Result Points(Kind kind);
    // The counts of the polygons come first, then the points of all of them in one run.
    Result PolyPolygon();
    // The box after boxAt parameters (a rounded rectangle's corner size).
    Result Box(size_t boxAt, Kind kind);
    Result Arc(Kind kind);
    Result TextOut();
    Result ExtTextOut();
    Result LineTo();

    // Objects: made by read (none when the record is too short for it) in the lowest free slot;
    // selected or deleted by the slot's index.
    Result CreateObject(std::optional<MetafileObject> (*read)(const WmfRecord&));
    Result UseObject(bool (CMetafileDrawingState::*use)(uint32_t index));

    // State: a point, a value, a colour or two ratios handed to the state's setter.
    template <typename R> Result Point(R (CMetafileDrawingState::*set)(double x, double y));
    Result MoveTo();
    template <typename R, typename T> Result Value(R (CMetafileDrawingState::*set)(T value));
    Result Color(void (CMetafileDrawingState::*set)(MetafileColor color));
    Result Scale(
        bool (CMetafileDrawingState::*scale)(double xNum, double xDenom, double yNum, double yDenom));

private:
    bool Has(uint64_t count) const { return HasParameters(record_, count); }
    int16_t At(size_t index) const { return Parameter(record_, index); }

    // Borrowed from the caller of Play; a step lives only while that one record is played.
    const WmfRecord& record_;
};

Result CWmfStep::Points(Kind kind)
{
    if (!Has(1))
        return Result::kMalformed;
    // Without the cast a count of 40000 would read as -25536.
    MetafilePoints points {{}, uint16_t(At(0)), false};
    uint64_t size = uint64_t(points.count) * MetafilePoints::PairSize(false);
    // Checked before any point is converted, so a record cut short emits nothing.
    if (!record_.bytes.Has(kParameters + 2, size))
        return Result::kMalformed;
    points.bytes = record_.bytes.Sub(kParameters + 2, size);
    SetDevicePoints(points);
    // Only the points are replaced here. Counts, corners and text keep what an earlier record left
    // in the operation, so a sink must read only the fields that belong to the kind.
    return Emit(kind);
}

Result CWmfStep::PolyPolygon()
{
    if (!Has(1))
        return Result::kMalformed;
    uint16_t polys = uint16_t(At(0));
    // All the count words must be present before the loop below reads them.
    if (!Has(1 + uint64_t(polys)))
        return Result::kMalformed;
    operation_.counts.clear();
    // The largest total, 65535 polygons of 65535 points, is 4294836225. That still fits the
    // uint32_t it is cast to below, but its size in bytes needs the 64-bit arithmetic.
    uint64_t total = 0;
    for (size_t i = 0; i < polys; ++i) {
        uint16_t count = uint16_t(At(1 + i));
        total += count;
        operation_.counts.push_back(count);
    }
    // The points follow the number of polygons and one word for each. Two polygons of 3 and 4
    // points have their 7 points starting 2 + 4 = 6 bytes into the parameters.
    uint64_t pointsAt = kParameters + 2 + uint64_t(polys) * 2;
    uint64_t size = total * MetafilePoints::PairSize(false);
    if (!record_.bytes.Has(pointsAt, size))
        return Result::kMalformed;
    MetafilePoints points {record_.bytes.Sub(pointsAt, size), uint32_t(total), false};
    SetDevicePoints(points);
    return Emit(Kind::kPolygonSet);
}

Result CWmfStep::Box(size_t boxAt, Kind kind)
{
    // bottom, right, top, left after boxAt parameters.
    if (!Has(boxAt + 4))
        return Result::kMalformed;
    // Corner 0 is left and top, corner 1 right and bottom: with boxAt 0 the words 50, 80, 10, 20
    // give (20, 10) and (80, 50). With boxAt 2 the two words before the box are passed over, so a
    // rounded rectangle is played with square corners.
    SetDeviceBox(PointYX(record_, boxAt + 2), PointYX(record_, boxAt));
    return Emit(kind);
}

Result CWmfStep::Arc(Kind kind)
{
    // end y, end x, start y, start x, bottom, right, top, left.
    if (!Has(8))
        return Result::kMalformed;
    // The words run backwards from the order of the call's arguments, so the end point is at index
    // 0, the start at 2, the right bottom corner at 4 and the left top corner at 6.
    operation_.end = state_.ToDevice(PointYX(record_, 0));
    operation_.start = state_.ToDevice(PointYX(record_, 2));
    SetDeviceBox(PointYX(record_, 6), PointYX(record_, 4));
    return Emit(kind);
}

Result CWmfStep::TextOut()
{
    // count, the string padded to a whole word, y, x.
    if (!Has(1))
        return Result::kMalformed;
    uint16_t count = uint16_t(At(0));
    // Rounds up to whole words. A count of 5 takes 3 words, so y is word 4, x is word 5 and the
    // record needs 6 words.
    uint64_t words = (uint64_t(count) + 1) / 2;
    if (!Has(1 + words + 2))
        return Result::kMalformed;
    // The string is cut to the count in bytes, not to whole words, so the padding byte of an odd
    // count stays out of the text.
    return EmitText(
        StoredText(record_.bytes.Sub(kParameters + 2, count)), false, PointYX(record_, 1 + words));
}

Result CWmfStep::ExtTextOut()
{
    // y, x, count, options, the rectangle when the options ask for one, the string.
    if (!Has(4))
        return Result::kMalformed;
    uint16_t count = uint16_t(At(2));
    uint16_t options = uint16_t(At(3));
    // The four fixed words take 8 bytes and the rectangle another 8. The string therefore starts 8
    // bytes into the parameters, or 16 when either flag is set; reading at 8 in that case would
    // take the rectangle for text.
    uint64_t stringAt = kParameters + 8 + ((options & (kTextOpaque | kTextClipped)) ? 8 : 0);
    if (!record_.bytes.Has(stringAt, count))
        return Result::kMalformed;
    return EmitText(StoredText(record_.bytes.Sub(stringAt, count)), false, PointYX(record_, 0));
}

Result CWmfStep::LineTo()
{
    if (!Has(2))
        return Result::kMalformed;
    return EmitLineTo(PointYX(record_, 0));
}

// A create record does not state its slot; later records rely on the order of creations and
// deletions. Each object must therefore take a slot even if nothing draws with it, or the indices
// after it would name the wrong objects. That is why a failure here ends the playing instead of
// being skipped.
Result CWmfStep::CreateObject(std::optional<MetafileObject> (*read)(const WmfRecord&))
{
    std::optional<MetafileObject> object = read(record_);
    if (!object || !state_.CreateObjectInFreeSlot(std::move(*object)))
        return Result::kMalformed;
    return Result::kPlayed;
}

// The result of the call is dropped, so an index that names no object does not stop the playing.
// The index is an unsigned word, at most 65535, and so can never carry kStockObjectBit.
Result CWmfStep::UseObject(bool (CMetafileDrawingState::*use)(uint32_t index))
{
    if (!Has(1))
        return Result::kMalformed;
    (state_.*use)(uint16_t(At(0)));
    return Result::kPlayed;
}

// R lets setters that return bool and offsets that return nothing share this code. The result is
// dropped either way: an extent of 0 is refused by the state and the playing goes on.
template <typename R> Result CWmfStep::Point(R (CMetafileDrawingState::*set)(double x, double y))
{
    if (!Has(2))
        return Result::kMalformed;
    const LogicalPoint p = PointYX(record_, 0);
    (state_.*set)(p.x, p.y);
    return Result::kPlayed;
}

Result CWmfStep::MoveTo()
{
    if (!Has(2))
        return Result::kMalformed;
    // The position is kept in logical units and converted only when a line or text uses it, so a
    // mapping change in between moves it on the device.
    state_.MoveTo(PointYX(record_, 0));
    return Result::kPlayed;
}

template <typename R, typename T> Result CWmfStep::Value(R (CMetafileDrawingState::*set)(T value))
{
    if (!Has(1))
        return Result::kMalformed;
    // Flags (the text alignment) are unsigned words; modes and state numbers signed.
    const int16_t value = At(0);
    // T comes from the setter's parameter. The word 0xFFFF must reach RestoreState as -1, the last
    // saved state, but SetTextAlign as 65535, without the sign spreading into the upper 16 bits.
    if constexpr (std::is_unsigned_v<T>)
        (state_.*set)(T(uint16_t(value)));
    else
        (state_.*set)(T(value));
    return Result::kPlayed;
}

Result CWmfStep::Color(void (CMetafileDrawingState::*set)(MetafileColor color))
{
    if (!Has(2))
        return Result::kMalformed;
    (state_.*set)(ColorAt(record_, 0));
    return Result::kPlayed;
}

Result CWmfStep::Scale(
    bool (CMetafileDrawingState::*scale)(double xNum, double xDenom, double yNum, double yDenom))
{
    // y denominator, y numerator, x denominator, x numerator.
    if (!Has(4))
        return Result::kMalformed;
    // The words 2, 1, 4, 3 scale x by 3/4 and y by 1/2.
    double yDenom = At(0), yNum = At(1);
    double xDenom = At(2), xNum = At(3);
    (state_.*scale)(xNum, xDenom, yNum, yDenom);
    return Result::kPlayed;
}

// ---- the objects records make -----------------------------------------------------------------

std::optional<MetafileObject> ReadPen(const WmfRecord& record)
{
    // style, width x, width y, colour.
    if (!HasParameters(record, 5))
        return std::nullopt;
    // Word 2, the width in y, is not kept. The colour takes words 3 and 4, which makes the five
    // words checked above.
    return MetafilePen {uint16_t(Parameter(record, 0)), Parameter(record, 1), ColorAt(record, 3)};
}

std::optional<MetafileObject> ReadBrush(const WmfRecord& record)
{
    // style, colour, hatch.
    if (!HasParameters(record, 4))
        return std::nullopt;
    // The colour takes words 1 and 2, which puts the hatch at word 3.
    return MetafileBrush {uint16_t(Parameter(record, 0)), ColorAt(record, 1), uint16_t(Parameter(record, 3))};
}

std::optional<MetafileObject> PatternBrush(const WmfRecord&)
{
    // Nothing of the record is read, so one of any length is accepted.
    return MetafileBrush {kBrushPattern, {}, 0};
}

std::optional<MetafileObject> DibPatternBrush(const WmfRecord&)
{
    return MetafileBrush {kBrushDibPattern, {}, 0};
}

std::optional<MetafileObject> ReadFont(const WmfRecord& record)
{
    // height, width, escapement, orientation, weight, then bytes: italic, underline,
    // strike-out, character set, four more, and the face name up to the record's end.
    if (!HasParameters(record, 9))
        return std::nullopt;
    MetafileFont font;
    font.height = Parameter(record, 0);
    font.width = Parameter(record, 1);
    font.escapement = Parameter(record, 2);
    font.orientation = Parameter(record, 3);
    font.weight = Parameter(record, 4);
    // The five words before it take 10 bytes. Underline and strike-out at 11 and 12 are passed
    // over, which puts the character set at 13.
    font.italic = record.bytes.U8(kParameters + 10);
    font.charset = record.bytes.U8(kParameters + 13);
    // The nine words checked above end where the name begins, so the record may hold fewer than 32
    // bytes of it.
    MetafileBytes face = record.bytes.Sub(kParameters + 18, kFaceNameBytes);
    auto span = face.Span();
    std::string_view stored(reinterpret_cast<const char*>(span.data()), span.size());
    // Bytes after the terminator are dropped. Without a terminator find returns npos, and substr
    // then keeps the whole field.
    font.faceName = StoredToUtf8(stored.substr(0, stored.find('\0')));
    return font;
}

// Palettes and regions only take the slot.
std::optional<MetafileObject> OtherObject(const WmfRecord&)
{
    return MetafileOtherObject {};
}

// ---- the table ----------------------------------------------------------------------------------

using State = CMetafileDrawingState;
using RecordKind = MetafileRecordKind<CWmfStep, int>;

// Every record kind the player plays; the others are ignored.
constexpr RecordKind kRecordKinds[] = {
    {U_WMR_POLYGON, [](CWmfStep& s) { return s.Points(Kind::kPolygon); }},
    {U_WMR_POLYLINE, [](CWmfStep& s) { return s.Points(Kind::kPolyline); }},
    {U_WMR_POLYPOLYGON, [](CWmfStep& s) { return s.PolyPolygon(); }},
    {U_WMR_ELLIPSE, [](CWmfStep& s) { return s.Box(0, Kind::kEllipse); }},
    {U_WMR_RECTANGLE, [](CWmfStep& s) { return s.Box(0, Kind::kRectangle); }},
    {U_WMR_ROUNDRECT, [](CWmfStep& s) { return s.Box(2, Kind::kRectangle); }},
    {U_WMR_ARC, [](CWmfStep& s) { return s.Arc(Kind::kArc); }},
    {U_WMR_CHORD, [](CWmfStep& s) { return s.Arc(Kind::kChord); }},
    {U_WMR_PIE, [](CWmfStep& s) { return s.Arc(Kind::kPie); }},
    {U_WMR_TEXTOUT, [](CWmfStep& s) { return s.TextOut(); }},
    {U_WMR_EXTTEXTOUT, [](CWmfStep& s) { return s.ExtTextOut(); }},
    {U_WMR_LINETO, [](CWmfStep& s) { return s.LineTo(); }},
    {U_WMR_CREATEPENINDIRECT, [](CWmfStep& s) { return s.CreateObject(ReadPen); }},
    {U_WMR_CREATEBRUSHINDIRECT, [](CWmfStep& s) { return s.CreateObject(ReadBrush); }},
    {U_WMR_CREATEFONTINDIRECT, [](CWmfStep& s) { return s.CreateObject(ReadFont); }},
    {U_WMR_CREATEPATTERNBRUSH, [](CWmfStep& s) { return s.CreateObject(PatternBrush); }},
    {U_WMR_DIBCREATEPATTERNBRUSH, [](CWmfStep& s) { return s.CreateObject(DibPatternBrush); }},
    {U_WMR_CREATEPALETTE, [](CWmfStep& s) { return s.CreateObject(OtherObject); }},
    {U_WMR_CREATEREGION, [](CWmfStep& s) { return s.CreateObject(OtherObject); }},
    {U_WMR_SELECTOBJECT, [](CWmfStep& s) { return s.UseObject(&State::SelectObject); }},
    {U_WMR_DELETEOBJECT, [](CWmfStep& s) { return s.UseObject(&State::DeleteObject); }},
    {U_WMR_EOF, [](CWmfStep&) { return Result::kPlayed; }},
    {U_WMR_SAVEDC, [](CWmfStep& s) { return s.SaveState(); }},
    {U_WMR_RESTOREDC, [](CWmfStep& s) { return s.Value(&State::RestoreState); }},
    {U_WMR_SETMAPMODE, [](CWmfStep& s) { return s.Value(&State::SetMapMode); }},
    {U_WMR_SETBKMODE, [](CWmfStep& s) { return s.Value(&State::SetBackgroundMode); }},
    {U_WMR_SETROP2, [](CWmfStep& s) { return s.Value(&State::SetRasterOperation); }},
    {U_WMR_SETPOLYFILLMODE, [](CWmfStep& s) { return s.Value(&State::SetPolyFillMode); }},
    {U_WMR_SETTEXTALIGN, [](CWmfStep& s) { return s.Value(&State::SetTextAlign); }},
    {U_WMR_SETBKCOLOR, [](CWmfStep& s) { return s.Color(&State::SetBackgroundColor); }},
    {U_WMR_SETTEXTCOLOR, [](CWmfStep& s) { return s.Color(&State::SetTextColor); }},
    {U_WMR_SETWINDOWORG, [](CWmfStep& s) { return s.Point(&State::SetWindowOrg); }},
    {U_WMR_SETWINDOWEXT, [](CWmfStep& s) { return s.Point(&State::SetWindowExt); }},
    {U_WMR_SETVIEWPORTORG, [](CWmfStep& s) { return s.Point(&State::SetViewportOrg); }},
    {U_WMR_SETVIEWPORTEXT, [](CWmfStep& s) { return s.Point(&State::SetViewportExt); }},
    {U_WMR_OFFSETWINDOWORG, [](CWmfStep& s) { return s.Point(&State::OffsetWindowOrg); }},
    {U_WMR_OFFSETVIEWPORTORG, [](CWmfStep& s) { return s.Point(&State::OffsetViewportOrg); }},
    {U_WMR_MOVETO, [](CWmfStep& s) { return s.MoveTo(); }},
    {U_WMR_SCALEWINDOWEXT, [](CWmfStep& s) { return s.Scale(&State::ScaleWindowExt); }},
    {U_WMR_SCALEVIEWPORTEXT, [](CWmfStep& s) { return s.Scale(&State::ScaleViewportExt); }},
};

// A record's kind is the low byte of its function.
constexpr auto kPlaysByKind = MetafilePlaysByType<U_WMR_MAX + 1>(kRecordKinds);

} // namespace

MetafilePlayResult CWmfPlayer::Play(
    const WmfRecord& record, CMetafileDrawingState& state, CMetafileOperationSink& sink)
{
    // The lookup is not bounds-checked, so the table needs an entry for each value that Kind can
    // return.
    const auto play = kPlaysByKind[record.Kind()];
    // CMetafileHandle stops only at a malformed record, so an ignored one does not end the
    // picture.
    if (!play)
        return Result::kIgnored;
    CWmfStep step(operation_, record, state, sink);
    return play(step);
}
