// Number fields of the dialogs: a plain edit that shows a real number in the user's locale (the
// edit's locale) and reads it back, thousand separators allowed; and the range check that
// follows the reading.
#pragma once

#include <QLocale>

#include <string>

class CDataExchange;
class QLineEdit;

// Loading shows the value with the decimals (none below 0: the locale's), grouped unless
// noGrouping; saving reads the text into the value, and a text that is no number shows the
// invalid-number message and fails on the edit.
bool ExchangeNumberField(
    CDataExchange& exchange, QLineEdit* edit, double& value, int decimals, bool noGrouping);

// On save, after the field's reading: a value outside minimum..maximum shows the range message
// with both bounds and fails on the control read last.
bool ValidateRealRange(
    CDataExchange& exchange, const QLocale& locale, double value, double minimum, double maximum);

// A bound of a range message: up to 15 significant digits in the locale, never grouped.
std::string RangeBoundText(const QLocale& locale, double bound);

// A number of a message: the locale's form with the decimals the value needs.
std::string MessageNumberText(const QLocale& locale, double value);
