// The checks a dialog runs on its fields when the user confirms it: a required text, a required
// choice. A failed check has shown its message; the caller keeps the dialog open and puts the
// focus on the field.
#pragma once

#include <optional>
#include <string>

// Fails for an empty text when required: kMsgNamedTextRequired naming the field, or kMsgTextRequired without
// a name.
bool CheckRequiredText(const std::string& text, bool required, const std::optional<std::string>& fieldName);
// Fails for a negative value (no choice) when required: kMsgNamedChoiceRequired naming the field, or
// kMsgChoiceRequired.
bool CheckRequiredNumber(int value, bool required, const std::optional<std::string>& fieldName);
