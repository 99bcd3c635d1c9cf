// Small rules for number texts shown to the user.
#pragma once

#include <string>

// The decimals needed to show a value down to its first significant digit: 0 for zero and for
// every value of 10 or more in magnitude, at most 11.
int DecimalPlacesForValue(double value);

// The decimals of the value rounded to at most that many, without the zeros that end them:
// 2000.25 gives 2 and 1000 gives 0 for any maximum from 2 on.
int DecimalsOfRoundedValue(double value, int maximum);

// Zeros at the end of a text with a point go, back to the point, which stays: "12.500" becomes
// "12.5", "12.000" becomes "12."; a text without a point stays as it is.
void StripTrailingZeros(std::string& text);
