/*
 * Checks that comparisons give a bool mask of the same shape, that masks combine element by
 * element, and that find turns a mask into positions. Operands of unequal size are covered too,
 * where vectors and matrices behave differently.
 */
#include "voklib/containers/Masks.h"

#include "Helpers.h"

TEST(Masks, ComparisonsWithAScalar)
{
    // NaN satisfies only the last comparison, which is why position 3 appears there alone.
    const Floats values{1, 2, 3, NaN};
    EXPECT_THAT(find(values < 2), ElementsAre(0));
    EXPECT_THAT(find(values <= 2), ElementsAre(0, 1));
    EXPECT_THAT(find(values > 2), ElementsAre(2));
    EXPECT_THAT(find(values >= 2), ElementsAre(1, 2));
    EXPECT_THAT(find(values == 2), ElementsAre(1));
    EXPECT_THAT(find(values != 2), ElementsAre(0, 2, 3));

    // An int meets float elements as a float, where 16777217 rounds to 16777216. A double keeps
    // its precision, so 0.1f no longer equals 0.1.
    EXPECT_THAT(Floats{16777216.0f} == 16777217, ElementsAre(true));
    EXPECT_THAT(Panel(1, 1, 0.1f) == 0.1f, ElementsAre(true));
    EXPECT_THAT(Panel(1, 1, 0.1f) == 0.1, ElementsAre(false));
}

TEST(Masks, ComparisonsOfTwoVectors)
{
    EXPECT_THAT(ivec({1, 2, 3}) >= ivec(3, 2), ElementsAre(false, true, true));
    EXPECT_THAT(ivec(2) == ivec(3), IsEmpty());
    const auto unequal = [] {
        // The third element has no partner and yields false, with one report for the call.
        EXPECT_THAT(Floats({1, 3, 5}) > Floats(2, 2), ElementsAre(false, true, false));
    };
    EXPECT_THAT(Reports(unequal), ElementsAre(1154));
}

TEST(Masks, LogicAndPositions)
{
    const bvec longer{true, false, true};
    const bvec shorter{true, true};
    EXPECT_THAT(longer && shorter, ElementsAre(true, false, false));
    // The result has the longer length, and a missing element counts as false: position 2 comes
    // from the longer mask alone.
    EXPECT_THAT(!shorter || longer, ElementsAre(true, false, true));

    const Panel matrix = Matrix(2, 3, {0, 1, 5, 2, 0, 9});
    ivec others;
    EXPECT_THAT(find((matrix > 0 && matrix < 5) || matrix == 9, others), ElementsAre(1, 3, 5));
    EXPECT_THAT(others, ElementsAre(0, 2, 4));
    // The second list is replaced, not extended, and gets the positions that are false.
    EXPECT_THAT(find(!shorter, others), IsEmpty());
    EXPECT_THAT(others, ElementsAre(0, 1));
    // These overloaded operators do not short-circuit, so both run on operands whose shapes
    // disagree.
    EXPECT_THAT(Reports([&] { (matrix > 0 && KAJmat<bool>(1, 1)) || KAJmat<bool>(); }),
                ElementsAre(551, 554, 750));
}
