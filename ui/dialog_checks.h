// The checks a dialog runs on its fields when the user confirms it: a required text, a required
// choice. A failed check has shown its message; the caller keeps the dialog open and puts the
// focus on the field.
#pragma once

#include <optional>
#include <string>

// Fails for an empty text when required: message 62397 naming the field, or 62396 without a name.
bool CheckRequiredText(const std::string& text, bool required, const std::optional<std::string>& fieldName);
// Fails for a negative value (no choice) when required: 62399 naming the field, or 62398.
bool CheckRequiredNumber(int value, bool required, const std::optional<std::string>& fieldName);
