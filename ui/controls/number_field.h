// The range check of a number a dialog has read, and the numbers of its messages, in a locale.
#pragma once

#include <QLocale>

#include <string>

class CDataExchange;

// On save, after the field's reading: a value outside minimum..maximum shows the range message
// with both bounds and fails on the control prepared last.
bool ValidateRealRange(
    CDataExchange& exchange, const QLocale& locale, double value, double minimum, double maximum);

// A bound of a range message: up to 15 significant digits in the locale, never grouped.
std::string RangeBoundText(const QLocale& locale, double bound);

// A number of a message: the locale's form with the decimals the value needs.
std::string MessageNumberText(const QLocale& locale, double value);
