/*
 * Turns plain typed values into text by the user's locale and builds class labels and number
 * ranges from them. The two number methods share one mutable formatter, and both reset it to the
 * locale first so that settings of an earlier call do not carry over. Const calls on one object
 * therefore still change it and must not overlap between threads.
 */
#include "datasource/user_value_formats.h"

#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"

#include <QDate>
#include <QTime>

namespace {

constexpr int kOneValuePerClass = 2;

} // namespace

CUserValueFormats::CUserValueFormats(const QLocale& locale)
    : locale_(locale)
    , formatter_(locale)
{
}

std::string CUserValueFormats::FormatNumber(std::string_view plain, int decimals, bool grouping) const
{
    formatter_.ResetToLocale();
    formatter_.SetNegativeOrder(CNumberFormatter::kNegativeLeadingMinus);
    formatter_.SetDigits(decimals);
    if (!grouping)
        formatter_.SetThousandSeparator("");
    return formatter_.FormatText(plain, 0);
}

std::string CUserValueFormats::NormaliseNumber(std::string_view edited) const
{
    formatter_.ResetToLocale();
    return formatter_.NormaliseText(edited, CNumberFormatter::kNormaliseDecimal);
}

std::string CUserValueFormats::FormatLongDate(int year, int month, int day) const
{
    const QDate date(year, month, day);
    return date.isValid() ? locale_.toString(date, QLocale::LongFormat).toStdString() : std::string();
}

std::string CUserValueFormats::FormatTime24(int hour, int minute, int second) const
{
    const QTime time(hour, minute, second);
    // Hour 24 or second 60 makes the time invalid and gives an empty string; 23:59:59 is still
    // accepted.
    return time.isValid() ? locale_.toString(time, QStringLiteral("HH:mm:ss")).toStdString() : std::string();
}

std::string FormatClassItemLabel(const std::string& low, const std::string& high, int kind, int type,
    bool isDefault, const ITypedValueLocale& formats)
{
    // Tested before the kind, so a default item gets its text whatever its kind and values are.
    if (isDefault)
        return LoadResourceString(kMsgDefaultItem);
    if (kind == kOneValuePerClass)
        return FormatTypedValue(low, type, formats);
    // Half a range gets no label: low "10" with an empty high gives an empty string, not "10 to"
    // nothing.
    if (low.empty() || high.empty())
        return {};
    return FormatResourceString(
        kMsgValueRange, {FormatTypedValue(low, type, formats), FormatTypedValue(high, type, formats)});
}

std::string FormatClassItemLabel(
    const std::string& low, const std::string& high, int kind, int type, bool isDefault)
{
    return FormatClassItemLabel(low, high, kind, type, isDefault, CUserValueFormats());
}

std::string FormatNumberText(double value)
{
    return CNumberFormatter().FormatWithDigits(value, 0);
}

std::string FormatValuePair(double low, double high)
{
    return FormatResourceString(kMsgNumberRangeText, {FormatNumberText(low), FormatNumberText(high)});
}
