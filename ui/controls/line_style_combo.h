// The picker of the six line types 0 to 5 (solid, dash, dot, dash-dot, dash-dot-dot and the
// first built-in pattern): each item shows a line that the graphics library draws in that type
// across 90 % of the item, as it draws lines on the map.
#pragma once

#include "ui/controls/item_sample_surface.h"
#include "ui/controls/owner_draw_combo.h"

class CLineStyleCombo : public COwnerDrawCombo {
    Q_OBJECT

public:
    static constexpr int kItemCount = 6;
    // The colour of the samples.
    static constexpr int kSampleColor = 51;

    explicit CLineStyleCombo(QWidget* parent = nullptr);

    // Fills the list with the item texts 0 to 5.
    void FillItems();

protected:
    int ValueOfIndex(int index) const override { return index; }
    int IndexOfValue(int lineType) const override { return lineType; }
    void DrawItemContent(QImage& image, const ComboItemDrawRequest& request) const override;

private:
    mutable CItemSampleSurface sample_;
};
