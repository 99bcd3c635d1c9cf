// CMapLayer::InterpretPicture: a layer's CGM picture becomes map features, each drawn as soon as
// its object ends. Without a classification (and always on text layers) the picture's own
// attributes style the primitives; with one, attribute elements are ignored and the
// classification styles the features.
#include "mapmodel/layers/picture_interpreter.h"

#include "graphics/attribute_overrides.h"
#include "graphics/cgm/cgm_control_attributes.h"
#include "graphics/cgm/cgm_elements.h"
#include "graphics/cgm/cgm_parameter_cursor.h"
#include "graphics/cgm/cgm_private_records.h"
#include "graphics/cgm/cgm_reader.h"
#include "graphics/cgm/symbol_library_format.h"
#include "graphics/ellipse_primitive.h"
#include "graphics/graphics_device.h"
#include "graphics/line_types.h"
#include "graphics/polygon_primitive.h"
#include "graphics/polygon_set_primitive.h"
#include "graphics/polyline_primitive.h"
#include "graphics/rectangle_primitive.h"
#include "mapmodel/label_text.h"
#include "mapmodel/labelled_symbol_instance.h"
#include "mapmodel/layers/layer_symbol_library.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/layers/picture_symbol_layer.h"
#include "mapmodel/layers/text_layer.h"
#include "mapmodel/map_feature.h"
#include "mapmodel/services/draw_progress_monitor.h"
#include "mapmodel/services/map_services.h"
#include "platform/text/stored_text.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>

namespace {

// ---- point lists over partitions ------------------------------------------------------------

// Feeds each whole item (a point, or a point and its edge flag) of the element's parameters to
// take, across partitions; an item split by a partition boundary is carried over. False when
// take refuses an item or a continuation cannot be read.
template <typename Take> bool ForEachItem(CCgmReader& reader, std::size_t itemSize, Take take)
{
    std::vector<std::uint8_t> pending; // the carried bytes, then the partition they continue into
    for (;;) {
        std::span<const std::uint8_t> data(reader.Parameters(), reader.ParameterLength());
        if (!pending.empty()) {
            pending.insert(pending.end(), data.begin(), data.end());
            data = pending;
        }
        CCgmParameterCursor cursor(data, reader.State());
        while (cursor.Remaining() >= itemSize)
            if (!take(cursor))
                return false;
        if (!reader.MorePartitions())
            return true;
        std::vector<std::uint8_t> rest(data.begin() + std::ptrdiff_t(cursor.Position()), data.end());
        pending = std::move(rest);
        if (reader.ReadContinuation() != kCgmOk)
            return false;
    }
}

bool ReadTransformedPoint(CCgmParameterCursor& cursor, const CDeviceTransform& transform, FloatPoint& p)
{
    const double x = cursor.Vdc();
    const double y = cursor.Vdc();
    p = transform.Transform({float(x), float(y)});
    return !cursor.Failed() && IsFinite(p);
}

void GrowBox(FloatRect& box, FloatPoint p, bool first)
{
    if (first) {
        box = {p.x, p.y, p.x, p.y};
        return;
    }
    box.x0 = std::min(box.x0, p.x);
    box.y0 = std::min(box.y0, p.y);
    box.x1 = std::max(box.x1, p.x);
    box.y1 = std::max(box.y1, p.y);
}

FloatRect BoxOf(std::span<const FloatPoint> points)
{
    FloatRect box {};
    for (std::size_t i = 0; i < points.size(); ++i)
        GrowBox(box, points[i], i == 0);
    return box;
}

} // namespace

std::size_t ReadPicturePoints(
    CCgmReader& reader, std::vector<FloatPoint>& points, const CDeviceTransform& transform, FloatRect& box)
{
    points.clear();
    const bool read
        = ForEachItem(reader, std::size_t(2 * reader.BytesPerVdc()), [&](CCgmParameterCursor& cursor) {
              FloatPoint p;
              if (!ReadTransformedPoint(cursor, transform, p) || points.size() == kPictureMaxPoints)
                  return false;
              GrowBox(box, p, points.empty());
              points.push_back(p);
              return true;
          });
    if (!read)
        points.clear();
    return points.size();
}

std::size_t ReadPicturePolygonSet(CCgmReader& reader, std::vector<FloatPoint>& points,
    std::vector<int>& rings, const CDeviceTransform& transform, FloatRect& box)
{
    points.clear();
    rings.clear();
    std::size_t ringStart = 0;
    const std::size_t itemSize = std::size_t(2 * reader.BytesPerVdc() + 2);
    const bool read = ForEachItem(reader, itemSize, [&](CCgmParameterCursor& cursor) {
        FloatPoint p;
        if (!ReadTransformedPoint(cursor, transform, p))
            return false;
        const int flag = cursor.Enumerated();
        if (cursor.Failed() || points.size() >= kPictureMaxPoints)
            return false;
        const bool closes = flag == 2 || flag == 3;
        if (closes && (rings.size() == kPictureMaxRings || points.size() >= kPictureLastClosingIndex))
            return false;
        points.push_back(p);
        if (!closes)
            return true;
        const std::size_t inRing = points.size() - ringStart;
        if (inRing < 2) {
            points.pop_back(); // a ring of one point is no ring; its point would shift the next
            return true;
        }
        points.push_back(points[ringStart]);
        rings.push_back(int(inRing + 1));
        ringStart = points.size();
        return true;
    });
    if (!read) {
        points.clear();
        rings.clear();
        return 0;
    }
    points.resize(ringStart);
    box = BoxOf(points);
    return rings.size();
}

namespace {

// ---- mappings of CGM attribute values -------------------------------------------------------

int PictureLineType(int cgmType)
{
    if (cgmType < 0)
        return cgmType > -kLineTypeCount ? -cgmType : 0; // never negates the smallest int
    return cgmType >= 1 && cgmType <= 5 ? cgmType - 1 : 0;
}

} // namespace

namespace {

// CGM 1 left, 2 centre, 3 right; normal and continuous are left.
int PictureHorizontalAlignment(int cgm)
{
    return cgm >= 1 && cgm <= 3 ? cgm - 1 : kAlignLeft;
}

// CGM 1 top, 2 cap, 3 half, 4 base; normal, bottom and continuous are bottom.
int PictureVerticalAlignment(int cgm)
{
    switch (cgm) {
    case 1:
        return kAlignTop;
    case 2:
        return kAlignCap;
    case 3:
        return kAlignHalf;
    case 4:
        return kAlignBaseline;
    default:
        return kAlignBottom;
    }
}

// Scaled widths are pixels; the edge factor keeps a written width as it was.
constexpr double kScaledEdgeWidthFactor = 1.0;
constexpr int kMaxPictureWidth = 1 << 20;

int ScaledWidth(double value, double factor)
{
    const double width = std::trunc(value * factor);
    return std::isfinite(width) ? int(std::clamp(width, double(-kMaxPictureWidth), double(kMaxPictureWidth)))
                                : 0;
}

// A number of a size or angle text ("C" locale, as the writer prints it); none when it does
// not read as a finite number.
std::optional<float> ReadNumber(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The parts of application data separated by zero bytes; missing parts are empty.
std::vector<std::string_view> SplitAtZeros(std::string_view data, std::size_t parts)
{
    std::vector<std::string_view> out;
    while (out.size() + 1 < parts) {
        const std::size_t zero = data.find('\0');
        if (zero == std::string_view::npos)
            break;
        out.push_back(data.substr(0, zero));
        data.remove_prefix(zero + 1);
    }
    out.push_back(data.substr(0, data.find('\0')));
    out.resize(parts);
    return out;
}

constexpr std::size_t kLegacyBeginFields = 6; // "ENOS" records: fields from the 7th character
constexpr std::size_t kLegacyAttributeFields = 9; // "ENAB" records: texts from the 10th character

class CLayerPictureInterpreter {
public:
    CLayerPictureInterpreter(CMapLayer& layer, CCgmReader& reader, CGraphicsDevice& device,
        CDrawObserver* observer, const CDeviceTransform& transform)
        : layer_(layer)
        , reader_(reader)
        , device_(device)
        , observer_(observer)
        , monitor_(dynamic_cast<CDrawProgressMonitor*>(observer))
        , transform_(transform)
        , textLayer_(dynamic_cast<CTextLayer*>(&layer) != nullptr)
        , pictureSymbolLayer_(dynamic_cast<CPictureSymbolLayer*>(&layer) != nullptr)
    {
    }

    bool Run();

private:
    struct OwnAttributes {
        CurrentAttributes<CLineAttributes> line;
        CurrentAttributes<CEdgeAttributes> edge;
        CurrentAttributes<CFillAttributes> fill;
        CurrentAttributes<CTextAttributes> text;
        CurrentAttributes<CAttributeOverrides> overrides;
    };

    // False ends the picture.
    bool Handle(int elementClass, int id);
    void HandleControl(int id);
    void HandlePrimitive(int id);
    void HandleText();
    void HandleSymbolPlacement();
    void HandleAttribute(int id);
    void HandleEscape();
    // False when the object's end stopped the pass.
    bool HandleApplicationData();
    bool HandleLegacyRecord(std::string_view record);
    void BeginObject(std::optional<std::string_view> name, std::string_view description);
    bool EndObject();
    void AddToObject(std::unique_ptr<CGraphicObject> primitive, const FloatRect* box);
    template <typename Area> void AddArea(std::unique_ptr<Area> area, const FloatRect& box);
    FloatPoint ReadPoint(CCgmParameterCursor& cursor) const;
    bool Indexed() const { return reader_.State().colorSelectionMode == 0; }

    CMapLayer& layer_;
    CCgmReader& reader_;
    CGraphicsDevice& device_;
    CDrawObserver* observer_;
    CDrawProgressMonitor* monitor_;
    CDeviceTransform transform_;
    const bool textLayer_;
    const bool pictureSymbolLayer_;
    CClassification* classification_ = nullptr;
    std::optional<OwnAttributes> own_;
    CMapFeature* current_ = nullptr;
    std::vector<FloatPoint> points_;
    std::vector<int> rings_;
    FloatRect clip_ {};
    std::string library_;
    std::string sizeText_;
    std::string angleText_;
    bool stopped_ = false;
};

bool CLayerPictureInterpreter::Run()
{
    if (!GetMainFrame())
        return false;
    classification_ = layer_.GetCurrentClassification();
    if (!classification_ || textLayer_) {
        auto edge = std::make_unique<CEdgeAttributes>();
        edge->SetVisible(0);
        auto overrides = std::make_unique<CAttributeOverrides>();
        overrides->SetUseOwnAttributes(0);
        own_.emplace(OwnAttributes {{}, CurrentAttributes<CEdgeAttributes>(std::move(edge)), {}, {},
            CurrentAttributes<CAttributeOverrides>(std::move(overrides))});
    }
    // One more entry than the largest list: the closing point of a full polygon.
    points_.reserve(kPictureMaxPoints + 1);
    rings_.reserve(kPictureMaxRings);
    clip_ = device_.GetClipRect();
    if (!GetMainFrame())
        return false;
    if (observer_)
        observer_->BeforeLayer(layer_);
    int code = kCgmOk;
    while ((code = reader_.ReadElement()) == kCgmOk)
        if (!Handle(reader_.ElementClass(), reader_.ElementId()))
            break;
    if (observer_)
        observer_->AfterLayer(layer_);
    if (stopped_ || (observer_ && observer_->GetState() != 0))
        return false;
    return code == kCgmOk;
}

bool CLayerPictureInterpreter::Handle(int elementClass, int id)
{
    switch (elementClass) {
    case kCgmDelimiterClass:
        return id != kCgmEndMetafile && id != kCgmEndPicture;
    case kCgmPictureDescriptorClass:
        if (id == kCgmVdcExtent) {
            const auto& e = reader_.State().vdcExtent;
            const float x0 = float(e[0]), y0 = float(e[1]), x1 = float(e[2]), y1 = float(e[3]);
            // An extent without area or beyond the floats keeps the previous space.
            if (std::isfinite(x1 - x0) && std::isfinite(y1 - y0) && x0 != x1 && y0 != y1)
                transform_.SetWorldRectValues(x0, y0, x1, y1, 1, 0);
        }
        return true;
    case kCgmControlClass:
        HandleControl(id);
        return true;
    case kCgmPrimitiveClass:
        HandlePrimitive(id);
        return true;
    case kCgmAttributeClass:
        HandleAttribute(id);
        return true;
    case kCgmEscapeClass:
        if (id == kCgmEscape)
            HandleEscape();
        return true;
    case kCgmExternalClass:
        return HandleApplicationData();
    default:
        return true;
    }
}

void CLayerPictureInterpreter::HandleControl(int id)
{
    if (own_)
        ApplyControlToFillAndText(reader_.State(), id, own_->fill, own_->text);
}

FloatPoint CLayerPictureInterpreter::ReadPoint(CCgmParameterCursor& cursor) const
{
    const double x = cursor.Vdc();
    const double y = cursor.Vdc();
    return transform_.Transform({float(x), float(y)});
}

void CLayerPictureInterpreter::AddToObject(std::unique_ptr<CGraphicObject> primitive, const FloatRect* box)
{
    current_->AddChild(std::move(primitive), box);
}

template <typename Area>
void CLayerPictureInterpreter::AddArea(std::unique_ptr<Area> area, const FloatRect& box)
{
    if (own_) {
        area->SetEdgeAttributes(own_->edge.Get());
        area->SetFillAttributes(own_->fill.Get());
    }
    AddToObject(std::move(area), &box);
}

void CLayerPictureInterpreter::HandlePrimitive(int id)
{
    if (!current_)
        return; // primitives outside an object belong to no feature
    FloatRect box {};
    switch (id) {
    case kCgmPolyline: {
        if (ReadPicturePoints(reader_, points_, transform_, box) < 2)
            return;
        auto line = std::make_unique<CPolylinePrimitive>(points_);
        if (own_)
            line->SetLineAttributes(own_->line.Get());
        AddToObject(std::move(line), &box);
        return;
    }
    case kCgmText:
        HandleText();
        return;
    case kCgmPolygon: {
        if (ReadPicturePoints(reader_, points_, transform_, box) == 0)
            return;
        const FloatPoint first = points_.front(), last = points_.back();
        if (first.x != last.x || first.y != last.y)
            points_.push_back(first);
        if (points_.size() < 4)
            return; // fewer than three distinct corners make no area
        AddArea(std::make_unique<CPolygonPrimitive>(points_), box);
        return;
    }
    case kCgmPolygonSet:
        if (ReadPicturePolygonSet(reader_, points_, rings_, transform_, box) == 0)
            return;
        AddArea(std::make_unique<CPolygonSetPrimitive>(points_, rings_), box);
        return;
    case kCgmGeneralizedDrawingPrimitive:
        HandleSymbolPlacement();
        return;
    case kCgmRectangle: {
        CCgmParameterCursor cursor(reader_);
        const double x0 = cursor.Vdc(), y0 = cursor.Vdc(), x1 = cursor.Vdc(), y1 = cursor.Vdc();
        const FloatRect r
            = transform_.TransformRect(FloatRect {float(x0), float(y0), float(x1), float(y1)}.Normalised());
        if (cursor.Failed() || !IsFinite(r))
            return;
        AddArea(std::make_unique<CRectanglePrimitive>(r.x0, r.y0, r.x1, r.y1), r);
        return;
    }
    case kCgmEllipse: {
        CCgmParameterCursor cursor(reader_);
        const double cx = cursor.Vdc(), cy = cursor.Vdc();
        const double x1 = cursor.Vdc(), y1 = cursor.Vdc(), x2 = cursor.Vdc(), y2 = cursor.Vdc();
        const double rx = std::max(std::fabs(cx - x1), std::fabs(cx - x2));
        const double ry = std::max(std::fabs(cy - y1), std::fabs(cy - y2));
        const FloatRect r = transform_.TransformRect(
            FloatRect {float(cx - rx), float(cy - ry), float(cx + rx), float(cy + ry)});
        if (cursor.Failed() || !IsFinite(r))
            return;
        AddArea(std::make_unique<CEllipsePrimitive>(r), r);
        return;
    }
    default:
        return;
    }
}

void CLayerPictureInterpreter::HandleText()
{
    CCgmParameterCursor cursor(reader_);
    const FloatPoint anchor = ReadPoint(cursor);
    cursor.Enumerated(); // final or not
    const std::string text = StoredToUtf8(cursor.String());
    if (cursor.Failed() || !IsFinite(anchor))
        return;
    auto label = std::make_unique<CLabelText>(text, anchor);
    if (textLayer_ && own_)
        label->SetTextAttributes(own_->text.Get());
    AddToObject(std::move(label), nullptr);
    if (!sizeText_.empty())
        if (std::optional<float> size = ReadNumber(sizeText_))
            current_->SetSize(*size);
    if (!angleText_.empty())
        if (std::optional<float> angle = ReadNumber(angleText_))
            current_->SetAngle(*angle);
    current_->ApplyClassification(classification_);
}

void CLayerPictureInterpreter::HandleSymbolPlacement()
{
    CCgmParameterCursor cursor(reader_);
    if (cursor.Integer() != kCgmSymbolPlacementGdpId)
        return;
    cursor.Integer(); // the point count
    const FloatPoint position = ReadPoint(cursor);
    const double scale = cursor.Vdc();
    cursor.Vdc(); // the y scale is the x scale
    const std::string name = StoredToUtf8(cursor.String());
    if (cursor.Failed() || !IsFinite(position) || !std::isfinite(float(scale)))
        return;
    const std::string featureName(current_->GetName());
    if (pictureSymbolLayer_) {
        // The symbol and its scale come from the classification.
        AddToObject(std::make_unique<CLabelledSymbolInstance>(nullptr, position, 0.0f, featureName), nullptr);
    } else {
        CLayerSymbolLibrary* library = layer_.GetSymbolLibrary();
        CSymbolDefinition* symbol = library ? library->Find(library_ + '\t' + name) : nullptr;
        if (!symbol)
            return;
        auto instance
            = std::make_unique<CLabelledSymbolInstance>(symbol, position, float(scale), featureName);
        if (own_)
            instance->SetOverrides(own_->overrides.Get());
        AddToObject(std::move(instance), nullptr);
    }
    current_->ApplyClassifiedSymbol(classification_);
}

void CLayerPictureInterpreter::HandleAttribute(int id)
{
    if (!own_)
        return;
    const CgmReaderState& s = reader_.State();
    OwnAttributes& a = *own_;
    switch (id) {
    case kCgmLineType:
        a.line.Edit().SetType(PictureLineType(s.lineType));
        break;
    case kCgmEdgeType:
        a.edge.Edit().SetType(PictureLineType(s.edgeType));
        break;
    case kCgmLineWidth: {
        CLineAttributes& line = a.line.Edit();
        const bool absolute = s.lineWidthMode == 0;
        line.SetWidth(
            absolute ? SymbolWidth(s.lineWidth, s.metricScaleFactor) : ScaledWidth(s.lineWidth, 1.0));
        line.SetWidthMode(absolute ? kWidthLength : kWidthPixels);
        break;
    }
    case kCgmEdgeWidth: {
        CEdgeAttributes& edge = a.edge.Edit();
        const bool absolute = s.edgeWidthMode == 0;
        edge.SetWidth(absolute ? SymbolWidth(s.edgeWidth, s.metricScaleFactor)
                               : ScaledWidth(s.edgeWidth, kScaledEdgeWidthFactor));
        edge.SetWidthMode(absolute ? kWidthLength : kWidthPixels);
        break;
    }
    case kCgmLineColor:
        if (Indexed()) {
            a.line.Edit().SetColorIndex(int(s.lineColor.red));
            a.overrides.Edit().GetLineOverride().SetColorIndex(int(s.lineColor.red));
        }
        break;
    case kCgmTextColor:
        if (Indexed()) {
            a.text.Edit().SetColorIndex(int(s.textColor.red));
            a.overrides.Edit().GetTextOverride().SetColorIndex(int(s.textColor.red));
        }
        break;
    case kCgmFillColor:
        if (Indexed()) {
            a.fill.Edit().SetColorIndex(int(s.fillColor.red));
            a.overrides.Edit().GetFillOverride().SetColorIndex(int(s.fillColor.red));
        }
        break;
    case kCgmEdgeColor:
        if (Indexed()) {
            a.edge.Edit().SetColorIndex(int(s.edgeColor.red));
            a.overrides.Edit().GetEdgeOverride().SetColorIndex(int(s.edgeColor.red));
        }
        break;
    case kCgmEdgeVisibility:
        a.edge.Edit().SetVisible(s.edgeVisibility);
        a.overrides.Edit().GetEdgeOverride().SetVisible(s.edgeVisibility);
        break;
    case kCgmTextFontIndex: {
        const CNameList& fonts = reader_.FontList();
        if (s.textFontIndex >= 1 && s.textFontIndex <= fonts.GetCount())
            a.text.Edit().SetFaceName(fonts.GetAt(s.textFontIndex - 1).name);
        break;
    }
    case kCgmCharacterExpansionFactor:
        if (std::isfinite(float(s.characterExpansion)))
            a.text.Edit().SetExpansion(float(s.characterExpansion));
        break;
    case kCgmCharacterHeight: {
        double h = s.characterHeight;
        VerticalMetrics m;
        if (a.text.Get()->GetScaledVerticalMetrics(m) && m.ascent - m.internalLeading > 0)
            h += h * m.descent / (m.ascent - m.internalLeading);
        // Picture units to world units, as positions are.
        h *= std::fabs(transform_.GetScaleY());
        if (std::isfinite(float(h)))
            a.text.Edit().SetHeight(float(h));
        break;
    }
    case kCgmCharacterOrientation: {
        const double radians = std::atan2(s.characterOrientation[3], s.characterOrientation[2]);
        if (std::isfinite(radians))
            a.text.Edit().SetAngle(float(radians * 180.0 / std::numbers::pi));
        break;
    }
    case kCgmTextAlignment: {
        CTextAttributes& text = a.text.Edit();
        text.SetHorizontalAlignment(PictureHorizontalAlignment(s.horizontalAlignment));
        text.SetVerticalAlignment(PictureVerticalAlignment(s.verticalAlignment));
        break;
    }
    case kCgmInteriorStyle:
        a.fill.Edit().SetInteriorStyle(SymbolInteriorStyle(s.interiorStyle));
        break;
    case kCgmHatchIndex:
        a.fill.Edit().SetHatchIndex(s.hatchIndex >= 1 && s.hatchIndex <= 6 ? s.hatchIndex : 1);
        break;
    default:
        break;
    }
}

void CLayerPictureInterpreter::HandleEscape()
{
    if (!own_)
        return;
    CCgmParameterCursor cursor(reader_);
    if (cursor.Integer() != kCgmPrivateEscapeId)
        return;
    const std::string_view text = cursor.String();
    if (cursor.Failed())
        return;
    const std::optional<CgmEscapeRecord> record = ParseCgmEscapeRecord(text);
    if (!record)
        return;
    switch (record->kind) {
    case CgmEscapeKind::kWeight:
        own_->text.Edit().SetWeight(record->value);
        break;
    case CgmEscapeKind::kItalic:
        own_->text.Edit().SetItalic(record->value);
        break;
    case CgmEscapeKind::kLibrary:
        library_ = StoredToUtf8(record->library);
        break;
    case CgmEscapeKind::kUseOwn:
        own_->overrides.Edit().SetUseOwnAttributes(record->value);
        break;
    case CgmEscapeKind::kInteriorStyle: {
        const int style
            = record->value >= kInteriorHollow && record->value <= kInteriorPattern ? record->value : 0;
        own_->overrides.Edit().GetFillOverride().SetInteriorStyle(style);
        break;
    }
    }
}

bool CLayerPictureInterpreter::HandleApplicationData()
{
    CCgmParameterCursor cursor(reader_);
    const int identifier = cursor.Integer();
    const std::string_view data = cursor.String();
    if (cursor.Failed())
        return true;
    switch (identifier) {
    case kCgmGroupBegin: {
        const auto parts = SplitAtZeros(data, 2);
        BeginObject(StoredToUtf8(parts[0]), StoredToUtf8(parts[1]));
        return true;
    }
    case kCgmGroupEnd:
        return EndObject();
    case kCgmFeatureKeyValue:
        if (current_) {
            const auto parts = SplitAtZeros(data, 2);
            current_->SetKey(StoredToUtf8(parts[0]));
            current_->SetValue(StoredToUtf8(parts[1]));
        }
        return true;
    case kCgmFeatureSizeAngle: {
        const auto parts = SplitAtZeros(data, 2);
        sizeText_ = std::string(parts[0]);
        angleText_ = std::string(parts[1]);
        return true;
    }
    case kCgmLegacyRecords:
        return HandleLegacyRecord(data);
    default:
        return true;
    }
}

bool CLayerPictureInterpreter::HandleLegacyRecord(std::string_view record)
{
    if (record.size() < 4 || record.substr(0, 2) != "EN")
        return true;
    const std::string_view kind = record.substr(2, 2);
    if (kind == "OS") {
        // The second '^'-separated field is the description.
        const std::string_view fields
            = record.size() > kLegacyBeginFields ? record.substr(kLegacyBeginFields) : "";
        std::string_view description;
        if (const std::size_t first = fields.find('^'); first != std::string_view::npos) {
            description = fields.substr(first + 1);
            description = description.substr(0, description.find('^'));
        }
        BeginObject(std::nullopt, StoredToUtf8(description));
        return true;
    }
    if (kind == "OE")
        return EndObject();
    if (kind == "AB" && current_) {
        const std::string_view texts
            = record.size() > kLegacyAttributeFields ? record.substr(kLegacyAttributeFields) : "";
        const auto parts = SplitAtZeros(texts, 5);
        current_->SetName(StoredToUtf8(parts[0]));
        current_->SetKey(StoredToUtf8(parts[1]));
        current_->SetValue(StoredToUtf8(parts[2]));
        sizeText_ = std::string(parts[3]);
        angleText_ = std::string(parts[4]);
    }
    return true;
}

void CLayerPictureInterpreter::BeginObject(std::optional<std::string_view> name, std::string_view description)
{
    std::unique_ptr<CMapFeature> feature = layer_.CreateFeature(name, description);
    current_ = feature.get();
    layer_.Append(std::move(feature));
}

bool CLayerPictureInterpreter::EndObject()
{
    if (!current_)
        return true;
    CMapFeature& feature = *std::exchange(current_, nullptr);
    FloatRect box {};
    feature.GetBoundingBox(box);
    if (box.x1 >= clip_.x0 && box.x0 <= clip_.x1 && box.y1 >= clip_.y0 && box.y0 <= clip_.y1)
        feature.DrawClassified(device_, classification_, true);
    const bool stop
        = monitor_ ? monitor_->AddBounds(box, layer_) != 0 : observer_ && observer_->GetState() != 0;
    if (stop)
        stopped_ = true;
    return !stop;
}

} // namespace

bool CMapLayer::InterpretPicture(
    CCgmReader& reader, CGraphicsDevice& device, CDrawObserver* monitor, const CDeviceTransform& transform)
{
    CLayerPictureInterpreter interpreter(*this, reader, device, monitor, transform);
    return interpreter.Run();
}
