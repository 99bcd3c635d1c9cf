// CSymbolLibrary::ParseMetafile: every picture of a CGM metafile becomes one symbol definition
// whose children are the picture's primitives, in the symbol's unit square.
#include "graphics/symbol_library.h"

#include "graphics/cgm/cgm_attribute_decoder.h"
#include "graphics/cgm/cgm_elements.h"
#include "graphics/cgm/cgm_parameter_cursor.h"
#include "graphics/cgm/cgm_private_records.h"
#include "graphics/cgm/cgm_reader.h"
#include "graphics/cgm/symbol_library_format.h"
#include "graphics/edge_attributes.h"
#include "graphics/ellipse_primitive.h"
#include "graphics/fill_attributes.h"
#include "graphics/line_attributes.h"
#include "graphics/polygon_primitive.h"
#include "graphics/polygon_set_primitive.h"
#include "graphics/polyline_primitive.h"
#include "graphics/rectangle_primitive.h"
#include "graphics/symbol_definition.h"
#include "graphics/text_attributes.h"
#include "graphics/text_string_primitive.h"
#include "platform/text/stored_text.h"

#include <cmath>
#include <new>
#include <optional>
#include <vector>

namespace {

// How symbols read attribute elements. The writer takes the font's descent off character
// heights; they grow back by it except in library files, whose heights stand as they are.
constexpr CgmAttributePolicy SymbolAttributePolicy(bool heightForDescent)
{
    return {.widths = CgmAttributePolicy::Widths::kSymbolScale,
        .firstOwnLineType = 5,
        .normalVerticalAlignment = kAlignBaseline,
        .takesExpansion = false,
        .heightForDescent = heightForDescent};
}

// Builds the symbols of one metafile.
class CSymbolMetafileParser {
public:
    // signatureAccepted does two jobs: it waives the search for the signature in the metafile
    // description, and it becomes heightForDescent in the attribute policy.
    CSymbolMetafileParser(CSymbolLibrary& library, CCgmReader& reader, bool signatureAccepted)
        : library_(library)
        , reader_(reader)
        , signatureRequired_(!signatureAccepted)
        , signatureSeen_(signatureAccepted)
        , defaultFace_(g_defaultFaceName)
        , policy_(SymbolAttributePolicy(!signatureRequired_))
    {
    }

    int Run();

private:
    // False when the element stops the parse.
    bool Handle(int elementClass, int id);
    bool HandleControl(int id);
    void BeginPicture();
    void HandlePrimitive(int id);
    void HandleEscape();

    bool CollectParameters();
    CCgmParameterCursor JoinedCursor() const { return CCgmParameterCursor(parameters_, reader_.State()); }
    bool ReadPoints(CCgmParameterCursor& cursor, FloatRect* box);
    bool ReadRings(CCgmParameterCursor& cursor, FloatRect* box);
    FloatPoint ReadPoint(CCgmParameterCursor& cursor) const;
    void AddPrimitive(std::unique_ptr<CGraphicObject> primitive, const FloatRect* box);

    CSymbolLibrary& library_;
    CCgmReader& reader_;
    // Stays as the caller set it while signatureSeen_ changes during the parse; Run needs both to
    // choose its result. It must be declared before policy_, whose initialiser reads it, because
    // members are initialised in declaration order.
    const bool signatureRequired_;
    bool signatureSeen_;
    std::string defaultFace_;
    const CgmAttributePolicy policy_;
    CSymbolDefinition* symbol_ = nullptr; // the picture being read; owned by the library
    // Outlives the end of its picture and is replaced at the next one, so code that acts on a
    // picture also tests symbol_.
    std::optional<CCgmAttributeDecoder> attributes_; // none before the first picture
    std::vector<uint8_t> parameters_;
    std::vector<FloatPoint> points_;
    std::vector<int> rings_;
};

// Reads element by element until the reader returns anything but kCgmOk or Handle stops the parse.
// Symbols go into the library as their pictures begin, so those already added stay there whatever
// is returned. A failed read gives no error of its own: the result depends on the signature,
// except when memory runs out.
int CSymbolMetafileParser::Run()
{
    try {
        // The point and ring buffers are reused by every primitive; reserving the limits up front
        // keeps them from growing while lists are read.
        points_.reserve(kSymbolMaxPoints);
        rings_.reserve(kSymbolMaxRings);
        while (reader_.ReadElement() == kCgmOk) {
            if (!Handle(reader_.ElementClass(), reader_.ElementId()))
                break;
        }
    } catch (const std::bad_alloc&) {
        return kCgmOutOfMemory;
    }
    return signatureRequired_ && !signatureSeen_ ? kCgmUnknownElement : kCgmOk;
}

// Dispatches one element by class. Escapes need no gate: they act only while symbol_ is set, which
// takes a begin-picture element, and that one is gated.
bool CSymbolMetafileParser::Handle(int elementClass, int id)
{
    // Without an accepted signature these end the parse.
    const bool gated = elementClass == kCgmPrimitiveClass || elementClass == kCgmAttributeClass
        || (elementClass == kCgmDelimiterClass && id == kCgmBeginPicture)
        || (elementClass == kCgmControlClass && (id == kCgmAuxiliaryColor || id == kCgmTransparency));
    if (gated && !signatureSeen_)
        return false;
    switch (elementClass) {
    case kCgmDelimiterClass:
        if (id == kCgmEndMetafile)
            return false;
        if (id == kCgmBeginPicture)
            BeginPicture();
        else if (id == kCgmEndPicture)
            symbol_ = nullptr;
        return true;
    case kCgmMetafileDescriptorClass:
        if (id == kCgmMetafileDescription && !signatureSeen_) {
            // Only the start of the description has to match, so further text may follow the
            // signature. A description shorter than the signature yields a shorter piece and
            // compares unequal.
            const std::string_view description = CCgmParameterCursor(reader_).String();
            signatureSeen_ = description.substr(0, kSymbolLibrarySignature.size()) == kSymbolLibrarySignature;
        } else if (id == kCgmFontList && reader_.FontList().GetCount() > 0) {
            // The first listed font serves as the default face. It is stored for pictures that
            // begin later and also handed to the decoder that exists now, if there is one.
            defaultFace_ = reader_.FontList().GetAt(0).name;
            if (attributes_)
                attributes_->SetFallbackFace(defaultFace_);
        }
        return true;
    case kCgmControlClass:
        return HandleControl(id);
    case kCgmPrimitiveClass:
        HandlePrimitive(id);
        return true;
    case kCgmAttributeClass:
        // Attributes between pictures are dropped: symbol_ is null there, and the next picture
        // starts from fresh defaults anyway.
        if (symbol_ && attributes_)
            attributes_->Attribute(reader_, id);
        return true;
    case kCgmEscapeClass:
        HandleEscape();
        return true;
    default:
        return true;
    }
}

bool CSymbolMetafileParser::HandleControl(int id)
{
    // Unlike attribute elements, control elements also reach the decoder between pictures. Before
    // the first picture there is no decoder and they are skipped.
    if (attributes_)
        attributes_->Control(reader_, id);
    return true;
}

// Starts a symbol named after the picture. The definition is added even if no primitive follows,
// and a picture that begins before the previous one ended simply takes over symbol_.
void CSymbolMetafileParser::BeginPicture()
{
    CCgmParameterCursor cursor(reader_);
    const std::string name = StoredToUtf8(cursor.String());
    auto symbol = std::make_unique<CSymbolDefinition>(name, &library_);
    // The plain pointer is taken before release() hands the object to the library; symbol_ never
    // owns it.
    symbol_ = symbol.get();
    library_.Add(symbol.release());
    // A new decoder for each picture keeps the attributes set in one symbol from leaking into the
    // next.
    attributes_.emplace(policy_, std::make_unique<CLineAttributes>(0, 1, 1, kWidthLength),
        std::make_unique<CEdgeAttributes>(0, 1, 1, kWidthLength, 0),
        std::make_unique<CFillAttributes>(kInteriorHollow, 1, 1, 0, 1, 0),
        std::make_unique<CTextAttributes>(
            defaultFace_, 400, 0, kSymbolDefaultTextHeight, 1.0f, 0.0f, 1, 0, 1, kAlignLeft, kAlignBottom));
    // Scales heights like coordinates: 327.67 VDC units times 1/32767 is 0.01 of the unit square.
    attributes_->SetHeightScale(kSymbolCoordinateFactor);
    attributes_->SetFallbackFace(defaultFace_);
}

// Joins all partitions of the current element in parameters_, since a point or string may straddle
// two of them. False means that a continuation could not be read or that the data had already
// passed the limit; the caller then drops the whole primitive.
bool CSymbolMetafileParser::CollectParameters()
{
    parameters_.assign(reader_.Parameters(), reader_.Parameters() + reader_.ParameterLength());
    while (reader_.MorePartitions()) {
        // The size is tested before the next partition is appended, so the total may pass 16384 *
        // 3 * 8 = 393216 bytes by one partition; the element is refused only if yet another
        // follows.
        if (reader_.ReadContinuation() != kCgmOk || parameters_.size() > kSymbolMaxElementBytes)
            return false;
        parameters_.insert(
            parameters_.end(), reader_.Parameters(), reader_.Parameters() + reader_.ParameterLength());
    }
    return true;
}

FloatPoint CSymbolMetafileParser::ReadPoint(CCgmParameterCursor& cursor) const
{
    // Two statements fix the reading order, x before y. The corner (32767, 32767) becomes (1, 1).
    const double x = cursor.Vdc();
    const double y = cursor.Vdc();
    return {float(x * kSymbolCoordinateFactor), float(y * kSymbolCoordinateFactor)};
}

void GrowBox(FloatRect* box, FloatPoint p, bool first)
{
    // The first point must replace the box, not extend it: callers pass a zeroed box, and the
    // origin would otherwise always be part of it.
    if (first) {
        *box = {p.x, p.y, p.x, p.y};
        return;
    }
    box->x0 = std::min(box->x0, p.x);
    box->y0 = std::min(box->y0, p.y);
    box->x1 = std::max(box->x1, p.x);
    box->y1 = std::max(box->y1, p.y);
}

bool CSymbolMetafileParser::ReadPoints(CCgmParameterCursor& cursor, FloatRect* box)
{
    points_.clear();
    // Reads whole points only. With two-byte VDCs, ten bytes give two points, and the two bytes
    // left over are ignored.
    while (cursor.Remaining() >= size_t(2 * reader_.BytesPerVdc())) {
        const FloatPoint p = ReadPoint(cursor);
        if (cursor.Failed() || points_.size() == kSymbolMaxPoints)
            return false; // a non-finite or oversized list is dropped whole
        GrowBox(box, p, points_.empty());
        points_.push_back(p);
    }
    return true;
}

// Fills points_ with closed rings laid end to end and rings_ with their point counts, closing
// points included. On success the counts add up to points_.size(). For example, A, B, C with flag
// 2 on C are stored as A, B, C, A with a count of 4.
bool CSymbolMetafileParser::ReadRings(CCgmParameterCursor& cursor, FloatRect* box)
{
    points_.clear();
    rings_.clear();
    size_t ringStart = 0;
    while (cursor.Remaining() >= size_t(2 * reader_.BytesPerVdc() + 2)) {
        const FloatPoint p = ReadPoint(cursor);
        const int flag = cursor.Enumerated();
        // Leaves room for two entries, this point and the closing copy that may follow it, so the
        // closed rings stay within kSymbolMaxPoints.
        if (cursor.Failed() || points_.size() + 2 > kSymbolMaxPoints)
            return false;
        GrowBox(box, p, points_.empty());
        points_.push_back(p);
        if (flag != 2 && flag != 3)
            continue;
        const size_t inRing = points_.size() - ringStart;
        if (inRing < 2) {
            points_.pop_back(); // a closing flag on a ring's first point drops the point
            continue;
        }
        if (rings_.size() == kSymbolMaxRings)
            return false;
        points_.push_back(points_[ringStart]);
        rings_.push_back(int(inRing + 1));
        ringStart = points_.size();
    }
    points_.resize(ringStart); // points after the last closing flag belong to no ring
    return true;
}

// The box is null for texts, rectangles and ellipses, whose extent is not gathered while reading.
// symbol_ must not be null; HandlePrimitive checks that first.
void CSymbolMetafileParser::AddPrimitive(std::unique_ptr<CGraphicObject> primitive, const FloatRect* box)
{
    symbol_->AddChild(std::move(primitive), box);
}

template <typename Area> void SetAreaAttributes(Area& area, const CCgmAttributeDecoder& attributes)
{
    area.SetEdgeAttributes(attributes.Edge());
    area.SetFillAttributes(attributes.Fill());
}

void CSymbolMetafileParser::HandlePrimitive(int id)
{
    if (!symbol_ || !attributes_)
        return;
    // Other primitives leave here, before their partitions are gathered.
    if (id != kCgmPolyline && id != kCgmText && id != kCgmPolygon && id != kCgmPolygonSet
        && id != kCgmRectangle && id != kCgmEllipse)
        return;
    if (!CollectParameters())
        return;
    CCgmParameterCursor cursor = JoinedCursor();
    FloatRect box {};
    const CCgmAttributeDecoder& a = *attributes_;
    switch (id) {
    case kCgmPolyline: {
        if (!ReadPoints(cursor, &box) || points_.size() < 2)
            return;
        auto line = std::make_unique<CPolylinePrimitive>(points_, &box);
        line->SetLineAttributes(a.Line());
        AddPrimitive(std::move(line), &box);
        return;
    }
    case kCgmText: {
        const FloatPoint anchor = ReadPoint(cursor);
        // The flag between the anchor and the string is read only to step over it; without this
        // the string would be read from the wrong place.
        cursor.Enumerated();
        const std::string text = StoredToUtf8(cursor.String());
        if (cursor.Failed())
            return;
        auto string = std::make_unique<CTextStringPrimitive>(text, anchor);
        string->SetTextAttributes(a.Text());
        AddPrimitive(std::move(string), nullptr);
        return;
    }
    case kCgmPolygon: {
        if (!ReadPoints(cursor, &box) || points_.size() < 2)
            return;
        // Copies, not references, because the push_back below may reallocate points_ when the list
        // is full. Closing turns A, B, C into A, B, C, A, which has the four entries required; A,
        // B becomes A, B, A and is dropped. A ring that arrives closed gets no second closing
        // point.
        const FloatPoint first = points_.front(), last = points_.back();
        if (first.x != last.x || first.y != last.y)
            points_.push_back(first);
        if (points_.size() < 4)
            return; // two distinct points make no area
        auto polygon = std::make_unique<CPolygonPrimitive>(points_, &box);
        SetAreaAttributes(*polygon, a);
        AddPrimitive(std::move(polygon), &box);
        return;
    }
    case kCgmPolygonSet: {
        if (!ReadRings(cursor, &box) || rings_.empty())
            return;
        auto set = std::make_unique<CPolygonSetPrimitive>(points_, rings_, &box);
        SetAreaAttributes(*set, a);
        AddPrimitive(std::move(set), &box);
        return;
    }
    case kCgmRectangle: {
        // The corners are read in file order and passed on unsorted.
        const FloatPoint p0 = ReadPoint(cursor), p1 = ReadPoint(cursor);
        if (cursor.Failed())
            return;
        auto rectangle = std::make_unique<CRectanglePrimitive>(p0.x, p0.y, p1.x, p1.y);
        SetAreaAttributes(*rectangle, a);
        AddPrimitive(std::move(rectangle), nullptr);
        return;
    }
    default: { // kCgmEllipse
        const FloatPoint c = ReadPoint(cursor), d1 = ReadPoint(cursor), d2 = ReadPoint(cursor);
        if (cursor.Failed())
            return;
        // Each radius is the larger offset of the two diameter end points along its axis, so their
        // order does not matter. Centre (0.5, 0.5) with ends (0.8, 0.5) and (0.5, 0.6) gives radii
        // 0.3 and 0.1 and the box (0.2, 0.4)-(0.8, 0.6). The ellipse built is always parallel to
        // the axes.
        const float rx = std::max(std::fabs(d1.x - c.x), std::fabs(d2.x - c.x));
        const float ry = std::max(std::fabs(d1.y - c.y), std::fabs(d2.y - c.y));
        auto ellipse
            = std::make_unique<CEllipsePrimitive>(FloatRect {c.x - rx, c.y - ry, c.x + rx, c.y + ry});
        SetAreaAttributes(*ellipse, a);
        AddPrimitive(std::move(ellipse), nullptr);
        return;
    }
    }
}

void CSymbolMetafileParser::HandleEscape()
{
    if (!symbol_ || !attributes_)
        return;
    // An escape that yields no record is ignored and the parse goes on.
    if (const std::optional<CgmEscapeRecord> record = ReadCgmEscapeElement(reader_))
        attributes_->Escape(*record);
}

} // namespace

// The parser and its buffers live for this one call; what remains is the symbols added to this
// library.
int CSymbolLibrary::ParseMetafile(CCgmReader& reader, bool signatureAccepted)
{
    CSymbolMetafileParser parser(*this, reader, signatureAccepted);
    return parser.Run();
}
