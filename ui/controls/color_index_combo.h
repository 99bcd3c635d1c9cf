// The picker of the 256 selectable palette colours: each item shows a swatch and its number
// (1-256). Item i stands for colour table entry i + 48, and the stored colour code is that
// index; codes below 48 are shown as if 48 were added to them.
#pragma once

#include "graphics/color_table.h"
#include "ui/controls/owner_draw_combo.h"

class CColorIndexCombo : public COwnerDrawCombo {
    Q_OBJECT

public:
    static constexpr int kItemCount = kColorCount - kFirstPickerColor;

    explicit CColorIndexCombo(QWidget* parent = nullptr);

    // Fills the list with the item texts 1 to 256; returns 1.
    int FillColorNumbers();
    const CColorTable& GetColorTable() const { return colors_; }

protected:
    int ValueOfIndex(int index) const override { return index + kFirstPickerColor; }
    int IndexOfValue(int code) const override;
    void DrawItemContent(QImage& image, const ComboItemDrawRequest& request) const override;

private:
    CColorTable colors_;
};
