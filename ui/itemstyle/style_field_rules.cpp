/*
 * Moves widths, sizes, colours and fonts between a dialog's controls and its fields. Setup
 * functions fill a control from a stored value; the reading functions write their output only when
 * the control holds an acceptable value, so a caller can pass its field directly and keep the last
 * good value while the user is typing. The text style helpers also pass the choice on to the
 * preview.
 */
#include "ui/itemstyle/style_field_rules.h"

#include "graphics/color_table.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"
#include "ui/controls/color_index_combo.h"
#include "ui/controls/data_exchange.h"
#include "ui/controls/double_edit.h"
#include "ui/controls/integer_edit.h"
#include "ui/controls/symbol_preview.h"
#include "ui/style/font_choice_dialog.h"

#include <QComboBox>
#include <QLabel>

#include <algorithm>

namespace {

constexpr int kSizeDecimals = 3;

} // namespace

void SetUpWidthEdit(CIntegerEdit& edit, int width)
{
    edit.SetStep(1);
    edit.SetRange(kSmallestStyleWidth, kLargestStyleWidth);
    // A width of 0 or less appears as 1.
    edit.SetValue(std::max(width, kSmallestStyleWidth));
}

bool SaveWidth(CIntegerEdit& edit, int& width)
{
    CDataExchange exchange(true);
    if (!edit.ExchangeValue(exchange))
        return false;
    int value = 0;
    edit.GetValue(value);
    width = value;
    return true;
}

bool TypedWidth(const CIntegerEdit& edit, int& width)
{
    int value = 0;
    // Both checks come before the assignment: an emptied edit or a typed 20000, above the limit of
    // 16384, leaves width as it was.
    if (!edit.GetValue(value) || !edit.IsInRange(value))
        return false;
    width = value;
    return true;
}

void FillTextList(QComboBox& list, int firstMessage, int lastMessage, int selected)
{
    // The message numbers must be consecutive and in the order of the stored values, because an
    // entry's index serves as its value.
    for (int id = firstMessage; id <= lastMessage; ++id)
        list.addItem(QString::fromStdString(LoadResourceString(id)));
    // An index outside the list selects nothing: with three entries, 2 selects the last and 3
    // gives -1.
    list.setCurrentIndex(selected >= 0 && selected < list.count() ? selected : -1);
}

void CSizeUnit::Caption(QLabel& caption) const
{
    if (!metric_)
        caption.setText(QString::fromStdString(LoadResourceString(kMsgImperialSizeUnit)));
}

void SetUpSizeEdit(
    CDoubleEdit& edit, const CSizeUnit& unit, double minimum, double maximum, double step, double metres)
{
    edit.SetDecimals(kSizeDecimals);
    edit.SetRange(minimum, maximum);
    edit.SetStep(step);
    // Only the size is converted here; the caller gives the range and step in the shown unit
    // already. In imperial units 0.0254 metres appears as 1.
    edit.SetValue(unit.ToDisplay(metres));
}

bool TypedSize(const CDoubleEdit& edit, const CSizeUnit& unit, double& metres)
{
    double shown = 0;
    // The range is tested before the conversion because the edit's limits are in the shown unit.
    // In imperial units a typed 2 is compared as 2 and then returned as 0.0508 metres.
    if (!edit.GetValue(shown) || !edit.IsInRange(shown))
        return false;
    metres = unit.FromDisplay(shown);
    return true;
}

void SelectColorOrFirst(CColorIndexCombo& list, int code)
{
    const bool inPalette = code >= kFirstPickerColor && code < kColorCount;
    // The first entry stands for kFirstPickerColor, so that code gives index 0, the same index
    // that a code outside the palette falls back to.
    list.setCurrentIndex(inPalette ? code - kFirstPickerColor : 0);
}

bool TakeColorChoice(const CColorIndexCombo& list, int& code)
{
    if (list.currentIndex() < 0)
        return false;
    code = list.SelectedValue();
    return true;
}

void ShowTextBackgroundMode(int mode, CSymbolPreview& preview, QWidget& colorList, QWidget& colorCaption)
{
    preview.SetBackgroundMode(mode);
    colorList.setEnabled(mode != 0);
    colorCaption.setEnabled(mode != 0);
}

bool ChooseTextFont(QWidget* parent, TextStyleFont& font, int textColor, int backgroundMode,
    int backgroundColor, CSymbolPreview& preview)
{
    CFontChoiceDialog fonts(parent);
    fonts.fontFace = font.face;
    fonts.fontWeight = font.weight;
    fonts.italic = font.italic ? 1 : 0;
    fonts.textColor = textColor;
    fonts.backgroundMode = backgroundMode;
    fonts.backgroundColor = backgroundColor;
    // The dialog works on its own copies, so after Cancel neither the font nor the preview has
    // been touched.
    if (fonts.exec() != QDialog::Accepted)
        return false;
    font = {fonts.fontFace, fonts.fontWeight, fonts.italic != 0};
    preview.SetDirty(0);
    preview.SetFontFace(font.face);
    preview.SetFontWeight(font.weight);
    preview.SetDirty(1);
    preview.SetItalic(font.italic ? 1 : 0);
    return true;
}
