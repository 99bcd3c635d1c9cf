// The arithmetic of generated classes: class intervals rounded to few significant digits, and
// the colour ramp that spreads the classes' colours between a start and an end colour.
#pragma once

class CColorTable;

// A mantissa rounded up to whole steps: 1 for m <= 1, the first of 2 .. 9 not below m, 10 above.
int RoundMantissa(double m);
// The raw interval x of n classes rounded to one or two significant digits: up to the next whole
// mantissa step, or to the next half step when a whole step would cost more than one class's share.
double RoundIntervalForClasses(double x, int n);

struct ClassInterval {
    double lower = 0.0;
    double upper = 0.0;
    double interval = 0.0; // 0 when minimum and maximum are equal
};
// Bounds on the rounded interval's grid around minimum .. maximum; none for non-finite input, an
// inverted range, a count below 1 or a range too large or too small for the arithmetic.
bool ComputeClassInterval(int n, double minimum, double maximum, ClassInterval& result);
// The interval widened, when needed, so that n steps from its lower bound reach the maximum.
bool ComputeCoveringClassInterval(int n, double minimum, double maximum, ClassInterval& result);

// The colour code of class i of n between two colour codes, the nearest table entry from the
// first picker colour on.
int InterpolateRampColor(const CColorTable& table, int from, int to, int n, int i);
