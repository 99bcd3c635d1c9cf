// CPreviewWindow: the base of the style previews of the settings dialogs. It draws a sample
// through the graphics library into its own buffered window surface and shows the surface's
// picture when Qt paints. While the redraw switch is on every setter of a preview redraws at
// once; dialogs switch it off around a batch of setters. A paint redraws what setters changed
// while the switch was off. A preview also redraws when it is shown or resized, since its world
// follows its size.
#pragma once

#include <QWidget>

#include <memory>

class CWindowSurface;

// The colour of the samples' outlines, lines and anchor lines before a dialog sets its own.
inline constexpr int kPreviewInkColor = 51;

// Pen widths of the samples are limited to what the devices take.
inline constexpr int kMaxPreviewPenWidth = 16383;
int ClampPreviewPenWidth(int width);

// The world (0, 0)-(100, 100) of the area and line previews on the whole surface.
void SetUpHundredWorld(CWindowSurface& surface, int width, int height);

class CPreviewWindow : public QWidget {
    Q_OBJECT

public:
    // The background of every preview.
    static constexpr int kBackgroundColor = 49;

    explicit CPreviewWindow(QWidget* parent = nullptr);
    ~CPreviewWindow() override;

    // Returns the previous flag.
    int SetDirty(int flag);
    // Redraws when the flag is set; returns the flag.
    int RedrawIfDirty();
    // Fills window and back buffer with the background colour.
    void ClearSurface();
    // Draws the sample now, whatever the flag.
    void Redraw();

    // What the window shows.
    const QImage& Picture() const;
    CWindowSurface& Surface() { return *surface_; }
    // The surface's size: the client size plus 1 in each direction.
    int SurfaceWidth() const { return width_; }
    int SurfaceHeight() const { return height_; }

    QSize sizeHint() const override;

protected:
    // Sets the surface's world and device rectangles for its current size and anything of the
    // sample that depends on them.
    virtual void SetUpWorld() = 0;
    // Draws the sample into the back buffer.
    virtual void DrawSample() = 0;
    // Sizes the surface to the window, and sets up the world when the size changed.
    void EnsureSurfaceSize();

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int dirty_ = 0;
    bool stale_ = false; // a setter changed the sample since the last drawing
    bool painting_ = false;
    bool worldSet_ = false;
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<CWindowSurface> surface_;
};
