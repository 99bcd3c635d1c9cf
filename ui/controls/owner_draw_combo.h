// The base of the drop-down lists that draw their items themselves (colour, hatch and line type
// pickers). Every item, in the list and in the closed box, is drawn into an image of its size
// with our own device contexts and then shown, so that samples look exactly as the graphics
// library draws them on the map. Each picker stores a value derived from the item index; a value
// that names no item leaves the list without a selection and is kept as it was.
#pragma once

#include <QComboBox>
#include <QImage>

class CDeviceContext;

// One item to draw: its index, its rectangle in the item image and its state.
struct ComboItemDrawRequest {
    int index = -1;
    QRect rect;
    bool selected = false;
    bool focus = false;
};

class COwnerDrawCombo : public QComboBox {
    Q_OBJECT

public:
    explicit COwnerDrawCombo(QWidget* parent = nullptr);
    ~COwnerDrawCombo() override;

    // The item as the list shows it, frame and content, without the focus rectangle.
    QImage RenderItem(int index, QSize size, bool selected) const;
    // The height every item is given.
    int ItemHeight() const;

    // Selects the item of a stored value; a value without an item clears the selection and is
    // kept, so that SelectedValue gives it back unchanged.
    void SelectValue(int value);
    // The stored value of the selected item, or the kept value without a selection.
    int SelectedValue() const;

    // Paints the item (frame, content, focus rectangle) at rect of the painter's device.
    void PaintItem(QPainter& painter, const QRect& rect, int index, bool selected, bool focus) const;

Q_SIGNALS:
    // The user chose another item; the value to store with it.
    void ValueChosen(int value);

protected:
    // The value stored for an item and the item of a stored value (any int; out of range when
    // there is no such item).
    virtual int ValueOfIndex(int index) const = 0;
    virtual int IndexOfValue(int value) const = 0;
    // Draws what lies inside the common frame.
    virtual void DrawItemContent(QImage& image, const ComboItemDrawRequest& request) const = 0;

    // Replaces the items by the numbers first to last.
    void FillNumbers(int first, int last);

    QColor HighlightColor() const;
    QColor HighlightTextColor() const;
    QColor WindowColor() const;
    QColor WindowTextColor() const;

    void paintEvent(QPaintEvent* event) override;

private:
    void DrawFrame(CDeviceContext& dc, const ComboItemDrawRequest& request) const;

    int keptValue_ = 0;
};
