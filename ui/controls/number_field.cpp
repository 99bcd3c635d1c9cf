/*
 * Checks a number against its bounds on save and writes numbers for messages, either as range
 * bounds or with the decimals a value needs.
 */
#include "ui/controls/number_field.h"

#include "platform/locale/number_formatter.h"
#include "platform/messages/message_ids.h"
#include "platform/text/number_text.h"
#include "ui/controls/data_exchange.h"

namespace {

// "Please enter a number from %1 to %2."
constexpr int kBoundDigits = 15;

} // namespace

bool ValidateRealRange(
    CDataExchange& exchange, const QLocale& locale, double value, double minimum, double maximum)
{
    // Both bounds are allowed values. A value that is not a number fails both comparisons and so
    // is refused on save.
    if (!exchange.IsSaving() || (minimum <= value && value <= maximum))
        return true;
    // The temporary strings live until Fail returns, which its string views rely on.
    return exchange.Fail(kMsgNumberRange, {RangeBoundText(locale, minimum), RangeBoundText(locale, maximum)});
}

std::string RangeBoundText(const QLocale& locale, double bound)
{
    QLocale shown = locale;
    // Set on a copy, so the caller's locale keeps its options. With 'g', a bound such as DBL_MAX
    // appears in exponent form instead of as 309 digits.
    shown.setNumberOptions(QLocale::OmitGroupSeparator);
    return shown.toString(bound, 'g', kBoundDigits).toStdString();
}

std::string MessageNumberText(const QLocale& locale, double value)
{
    CNumberFormatter formatter(locale);
    formatter.SetNegativeOrder(CNumberFormatter::kNegativeLeadingMinus);
    return formatter.FormatWithDigits(value, DecimalPlacesForValue(value));
}
