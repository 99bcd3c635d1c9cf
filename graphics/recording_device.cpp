/*
 * Turns drawing calls into RecordedOperation entries appended to one public list, which Log and
 * Names read back as text. Each override adds its entry through Record and fills the fields that
 * suit the operation; Describe later chooses what to print, mostly by the entry's name. Geometry
 * goes through Map, which applies the stack of placements that DrawSymbol pushes while it expands
 * a definition. Device rectangles and raster modes are also passed to CGraphicsDevice, so the base
 * class's state follows the calls. Clear empties the list but leaves that state alone.
 */
#include "graphics/recording_device.h"

#include "graphics/symbol_definition.h"

#include <charconv>
#include <sstream>

namespace {

std::string Number(double v)
{
    // The shortest text that reads back as the same double needs at most 24 characters, so 32
    // suffice. Callers pass floats, which are widened first: 0.1f comes out as
    // 0.10000000149011612, not 0.1.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string RecordedOperation::Describe() const
{
    // Streams rather than string sums, which GCC 12 warns about wrongly.
    std::ostringstream s;
    s << name;
    // These two operations print their quotes even around an empty text, so that an empty string
    // or group name still shows in the log.
    if (!text.empty() || name == "DrawText" || name == "BeginGroup")
        s << " \"" << text << '"';
    if (!description.empty())
        s << " \"" << description << '"';
    for (FloatPoint p : points)
        s << " (" << Number(p.x) << ' ' << Number(p.y) << ')';
    // The counts follow the flat list of points and tell how it divides: counts 3 4 mean that the
    // first three points form one part and the next four another.
    if (!counts.empty()) {
        s << " counts";
        for (int c : counts)
            s << ' ' << c;
    }
    // Printed by name, not by content, because a rectangle of zeros is a valid argument and can't
    // be told from an unset one.
    if (name == "DrawRectangle" || name == "DrawEllipse" || name == "SetDeviceRect")
        s << " [" << Number(rect.x0) << ' ' << Number(rect.y0) << ' ' << Number(rect.x1) << ' '
          << Number(rect.y1) << ']';
    if (name == "DrawSymbol")
        s << " at (" << Number(position.x) << ' ' << Number(position.y) << ") scale " << Number(scaleX) << ' '
          << Number(scaleY);
    if (name == "SetRasterOperation" || name == "WriteApplicationData")
        s << ' ' << value;
    // The clip flag is shown for names that begin with "Draw"; the other operations are recorded
    // with false, which would say nothing.
    if (name.rfind("Draw", 0) == 0)
        s << (clip ? " clip" : " noclip");
    return s.str();
}

std::string CRecordingDevice::Log() const
{
    std::string s;
    for (const RecordedOperation& op : operations)
        s += op.Describe() + "\n";
    return s;
}

std::vector<std::string> CRecordingDevice::Names() const
{
    std::vector<std::string> names;
    for (const RecordedOperation& op : operations)
        names.push_back(op.name);
    return names;
}

RecordedOperation& CRecordingDevice::Record(std::string name, bool clip)
{
    RecordedOperation op;
    op.name = std::move(name);
    op.clip = clip;
    // The returned reference points into the vector, so it holds just until the next Record, which
    // may move the entries. Callers must finish filling their entry before anything else is
    // recorded.
    operations.push_back(std::move(op));
    return operations.back();
}

FloatPoint CRecordingDevice::Map(FloatPoint p) const
{
    // Innermost placement first, since each one maps into the coordinates of the one that encloses
    // it. The definition's point (0.5, 0.5) lands on the position: with position (10, 20) and
    // scales 4 and 2, the point (1, 0.5) becomes (10 + 0.5 * 4, 20 + 0) = (12, 20). With no
    // placement the point is unchanged.
    for (auto it = placements_.rbegin(); it != placements_.rend(); ++it)
        p = {it->position.x + (p.x - 0.5f) * it->scaleX, it->position.y + (p.y - 0.5f) * it->scaleY};
    return p;
}

std::vector<FloatPoint> CRecordingDevice::MapAll(std::span<const FloatPoint> points) const
{
    std::vector<FloatPoint> out;
    out.reserve(points.size());
    for (FloatPoint p : points)
        out.push_back(Map(p));
    return out;
}

FloatRect CRecordingDevice::MapRect(const FloatRect& r) const
{
    // Two corners are enough because Map only scales and shifts. They are not put in order, so a
    // negative scale leaves x0 greater than x1 in the record.
    FloatPoint a = Map({r.x0, r.y0}), b = Map({r.x1, r.y1});
    return {a.x, a.y, b.x, b.y};
}

void CRecordingDevice::SetDeviceRectInt(const DevicePixelRect& r)
{
    CGraphicsDevice::SetDeviceRectInt(r);
    Record("SetDeviceRect", false).rect = {float(r.x0), float(r.y0), float(r.x1), float(r.y1)};
}

void CRecordingDevice::SetDeviceRect(const FloatRect& r)
{
    CGraphicsDevice::SetDeviceRect(r);
    Record("SetDeviceRect", false).rect = r;
}

void CRecordingDevice::BeginGroup(std::string_view name, std::string_view description)
{
    RecordedOperation& op = Record("BeginGroup", false);
    // Copied into the entry, because a view need not outlive the call while the log is read later.
    op.text = std::string(name);
    op.description = std::string(description);
}

void CRecordingDevice::EndGroup()
{
    Record("EndGroup", false);
}

void CRecordingDevice::WriteApplicationData(int identifier, std::span<const uint8_t> bytes)
{
    RecordedOperation& op = Record("WriteApplicationData", false);
    op.value = identifier;
    // Each byte becomes one character, zero bytes included, so the text keeps the full length of
    // the data.
    op.text.assign(bytes.begin(), bytes.end());
}

void CRecordingDevice::DrawPolyline(std::span<const FloatPoint> points, bool clip)
{
    Record("DrawPolyline", clip).points = MapAll(points);
}

void CRecordingDevice::DrawPolylines(
    std::span<const FloatPoint> points, std::span<const int> counts, bool clip)
{
    RecordedOperation& op = Record("DrawPolylines", clip);
    op.points = MapAll(points);
    // Placements move points but don't change their number, so the counts are kept as given.
    op.counts.assign(counts.begin(), counts.end());
}

void CRecordingDevice::DrawPolygon(std::span<const FloatPoint> ring, bool clip)
{
    Record("DrawPolygon", clip).points = MapAll(ring);
}

void CRecordingDevice::DrawPolygonSet(
    std::span<const FloatPoint> points, std::span<const int> counts, bool clip)
{
    RecordedOperation& op = Record("DrawPolygonSet", clip);
    op.points = MapAll(points);
    op.counts.assign(counts.begin(), counts.end());
}

void CRecordingDevice::DrawRectangle(const FloatRect& r, bool clip)
{
    Record("DrawRectangle", clip).rect = MapRect(r);
}

void CRecordingDevice::DrawEllipse(const FloatRect& box, bool clip)
{
    Record("DrawEllipse", clip).rect = MapRect(box);
}

void CRecordingDevice::DrawText(std::string_view text, FloatPoint anchor, bool clip)
{
    RecordedOperation& op = Record("DrawText", clip);
    op.text = std::string(text);
    op.points = {Map(anchor)};
    // The attributes in force now are written out with the text, so a later change to them doesn't
    // alter this entry.
    op.description = DescribeText(GetTextAttributes());
}

void CRecordingDevice::DrawSymbol(CSymbolDefinition& symbol, FloatPoint position, float scaleX, float scaleY,
    CAttributeOverrides* overrides, bool clip)
{
    // The entry must be complete before symbol.Draw below, which records more operations and may
    // move the list, leaving op dangling.
    RecordedOperation& op = Record("DrawSymbol", clip);
    op.text = std::string(symbol.GetName());
    op.position = position;
    op.scaleX = scaleX;
    op.scaleY = scaleY;
    if (!expandSymbols)
        return;
    // While this is on the stack, what the definition draws is recorded in the placement's
    // coordinates. The pop must match it, or later operations outside the symbol would be mapped
    // too.
    placements_.push_back({position, scaleX, scaleY});
    symbol.Draw(*this, overrides, clip);
    placements_.pop_back();
}

void CRecordingDevice::RealiseLineAttributes(const CLineAttributes& a)
{
    Record("RealiseLine", false).text = DescribeLine(a);
}

void CRecordingDevice::RealiseEdgeAttributes(const CEdgeAttributes& a)
{
    Record("RealiseEdge", false).text = DescribeEdge(a);
}

void CRecordingDevice::RealiseFillAttributes(const CFillAttributes& a)
{
    Record("RealiseFill", false).text = DescribeFill(a);
}

void CRecordingDevice::RealiseTextAttributes(const CTextAttributes& a)
{
    Record("RealiseText", false).text = DescribeText(a);
}

int CRecordingDevice::SetRasterOperation(int mode)
{
    Record("SetRasterOperation", false).value = mode;
    // The base class keeps the mode and supplies the result, so callers that save and restore the
    // mode work as on other devices.
    return CGraphicsDevice::SetRasterOperation(mode);
}

std::string CRecordingDevice::DescribeLine(const CLineAttributes& a)
{
    std::ostringstream s;
    s << "type=" << a.GetType() << " colour=" << a.GetColorIndex() << " width=" << a.GetWidth()
      << " mode=" << a.GetWidthMode();
    return s.str();
}

std::string CRecordingDevice::DescribeEdge(const CEdgeAttributes& a)
{
    std::ostringstream s;
    // Edge values start with the same four fields as a line's, so a field added to DescribeLine
    // also appears here.
    s << DescribeLine(a) << " visible=" << a.GetVisible();
    return s.str();
}

std::string CRecordingDevice::DescribeFill(const CFillAttributes& a)
{
    std::ostringstream s;
    s << "style=" << a.GetInteriorStyle() << " colour=" << a.GetColorIndex() << " hatch=" << a.GetHatchIndex()
      << " opaque=" << a.GetOpaque() << " background=" << a.GetBackgroundColorIndex()
      << " pickinside=" << a.GetHitTestFill();
    return s.str();
}

std::string CRecordingDevice::DescribeText(const CTextAttributes& a)
{
    std::ostringstream s;
    s << "face=" << a.GetFaceName() << " weight=" << a.GetWeight() << " italic=" << a.GetItalic()
      << " height=" << Number(a.GetHeight()) << " expansion=" << Number(a.GetExpansion())
      << " angle=" << Number(a.GetAngle()) << " colour=" << a.GetColorIndex() << " opaque=" << a.GetOpaque()
      << " background=" << a.GetBackgroundColorIndex() << " align=" << a.GetHorizontalAlignment() << ","
      << a.GetVerticalAlignment();
    return s.str();
}
