/*
 * Moves values between their stored form and line edits, in pairs of load and save. Typed values
 * stay text and are converted by type through a formats object; real numbers pass through a
 * formatter built for the locale on each call. A save checks first and writes the caller's value
 * last, so a failed one returns early with that value untouched.
 */
#include "ui/typed_field_exchange.h"

#include "datasource/protocol/typed_value.h"
#include "datasource/user_value_formats.h"
#include "platform/locale/number_formatter.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "ui/dialog_checks.h"

#include <QLineEdit>

void LoadTypedField(QLineEdit& field, const std::string& stored, int type)
{
    LoadTypedField(field, stored, type, CUserValueFormats());
}

void LoadTypedField(QLineEdit& field, const std::string& stored, int type, const ITypedValueLocale& formats)
{
    field.setText(QString::fromStdString(StripTypedNumber(stored, type, formats)));
}

bool SaveTypedField(QLineEdit& field, std::string& stored, int type)
{
    return SaveTypedField(field, stored, type, CUserValueFormats());
}

bool SaveTypedField(QLineEdit& field, std::string& stored, int type, const ITypedValueLocale& formats)
{
    const std::string edited = field.text().toStdString();
    bool valid = CheckRequiredText(edited, true, std::nullopt);
    // The type is checked only after the required check has passed, so one bad text does not fail
    // twice.
    if (valid)
        if (const int message = CheckTypedText(edited, type, formats); message != 0) {
            ShowMessage(message);
            valid = false;
        }
    if (!valid) {
        field.setFocus();
        return false;
    }
    stored = NormalizeTypedValue(edited, type, formats);
    return true;
}

void LoadNumberField(QLineEdit& field, double value, int decimals, bool noGrouping, const QLocale& locale)
{
    CNumberFormatter formatter(locale);
    formatter.ResetToLocale();
    // Must follow the reset, whose digits stay in force for a negative count; 0 is a real request
    // for no decimals.
    if (decimals >= 0)
        formatter.SetDigits(decimals);
    if (noGrouping)
        formatter.SetThousandSeparator({});
    field.setText(QString::fromStdString(formatter.FormatDouble(value)).left(kMaxNumberFieldChars));
}

bool SaveNumberField(QLineEdit& field, double& value, const QLocale& locale)
{
    const std::string text = field.text().left(kMaxNumberFieldChars).toStdString();
    double parsed = 0;
    if (!CNumberFormatter(locale).ParseDouble(text, parsed)) {
        ShowMessage(kMsgNotANumber);
        field.setFocus();
        return false;
    }
    value = parsed;
    return true;
}

bool SaveNumberField(QLineEdit& field, float& value, const QLocale& locale)
{
    // The double overload parses and reports errors; the result is narrowed only on success, so
    // 0.1 is kept as the nearest float.
    double parsed = value;
    if (!SaveNumberField(field, parsed, locale))
        return false;
    value = static_cast<float>(parsed);
    return true;
}
