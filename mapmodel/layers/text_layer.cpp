/*
 * Makes the text features of the layer and paints its one-row legend. The legend reads no
 * classification: it draws a box, an ellipse and a zigzag line in fixed colours, sized only by the
 * text device's line height. Each shape uses the attributes last set on the device, so the
 * attribute calls must stay ahead of the shapes they are meant for.
 */
#include "mapmodel/layers/text_layer.h"

#include "graphics/gdi_device.h"
#include "mapmodel/layers/layer_legend.h"
#include "mapmodel/map_feature_kinds.h"

namespace {

// The pictogram's colours and its shapes as fractions of the line height.
constexpr int kPictogramEdgeColor = 51;
constexpr int kPictogramBoxColor = 52;
constexpr int kPictogramEllipseColor = 56;
constexpr int kPictogramLineColor = 60;
constexpr float kBox[4] = {0.1f, 0.15f, 0.9f, 0.85f};
constexpr float kEllipse[4] = {0.8f, 0.25f, 1.4f, 0.75f};
constexpr FloatPoint kStroke[4] = {{1.5f, 0.2f}, {1.8f, 0.8f}, {2.1f, 0.3f}, {2.4f, 0.7f}};

} // namespace

int CTextLayer::DrawLegend(ILegendTextDevice& textDevice)
{
    CGraphicsDevice& device = textDevice.Device();
    const float h = float(textDevice.GetLineHeight());
    textDevice.MoveToLine(0);
    device.SetEdgeAttributes(CEdgeAttributes(0, kPictogramEdgeColor, 1, kWidthPixels, 1));
    device.SetFillAttributes(CFillAttributes(kInteriorSolid, kPictogramBoxColor, 1, 0, 0, 0));
    device.DrawRectangle({kBox[0] * h, kBox[1] * h, kBox[2] * h, kBox[3] * h}, true);
    device.SetFillAttributes(CFillAttributes(kInteriorSolid, kPictogramEllipseColor, 1, 0, 0, 0));
    // Drawn after the box because the two overlap: at h = 20 the box ends at x 18 and the ellipse
    // starts at 16.
    device.DrawEllipse({kEllipse[0] * h, kEllipse[1] * h, kEllipse[2] * h, kEllipse[3] * h}, true);
    device.SetLineAttributes(CLineAttributes(0, kPictogramLineColor, 2, kWidthPixels));
    // The stroke runs from 1.5 to 2.4 line heights, so at h = 20 from x 30 to 48, right of the
    // ellipse's end at 28.
    FloatPoint stroke[4];
    for (int i = 0; i < 4; ++i)
        stroke[i] = {kStroke[i].x * h, kStroke[i].y * h};
    device.DrawPolyline(stroke, true);
    return 1;
}

std::unique_ptr<CMapFeature> CTextLayer::CreateFeature(
    std::optional<std::string_view> name, std::optional<std::string_view> description)
{
    return std::make_unique<CTextFeature>(name, description, this);
}
