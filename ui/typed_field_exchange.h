// The fields of dialogs that hold a typed attribute value (a class bound, a unique value): the
// stored value shown for editing in the user's conventions, and the edited text checked by the
// value's SQL type and stored back in the form that does not depend on the locale. Also the
// fields of real numbers in the user's conventions.
#pragma once

#include "platform/messages/message_ids.h"

#include <QLocale>

#include <string>

class ITypedValueLocale;
class QLineEdit;

// The field shows the stored value as it is edited: numbers without grouping and with the
// user's decimal separator, anything else as stored.
void LoadTypedField(QLineEdit& field, const std::string& stored, int type);
void LoadTypedField(QLineEdit& field, const std::string& stored, int type, const ITypedValueLocale& formats);

// The field's text, required and checked by type, becomes the stored value; false after the
// message that says what is wrong, with the focus on the field and the stored value unchanged.
bool SaveTypedField(QLineEdit& field, std::string& stored, int type);
bool SaveTypedField(QLineEdit& field, std::string& stored, int type, const ITypedValueLocale& formats);

// The longest text a number field shows or reads.
inline constexpr int kMaxNumberFieldChars = 31;

// The field shows the value in the locale's conventions with the given decimals (the locale's
// when negative), grouped unless told not to be.
void LoadNumberField(
    QLineEdit& field, double value, int decimals, bool noGrouping, const QLocale& locale = QLocale());
// The field's text read as one number in the locale's conventions (thousand separators allowed);
// false after the message, with the focus on the field and the value unchanged. The float form
// keeps the value as a 32-bit real.
bool SaveNumberField(QLineEdit& field, double& value, const QLocale& locale = QLocale());
bool SaveNumberField(QLineEdit& field, float& value, const QLocale& locale = QLocale());
