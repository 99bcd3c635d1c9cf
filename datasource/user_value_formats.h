// The user's conventions for typed values: numbers through the number formatter of the user's
// locale (leading minus sign), dates in the locale's long form and times of day in 24 hours; and
// the texts built from typed values: class item labels and number ranges.
#pragma once

#include "datasource/protocol/typed_value.h"
#include "platform/locale/number_formatter.h"

#include <QLocale>

#include <string>
#include <string_view>

class CUserValueFormats : public ITypedValueLocale {
public:
    explicit CUserValueFormats(const QLocale& locale = QLocale());

    std::string FormatNumber(std::string_view plain, int decimals, bool grouping) const override;
    std::string NormaliseNumber(std::string_view edited) const override;
    // Empty for a day the calendar does not have.
    std::string FormatLongDate(int year, int month, int day) const override;
    std::string FormatTime24(int hour, int minute, int second) const override;

private:
    QLocale locale_;
    mutable CNumberFormatter formatter_;
};

// The label of a classification item without one of its own: the default item's text; for a
// classification of one value per class (kind 2) the low value; else "low to high" when both
// are given, nothing otherwise.
std::string FormatClassItemLabel(const std::string& low, const std::string& high, int kind, int type,
    bool isDefault, const ITypedValueLocale& formats);
std::string FormatClassItemLabel(
    const std::string& low, const std::string& high, int kind, int type, bool isDefault);

// A value as a whole number in the user's locale; a pair of them as a range.
std::string FormatNumberText(double value);
std::string FormatValuePair(double low, double high);
