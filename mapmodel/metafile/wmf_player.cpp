#include "mapmodel/metafile/wmf_player.h"

#include "platform/text/stored_text.h"

#include <uwmf.h>

#include <string_view>

namespace {

using Kind = MetafileOperationKind;
using Result = MetafilePlayResult;

constexpr size_t kParameters = U_SIZE_METARECORD;
// Text output options that put a rectangle before the string.
constexpr uint16_t kTextOpaque = 0x0002;
constexpr uint16_t kTextClipped = 0x0004;
constexpr uint16_t kBrushPattern = 3;
constexpr uint16_t kBrushDibPattern = 5;
// The face name field of a font record.
constexpr size_t kFaceNameBytes = 32;

// Records with at least count 16-bit parameters.
bool HasParameters(const WmfRecord& record, uint64_t count)
{
    return record.bytes.Has(kParameters, count * 2);
}

int16_t Parameter(const WmfRecord& record, size_t index)
{
    return record.bytes.S16(kParameters + index * 2);
}

uint32_t Parameter32(const WmfRecord& record, size_t index)
{
    return record.bytes.U32(kParameters + index * 2);
}

// Most records store a point y first; index names the y.
LogicalPoint PointYX(const WmfRecord& record, size_t index)
{
    return {double(Parameter(record, index + 1)), double(Parameter(record, index))};
}

MetafileColor ColorAt(const WmfRecord& record, size_t index)
{
    return MetafileColor::FromColorRef(Parameter32(record, index));
}

std::string StoredText(MetafileBytes chars)
{
    auto span = chars.Span();
    return StoredToUtf8(std::string_view(reinterpret_cast<const char*>(span.data()), span.size()));
}

} // namespace

MetafilePlayResult CWmfPlayer::Play(
    const WmfRecord& record, CMetafileDrawingState& state, CMetafileOperationSink& sink)
{
    switch (record.Kind()) {
    case U_WMR_POLYGON:
        return PlayPoints(record, Kind::kPolygon, state, sink);
    case U_WMR_POLYLINE:
        return PlayPoints(record, Kind::kPolyline, state, sink);
    case U_WMR_POLYPOLYGON:
        return PlayPolyPolygon(record, state, sink);
    case U_WMR_ELLIPSE:
        return PlayBox(record, 0, Kind::kEllipse, state, sink);
    case U_WMR_RECTANGLE:
        return PlayBox(record, 0, Kind::kRectangle, state, sink);
    case U_WMR_ROUNDRECT:
        return PlayBox(record, 2, Kind::kRectangle, state, sink);
    case U_WMR_ARC:
        return PlayArc(record, Kind::kArc, state, sink);
    case U_WMR_CHORD:
        return PlayArc(record, Kind::kChord, state, sink);
    case U_WMR_PIE:
        return PlayArc(record, Kind::kPie, state, sink);
    case U_WMR_TEXTOUT:
        return PlayTextOut(record, state, sink);
    case U_WMR_EXTTEXTOUT:
        return PlayExtTextOut(record, state, sink);
    case U_WMR_CREATEPENINDIRECT:
    case U_WMR_CREATEBRUSHINDIRECT:
    case U_WMR_CREATEFONTINDIRECT:
    case U_WMR_CREATEPALETTE:
    case U_WMR_CREATEPATTERNBRUSH:
    case U_WMR_DIBCREATEPATTERNBRUSH:
    case U_WMR_CREATEREGION:
    case U_WMR_SELECTOBJECT:
    case U_WMR_DELETEOBJECT:
        return PlayObject(record, state);
    default:
        return PlayState(record, state, sink);
    }
}

MetafilePlayResult CWmfPlayer::PlayPoints(
    const WmfRecord& record, Kind kind, const CMetafileDrawingState& state, CMetafileOperationSink& sink)
{
    if (!HasParameters(record, 1))
        return Result::kMalformed;
    MetafilePoints points {{}, uint16_t(Parameter(record, 0)), false};
    uint64_t size = uint64_t(points.count) * MetafilePoints::PairSize(false);
    if (!record.bytes.Has(kParameters + 2, size))
        return Result::kMalformed;
    points.bytes = record.bytes.Sub(kParameters + 2, size);
    SetDevicePoints(state, points);
    return Emit(kind, state, sink);
}

MetafilePlayResult CWmfPlayer::PlayPolyPolygon(
    const WmfRecord& record, const CMetafileDrawingState& state, CMetafileOperationSink& sink)
{
    if (!HasParameters(record, 1))
        return Result::kMalformed;
    uint16_t polys = uint16_t(Parameter(record, 0));
    if (!HasParameters(record, 1 + uint64_t(polys)))
        return Result::kMalformed;
    operation_.counts.clear();
    uint64_t total = 0;
    for (size_t i = 0; i < polys; ++i) {
        uint16_t count = uint16_t(Parameter(record, 1 + i));
        total += count;
        operation_.counts.push_back(count);
    }
    uint64_t pointsAt = kParameters + 2 + uint64_t(polys) * 2;
    uint64_t size = total * MetafilePoints::PairSize(false);
    if (!record.bytes.Has(pointsAt, size))
        return Result::kMalformed;
    MetafilePoints points {record.bytes.Sub(pointsAt, size), uint32_t(total), false};
    SetDevicePoints(state, points);
    return Emit(Kind::kPolygonSet, state, sink);
}

MetafilePlayResult CWmfPlayer::PlayBox(const WmfRecord& record, size_t boxAt, Kind kind,
    const CMetafileDrawingState& state, CMetafileOperationSink& sink)
{
    // bottom, right, top, left after boxAt parameters (a rounded rectangle's corner size).
    if (!HasParameters(record, boxAt + 4))
        return Result::kMalformed;
    SetDeviceBox(state, PointYX(record, boxAt + 2), PointYX(record, boxAt));
    return Emit(kind, state, sink);
}

MetafilePlayResult CWmfPlayer::PlayArc(
    const WmfRecord& record, Kind kind, const CMetafileDrawingState& state, CMetafileOperationSink& sink)
{
    // end y, end x, start y, start x, bottom, right, top, left.
    if (!HasParameters(record, 8))
        return Result::kMalformed;
    operation_.end = state.ToDevice(PointYX(record, 0));
    operation_.start = state.ToDevice(PointYX(record, 2));
    SetDeviceBox(state, PointYX(record, 6), PointYX(record, 4));
    return Emit(kind, state, sink);
}

MetafilePlayResult CWmfPlayer::EmitText(MetafileBytes chars, LogicalPoint reference,
    const CMetafileDrawingState& state, CMetafileOperationSink& sink)
{
    operation_.text = StoredText(chars);
    operation_.wideText = false;
    if (state.GetTextAlign() & kTextAlignUpdateCp)
        reference = state.GetPosition();
    operation_.reference = state.ToDevice(reference);
    return Emit(Kind::kText, state, sink);
}

MetafilePlayResult CWmfPlayer::PlayTextOut(
    const WmfRecord& record, CMetafileDrawingState& state, CMetafileOperationSink& sink)
{
    // count, the string padded to a whole word, y, x.
    if (!HasParameters(record, 1))
        return Result::kMalformed;
    uint16_t count = uint16_t(Parameter(record, 0));
    uint64_t words = (uint64_t(count) + 1) / 2;
    if (!HasParameters(record, 1 + words + 2))
        return Result::kMalformed;
    return EmitText(record.bytes.Sub(kParameters + 2, count), PointYX(record, 1 + words), state, sink);
}

MetafilePlayResult CWmfPlayer::PlayExtTextOut(
    const WmfRecord& record, CMetafileDrawingState& state, CMetafileOperationSink& sink)
{
    // y, x, count, options, the rectangle when the options ask for one, the string.
    if (!HasParameters(record, 4))
        return Result::kMalformed;
    uint16_t count = uint16_t(Parameter(record, 2));
    uint16_t options = uint16_t(Parameter(record, 3));
    uint64_t stringAt = kParameters + 8 + ((options & (kTextOpaque | kTextClipped)) ? 8 : 0);
    if (!record.bytes.Has(stringAt, count))
        return Result::kMalformed;
    return EmitText(record.bytes.Sub(stringAt, count), PointYX(record, 0), state, sink);
}

MetafilePlayResult CWmfPlayer::PlayObject(const WmfRecord& record, CMetafileDrawingState& state)
{
    MetafileObject object = MetafileOtherObject {};
    switch (record.Kind()) {
    case U_WMR_SELECTOBJECT:
    case U_WMR_DELETEOBJECT: {
        if (!HasParameters(record, 1))
            return Result::kMalformed;
        uint16_t index = uint16_t(Parameter(record, 0));
        if (record.Kind() == U_WMR_SELECTOBJECT)
            state.SelectObject(index);
        else
            state.DeleteObject(index);
        return Result::kPlayed;
    }
    case U_WMR_CREATEPENINDIRECT:
        // style, width x, width y, colour.
        if (!HasParameters(record, 5))
            return Result::kMalformed;
        object = MetafilePen {uint16_t(Parameter(record, 0)), Parameter(record, 1), ColorAt(record, 3)};
        break;
    case U_WMR_CREATEBRUSHINDIRECT:
        // style, colour, hatch.
        if (!HasParameters(record, 4))
            return Result::kMalformed;
        object = MetafileBrush {
            uint16_t(Parameter(record, 0)), ColorAt(record, 1), uint16_t(Parameter(record, 3))};
        break;
    case U_WMR_CREATEPATTERNBRUSH:
        object = MetafileBrush {kBrushPattern, {}, 0};
        break;
    case U_WMR_DIBCREATEPATTERNBRUSH:
        object = MetafileBrush {kBrushDibPattern, {}, 0};
        break;
    case U_WMR_CREATEFONTINDIRECT: {
        // height, width, escapement, orientation, weight, then bytes: italic, underline,
        // strike-out, character set, four more, and the face name up to the record's end.
        if (!HasParameters(record, 9))
            return Result::kMalformed;
        MetafileFont font;
        font.height = Parameter(record, 0);
        font.width = Parameter(record, 1);
        font.escapement = Parameter(record, 2);
        font.orientation = Parameter(record, 3);
        font.weight = Parameter(record, 4);
        font.italic = record.bytes.U8(kParameters + 10);
        font.charset = record.bytes.U8(kParameters + 13);
        MetafileBytes face = record.bytes.Sub(kParameters + 18, kFaceNameBytes);
        auto span = face.Span();
        std::string_view stored(reinterpret_cast<const char*>(span.data()), span.size());
        font.faceName = StoredToUtf8(stored.substr(0, stored.find('\0')));
        object = font;
        break;
    }
    default:
        break; // palettes and regions only take the slot
    }
    if (!state.CreateObjectInFreeSlot(std::move(object)))
        return Result::kMalformed;
    return Result::kPlayed;
}

MetafilePlayResult CWmfPlayer::PlayState(
    const WmfRecord& record, CMetafileDrawingState& state, CMetafileOperationSink& sink)
{
    uint8_t kind = record.Kind();
    switch (kind) {
    case U_WMR_EOF:
        return Result::kPlayed;
    case U_WMR_SAVEDC:
        state.SaveState();
        return Result::kPlayed;
    case U_WMR_SETMAPMODE:
    case U_WMR_SETBKMODE:
    case U_WMR_SETROP2:
    case U_WMR_SETPOLYFILLMODE:
    case U_WMR_SETTEXTALIGN:
    case U_WMR_RESTOREDC: {
        if (!HasParameters(record, 1))
            return Result::kMalformed;
        int16_t value = Parameter(record, 0);
        if (kind == U_WMR_SETMAPMODE)
            state.SetMapMode(value);
        else if (kind == U_WMR_SETBKMODE)
            state.SetBackgroundMode(value);
        else if (kind == U_WMR_SETROP2)
            state.SetRasterOperation(value);
        else if (kind == U_WMR_SETPOLYFILLMODE)
            state.SetPolyFillMode(value);
        else if (kind == U_WMR_SETTEXTALIGN)
            state.SetTextAlign(uint16_t(value));
        else
            state.RestoreState(value);
        return Result::kPlayed;
    }
    case U_WMR_SETBKCOLOR:
    case U_WMR_SETTEXTCOLOR:
        if (!HasParameters(record, 2))
            return Result::kMalformed;
        if (kind == U_WMR_SETBKCOLOR)
            state.SetBackgroundColor(ColorAt(record, 0));
        else
            state.SetTextColor(ColorAt(record, 0));
        return Result::kPlayed;
    case U_WMR_SETWINDOWORG:
    case U_WMR_SETWINDOWEXT:
    case U_WMR_SETVIEWPORTORG:
    case U_WMR_SETVIEWPORTEXT:
    case U_WMR_OFFSETWINDOWORG:
    case U_WMR_OFFSETVIEWPORTORG:
    case U_WMR_MOVETO:
    case U_WMR_LINETO: {
        if (!HasParameters(record, 2))
            return Result::kMalformed;
        LogicalPoint p = PointYX(record, 0);
        switch (kind) {
        case U_WMR_SETWINDOWORG:
            state.SetWindowOrg(p.x, p.y);
            break;
        case U_WMR_SETWINDOWEXT:
            state.SetWindowExt(p.x, p.y);
            break;
        case U_WMR_SETVIEWPORTORG:
            state.SetViewportOrg(p.x, p.y);
            break;
        case U_WMR_SETVIEWPORTEXT:
            state.SetViewportExt(p.x, p.y);
            break;
        case U_WMR_OFFSETWINDOWORG:
            state.OffsetWindowOrg(p.x, p.y);
            break;
        case U_WMR_OFFSETVIEWPORTORG:
            state.OffsetViewportOrg(p.x, p.y);
            break;
        case U_WMR_MOVETO:
            state.MoveTo(p);
            break;
        default:
            operation_.points.clear();
            operation_.points.push_back(state.ToDevice(state.GetPosition()));
            operation_.points.push_back(state.ToDevice(p));
            state.MoveTo(p);
            return Emit(Kind::kLineTo, state, sink);
        }
        return Result::kPlayed;
    }
    case U_WMR_SCALEWINDOWEXT:
    case U_WMR_SCALEVIEWPORTEXT: {
        // y denominator, y numerator, x denominator, x numerator.
        if (!HasParameters(record, 4))
            return Result::kMalformed;
        double yDenom = Parameter(record, 0), yNum = Parameter(record, 1);
        double xDenom = Parameter(record, 2), xNum = Parameter(record, 3);
        if (kind == U_WMR_SCALEWINDOWEXT)
            state.ScaleWindowExt(xNum, xDenom, yNum, yDenom);
        else
            state.ScaleViewportExt(xNum, xDenom, yNum, yDenom);
        return Result::kPlayed;
    }
    default:
        return Result::kIgnored;
    }
}
