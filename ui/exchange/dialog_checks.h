// The checks the dialogs make of their fields when OK takes the values: a required text and a
// required selection. A failed check shows its message (the field's name in it when there is
// one), puts the focus on the field and keeps the dialog open.
#pragma once

#include <string>

class QWidget;

inline constexpr int kMsgFillInField = 62396;
inline constexpr int kMsgFillInNamedField = 62397;
inline constexpr int kMsgMakeAChoice = 62398;
inline constexpr int kMsgChooseNamed = 62399;

// False, after the message, when the text is required and empty.
bool CheckRequiredText(
    QWidget* field, const std::string& text, bool required, const std::string& fieldName = {});
// False, after the message, when a selection is required and the index is negative (none).
bool CheckRequiredNumber(QWidget* field, int value, bool required, const std::string& fieldName = {});
