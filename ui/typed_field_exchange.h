// The fields of dialogs that hold a typed attribute value (a class bound, a unique value): the
// stored value shown for editing in the user's conventions, and the edited text checked by the
// value's SQL type and stored back in the form that does not depend on the locale.
#pragma once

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
