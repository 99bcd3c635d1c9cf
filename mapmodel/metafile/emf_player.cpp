#include "mapmodel/metafile/emf_player.h"

#include "platform/text/stored_text.h"

#include <uemf.h>

#include <cmath>
#include <cstddef>
#include <numbers>
#include <string_view>

namespace {

using Kind = MetafileOperationKind;
using Result = MetafilePlayResult;

// Field offsets from the record layouts.
constexpr size_t kFirstField = sizeof(U_EMR);
constexpr size_t kPolyCount = offsetof(U_EMRPOLYLINE, cptl);
constexpr size_t kPolyPoints = offsetof(U_EMRPOLYLINE, aptl);
constexpr size_t kPolyPolyCount = offsetof(U_EMRPOLYPOLYLINE, nPolys);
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
constexpr size_t kExtPenEntries = kExtPen + offsetof(U_EXTLOGPEN, elpStyleEntry);
constexpr size_t kBrush = offsetof(U_EMRCREATEBRUSHINDIRECT, lb);
constexpr size_t kFont = offsetof(U_EMREXTCREATEFONTINDIRECTW, elfw);
constexpr size_t kFontFace = kFont + offsetof(U_LOGFONT, lfFaceName);
constexpr size_t kFontSize = kFont + sizeof(U_LOGFONT);
constexpr size_t kTransformSize = kFirstField + 24;

// Brush styles of the pattern brushes, which the importer treats as "any other" brush.
constexpr uint32_t kBrushPattern = 3;
constexpr uint32_t kBrushDibPattern = 5;

bool Fits(const EmfRecord& record, uint64_t size)
{
    return record.bytes.Size() >= size;
}

LogicalPoint PointAt(const EmfRecord& record, size_t offset)
{
    return {double(record.bytes.S32(offset)), double(record.bytes.S32(offset + 4))};
}

MetafileTransform TransformAt(const EmfRecord& record, size_t offset)
{
    const MetafileBytes& b = record.bytes;
    return {b.F32(offset), b.F32(offset + 4), b.F32(offset + 8), b.F32(offset + 12), b.F32(offset + 16),
        b.F32(offset + 20)};
}

// The point of the box's ellipse in the direction of a point from its centre, where an arc
// drawn to that point leaves the current position.
LogicalPoint PointOnEllipseTowards(LogicalPoint c0, LogicalPoint c1, LogicalPoint towards)
{
    double cx = (c0.x + c1.x) / 2, cy = (c0.y + c1.y) / 2;
    double rx = std::fabs(c1.x - c0.x) / 2, ry = std::fabs(c1.y - c0.y) / 2;
    double angle = std::atan2(towards.y - cy, towards.x - cx);
    return {cx + rx * std::cos(angle), cy + ry * std::sin(angle)};
}

} // namespace

MetafilePlayResult CEmfPlayer::Play(
    const EmfRecord& record, CMetafileDrawingState& state, CMetafileOperationSink& sink)
{
    switch (record.type) {
    case U_EMR_POLYGON:
        return PlayPoints(record, true, Kind::kPolygon, state, sink);
    case U_EMR_POLYLINE:
        return PlayPoints(record, true, Kind::kPolyline, state, sink);
    case U_EMR_POLYLINETO:
        return PlayPoints(record, true, Kind::kPolylineFromPosition, state, sink);
    case U_EMR_POLYGON16:
        return PlayPoints(record, false, Kind::kPolygon, state, sink);
    case U_EMR_POLYLINE16:
        return PlayPoints(record, false, Kind::kPolyline, state, sink);
    case U_EMR_POLYLINETO16:
        return PlayPoints(record, false, Kind::kPolylineFromPosition, state, sink);
    case U_EMR_POLYPOLYLINE:
        return PlayPolyPoints(record, true, Kind::kPolylines, state, sink);
    case U_EMR_POLYPOLYGON:
        return PlayPolyPoints(record, true, Kind::kPolygonSet, state, sink);
    case U_EMR_POLYPOLYLINE16:
        return PlayPolyPoints(record, false, Kind::kPolylines, state, sink);
    case U_EMR_POLYPOLYGON16:
        return PlayPolyPoints(record, false, Kind::kPolygonSet, state, sink);
    // Curves are not imported, but those that draw to a point move the current position there.
    case U_EMR_POLYBEZIERTO:
        return MoveAlongPoints(record, true, state);
    case U_EMR_POLYBEZIERTO16:
        return MoveAlongPoints(record, false, state);
    case U_EMR_ELLIPSE:
        return PlayBox(record, Kind::kEllipse, state, sink);
    case U_EMR_RECTANGLE:
    case U_EMR_ROUNDRECT:
        return PlayBox(record, Kind::kRectangle, state, sink);
    case U_EMR_ARC:
        return PlayArc(record, Kind::kArc, state, sink);
    case U_EMR_CHORD:
        return PlayArc(record, Kind::kChord, state, sink);
    case U_EMR_PIE:
        return PlayArc(record, Kind::kPie, state, sink);
    case U_EMR_ARCTO:
        return MoveAlongArc(record, state);
    case U_EMR_ANGLEARC:
        return PlayAngleArc(record, state, sink);
    case U_EMR_LINETO: {
        if (!Fits(record, U_SIZE_EMRLINETO))
            return Result::kMalformed;
        LogicalPoint to = PointAt(record, kFirstField);
        operation_.points.clear();
        operation_.points.push_back(state.ToDevice(state.GetPosition()));
        operation_.points.push_back(state.ToDevice(to));
        state.MoveTo(to);
        return Emit(Kind::kLineTo, state, sink);
    }
    case U_EMR_BEGINPATH:
        return Emit(Kind::kBeginPath, state, sink);
    case U_EMR_ENDPATH:
    case U_EMR_ABORTPATH:
        return Emit(Kind::kEndPath, state, sink);
    case U_EMR_EXTTEXTOUTA:
        return PlayText(record, false, state, sink);
    case U_EMR_EXTTEXTOUTW:
        return PlayText(record, true, state, sink);
    case U_EMR_CREATEPEN:
    case U_EMR_EXTCREATEPEN:
    case U_EMR_CREATEBRUSHINDIRECT:
    case U_EMR_CREATEMONOBRUSH:
    case U_EMR_CREATEDIBPATTERNBRUSHPT:
    case U_EMR_EXTCREATEFONTINDIRECTW:
    case U_EMR_CREATEPALETTE:
    case U_EMR_CREATECOLORSPACE:
    case U_EMR_CREATECOLORSPACEW:
    case U_EMR_SELECTOBJECT:
    case U_EMR_DELETEOBJECT:
        return PlayObject(record, state);
    default:
        return PlayState(record, state);
    }
}

namespace {

// The points of a polyline-like record, checked to lie inside it.
bool ReadPoints(const EmfRecord& record, bool wide, MetafilePoints& points)
{
    if (!Fits(record, kPolyPoints))
        return false;
    points = {{}, record.bytes.U32(kPolyCount), wide};
    uint64_t size = uint64_t(points.count) * MetafilePoints::PairSize(wide);
    if (!record.bytes.Has(kPolyPoints, size))
        return false;
    points.bytes = record.bytes.Sub(kPolyPoints, size);
    return true;
}

} // namespace

MetafilePlayResult CEmfPlayer::PlayPoints(
    const EmfRecord& record, bool wide, Kind kind, CMetafileDrawingState& state, CMetafileOperationSink& sink)
{
    MetafilePoints points;
    if (!ReadPoints(record, wide, points))
        return Result::kMalformed;
    operation_.points.clear();
    if (kind == Kind::kPolylineFromPosition) {
        operation_.points.push_back(state.ToDevice(state.GetPosition()));
        if (points.count > 0)
            state.MoveTo(points.At(points.count - 1));
    }
    AppendDevicePoints(state, points);
    return Emit(kind, state, sink);
}

MetafilePlayResult CEmfPlayer::MoveAlongPoints(
    const EmfRecord& record, bool wide, CMetafileDrawingState& state)
{
    MetafilePoints points;
    if (!ReadPoints(record, wide, points))
        return Result::kMalformed;
    if (points.count > 0)
        state.MoveTo(points.At(points.count - 1));
    return Result::kIgnored;
}

MetafilePlayResult CEmfPlayer::MoveAlongArc(const EmfRecord& record, CMetafileDrawingState& state)
{
    if (!Fits(record, U_SIZE_EMRARCTO))
        return Result::kMalformed;
    state.MoveTo(PointOnEllipseTowards(
        PointAt(record, kFirstField), PointAt(record, kFirstField + 8), PointAt(record, kArcEnd)));
    return Result::kIgnored;
}

MetafilePlayResult CEmfPlayer::PlayPolyPoints(
    const EmfRecord& record, bool wide, Kind kind, CMetafileDrawingState& state, CMetafileOperationSink& sink)
{
    const MetafileBytes& b = record.bytes;
    if (!Fits(record, kPolyPolyCounts))
        return Result::kMalformed;
    uint32_t polys = b.U32(kPolyPolyCount);
    MetafilePoints points {{}, b.U32(kPolyPolyPoints), wide};
    uint64_t pointsAt = kPolyPolyCounts + uint64_t(polys) * 4;
    uint64_t size = uint64_t(points.count) * MetafilePoints::PairSize(wide);
    if (!b.Has(kPolyPolyCounts, uint64_t(polys) * 4) || !b.Has(pointsAt, size))
        return Result::kMalformed;
    points.bytes = b.Sub(pointsAt, size);
    operation_.counts.clear();
    uint64_t total = 0;
    for (uint32_t i = 0; i < polys; ++i) {
        uint32_t count = b.U32(kPolyPolyCounts + uint64_t(i) * 4);
        total += count;
        if (total > points.count)
            return Result::kMalformed;
        operation_.counts.push_back(int(count));
    }
    SetDevicePoints(state, points);
    return Emit(kind, state, sink);
}

MetafilePlayResult CEmfPlayer::PlayBox(
    const EmfRecord& record, Kind kind, CMetafileDrawingState& state, CMetafileOperationSink& sink)
{
    if (!Fits(record, record.type == U_EMR_ROUNDRECT ? U_SIZE_EMRROUNDRECT : U_SIZE_EMRRECTANGLE))
        return Result::kMalformed;
    SetDeviceBox(state, PointAt(record, kFirstField), PointAt(record, kFirstField + 8));
    return Emit(kind, state, sink);
}

MetafilePlayResult CEmfPlayer::PlayArc(
    const EmfRecord& record, Kind kind, CMetafileDrawingState& state, CMetafileOperationSink& sink)
{
    if (!Fits(record, U_SIZE_EMRARC))
        return Result::kMalformed;
    LogicalPoint c0 = PointAt(record, kFirstField), c1 = PointAt(record, kFirstField + 8);
    LogicalPoint start = PointAt(record, kArcStart), end = PointAt(record, kArcEnd);
    SetDeviceBox(state, c0, c1);
    operation_.start = state.ToDevice(start);
    operation_.end = state.ToDevice(end);
    return Emit(kind, state, sink);
}

MetafilePlayResult CEmfPlayer::PlayAngleArc(
    const EmfRecord& record, CMetafileDrawingState& state, CMetafileOperationSink& sink)
{
    if (!Fits(record, U_SIZE_EMRANGLEARC))
        return Result::kMalformed;
    const MetafileBytes& b = record.bytes;
    LogicalPoint centre = PointAt(record, offsetof(U_EMRANGLEARC, ptlCenter));
    double radius = b.U32(offsetof(U_EMRANGLEARC, nRadius));
    double start = b.F32(offsetof(U_EMRANGLEARC, eStartAngle));
    double sweep = b.F32(offsetof(U_EMRANGLEARC, eSweepAngle));
    if (!std::isfinite(start) || !std::isfinite(sweep))
        return Result::kMalformed;
    SetDeviceBox(state, {centre.x - radius, centre.y - radius}, {centre.x + radius, centre.y + radius});
    operation_.startAngle = start;
    operation_.sweepAngle = sweep;
    // The arc ends where its sweep ends; logical y grows downwards on the page.
    double endRadians = (start + sweep) * std::numbers::pi / 180;
    state.MoveTo({centre.x + radius * std::cos(endRadians), centre.y - radius * std::sin(endRadians)});
    return Emit(Kind::kAngleArc, state, sink);
}

MetafilePlayResult CEmfPlayer::PlayText(
    const EmfRecord& record, bool wide, CMetafileDrawingState& state, CMetafileOperationSink& sink)
{
    const MetafileBytes& b = record.bytes;
    if (!Fits(record, kTextMinSize))
        return Result::kMalformed;
    uint32_t count = b.U32(kTextCount);
    uint32_t offset = b.U32(kTextOffset);
    uint64_t size = uint64_t(count) * (wide ? 2 : 1);
    if (count != 0 && !b.Has(offset, size))
        return Result::kMalformed;
    MetafileBytes chars = b.Sub(offset, size);
    if (wide) {
        operation_.text = Utf16ToUtf8(chars, count, false);
    } else {
        auto span = chars.Span();
        operation_.text
            = StoredToUtf8(std::string_view(reinterpret_cast<const char*>(span.data()), span.size()));
    }
    operation_.wideText = wide;
    LogicalPoint reference = PointAt(record, kTextReference);
    if (state.GetTextAlign() & kTextAlignUpdateCp)
        reference = state.GetPosition();
    operation_.reference = state.ToDevice(reference);
    return Emit(Kind::kText, state, sink);
}

MetafilePlayResult CEmfPlayer::PlayObject(const EmfRecord& record, CMetafileDrawingState& state)
{
    const MetafileBytes& b = record.bytes;
    if (!Fits(record, kFirstField + 4))
        return Result::kMalformed;
    uint32_t index = b.U32(kFirstField);
    switch (record.type) {
    case U_EMR_SELECTOBJECT:
        state.SelectObject(index);
        return Result::kPlayed;
    case U_EMR_DELETEOBJECT:
        state.DeleteObject(index);
        return Result::kPlayed;
    default:
        break;
    }
    MetafileObject object = MetafileOtherObject {};
    switch (record.type) {
    case U_EMR_CREATEPEN:
        if (!Fits(record, U_SIZE_EMRCREATEPEN))
            return Result::kMalformed;
        object = MetafilePen {b.U32(kPen), b.S32(kPen + offsetof(U_LOGPEN, lopnWidth)),
            MetafileColor::FromColorRef(b.U32(kPen + offsetof(U_LOGPEN, lopnColor)))};
        break;
    case U_EMR_EXTCREATEPEN: {
        if (!Fits(record, kExtPenEntries))
            return Result::kMalformed;
        uint32_t entries = b.U32(kExtPen + offsetof(U_EXTLOGPEN, elpNumEntries));
        if (!b.Has(kExtPenEntries, uint64_t(entries) * 4))
            return Result::kMalformed;
        object = MetafilePen {b.U32(kExtPen + offsetof(U_EXTLOGPEN, elpPenStyle)),
            int32_t(b.U32(kExtPen + offsetof(U_EXTLOGPEN, elpWidth))),
            MetafileColor::FromColorRef(b.U32(kExtPen + offsetof(U_EXTLOGPEN, elpColor)))};
        break;
    }
    case U_EMR_CREATEBRUSHINDIRECT:
        if (!Fits(record, U_SIZE_EMRCREATEBRUSHINDIRECT))
            return Result::kMalformed;
        object = MetafileBrush {b.U32(kBrush + offsetof(U_LOGBRUSH, lbStyle)),
            MetafileColor::FromColorRef(b.U32(kBrush + offsetof(U_LOGBRUSH, lbColor))),
            b.U32(kBrush + offsetof(U_LOGBRUSH, lbHatch))};
        break;
    case U_EMR_CREATEMONOBRUSH:
        object = MetafileBrush {kBrushPattern, {}, 0};
        break;
    case U_EMR_CREATEDIBPATTERNBRUSHPT:
        object = MetafileBrush {kBrushDibPattern, {}, 0};
        break;
    case U_EMR_EXTCREATEFONTINDIRECTW: {
        if (!Fits(record, kFontSize))
            return Result::kMalformed;
        MetafileFont font;
        font.height = b.S32(kFont + offsetof(U_LOGFONT, lfHeight));
        font.width = b.S32(kFont + offsetof(U_LOGFONT, lfWidth));
        font.escapement = b.S32(kFont + offsetof(U_LOGFONT, lfEscapement));
        font.orientation = b.S32(kFont + offsetof(U_LOGFONT, lfOrientation));
        font.weight = b.S32(kFont + offsetof(U_LOGFONT, lfWeight));
        font.italic = b.U8(kFont + offsetof(U_LOGFONT, lfItalic));
        font.charset = b.U8(kFont + offsetof(U_LOGFONT, lfCharSet));
        font.faceName = Utf16ToUtf8(b.Sub(kFontFace, U_LF_FACESIZE * 2), U_LF_FACESIZE, true);
        object = font;
        break;
    }
    default:
        break; // palettes and colour spaces only take the slot
    }
    // A handle the table cannot hold is a damaged file: nothing could select it.
    if (!state.CreateObjectAt(index, std::move(object)))
        return Result::kMalformed;
    return Result::kPlayed;
}

MetafilePlayResult CEmfPlayer::PlayState(const EmfRecord& record, CMetafileDrawingState& state)
{
    const MetafileBytes& b = record.bytes;
    auto need = [&](size_t size) { return Fits(record, size); };
    double x = b.S32(kFirstField), y = b.S32(kFirstField + 4);
    switch (record.type) {
    case U_EMR_SETWINDOWEXTEX:
    case U_EMR_SETWINDOWORGEX:
    case U_EMR_SETVIEWPORTEXTEX:
    case U_EMR_SETVIEWPORTORGEX:
    case U_EMR_MOVETOEX:
        if (!need(kFirstField + 8))
            return Result::kMalformed;
        if (record.type == U_EMR_SETWINDOWEXTEX)
            state.SetWindowExt(x, y);
        else if (record.type == U_EMR_SETWINDOWORGEX)
            state.SetWindowOrg(x, y);
        else if (record.type == U_EMR_SETVIEWPORTEXTEX)
            state.SetViewportExt(x, y);
        else if (record.type == U_EMR_SETVIEWPORTORGEX)
            state.SetViewportOrg(x, y);
        else
            state.MoveTo({x, y});
        return Result::kPlayed;
    case U_EMR_SETMAPMODE:
    case U_EMR_SETBKMODE:
    case U_EMR_SETPOLYFILLMODE:
    case U_EMR_SETROP2:
    case U_EMR_SETTEXTALIGN:
    case U_EMR_SETTEXTCOLOR:
    case U_EMR_SETBKCOLOR: {
        if (!need(kFirstField + 4))
            return Result::kMalformed;
        uint32_t value = b.U32(kFirstField);
        if (record.type == U_EMR_SETMAPMODE)
            state.SetMapMode(int(value));
        else if (record.type == U_EMR_SETBKMODE)
            state.SetBackgroundMode(int(value));
        else if (record.type == U_EMR_SETPOLYFILLMODE)
            state.SetPolyFillMode(int(value));
        else if (record.type == U_EMR_SETROP2)
            state.SetRasterOperation(int(value));
        else if (record.type == U_EMR_SETTEXTALIGN)
            state.SetTextAlign(value);
        else if (record.type == U_EMR_SETTEXTCOLOR)
            state.SetTextColor(MetafileColor::FromColorRef(value));
        else
            state.SetBackgroundColor(MetafileColor::FromColorRef(value));
        return Result::kPlayed;
    }
    case U_EMR_SCALEVIEWPORTEXTEX:
    case U_EMR_SCALEWINDOWEXTEX: {
        if (!need(kFirstField + 16))
            return Result::kMalformed;
        double xNum = b.S32(kFirstField), xDenom = b.S32(kFirstField + 4);
        double yNum = b.S32(kFirstField + 8), yDenom = b.S32(kFirstField + 12);
        if (record.type == U_EMR_SCALEVIEWPORTEXTEX)
            state.ScaleViewportExt(xNum, xDenom, yNum, yDenom);
        else
            state.ScaleWindowExt(xNum, xDenom, yNum, yDenom);
        return Result::kPlayed;
    }
    case U_EMR_SAVEDC:
        state.SaveState();
        return Result::kPlayed;
    case U_EMR_RESTOREDC:
        if (!need(kFirstField + 4))
            return Result::kMalformed;
        state.RestoreState(b.S32(kFirstField));
        return Result::kPlayed;
    case U_EMR_SETWORLDTRANSFORM:
        if (!need(kTransformSize))
            return Result::kMalformed;
        state.SetWorldTransform(TransformAt(record, kFirstField));
        return Result::kPlayed;
    case U_EMR_MODIFYWORLDTRANSFORM:
        if (!need(kTransformSize + 4))
            return Result::kMalformed;
        state.ModifyWorldTransform(TransformAt(record, kFirstField), b.U32(kTransformSize));
        return Result::kPlayed;
    default:
        return Result::kIgnored;
    }
}
