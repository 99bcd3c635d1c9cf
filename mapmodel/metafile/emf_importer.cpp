/*
 * Turns an enhanced metafile from a file, memory or the clipboard into graphic primitives for a
 * group. Convert sets up the transform from device units to a picture within 0 to 1 and plays the
 * metafile, which calls OnOperation with the drawing state of that moment. The Add methods build a
 * primitive, give it attributes from the current holders, so that equal neighbours share them, and
 * collect it in made_. The group receives the primitives in playing order after a sound playback.
 * Buffers and holders are members, so one importer runs one conversion at a time.
 */
#include "mapmodel/metafile/emf_importer.h"

#include "graphics/color_table.h"
#include "graphics/ellipse_primitive.h"
#include "graphics/graphic_group.h"
#include "graphics/plane_geometry.h"
#include "graphics/polygon_primitive.h"
#include "graphics/polygon_set_primitive.h"
#include "graphics/polyline_primitive.h"
#include "graphics/rectangle_primitive.h"
#include "graphics/text_string_primitive.h"
#include "mapmodel/metafile/metafile_drawing_state.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

namespace {

using Kind = MetafileOperationKind;

// Degenerate bounds are widened by this many device units on each side.
constexpr double kBoundsMargin = 1;
// Font escapement is in tenths of a degree; text angles are in degrees.
constexpr float kEscapementToDegrees = 0.1f;

// The clipboard formats that carry an enhanced metafile.
const QStringList& ClipboardMetafileFormats()
{
    static const QStringList formats
        = {"image/x-emf", "image/emf", "application/x-qt-windows-mime;value=\"Enhanced Metafile\""};
    return formats;
}

int LineTypeOfPen(uint32_t style)
{
    // The low four bits of a pen style hold the dash pattern; the bits above them give type, caps
    // and joins. User-defined and alternate patterns are drawn as dots, and whatever is not listed
    // becomes solid.
    switch (style & 0xF) {
    case kPenDash:
        return 1;
    case kPenDot:
    case kPenUserStyle:
    case kPenAlternate:
        return 2;
    case kPenDashDot:
        return 3;
    case kPenDashDotDot:
        return 4;
    default:
        return 0;
    }
}

// GDI's hatch styles onto the library's hatch indexes.
int HatchIndexOf(uint32_t hatch)
{
    switch (hatch) {
    case 0:
        return 1; // horizontal
    case 1:
        return 2; // vertical
    case 2:
        return 4; // forward diagonal
    case 3:
        return 3; // backward diagonal
    case 4:
        return 5; // cross
    default:
        return 6; // diagonal cross
    }
}

int VerticalAlignmentOf(uint32_t align)
{
    // The mask singles out the vertical bits; GDI's top alignment is 0 and so falls to the
    // default.
    switch (align & kTextAlignVerticalMask) {
    case kTextAlignBaseline:
        return kAlignBaseline;
    case kTextAlignBottom:
        return kAlignBottom;
    default:
        return kAlignTop;
    }
}

int HorizontalAlignmentOf(uint32_t align)
{
    switch (align & kTextAlignHorizontalMask) {
    case kTextAlignCentre:
        return kAlignCentre;
    case kTextAlignRight:
        return kAlignRight;
    default:
        return kAlignLeft;
    }
}

// Calls visit for each part of a record's points: counts past the points are cut at their end.
template <typename Visit>
void ForEachPart(std::span<const LogicalPoint> points, std::span<const int> counts, Visit&& visit)
{
    size_t start = 0;
    for (int count : counts) {
        // start never passes the end, so the subtraction cannot wrap. Counts 3 and 4 on five
        // points give parts of 3 and 2; a zero or negative count gives an empty part.
        size_t n = std::min(count > 0 ? size_t(count) : 0, points.size() - start);
        visit(points.subspan(start, n));
        start += n;
    }
}

bool ReadFile(const std::string& fileName, std::vector<uint8_t>& bytes)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Replaces the current object's values by the built ones unless they are equal: equal
// attributes stay one shared object.
template <typename T> void Update(CurrentAttributes<T>& current, const T& built)
{
    if (!current.Get()->IsEqual(built))
        current.Edit().CopyFrom(built);
}

} // namespace

// The importer only points at the colour table, which must outlive it; a table put in place later
// is not picked up.
CEnhancedMetafileImporter::CEnhancedMetafileImporter()
    : transform_(std::make_unique<CDeviceTransform>())
    , palette_(g_colorTable ? g_colorTable.get() : &CColorTable::Defaults())
{
    // Room for the largest figure accepted, so the buffers are not reallocated while points are
    // appended.
    points_.reserve(kMaxPoints);
    ringCounts_.reserve(kMaxRings);
}

CEnhancedMetafileImporter::~CEnhancedMetafileImporter() = default;

int CEnhancedMetafileImporter::ImportFile(const std::string& fileName, CGraphicGroup& target)
{
    std::error_code error;
    // The error_code form reports a failed lookup as false instead of throwing, so a missing file,
    // a folder and an inaccessible path all give kNoFile.
    if (!std::filesystem::is_regular_file(fileName, error))
        return kNoFile;
    std::vector<uint8_t> bytes;
    if (!ReadFile(fileName, bytes))
        return kNotMetafile;
    return ImportBytes(bytes, target);
}

int CEnhancedMetafileImporter::ImportBytes(std::span<const uint8_t> bytes, CGraphicGroup& target)
{
    std::unique_ptr<CMetafileHandle> metafile = CMetafileHandle::FromEnhanced(bytes);
    if (!metafile)
        return kNotMetafile;
    return Convert(*metafile, target);
}

int CEnhancedMetafileImporter::ImportClipboard(CGraphicGroup& target)
{
    // The clipboard needs a GUI application; the cast also gives null when there is no application
    // at all.
    QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        ? QGuiApplication::clipboard()
        : nullptr;
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data)
        return kNoFile;
    for (const QString& format : ClipboardMetafileFormats()) {
        if (data->hasFormat(format)) {
            // The first format offered decides. The bytes are kept in a variable because the span
            // points into them, and they live until Convert returns.
            QByteArray bytes = data->data(format);
            std::unique_ptr<CMetafileHandle> metafile = CMetafileHandle::FromEnhanced(
                std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
            return metafile ? Convert(*metafile, target) : kNoFile;
        }
    }
    return kNoClipboardMetafile;
}

void CEnhancedMetafileImporter::SetUpTransform(const CMetafileHandle& metafile)
{
    const MetafileBox& b = metafile.GetBounds();
    double x0 = b.left, y0 = b.top, x1 = b.right, y1 = b.bottom;
    // Equal edges would leave the transform without an extent: 100 to 100 becomes 99 to 101.
    if (x1 == x0) {
        x0 -= kBoundsMargin;
        x1 += kBoundsMargin;
    }
    if (y1 == y0) {
        y0 -= kBoundsMargin;
        y1 += kBoundsMargin;
    }
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    // The frame, not the bounds, sets the shape of the picture; a side of 0 counts as 1 so that
    // the ratio stays finite and above 0.
    const MetafileBox& f = metafile.GetFrame();
    double w = std::fabs(f.right - f.left), h = std::fabs(f.bottom - f.top);
    if (w == 0)
        w = 1;
    if (h == 0)
        h = 1;
    double r = w / h;
    // The longer side fills 0 to 1 and the shorter is centred: a 200 by 100 frame has r = 2 and
    // spans y from 0.25 to 0.75; a 100 by 200 frame has r = 0.5 and spans x from 0.25 to 0.75.
    FloatRect target = r >= 1 ? FloatRect {0, float((1 - 1 / r) / 2), 1, float(1 - (1 - 1 / r) / 2)}
                              : FloatRect {float((1 - r) / 2), 0, float(1 - (1 - r) / 2), 1};
    transform_->SetWorldRectValues(float(x0), float(y0), float(x1), float(y1), 1, 0);
    // The metafile's y grows downwards, the picture's upwards: its top goes to the target's top.
    transform_->SetDeviceRect(target, 1, 1);
}

int CEnhancedMetafileImporter::Convert(const CMetafileHandle& metafile, CGraphicGroup& target)
{
    target_ = &target;
    SetUpTransform(metafile);
    // New holders start the conversion from default attributes, so none carry over from the
    // metafile before.
    line_.emplace();
    edge_.emplace();
    fill_.emplace();
    text_.emplace();
    made_.clear();
    bool sound = metafile.Play(metafile.GetBounds(), *this);
    // A playback that breaks off drops what was made so far and leaves the group as it was.
    if (sound) {
        for (auto& [primitive, box] : made_)
            target.AddChild(std::move(primitive), &box);
    }
    // What no primitive references goes with the holders.
    made_.clear();
    line_.reset();
    edge_.reset();
    fill_.reset();
    text_.reset();
    target_ = nullptr;
    return sound ? kOk : kConversionFailed;
}

void CEnhancedMetafileImporter::OnOperation(
    const MetafileOperation& operation, const CMetafileDrawingState& state)
{
    switch (operation.kind) {
    case Kind::kBeginPath:
        inPath_ = true;
        return;
    case Kind::kEndPath:
        inPath_ = false;
        return;
    default:
        break;
    }
    // In GDI, figures between the start and the end of a path add to the path and draw nothing
    // themselves.
    if (inPath_)
        return;
    switch (operation.kind) {
    case Kind::kPolyline:
    case Kind::kPolylineFromPosition:
    case Kind::kLineTo:
        AddPolyline(operation.points, state);
        break;
    case Kind::kPolylines: {
        std::span<const LogicalPoint> points(operation.points);
        ForEachPart(
            points, operation.counts, [&](std::span<const LogicalPoint> part) { AddPolyline(part, state); });
        break;
    }
    case Kind::kPolygon:
        AddPolygon(operation.points, state);
        break;
    case Kind::kPolygonSet:
        AddPolygonSet(operation, state);
        break;
    case Kind::kEllipse:
    case Kind::kRectangle:
        AddBoxShape(operation, state);
        break;
    case Kind::kArc:
    case Kind::kChord:
    case Kind::kPie:
        AddArc(operation, state);
        break;
    case Kind::kAngleArc:
        AddAngleArc(operation, state);
        break;
    case Kind::kText:
        AddText(operation, state);
        break;
    // Operations without a primitive here are passed over and do not fail the conversion.
    default:
        break;
    }
}

FloatPoint CEnhancedMetafileImporter::ToPicture(LogicalPoint device) const
{
    return transform_->Transform({float(device.x), float(device.y)});
}

FloatRect CEnhancedMetafileImporter::BoxToPicture(LogicalPoint corner0, LogicalPoint corner1) const
{
    FloatPoint a = ToPicture(corner0), b = ToPicture(corner1);
    // The y flip turns the upper corner into the one with the greater y, so the corners are sorted
    // again.
    return FloatRect {a.x, a.y, b.x, b.y}.Normalised();
}

bool CEnhancedMetafileImporter::AppendPicturePoints(std::span<const LogicalPoint> points, bool close)
{
    size_t needed = points.size();
    FloatPoint first = points.empty() ? FloatPoint {} : ToPicture(points.front());
    FloatPoint last = points.empty() ? FloatPoint {} : ToPicture(points.back());
    bool closing = close && !points.empty() && !(first == last);
    if (closing)
        ++needed;
    // Checked before anything is appended, so a refusal leaves points_ as it was. An open triangle
    // needs four places, three points and the closing one.
    if (points_.size() + needed > size_t(kMaxPoints))
        return false;
    for (const LogicalPoint& p : points)
        points_.push_back(ToPicture(p));
    if (closing)
        points_.push_back(first);
    return true;
}

void CEnhancedMetafileImporter::Add(std::unique_ptr<CGraphicPrimitive> primitive)
{
    FloatRect box {};
    // The box is measured before the primitive is moved away; Convert hands both to the group.
    primitive->GetBoundingBox(box);
    made_.emplace_back(std::move(primitive), box);
}

void CEnhancedMetafileImporter::AddPolyline(
    std::span<const LogicalPoint> points, const CMetafileDrawingState& state)
{
    // GDI draws nothing through fewer than two points.
    if (points.size() < 2 || points.size() > size_t(kMaxPoints) || !UpdateLineAttributes(state))
        return;
    points_.clear();
    AppendPicturePoints(points, false);
    auto polyline = std::make_unique<CPolylinePrimitive>(points_);
    polyline->SetLineAttributes(line_->Get());
    Add(std::move(polyline));
}

void CEnhancedMetafileImporter::AddArea(
    std::unique_ptr<CGraphicPrimitive> primitive, const CMetafileDrawingState& state)
{
    // Unlike a polyline, an area with a null pen is still added, with its edge invisible.
    UpdateEdgeAttributes(state);
    UpdateFillAttributes(state);
    // The cast is unchecked, so callers must pass an area primitive.
    auto* area = static_cast<CAreaPrimitive*>(primitive.get());
    area->SetEdgeAttributes(edge_->Get());
    area->SetFillAttributes(fill_->Get());
    Add(std::move(primitive));
}

void CEnhancedMetafileImporter::AddPolygon(
    std::span<const LogicalPoint> points, const CMetafileDrawingState& state)
{
    if (points.size() < 2 || points.size() > size_t(kMaxPoints))
        return;
    points_.clear();
    // A polygon of exactly kMaxPoints passes the first test but is refused here when it is open,
    // as closing it takes one more point.
    if (!AppendPicturePoints(points, true))
        return;
    AddArea(std::make_unique<CPolygonPrimitive>(points_), state);
}

void CEnhancedMetafileImporter::AddPolygonSet(
    const MetafileOperation& operation, const CMetafileDrawingState& state)
{
    if (operation.counts.size() > size_t(kMaxRings))
        return;
    points_.clear();
    ringCounts_.clear();
    bool fits = true;
    ForEachPart(std::span<const LogicalPoint>(operation.points), operation.counts,
        [&](std::span<const LogicalPoint> ring) {
            size_t before = points_.size();
            // After the first ring that does not fit no more points are added, and the whole set
            // is dropped below: a set without one of its rings would fill differently.
            if (fits)
                fits = AppendPicturePoints(ring, true);
            // The count includes the closing point: open rings of 4 and 3 points give counts 5 and
            // 4 and nine points in all.
            ringCounts_.push_back(int(points_.size() - before));
        });
    if (!fits)
        return;
    AddArea(std::make_unique<CPolygonSetPrimitive>(points_, ringCounts_), state);
}

void CEnhancedMetafileImporter::AddBoxShape(
    const MetafileOperation& operation, const CMetafileDrawingState& state)
{
    FloatRect box = BoxToPicture(operation.corner0, operation.corner1);
    if (operation.kind == Kind::kEllipse)
        AddArea(std::make_unique<CEllipsePrimitive>(box), state);
    else
        AddArea(std::make_unique<CRectanglePrimitive>(box), state);
}

void CEnhancedMetafileImporter::AddArc(const MetafileOperation& operation, const CMetafileDrawingState& state)
{
    FloatRect box = BoxToPicture(operation.corner0, operation.corner1);
    // Centre and ends are compared in picture space, where y grows upwards, so the angles turn
    // anticlockwise. atan2 takes y first and gives -180 to 180 degrees: a point straight above the
    // centre gives 90.
    FloatPoint centre = box.Centre(), start = ToPicture(operation.start), end = ToPicture(operation.end);
    double a0 = std::atan2(double(start.y) - centre.y, double(start.x) - centre.x) * 180 / std::numbers::pi;
    double a1 = std::atan2(double(end.y) - centre.y, double(end.x) - centre.x) * 180 / std::numbers::pi;
    ArcClosure closure = operation.kind == Kind::kArc ? ArcClosure::Open
        : operation.kind == Kind::kChord              ? ArcClosure::Chord
                                                      : ArcClosure::Pie;
    std::vector<FloatPoint> outline;
    ArcToPolyline(box, a0, a1, kArcSegments, closure, outline);
    if (outline.size() < 2)
        return;
    // An open arc has no inside, so it takes the pen alone and is left out with a null pen; chords
    // and pies take edge and fill.
    if (closure == ArcClosure::Open) {
        if (!UpdateLineAttributes(state))
            return;
        auto polyline = std::make_unique<CPolylinePrimitive>(outline);
        polyline->SetLineAttributes(line_->Get());
        Add(std::move(polyline));
    } else {
        AddArea(std::make_unique<CPolygonPrimitive>(outline), state);
    }
}

void CEnhancedMetafileImporter::AddAngleArc(
    const MetafileOperation& operation, const CMetafileDrawingState& state)
{
    double sweep = operation.sweepAngle;
    // A sweep of 0 covers no arc. It has to be stopped here, because equal angles stand for a full
    // turn in the call below.
    if (sweep == 0 || !UpdateLineAttributes(state))
        return;
    FloatRect box = BoxToPicture(operation.corner0, operation.corner1);
    std::vector<FloatPoint> outline;
    double start = operation.startAngle;
    if (std::fabs(sweep) >= 360) {
        // Sweeps of a full turn or more give the whole ellipse once: start 30 and sweep 400 pass
        // 30 and 30.
        ArcToPolyline(box, start, start, kArcSegments, ArcClosure::Open, outline);
    } else if (sweep > 0) {
        ArcToPolyline(box, start, start + sweep, kArcSegments, ArcClosure::Open, outline);
    } else {
        // A negative sweep turns clockwise: the same arc from its end, reversed.
        ArcToPolyline(box, start + sweep, start, kArcSegments, ArcClosure::Open, outline);
        // Start 90 with sweep -60 is traced from 30 to 90; reversed it begins at 90 again, which
        // matters for dash patterns.
        std::reverse(outline.begin(), outline.end());
    }
    if (outline.size() < 2)
        return;
    auto polyline = std::make_unique<CPolylinePrimitive>(outline);
    polyline->SetLineAttributes(line_->Get());
    Add(std::move(polyline));
}

void CEnhancedMetafileImporter::AddText(
    const MetafileOperation& operation, const CMetafileDrawingState& state)
{
    UpdateTextAttributes(state);
    auto text = std::make_unique<CTextStringPrimitive>(operation.text, ToPicture(operation.reference));
    text->SetTextAttributes(text_->Get());
    Add(std::move(text));
}

int CEnhancedMetafileImporter::ColorIndex(MetafileColor color) const
{
    // Attributes hold palette indexes, so a colour missing from the table is drawn in its nearest
    // one.
    return palette_->FindNearest({color.red, color.green, color.blue}, 0);
}

bool CEnhancedMetafileImporter::UpdateLineAttributes(const CMetafileDrawingState& state)
{
    const MetafilePen& pen = state.GetPen();
    if ((pen.style & 0xF) == kPenNull)
        return false;
    // The pen width is scaled by the state's own transform. The cap at 2^30 keeps the rounded
    // value within int.
    int width = int(std::lround(std::min(state.DistanceToDevice(pen.width, 0), double(1 << 30))));
    Update(*line_, CLineAttributes(LineTypeOfPen(pen.style), ColorIndex(pen.color), width, kWidthPixels));
    return true;
}

void CEnhancedMetafileImporter::UpdateEdgeAttributes(const CMetafileDrawingState& state)
{
    const MetafilePen& pen = state.GetPen();
    // Starts from the current values, so what is not set below compares equal. With a null pen
    // only the visibility can differ.
    CEdgeAttributes built(*edge_->Get());
    if ((pen.style & 0xF) == kPenNull) {
        built.SetVisible(0);
    } else {
        built.SetVisible(1);
        built.SetType(LineTypeOfPen(pen.style));
        built.SetColorIndex(ColorIndex(pen.color));
        built.SetWidth(int(std::lround(std::min(state.DistanceToDevice(pen.width, 0), double(1 << 30)))));
        built.SetWidthMode(kWidthPixels);
    }
    Update(*edge_, built);
}

void CEnhancedMetafileImporter::UpdateFillAttributes(const CMetafileDrawingState& state)
{
    const MetafileBrush& brush = state.GetBrush();
    // A copy of the current fill, so properties the brush style does not use keep their values and
    // do not make the two unequal.
    CFillAttributes built(*fill_->Get());
    switch (brush.style) {
    case kBrushSolid:
        built.SetInteriorStyle(kInteriorSolid);
        built.SetColorIndex(ColorIndex(brush.color));
        break;
    case kBrushHatched:
        built.SetInteriorStyle(kInteriorHatch);
        built.SetColorIndex(ColorIndex(brush.color));
        built.SetHatchIndex(HatchIndexOf(brush.hatch));
        built.SetOpaque(state.GetBackgroundMode() == kBackgroundOpaque ? 1 : 0);
        // A transparent hatch shows no background, so its colour is left as it was and cannot
        // force new attributes.
        if (state.GetBackgroundMode() == kBackgroundOpaque)
            built.SetBackgroundColorIndex(ColorIndex(state.GetBackgroundColor()));
        break;
    case kBrushNull:
        built.SetInteriorStyle(kInteriorHollow);
        break;
    default:
        // Patterns become a diagonal cross hatch in the text colour on an opaque background.
        built.SetInteriorStyle(kInteriorHatch);
        built.SetHatchIndex(6);
        built.SetColorIndex(ColorIndex(state.GetTextColor()));
        built.SetOpaque(1);
        built.SetBackgroundColorIndex(ColorIndex(state.GetBackgroundColor()));
        break;
    }
    Update(*fill_, built);
}

void CEnhancedMetafileImporter::UpdateTextAttributes(const CMetafileDrawingState& state)
{
    const MetafileFont& font = state.GetFont();
    CTextAttributes built(*text_->Get());
    built.SetFaceName(font.faceName);
    built.SetWeight(font.weight);
    built.SetItalic(font.italic ? 1 : 0);
    // GDI gives a character height as a negative number and a cell height as a positive one; both
    // are taken by size alone.
    double height = state.DistanceToDevice(0, std::fabs(double(font.height)));
    // A height of 0 would leave the text without size, so half a device unit takes its place.
    if (height == 0)
        height = 0.5;
    // The vertical scale may be negative because of the y flip, so its size is used: 20 device
    // units at a scale of 0.001 give 0.02.
    built.SetHeight(float(height * std::fabs(transform_->GetScaleY())));
    built.SetExpansion(1.0f);
    // An escapement of 900 becomes 90 degrees.
    built.SetAngle(float(font.escapement) * kEscapementToDegrees);
    built.SetColorIndex(ColorIndex(state.GetTextColor()));
    built.SetOpaque(state.GetBackgroundMode() == kBackgroundOpaque ? 1 : 0);
    built.SetBackgroundColorIndex(ColorIndex(state.GetBackgroundColor()));
    built.SetVerticalAlignment(VerticalAlignmentOf(state.GetTextAlign()));
    built.SetHorizontalAlignment(HorizontalAlignmentOf(state.GetTextAlign()));
    Update(*text_, built);
}
