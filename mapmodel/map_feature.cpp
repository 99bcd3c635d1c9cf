/*
 * Converts style lengths to world units, writes features to grouping devices and finds the
 * classification item that styles a value. LengthToWorld hands the owner's view to
 * StyleLengthToWorld, which the derived kinds use for their sizes. The base draws without a style
 * of its own and its two apply methods do nothing, so a derived kind overrides what it needs. A
 * changed box is reported to the owner, which has to outlive the feature.
 */
#include "mapmodel/map_feature.h"

#include "graphics/graphics_device.h"
#include "mapmodel/classification.h"
#include "mapmodel/layers/feature_layer.h"
#include "mapmodel/services/app_services.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace {

constexpr double kSurfaceUnitsPerStyleUnit = 1.0; // both are metres
constexpr int kKeyValueData = 2;
constexpr int kSizeAngleData = 3;

void AppendText(std::vector<std::uint8_t>& out, std::string_view text)
{
    // The 0 byte ends each text, so an empty one still takes its place as a single 0.
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// The shortest text that reads back as the same float, free of any locale.
std::string FloatText(float value)
{
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

void CMapFeature::SetSize(float size)
{
    size_ = size;
    // The flag beside the value lets 0 count as a given size.
    sizeGiven_ = true;
}

void CMapFeature::SetAngle(float angle)
{
    angle_ = angle;
    angleGiven_ = true;
}

float CMapFeature::LengthToWorld(float length, bool followView) const
{
    return StyleLengthToWorld(owner_ ? owner_->GetDocumentView() : nullptr, length, followView);
}

float StyleLengthToWorld(IMapView* view, float length, bool followView)
{
    float pixels[4] = {};
    double pixelsPerUnit = 0;
    if (!view || !view->GetSurfaceGeometry(pixels, pixelsPerUnit))
        return std::fabs(length);
    float world[4] = {};
    if (followView)
        view->GetVisibleRect(world);
    else
        view->GetFloatExtent(world);
    double pixelWidth = double(pixels[2]) - pixels[0];
    // A surface without width would divide by zero.
    if (pixelWidth == 0)
        return 0;
    double worldPerPixel = (double(world[2]) - world[0]) / pixelWidth;
    // For example 0.01 at 4000 pixels per unit, with 1000 world units across 800 pixels (1.25
    // each), gives 0.01 * 4000 * 1.25 = 50.
    double result = std::fabs(length * kSurfaceUnitsPerStyleUnit * pixelsPerUnit * worldPerPixel);
    return std::isfinite(result) ? static_cast<float>(result) : 0.0f;
}

void CMapFeature::DrawGrouped(CGraphicsDevice& device, bool clip)
{
    device.BeginGroup(GetName(), GetDescription());
    if (!key_.empty() || !value_.empty()) {
        std::vector<std::uint8_t> data;
        AppendText(data, key_);
        AppendText(data, value_);
        device.WriteApplicationData(kKeyValueData, data);
    }
    if (sizeGiven_ || angleGiven_) {
        std::vector<std::uint8_t> data;
        // Both texts are written even when one value is missing; the empty text keeps the angle in
        // second place.
        AppendText(data, sizeGiven_ ? FloatText(size_) : std::string());
        AppendText(data, angleGiven_ ? FloatText(angle_) : std::string());
        device.WriteApplicationData(kSizeAngleData, data);
    }
    bool childClip = ChildClip(device, clip);
    for (CGraphicObject& child : Children())
        child.DrawGrouped(device, childClip);
    device.EndGroup();
}

void CMapFeature::DrawClassified(CGraphicsDevice& device, const CClassification*, bool clip)
{
    Draw(device, clip);
}

void CMapFeature::ApplyClassification(const CClassification*)
{
}
void CMapFeature::ApplyClassifiedSymbol(const CClassification*)
{
}

CClassItem* CMapFeature::ItemFor(const CClassification& classification) const
{
    if (classification.GetKind() != CClassification::kUnclassified)
        return classification.FindItemForValue(value_);
    return classification.GetItem(0);
}

void CMapFeature::OnBoxChanged()
{
    if (owner_)
        owner_->OnFeatureBoxChanged(*this);
}

void CMapFeature::TakeGeometryBox()
{
    if (CGraphicObject* geometry = Geometry()) {
        FloatRect box {};
        SetBoundingBox(geometry->GetBoundingBox(box));
    }
}
