// CMapLayer::InterpretPicture: a layer's CGM picture becomes map features, each drawn as soon as
// its object ends. Without a classification (and always on text layers) the picture's own
// attributes style the primitives; with one, attribute elements are ignored and the
// classification styles the features.
#include "mapmodel/layers/picture_interpreter.h"

#include "graphics/attribute_overrides.h"
#include "graphics/cgm/cgm_attribute_decoder.h"
#include "graphics/cgm/cgm_elements.h"
#include "graphics/cgm/cgm_parameter_cursor.h"
#include "graphics/cgm/cgm_private_records.h"
#include "graphics/cgm/cgm_reader.h"
#include "graphics/ellipse_primitive.h"
#include "graphics/graphics_device.h"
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
#include <optional>
#include <span>

namespace {

// ---- point lists over partitions ------------------------------------------------------------

// Feeds each whole item (a point, or a point and its edge flag) of the element's parameters to
// take, across partitions; an item split by a partition boundary is carried over. False when
// take refuses an item or a continuation cannot be read.
template <typename Take> bool ForEachItem(CCgmReader& reader, std::size_t itemSize, Take take)
{
    // With items of 4 bytes, a partition of 10 bytes yields two items and carries 2 bytes; a
    // following partition of 6 bytes is joined to them and yields two more.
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
        // Bytes left over after the last partition are too few for an item and are ignored.
        if (!reader.MorePartitions())
            return true;
        // The rest is copied before pending is replaced, because data may be a view of pending
        // itself. It must also be saved before the next partition is read, since the reader's
        // parameters then change.
        std::vector<std::uint8_t> rest(data.begin() + std::ptrdiff_t(cursor.Position()), data.end());
        pending = std::move(rest);
        if (reader.ReadContinuation() != kCgmOk)
            return false;
    }
}

// The result is checked after the conversion, so it also refuses coordinates that are finite as
// doubles but overflow as floats or in the transform.
bool ReadTransformedPoint(CCgmParameterCursor& cursor, const CDeviceTransform& transform, FloatPoint& p)
{
    const double x = cursor.Vdc();
    const double y = cursor.Vdc();
    p = transform.Transform({float(x), float(y)});
    return !cursor.Failed() && IsFinite(p);
}

// The first point replaces whatever the box held; growing an all-zero box instead would always
// take in the origin.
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

// All or nothing: a bad point, or one more than the maximum, empties the list and returns 0
// instead of a shortened line. The box may then have grown from the points read so far, so callers
// must look at the count first.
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

// Reads points with their edge flags into one list of closed rings. Each entry of rings counts the
// points of one ring including its repeated start, so the entries add up to the size of the list.
// Any failure empties both lists.
std::size_t ReadPicturePolygonSet(CCgmReader& reader, std::vector<FloatPoint>& points,
    std::vector<int>& rings, const CDeviceTransform& transform, FloatRect& box)
{
    points.clear();
    rings.clear();
    std::size_t ringStart = 0;
    // Two coordinates and the 2 bytes of the edge flag.
    const std::size_t itemSize = std::size_t(2 * reader.BytesPerVdc() + 2);
    const bool read = ForEachItem(reader, itemSize, [&](CCgmParameterCursor& cursor) {
        FloatPoint p;
        if (!ReadTransformedPoint(cursor, transform, p))
            return false;
        const int flag = cursor.Enumerated();
        if (cursor.Failed() || points.size() >= kPictureMaxPoints)
            return false;
        // In CGM the flags 2 and 3 close the ring, with a hidden or a visible closing edge. The
        // visibility is not kept; only the closing matters here.
        const bool closes = flag == 2 || flag == 3;
        // A closing point adds two entries, itself and the repeated start, so it is checked
        // against a bound of its own before anything is stored.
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
        // Points A, B and C with C closing become A B C A: rings gets 4 and the next ring starts
        // at index 4.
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
    // Points after the last closed ring belong to no ring and are dropped. The box is computed
    // only now, so neither they nor the removed single points enlarge it.
    points.resize(ringStart);
    box = BoxOf(points);
    return rings.size();
}

namespace {

// How layer pictures read attribute elements.
constexpr CgmAttributePolicy kLayerPictureAttributePolicy {.widths = CgmAttributePolicy::Widths::kByWidthMode,
    .firstOwnLineType = 1,
    .normalVerticalAlignment = kAlignBottom,
    .takesExpansion = true,
    .heightForDescent = true};

// A number of a size or angle text ("C" locale, as the writer prints it); none when it does
// not read as a finite number.
std::optional<float> ReadNumber(std::string_view text)
{
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are taken off first.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text after the number is tolerated: "12.5 x" reads as 12.5. The finite test is needed
    // because from_chars also accepts "inf" and "nan".
    if (error != std::errc() || end == text.data() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The parts of application data separated by zero bytes; missing parts are empty.
std::vector<std::string_view> SplitAtZeros(std::string_view data, std::size_t parts)
{
    std::vector<std::string_view> out;
    // Stops one part short, as the last one is taken below. For "a", "b", "c" separated by zeros
    // and 2 parts, the result is "a" and "b"; for 5 parts it is the three texts and two empty
    // ones. The parts are views, so data must outlive them.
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

// Holds the state of one pass over a picture. An object's begin makes a feature and appends it to
// the layer, the primitives that follow become its children, and the object's end draws it.
// Attribute elements and escapes in between change the state that later primitives take over.
class CLayerPictureInterpreter {
public:
    // The casts settle once which kind of layer and observer this is. A null observer gives a null
    // monitor, so the pass also runs without either.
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
    // False ends the picture.
    bool Handle(int elementClass, int id);
    void SetTransformWorldRect();
    void HandlePrimitive(int id);
    void HandleText();
    void HandleSymbolPlacement();
    void HandleEscape();
    // False when the object's end stopped the pass.
    bool HandleApplicationData();
    bool HandleLegacyRecord(std::string_view record);
    void BeginObject(std::optional<std::string_view> name, std::string_view description);
    bool EndObject();
    void AddToObject(std::unique_ptr<CGraphicObject> primitive, const FloatRect* box);
    template <typename Area> void AddArea(std::unique_ptr<Area> area, const FloatRect& box);
    FloatPoint ReadPoint(CCgmParameterCursor& cursor) const;

    CMapLayer& layer_;
    CCgmReader& reader_;
    CGraphicsDevice& device_;
    CDrawObserver* observer_;
    CDrawProgressMonitor* monitor_;
    // A copy, because the picture's own extent may replace its source space during the pass.
    CDeviceTransform transform_;
    const bool textLayer_;
    const bool pictureSymbolLayer_;
    // Looked up once at the start of the pass and null when the layer has none in use.
    CClassification* classification_ = nullptr;
    // The picture's own attributes: none where a classification styles the features.
    std::optional<CCgmAttributeDecoder> own_;
    // The open object's feature, owned by the layer; null between objects, when primitives are
    // ignored.
    CMapFeature* current_ = nullptr;
    // Shared by the primitives of the whole pass, so their memory is allocated once; each read
    // clears them first.
    std::vector<FloatPoint> points_;
    std::vector<int> rings_;
    FloatRect clip_ {};
    std::string library_;
    // Size and angle arrive before the text they apply to and are kept as text until then. They
    // stay in force, across objects too, until another record replaces them.
    std::string sizeText_;
    std::string angleText_;
    bool stopped_ = false;
};

// Reads elements until the picture ends, the reader fails or the pass is stopped. Only reaching an
// end element without a stop counts as success.
bool CLayerPictureInterpreter::Run()
{
    if (!GetMainFrame())
        return false;
    classification_ = layer_.GetCurrentClassification();
    // A text layer with a classification has both: the picture's attributes go to its labels, and
    // the classification is still applied to the features.
    if (!classification_ || textLayer_) {
        auto edge = std::make_unique<CEdgeAttributes>();
        // Edges start hidden, which is also the CGM default, so areas get an outline only when the
        // picture turns it on.
        edge->SetVisible(0);
        auto overrides = std::make_unique<CAttributeOverrides>();
        overrides->SetUseOwnAttributes(0);
        own_.emplace(kLayerPictureAttributePolicy, std::make_unique<CLineAttributes>(), std::move(edge),
            std::make_unique<CFillAttributes>(), std::make_unique<CTextAttributes>(), std::move(overrides));
        // Picture units to world units, as positions are.
        own_->SetHeightScale(std::fabs(transform_.GetScaleY()));
    }
    // One more entry than the largest list: the closing point of a full polygon.
    points_.reserve(kPictureMaxPoints + 1);
    rings_.reserve(kPictureMaxRings);
    clip_ = device_.GetClipRect();
    // The last way out before the observer is told of the layer. After this point the loop leads
    // to AfterLayer however it ends, so the two notices stay paired.
    if (!GetMainFrame())
        return false;
    if (observer_)
        observer_->BeforeLayer(layer_);
    int code = kCgmOk;
    // When Handle ends the loop, code is still kCgmOk; when the reader ends it, through an error
    // or because the elements ran out, code holds something else. The final return relies on this
    // difference.
    while ((code = reader_.ReadElement()) == kCgmOk)
        if (!Handle(reader_.ElementClass(), reader_.ElementId()))
            break;
    if (observer_)
        observer_->AfterLayer(layer_);
    // A stop also leaves code at kCgmOk, so it has to be asked for separately, and so has a cancel
    // that came after the last object.
    if (stopped_ || (observer_ && observer_->GetState() != 0))
        return false;
    return code == kCgmOk;
}

bool CLayerPictureInterpreter::Handle(int elementClass, int id)
{
    switch (elementClass) {
    case kCgmDelimiterClass:
        // The end of the picture is enough, so nothing after the first picture is read.
        return id != kCgmEndMetafile && id != kCgmEndPicture;
    case kCgmPictureDescriptorClass:
        if (id == kCgmVdcExtent)
            SetTransformWorldRect();
        return true;
    // Control and attribute elements matter only where the picture's own attributes are used;
    // otherwise they are skipped and the classification decides the look.
    case kCgmControlClass:
        if (own_)
            own_->Control(reader_, id);
        return true;
    case kCgmPrimitiveClass:
        HandlePrimitive(id);
        return true;
    case kCgmAttributeClass:
        if (own_)
            own_->Attribute(reader_, id);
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

// The extent stated in the picture replaces the source space the caller assumed. It affects only
// the points read afterwards.
void CLayerPictureInterpreter::SetTransformWorldRect()
{
    const auto& e = reader_.State().vdcExtent;
    const float x0 = float(e[0]), y0 = float(e[1]), x1 = float(e[2]), y1 = float(e[3]);
    // An extent without area or beyond the floats keeps the previous space.
    if (!std::isfinite(x1 - x0) || !std::isfinite(y1 - y0) || x0 == x1 || y0 == y1)
        return;
    transform_.SetWorldRectValues(x0, y0, x1, y1, 1, 0);
    // Text heights use the same scale as positions, so they must follow the new extent. The
    // absolute value is taken because the y axis may be flipped.
    if (own_)
        own_->SetHeightScale(std::fabs(transform_.GetScaleY()));
}

// Does no checking: the caller must test the cursor and the point before using the result.
FloatPoint CLayerPictureInterpreter::ReadPoint(CCgmParameterCursor& cursor) const
{
    const double x = cursor.Vdc();
    const double y = cursor.Vdc();
    return transform_.Transform({float(x), float(y)});
}

// Needs an open object, which HandlePrimitive makes sure of. Texts and symbols pass no box, as
// their elements give only a position.
void CLayerPictureInterpreter::AddToObject(std::unique_ptr<CGraphicObject> primitive, const FloatRect* box)
{
    current_->AddChild(std::move(primitive), box);
}

template <typename Area>
void CLayerPictureInterpreter::AddArea(std::unique_ptr<Area> area, const FloatRect& box)
{
    // Without own attributes the area is added unstyled; the classification passed when the
    // feature is drawn provides its look.
    if (own_) {
        area->SetEdgeAttributes(own_->Edge());
        area->SetFillAttributes(own_->Fill());
    }
    AddToObject(std::move(area), &box);
}

// Each kind is read and checked completely before anything is added, so a damaged element leaves
// the feature as it was and the picture goes on.
void CLayerPictureInterpreter::HandlePrimitive(int id)
{
    if (!current_)
        return; // primitives outside an object belong to no feature
    FloatRect box {};
    switch (id) {
    case kCgmPolyline: {
        // A list that could not be read counts 0 and is dropped here together with single points.
        if (ReadPicturePoints(reader_, points_, transform_, box) < 2)
            return;
        auto line = std::make_unique<CPolylinePrimitive>(points_);
        if (own_)
            line->SetLineAttributes(own_->Line());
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
        // The polygon is stored closed. Corners A B C become A B C A, 4 points, and pass the test
        // below; A B A is closed already but has only 3 and is dropped. The box needs no change,
        // since the added point is in it.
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
        // Separate declarators are evaluated in order, so the values come off the cursor in
        // sequence; as arguments of one call their order would not be guaranteed.
        const double x0 = cursor.Vdc(), y0 = cursor.Vdc(), x1 = cursor.Vdc(), y1 = cursor.Vdc();
        // The two corners may come in any order, so the rectangle is normalised before the
        // transform.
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
        // CGM gives an ellipse by its centre and the ends of two diameters. Taking the larger
        // distance per axis makes the order of the ends irrelevant: centre (100,100) with ends
        // (150,100) and (100,120) gives rx 50 and ry 20, the box 50 to 150 by 80 to 120.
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
    // Only text layers take the label's look from the picture; on other layers the label is added
    // without it.
    if (textLayer_ && own_)
        label->SetTextAttributes(own_->Text());
    AddToObject(std::move(label), nullptr);
    // A size or angle that does not read as a number leaves the feature's value alone.
    if (!sizeText_.empty())
        if (std::optional<float> size = ReadNumber(sizeText_))
            current_->SetSize(*size);
    if (!angleText_.empty())
        if (std::optional<float> angle = ReadNumber(angleText_))
            current_->SetAngle(*angle);
    // Comes last, so that the label, size and angle are already on the feature when the
    // classification is applied; the pointer may be null.
    current_->ApplyClassification(classification_);
}

void CLayerPictureInterpreter::HandleSymbolPlacement()
{
    CCgmParameterCursor cursor(reader_);
    // Other generalized drawing primitives are not symbol placements and are skipped.
    if (cursor.Integer() != kCgmSymbolPlacementGdpId)
        return;
    cursor.Integer(); // the point count
    const FloatPoint position = ReadPoint(cursor);
    const double scale = cursor.Vdc();
    // Read although unused, to bring the cursor to the symbol's name.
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
        // The key is the library's name, a tab and the symbol's name, with the library taken from
        // the latest library escape. A symbol that is not found leaves the feature without one and
        // the picture goes on.
        CSymbolDefinition* symbol = library ? library->Find(library_ + '\t' + name) : nullptr;
        if (!symbol)
            return;
        auto instance
            = std::make_unique<CLabelledSymbolInstance>(symbol, position, float(scale), featureName);
        if (own_)
            instance->SetOverrides(own_->Overrides());
        AddToObject(std::move(instance), nullptr);
    }
    current_->ApplyClassifiedSymbol(classification_);
}

void CLayerPictureInterpreter::HandleEscape()
{
    if (!own_)
        return;
    const std::optional<CgmEscapeRecord> record = ReadCgmEscapeElement(reader_);
    if (!record)
        return;
    // A library record sets no attribute; its name is remembered for the symbol placements that
    // follow.
    if (record->kind == CgmEscapeKind::kLibrary)
        library_ = StoredToUtf8(record->library);
    else
        own_->Escape(*record);
}

bool CLayerPictureInterpreter::HandleApplicationData()
{
    CCgmParameterCursor cursor(reader_);
    const int identifier = cursor.Integer();
    const std::string_view data = cursor.String();
    // A record that cannot be read is skipped; returning false would end the whole picture.
    if (cursor.Failed())
        return true;
    switch (identifier) {
    case kCgmGroupBegin: {
        const auto parts = SplitAtZeros(data, 2);
        // BeginObject takes views of these converted texts, which live until the call returns.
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
        // Copied, because the parts are views of the current element while the values are used at
        // a later text element.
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

// Handles records starting with "EN" and a two-letter kind: OS begins an object, OE ends it and AB
// gives its texts. Anything else is ignored without ending the picture.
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
        // From the fields "12^Main^7" the description is "Main". Without a second '^' it runs to
        // the end, and without the first it stays empty.
        if (const std::size_t first = fields.find('^'); first != std::string_view::npos) {
            description = fields.substr(first + 1);
            description = description.substr(0, description.find('^'));
        }
        // This record supplies no name; the object gets it from a following AB record.
        BeginObject(std::nullopt, StoredToUtf8(description));
        return true;
    }
    if (kind == "OE")
        return EndObject();
    if (kind == "AB" && current_) {
        const std::string_view texts
            = record.size() > kLegacyAttributeFields ? record.substr(kLegacyAttributeFields) : "";
        // The five texts are name, key, value, size and angle. A shorter record leaves the missing
        // ones empty, and they overwrite earlier values all the same.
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
    // The pointer is taken before ownership moves to the layer, which holds the feature for the
    // rest of the pass. Objects do not nest: a new begin simply makes its own feature the current
    // one.
    current_ = feature.get();
    layer_.Append(std::move(feature));
}

bool CLayerPictureInterpreter::EndObject()
{
    if (!current_)
        return true;
    // Clearing current_ first closes the object, so primitives up to the next begin are ignored.
    CMapFeature& feature = *std::exchange(current_, nullptr);
    FloatRect box {};
    feature.GetBoundingBox(box);
    // A feature wholly outside the clip rectangle is not drawn but remains in the layer; one that
    // just touches it is drawn.
    if (box.x1 >= clip_.x0 && box.x0 <= clip_.x1 && box.y1 >= clip_.y0 && box.y0 <= clip_.y1)
        feature.DrawClassified(device_, classification_, true);
    // The monitor is told the box of each finished object, drawn or not, and its answer decides
    // whether to stop. A plain observer is only asked for its state, and without an observer
    // nothing stops the pass.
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
    // The interpreter holds references to the reader, the device and this layer, so it lives only
    // for this call.
    CLayerPictureInterpreter interpreter(*this, reader, device, monitor, transform);
    return interpreter.Run();
}
