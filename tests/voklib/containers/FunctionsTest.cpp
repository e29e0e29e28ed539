/*
 * Checks the element-wise functions, type conversions, complex helpers and ramps on a few values
 * each. Some calls return their result and others write into an output argument, which takes the
 * input's shape and may be the input itself.
 */
#include "voklib/containers/Functions.h"

#include "Helpers.h"
#include "voklib/containers/ComplexParts.h"
#include "voklib/containers/Ramps.h"

#include <numbers>

using testing::FloatEq;

TEST(Functions, OfRealElements)
{
    EXPECT_THAT(sqrt(abs(Floats{-4, 9})), ElementsAre(2, 3));
    EXPECT_THAT(abs(ivec{-4, 9}), ElementsAre(4, 9));
    EXPECT_THAT(log(exp(Matrix(1, 2, {0, 2}))), ElementsAre(0, FloatEq(2)));
    EXPECT_THAT(sin(Floats{std::numbers::pi_v<float> / 6}), ElementsAre(FloatEq(0.5f)));
    EXPECT_THAT(cos(Floats{std::numbers::pi_v<float> / 3}), ElementsAre(FloatEq(0.5f)));
    // A negative base is valid with a whole exponent, and a negative exponent gives the
    // reciprocal, 1 / (-2)^3 = -0.125.
    EXPECT_THAT(pow(Floats{-3}, 2), ElementsAre(9));
    EXPECT_THAT(pow(Floats{-2}, -3), ElementsAre(-0.125f));
    EXPECT_THAT(clip(Floats{0, 5, 10}, 1, 6), ElementsAre(1, 5, 6));
    int bound = 2;
    EXPECT_THAT(max(ivec{1, 3}, bound), ElementsAre(2, 3));
    EXPECT_THAT(min(ivec{1, 3}, bound), ElementsAre(1, 2));

    Panel out;
    log10(Matrix(2, 1, {1, 1000}), out);
    EXPECT_EQ(Shape(out), std::pair(2, 1));
    EXPECT_THAT(out, ElementsAre(0, FloatEq(3)));
}

TEST(Functions, ConversionsAreDefinedForEveryValue)
{
    // The values cover a tie on both sides of zero, a small negative, one too large for int and
    // NaN. A plain cast of the last two is undefined in C++; here they give LargestInt and 0.
    const Floats values{2.5f, -2.5f, -0.25f, 1e30f, NaN};
    // Ties round away from zero, so -2.5 becomes -3. For the same value toint truncates to -2 and
    // ifloor goes down to -3.
    EXPECT_THAT(iround(values), ElementsAre(3, -3, 0, LargestInt, 0));
    EXPECT_THAT(toint(values), ElementsAre(2, -2, 0, LargestInt, 0));
    EXPECT_THAT(ifloor(values), ElementsAre(2, -3, -1, LargestInt, 0));
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold, so it rounds to its even
    // neighbour.
    EXPECT_THAT(tofloat(ivec{16777217}), ElementsAre(16777216.0f));

    const KAJvec<std::complex<double>> widened = todouble(KAJvec<Complex>{{0.1f, 2}});
    // Widening keeps the float's exact value, which differs from the double literal 0.1.
    EXPECT_EQ(widened[0].real(), double{0.1f});
    KAJvec<Complex> narrowed;
    tofloat(widened, narrowed);
    EXPECT_THAT(narrowed, ElementsAre(Complex(0.1f, 2)));
}

TEST(ComplexParts, JoinedAndTakenApart)
{
    const KAJvec<Complex> values = complex(Floats{3, 1}, Floats{4, 0});
    EXPECT_THAT(real(values), ElementsAre(3, 1));
    EXPECT_THAT(imag(conj(values)), ElementsAre(-4, 0));
    EXPECT_THAT(abs(values), ElementsAre(5, 1));
    EXPECT_THAT(norm(values), ElementsAre(25, 1));
    // The energy is the sum of the squared magnitudes, 25 + 1.
    EXPECT_EQ(energy(values), 26);
    EXPECT_THAT(complex(ivec{2}), ElementsAre(Complex(2, 0)));

    KAJvec<Complex> turned{{std::log(2.0f), std::numbers::pi_v<float> / 2}};
    // Input and output are the same vector, so both parts of an element must be read before either
    // is written. The result is 2(cos 90° + i sin 90°) = 2i.
    exp(turned, turned);
    EXPECT_LT(std::abs(turned[0] - Complex(0, 2)), 1e-6);

    const auto unpaired = [] {
        // The 9s would show through if the element without an imaginary part were skipped; it has
        // to become 2+0i.
        KAJvec<Complex> out(2, Complex(9, 9));
        complex(Floats{1, 2}, Floats{3}, out);
        EXPECT_THAT(out, ElementsAre(Complex(1, 3), Complex(2, 0)));
        EXPECT_EQ(Shape(complex(KAJmat<double>(2, 3), KAJmat<double>(1, 2))), std::pair(2, 3));
    };
    EXPECT_THAT(Reports(unpaired), ElementsAre(395, 1214));
}

TEST(Ramps, CountInStorageOrder)
{
    EXPECT_THAT(kaj::ramp(-1), IsEmpty());
    EXPECT_THAT(kaj::iramp(2, 2), ElementsAre(0, 1, 2, 3));
    // The last index runs fastest: 1 * 12 + 2 * 4 + 0 = 20.
    EXPECT_EQ(kaj::dramp(2, 3, 4)[1][2][0], 20);
    // The second argument is the start and the third the step.
    EXPECT_THAT(kaj::ramp(3, 1.5f, 0.5f), ElementsAre(1.5f, 2, 2.5f));
}
