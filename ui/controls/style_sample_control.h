// CStyleSampleControl: the item list of the classification page, one row per class drawn as its
// legend line (sample and label) by the classification itself, through the text device that
// draws legends on the layer list too. The list asks its device factory for that device on its
// first draw; until the application installs one the rows show their frames only.
#pragma once

#include "graphics/device_transform.h"
#include "mapmodel/services/text_device.h"
#include "platform/draw/draw_objects.h"

#include <QListWidget>

#include <functional>
#include <memory>
#include <string>

class CClassification;
class CDeviceContext;

// The text device as the list sets it up for one row.
class IStyleSampleDevice : public ITextDevice {
public:
    virtual void SetTargetDC(CDeviceContext* dc) = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetOwner(IFeatureLayer* layer) = 0;
    // Inclusive pixel rectangle of the text lines.
    virtual void SetTextRect(const DevicePixelRect& rect) = 0;
    virtual void SetLineHeight(int height) = 0;
    virtual void SetLineCount(int count) = 0;
    virtual void MoveToLine(int line) = 0;
    // None releases the font.
    virtual void SetFont(const LogicalFont* font) = 0;
    virtual void SetTextColour(ColorRef colour) = 0;
    // 1 transparent, 2 opaque.
    virtual void SetBackgroundMode(int mode) = 0;
    virtual void SetAlignment(unsigned alignment) = 0;
};

using StyleSampleDeviceFactory = std::function<std::unique_ptr<IStyleSampleDevice>()>;

class CStyleSampleControl : public QListWidget {
    Q_OBJECT

public:
    explicit CStyleSampleControl(QWidget* parent = nullptr);
    ~CStyleSampleControl() override;

    void SetLayer(IFeatureLayer* layer) { layer_ = layer; }
    void SetLabel(const std::string& label) { label_ = label; }
    void SetClassification(CClassification* classification) { classification_ = classification; }
    void SetDeviceFactory(StyleSampleDeviceFactory factory) { factory_ = std::move(factory); }

    // Row index as the list shows it, frame and legend, without the focus rectangle.
    QImage RenderItem(int row, QSize size, bool selected);
    int ItemHeight() const;

private:
    void DrawLegend(QImage& image, int row, ColorRef textColour);

    IFeatureLayer* layer_ = nullptr;
    std::string label_;
    CClassification* classification_ = nullptr;
    StyleSampleDeviceFactory factory_;
    std::unique_ptr<IStyleSampleDevice> device_;
};
