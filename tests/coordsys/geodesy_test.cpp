/*
 * Checks the angle, distance, complex-number and latitude-series routines against closed forms,
 * hand-worked values and known geodetic figures. Points go in as longitude, then latitude, in
 * degrees, while the angle reducers and the series work in radians. The series tests first build
 * coefficients from the eccentricity or its square and then evaluate them at several latitudes,
 * feeding the forward result to the inverse series. Routines that also return a value through a
 * reference, such as the distance, have that output checked beside the return value.
 */
#include "coordsys/geodesy.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>

#include "coordsys/complex_math.h"
#include "coordsys/latitude_series.h"

namespace {

TEST(ReduceAngle, BringsAnglesTowardsHalfOpenRange)
{
    // The expectations pin what the reducer returns, results beyond half a turn included: 7.0
    // gives 7 - 4π, about -5.57. Both ends of the range can come out, since -π gives π and 5π
    // gives -π.
    EXPECT_DOUBLE_EQ(ReduceAngle(-kPi), kPi);
    EXPECT_DOUBLE_EQ(ReduceAngle(3 * kPi / 2), -kPi / 2);
    EXPECT_DOUBLE_EQ(ReduceAngle(5 * kPi), -kPi);
    EXPECT_DOUBLE_EQ(ReduceAngle(7.0), 7.0 - 4 * kPi);
    EXPECT_DOUBLE_EQ(ReduceAngle(1.0), 1.0);
    // Here the shift is half a turn, not a full one: -π/2 + π = π/2 and 3π/4 - π = -π/4.
    EXPECT_DOUBLE_EQ(ReduceAngleAlternate(-kPi / 2), kPi / 2);
    EXPECT_DOUBLE_EQ(ReduceAngleAlternate(3 * kPi / 4), -kPi / 4);
}

TEST(CosineSnapped, GivesExactZeroAtRightAngle)
{
    // Compared with EXPECT_EQ because a plain cosine of the double nearest π/2 is about 6e-17;
    // only a snapped result equals zero exactly.
    EXPECT_EQ(CosineSnapped(kPi / 2), 0.0);
    EXPECT_EQ(CosineSnapped(-kPi / 2), 0.0);
    EXPECT_DOUBLE_EQ(CosineSnapped(kPi / 3), 0.5);
    EXPECT_DOUBLE_EQ(SineReduced(2 * kPi + kPi / 6), 0.5);
}

TEST(NormalizeGeographicPoint, Cases)
{
    // A latitude past a pole is folded back and the longitude turned by 180 degrees: {10, 100}
    // becomes latitude 180 - 100 = 80 and longitude 10 - 180 = -170. Exactly 90 is not past the
    // pole, so its longitude stays. Whole turns drop out first: 370 gives 10 and -450 gives -90.
    // Longitude -180 is written as 180.
    struct Case {
        CoordinatePair in, out;
    } cases[] = {
        {{190, 0}, {-170, 0}},
        {{10, 100}, {-170, 80}},
        {{0, -95}, {180, -85}},
        {{-180, 0}, {180, 0}},
        {{0, 90}, {0, 90}},
        {{370, -450}, {10, -90}},
    };
    for (const Case& c : cases) {
        CoordinatePair p = c.in;
        NormalizeGeographicPoint(p);
        EXPECT_NEAR(p[0], c.out[0], 1e-12) << c.in[0] << " " << c.in[1];
        EXPECT_NEAR(p[1], c.out[1], 1e-12) << c.in[0] << " " << c.in[1];
    }
}

TEST(SphericalAzimuth, EastAndNorth)
{
    EXPECT_NEAR(SphericalAzimuth({0, 0}, {1, 0}), kPi / 2, 1e-12);
    EXPECT_NEAR(SphericalAzimuth({0, 0}, {0, 1}), 0.0, 1e-12);
    // The short way from 179 to -179 is two degrees east across the date line; an unreduced
    // difference of -358 degrees has to give the same eastward azimuth.
    EXPECT_NEAR(SphericalAzimuth({179, 0}, {-179, 0}), kPi / 2, 1e-12);
}

constexpr double kGrs80A = 6378137.0;
constexpr double kGrs80Es = 0.00669438002290;

TEST(VincentyInverse, KnownDistancesAndAzimuths)
{
    double distance = 0;
    // Along the equator one degree is a * π / 180 = 6378137 * 0.01745329, about 111319.49 m, so
    // this length does not depend on the flattening.
    EXPECT_NEAR(VincentyInverse(kGrs80A, 0.00669438, {0, 0}, {1, 0}, distance), 90.0, 1e-9);
    EXPECT_NEAR(distance, 111319.49, 0.01);
    EXPECT_NEAR(VincentyInverse(kGrs80A, 0.00669438, {0, 0}, {0, 1}, distance), 0.0, 1e-9);
    // Flinders Peak to Buninyong, Vincenty's own test line (GRS 80): 54972.271 m, 306 52' 05.37".
    const double azimuth = VincentyInverse(kGrs80A, kGrs80Es,
        {144.0 + 25.0 / 60 + 29.52440 / 3600, -(37.0 + 57.0 / 60 + 3.72030 / 3600)},
        {143.0 + 55.0 / 60 + 35.38390 / 3600, -(37.0 + 39.0 / 60 + 10.15610 / 3600)}, distance);
    EXPECT_NEAR(distance, 54972.271, 0.001);
    // The azimuth may come back signed, so a negative one is moved up by 360 before the
    // comparison: -53.13 and 306.87 are the same direction.
    EXPECT_NEAR(azimuth < 0 ? azimuth + 360 : azimuth, 306.0 + 52.0 / 60 + 5.37 / 3600, 1e-5);
}

TEST(VincentyInverse, PolesAndCoincidentPointsAreFinite)
{
    // Starting at -1 shows that the call writes the distance for coincident points too, instead of
    // leaving it alone.
    double distance = -1;
    EXPECT_EQ(VincentyInverse(kGrs80A, kGrs80Es, {10, 20}, {10, 20}, distance), 0.0);
    EXPECT_EQ(distance, 0.0);
    VincentyInverse(kGrs80A, kGrs80Es, {0, 89}, {0, 90}, distance);
    EXPECT_NEAR(distance, 111693.9, 0.5);
}

TEST(VincentyInverse, NearlyAntipodalPairStopsWithNaN)
{
    // Cleared first so that EDOM can only come from this call, and cleared again at the end so
    // that no later test in the process reads it. Vincenty's iteration does not converge for
    // nearly antipodal points, hence NaN in both results.
    errno = 0;
    double distance = 0;
    const double azimuth = VincentyInverse(kGrs80A, kGrs80Es, {0, 0}, {179.7, 0.5}, distance);
    EXPECT_TRUE(std::isnan(azimuth));
    EXPECT_TRUE(std::isnan(distance));
    EXPECT_EQ(errno, EDOM);
    errno = 0;
}

TEST(ComplexMath, ArithmeticAndDivisionByZero)
{
    // (1 + 2i)(3 - 4i) = 11 + 2i, divided by 3² + 4² = 25.
    const ComplexNumber q = ComplexDivide({1, 2}, {3, 4});
    EXPECT_DOUBLE_EQ(q.re, 11.0 / 25);
    EXPECT_DOUBLE_EQ(q.im, 2.0 / 25);
    // Negative zero compares equal to zero, so this divisor counts as zero as well; both parts
    // then become the finite 1e37, not infinity or NaN.
    const ComplexNumber z = ComplexDivide({1, 1}, {-0.0, 0.0});
    EXPECT_EQ(z.re, 1e37);
    EXPECT_EQ(z.im, 1e37);
    EXPECT_DOUBLE_EQ(ComplexModulus({3, 4}), 5.0);
}

// Direct evaluation with std::complex-free powers, to check the recurrences.
ComplexNumber Direct(ComplexNumber z, const ComplexNumber* c, int n, int derivative)
{
    ComplexNumber sum, power {1, 0};
    for (int k = 0; k <= n; ++k) {
        if (derivative == 0) {
            sum = ComplexAdd(sum, ComplexMultiply(c[k], power));
        } else if (k >= 1) {
            sum = ComplexAdd(sum, ComplexScale(ComplexMultiply(c[k], power), k));
        }
        // For the derivative the power starts growing only after k = 1, so it lags one behind:
        // c[1] meets 1, c[2] meets z, and the factor k completes the term k * c[k] * z^(k-1).
        if (derivative == 0 || k >= 1) {
            power = ComplexMultiply(power, z);
        }
    }
    return sum;
}

TEST(ComplexPolynomial, MatchesDirectEvaluationForEveryDegree)
{
    // Seven coefficients, so the loop below can go up to degree 6 and no further.
    const ComplexNumber c[] = {{0.5, -1}, {1, 0.25}, {-2, 3}, {0.75, 0.5}, {1.5, -0.5}, {-1, -1}, {0.2, 0}};
    const ComplexNumber z {0.3, -0.7};
    for (int n = 0; n <= 6; ++n) {
        const ComplexNumber p = ComplexPolynomial(z, c, n);
        const ComplexNumber expected = Direct(z, c, n, 0);
        EXPECT_NEAR(p.re, expected.re, 1e-12) << n;
        EXPECT_NEAR(p.im, expected.im, 1e-12) << n;
        const ComplexNumber d = ComplexPolynomialDerivative(z, c, n);
        const ComplexNumber expectedD = Direct(z, c, n, 1);
        EXPECT_NEAR(d.re, expectedD.re, 1e-12) << n;
        EXPECT_NEAR(d.im, expectedD.im, 1e-12) << n;
    }
    // n = 1: C0 + C1 z.
    const ComplexNumber linear = ComplexPolynomial(z, c, 1);
    EXPECT_NEAR(linear.re, 0.5 + (0.3 - 0.25 * -0.7), 1e-15);
    // A degree beyond the coefficients given is bounded by them.
    const ComplexNumber bounded = ComplexPolynomial(z, std::span<const ComplexNumber>(c, 3), 10);
    EXPECT_NEAR(bounded.re, Direct(z, c, 2, 0).re, 1e-12);
}

TEST(ComplexWeightedPowerSum, SumsFromSecondPower)
{
    // The two leading nines must not enter the sum; any use of the constant or linear coefficient
    // would show at once.
    const ComplexNumber c[] = {{9, 9}, {9, 9}, {1, 0}, {0, 1}};
    const ComplexNumber z {0, 1}; // z^2 = -1, z^3 = -i
    const ComplexNumber s = ComplexWeightedPowerSum(z, c, 3);
    // 1 * 1 * (-1) + 2 * i * (-i) = -1 + 2
    EXPECT_NEAR(s.re, 1.0, 1e-15);
    EXPECT_NEAR(s.im, 0.0, 1e-15);
}

TEST(LatitudeSeries, MeridianDistanceAgainstPublishedSeries)
{
    const double es = kGrs80Es, e4 = es * es, e6 = e4 * es;
    const SeriesCoefficients m = MeridianDistanceCoefficients(es);
    for (double deg : {-80.0, -33.0, 0.0, 12.5, 45.0, 89.0}) {
        const double lat = deg * kDegreesToRadians;
        // The series in units of the semi-major axis, cut after es³. The tolerance of 1e-15
        // requires the same cut in the routine, as a term in es⁴, which is about 2e-9 before its
        // coefficient, would already show.
        const double expected = (1 - es / 4 - 3 * e4 / 64 - 5 * e6 / 256) * lat
            - (3 * es / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::sin(2 * lat)
            + (15 * e4 / 256 + 45 * e6 / 1024) * std::sin(4 * lat) - (35 * e6 / 3072) * std::sin(6 * lat);
        EXPECT_NEAR(MeridianDistance(m, lat, std::sin(lat), std::cos(lat)), expected, 1e-15) << deg;
    }
    // Quarter meridian of GRS 80: 10001965.729 m.
    EXPECT_NEAR(MeridianDistance(m, kPi / 2, 1.0, 0.0) * kGrs80A, 10001965.729, 0.01);
}

TEST(LatitudeSeries, FootpointAndConformalInvertTheirForwardFormulas)
{
    const double es = kGrs80Es, e = std::sqrt(es);
    const SeriesCoefficients meridian = MeridianDistanceCoefficients(es);
    const SeriesCoefficients footpoint = FootpointLatitudeCoefficients(e);
    const SeriesCoefficients conformal = ConformalLatitudeCoefficients(es);
    for (double deg : {-75.0, -20.0, 0.0, 5.0, 52.0, 85.0}) {
        const double lat = deg * kDegreesToRadians;
        // Dividing by c0 scales the meridian distance to the angle that the footpoint series
        // takes.
        const double mu = MeridianDistance(meridian, lat, std::sin(lat), std::cos(lat)) / meridian.c0;
        EXPECT_NEAR(FootpointLatitude(footpoint, mu), lat, 2e-10) << deg; // the series is good to ~1 mm
        const double s = std::sin(lat);
        // Closed form of the conformal latitude. With e = 0 the power is 1 and chi equals lat; at
        // the equator it is 2 * atan(1) - π/2 = 0.
        const double chi
            = 2 * std::atan(std::tan(kPi / 4 + lat / 2) * std::pow((1 - e * s) / (1 + e * s), e / 2))
            - kPi / 2;
        EXPECT_NEAR(ConformalToGeodeticLatitude(conformal, chi), lat, 1e-11) << deg;
    }
}

TEST(AuthalicQ, PoleValueAndSphere)
{
    const double e = std::sqrt(kGrs80Es);
    const AuthalicConstants k = MakeAuthalicConstants(e);
    double b = 0;
    const double qp = AuthalicQ(k, 1.0, b);
    EXPECT_NEAR(qp, 1 - (1 - kGrs80Es) / (2 * e) * std::log((1 - e) / (1 + e)), 1e-15);
    EXPECT_DOUBLE_EQ(b, 1 - kGrs80Es);
    // On a sphere the ellipsoidal formula would divide by e = 0; its limit is q = 2 * sine, here 2
    // * 0.5 = 1.
    EXPECT_DOUBLE_EQ(AuthalicQ(MakeAuthalicConstants(0.0), 0.5, b), 1.0);
}

} // namespace
