/*
 * Checks element-wise arithmetic and products against numbers worked by hand, and pins what
 * happens when operand sizes differ. Expressions that should complain run inside a lambda passed
 * to Reports, which returns the numbers parsed from standard error in the order they were written.
 * Moving an expression within such a lambda therefore changes the expected list, even though the
 * computed values stay the same.
 */
#include "voklib/containers/Arithmetic.h"

#include "Helpers.h"
#include "voklib/containers/Products.h"

#include <cmath>

using Complexes = KAJvec<Complex>;
using DoubleComplex = std::complex<double>;

TEST(Arithmetic, ScalarsOnEitherSide)
{
    const Floats values{2, 4};
    // For the element 2 this is (2 + 1) * 2 / 4 - 0.5 = 1, with int, double and float scalars
    // mixed into a float vector.
    EXPECT_THAT((values + 1) * 2.0 / 4 - 0.5f, ElementsAre(1, 2));
    EXPECT_THAT(1 + 3 * (8 / -values), ElementsAre(-11, -5));
    EXPECT_THAT(2 - values, ElementsAre(0, -2));
    // ElementsAre treats -0 and 0 as equal, so the sign needs its own check. A plain 2 - 2 gives
    // +0, while the negated difference -(2 - 2) gives the -0 expected here.
    EXPECT_TRUE(std::signbit((2 - values)[0]));

    Panel matrix = Matrix(1, 2, values);
    // The divisor is an element of the matrix being divided, so its value must be held before the
    // first write. With 2 held, the elements become 1 and 2; reading it again after the first
    // division would leave 4 in second place and end in 13 instead of 9.
    matrix /= matrix[0][0];
    ((matrix += 3) *= 2) -= 1;
    EXPECT_THAT(matrix, ElementsAre(7, 9));
    // A double is not accepted as the scalar partner of an integer vector, which is settled at
    // compile time.
    static_assert(!kaj::ScalarFor<double, ivec>);
}

TEST(Arithmetic, UnequalOperandsKeepTheLeftShape)
{
    Floats longer{10, 20, 30};
    const Floats shorter{1, 2};
    const auto vectors = [&] {
        // The third element has no partner and passes through unchanged as 30. With the operands
        // swapped, as in the next line, the surplus element is on the right and is dropped.
        EXPECT_THAT(longer + shorter, ElementsAre(11, 22, 30));
        EXPECT_THAT(shorter - longer, ElementsAre(-9, -18));
        EXPECT_THAT(longer * shorter, ElementsAre(10, 40, 30));
        EXPECT_THAT(longer / shorter, ElementsAre(10, 10, 30));
    };
    EXPECT_THAT(Reports(vectors), ElementsAre(1007, 1031, 1057, 1081));
    // The compound form follows the same rule, keeping 30, but writes no report.
    EXPECT_THAT(Reports([&] { longer -= shorter; }), IsEmpty());
    EXPECT_THAT(longer, ElementsAre(9, 18, 30));

    const auto matrices = [] {
        // Elements pair up in storage order, not by row and column: the two 2s meet the first two
        // 6s and the third 6 is kept.
        EXPECT_THAT(Panel(1, 3, 6) + Panel(2, 1, 2), ElementsAre(8, 8, 6));
        EXPECT_THAT(Panel(1, 2, 6) / Panel(2, 1, 2), ElementsAre(3, 3));
        // Here the result follows the complex matrix on the right, not the real one on the left,
        // and its unpaired element stays 1+3i.
        EXPECT_THAT(Panel(1, 1, 2) * KAJmat<Complex>(1, 2, Complex(1, 3)),
                    ElementsAre(Complex(2, 6), Complex(1, 3)));
    };
    EXPECT_THAT(Reports(matrices), ElementsAre(5768, 5825, 734));
}

TEST(Arithmetic, IntegerVectorsHaveTheirOwnSilentRules)
{
    const ivec shorter{1, 2};
    const ivec longer{10, 20, 30};
    const auto compute = [&] {
        EXPECT_THAT(shorter + longer, ElementsAre(11, 22, 30));
        // The missing element counts as zero, giving 0 - 30. A product is instead cut to the
        // shorter length, and a quotient of unequal lengths is empty.
        EXPECT_THAT(shorter - longer, ElementsAre(-9, -18, -30));
        EXPECT_THAT(longer * shorter, ElementsAre(10, 40));
        EXPECT_THAT(longer / shorter, IsEmpty());
        EXPECT_THAT(longer / longer, Each(1));
        // Division truncates towards zero, so 6 / -4 is -1, and a zero divisor yields 0.
        EXPECT_THAT(6 / ivec({2, -4, 0}), ElementsAre(3, -1, 0));
        EXPECT_THAT(ivec({7, -7}) % 3, ElementsAre(1, -1));
        // Overflow wraps around, although signed overflow is undefined for plain int expressions
        // in C++. The next line expects the same of the one quotient that does not fit.
        EXPECT_THAT(ivec{LargestInt} + 1, ElementsAre(SmallestInt));
        EXPECT_THAT(ivec{SmallestInt} / -1, ElementsAre(SmallestInt));
    };
    EXPECT_THAT(Reports(compute), IsEmpty());
}

TEST(Arithmetic, ComplexProductsAndQuotients)
{
    Complexes values{{1, 2}};
    values *= Complexes{{3, 4}};
    EXPECT_THAT(values, ElementsAre(Complex(-5, 10)));
    EXPECT_THAT(values * Floats{2} * 2 / 4, ElementsAre(Complex(-5, 10)));
    values /= Complex(3, 4);
    EXPECT_LT(std::abs(values[0] - Complex(1, 2)), 1e-6);
    EXPECT_THAT(Floats{2} * Complex(1, 3), ElementsAre(Complex(2, 6)));
    EXPECT_THAT(Floats{1} / Complex(0, 1), ElementsAre(Complex(0, -1)));
    // Dividing by a real zero gives NaN in this float vector but infinity in the double vector at
    // the end of the test.
    EXPECT_TRUE(std::isnan((values / 0.0f)[0].real()));

    // 25 / (3+4i) = 25(3-4i) / 25 = 3-4i, which is exact in double.
    KAJvec<DoubleComplex> precise = KAJvec<double>{25} / DoubleComplex(3, 4);
    EXPECT_THAT(precise, ElementsAre(DoubleComplex(3, -4)));
    precise /= DoubleComplex(0, 2);
    EXPECT_THAT(precise, ElementsAre(DoubleComplex(-2, -1.5)));
    EXPECT_TRUE(std::isinf((precise / 0.0)[0].real()));
}

TEST(Products, OuterAndRowTimesMatrix)
{
    const KAJmat<int> table = outer(ivec{1, 2}, ivec{1, 10, 100});
    EXPECT_EQ(Shape(table), std::pair(2, 3));
    EXPECT_THAT(table, ElementsAre(1, 10, 100, 2, 20, 200));

    const auto matrix = Matrix<double>(2, 3, {1, 2, 3, 4, 5, 6});
    EXPECT_THAT(KAJvec<double>({1, 10}) * matrix, ElementsAre(41, 52, 63));
    // The surplus 7 must not change the sums. Report 3099 is also the one that KAJmat's test gets
    // for reading a row past the end, which reads as zeros.
    const auto tooLong = [&] { EXPECT_THAT(KAJvec<double>({1, 10, 7}) * matrix, ElementsAre(41, 52, 63)); };
    EXPECT_THAT(Reports(tooLong), ElementsAre(5972, 3099));
}

TEST(Products, OfComplexOperands)
{
    // Neither operand is conjugated: (1+i)(1+i) + 2*3 = 6+2i, whereas conjugating one would give
    // 8.
    EXPECT_EQ(dot(Complexes{{1, 1}, {2, 0}}, Complexes{{1, 1}, {3, 0}}), Complex(6, 2));
    EXPECT_THAT(Reports([] { dot(Complexes(3), Complexes(1)); }), ElementsAre(2273));

    auto matrix = Matrix<Complex>(1, 2, {{1, 1}, {0, 2}});
    const auto other = Matrix<Complex>(2, 2, {{1, 1}, {0, 2}, {0, 1}, {1, 0}});
    // The output is also the left operand, so it must not be overwritten while still being read.
    // The first element is (1+i)(1-i) + 2i(-2i) = 2 + 4 = 6.
    multiplyConjugateTranspose(matrix, other, matrix);
    EXPECT_THAT(matrix, ElementsAre(Complex(6, 0), Complex(1, 1)));
    EXPECT_THAT(Reports([&] { multiplyConjugateTranspose(other, KAJmat<Complex>(2, 1), matrix); }),
                ElementsAre(1356));

    Complexes values{{0, 1}, {0, 2}, {0, 3}};
    // The output shrinks to the shorter operand's two elements, while multiplyInPlace below keeps
    // the length and leaves the unpaired 4i alone.
    multiply(values, Complexes{{0, 1}, {2, 0}}, values);
    EXPECT_THAT(values, ElementsAre(Complex(-1, 0), Complex(0, 4)));
    multiplyInPlace(values, Complexes{{0, 1}});
    EXPECT_THAT(values, ElementsAre(Complex(0, -1), Complex(0, 4)));
}
