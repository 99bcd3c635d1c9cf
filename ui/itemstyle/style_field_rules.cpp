#include "ui/itemstyle/style_field_rules.h"

#include "platform/messages/resource_text.h"
#include "ui/controls/data_exchange.h"
#include "ui/controls/integer_edit.h"

#include <QComboBox>

#include <algorithm>

void SetUpWidthEdit(CIntegerEdit& edit, int width)
{
    edit.SetStep(1);
    edit.SetRange(kSmallestStyleWidth, kLargestStyleWidth);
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
    if (!edit.GetValue(value) || !edit.IsInRange(value))
        return false;
    width = value;
    return true;
}

void FillTextList(QComboBox& list, int firstMessage, int lastMessage, int selected)
{
    for (int id = firstMessage; id <= lastMessage; ++id)
        list.addItem(QString::fromStdString(LoadResourceString(id)));
    list.setCurrentIndex(selected >= 0 && selected < list.count() ? selected : -1);
}
