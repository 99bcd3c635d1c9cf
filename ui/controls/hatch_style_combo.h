// The picker of the six hatches, in the order of their hatch indexes 1 to 6 (horizontal,
// vertical, rising and falling diagonal, cross, diagonal cross). Each item is a rectangle that
// the graphics library fills with that hatch, as it fills hatched areas of the map.
#pragma once

#include "ui/controls/item_sample_surface.h"
#include "ui/controls/owner_draw_combo.h"

class CHatchStyleCombo : public COwnerDrawCombo {
    Q_OBJECT

public:
    static constexpr int kItemCount = 6;

    explicit CHatchStyleCombo(QWidget* parent = nullptr);

    // Fills the list with the item texts 1 to 6; returns 1.
    int FillItems();

protected:
    int ValueOfIndex(int index) const override { return index + 1; }
    int IndexOfValue(int hatch) const override { return hatch - 1; }
    void DrawItemContent(QImage& image, const ComboItemDrawRequest& request) const override;

private:
    mutable CItemSampleSurface sample_;
};
