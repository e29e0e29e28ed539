/*
 * Compares single and double precision complex functions with the standard library over a table of
 * points, then pins results for zero and for values whose squares leave the float range. Both
 * precisions get the same operands, so one expected value serves both.
 */
#include "numerics/Complex.h"

#include <gtest/gtest.h>

using namespace numerics;

TEST(Complex, AgreesWithTheStandardLibraryInEveryOctant)
{
    const dcomplex other(0.75, -1.25);
    // The points vary the signs and which part is larger; -4 lies on the branch cut of log and
    // sqrt. None is zero, because each also serves as a divisor.
    for (const dcomplex z :
         {dcomplex(2, 1), {1, 2}, {-1, 2}, {-2, 1}, {-2, -1}, {-1, -2}, {1, -1}, {0, 2}, {-4, 0}}) {
        const complex single(z);
        const complex otherSingle(other);
        // Real results such as abs become complex with a zero imaginary part, so one tuple type
        // fits all rows. The real base row passes -2 but expects the powers of 2: the sign of the
        // base is ignored.
        const std::tuple<const char*, dcomplex, complex, dcomplex> cases[] = {
            {"product", z * other, complex_multiply(single, otherSingle), dcomplex_multiply(z, other)},
            {"quotient", other / z, complex_divide(otherSingle, single), dcomplex_divide(other, z)},
            {"second quotient", other / z, complex_div(otherSingle, single), dcomplex_divide(other, z)},
            {"reciprocal", 1.0 / z, complex_reciprocal(single), dcomplex_reciprocal(z)},
            {"abs", std::abs(z), complex_abs(single), dcomplex_abs(z)},
            {"magnitude", std::abs(z), complex_magnitude(single), dcomplex_magnitude(z)},
            {"exp", std::exp(z), complex_exp(single), dcomplex_exp(z)},
            {"log", std::log(z), complex_log(single), dcomplex_log(z)},
            {"sqrt", std::sqrt(z), complex_sqrt(single), dcomplex_sqrt(z)},
            {"cos", std::cos(z), complex_cos(single), dcomplex_cos(z)},
            {"sin", std::sin(z), complex_sin(single), dcomplex_sin(z)},
            {"cosh", std::cosh(z), complex_cosh(single), dcomplex_cosh(z)},
            {"sinh", std::sinh(z), complex_sinh(single), dcomplex_sinh(z)},
            {"real base", std::pow(2.0, z), complex_pow(-2.0f, single), dcomplex_pow(-2.0, z)},
            {"complex power", std::pow(z, other), complex_pow(single, otherSingle), dcomplex_pow(z, other)},
            {"integer power", z * z * z, complex_pow(single, 3), dcomplex_pow(z, 3)},
            {"real power", std::pow(z, 1.5), complex_pow(single, 1.5f), dcomplex_pow(z, 1.5)},
        };
        for (const auto& [name, expected, inSingle, inDouble] : cases) {
            EXPECT_LE(std::abs(dcomplex(inSingle) - expected), 1e-6 * std::abs(expected)) << name << z;
            EXPECT_LE(std::abs(inDouble - expected), 1e-14 * std::abs(expected)) << name << z;
        }
    }
}

TEST(Complex, HandlesZeroAndExtremeValues)
{
    EXPECT_EQ(complex_sqrt({0, 0}), complex(0, 0));
    EXPECT_EQ(complex_magnitude({0, 0}), 0);
    EXPECT_EQ(complex_pow(complex(0, 0), 0), complex(1, 0));
    EXPECT_TRUE(std::isnan(complex_divide({1, 0}, {0, 0}).real()));
    // The quotient is 0.5 - 0.5i, though squaring 3e30 would overflow a float.
    EXPECT_FLOAT_EQ(complex_divide({3e30f, 0}, {3e30f, 3e30f}).imag(), -0.5f);
    EXPECT_FLOAT_EQ(complex_magnitude({3e30f, 4e30f}), 5e30f);
    // Here the squares, near 1e-59, would underflow to zero.
    EXPECT_FLOAT_EQ(complex_magnitude({3e-30f, 4e-30f}), 5e-30f);
}
