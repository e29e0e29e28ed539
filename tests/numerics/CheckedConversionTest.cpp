/*
 * Checks that converting floating values to integers gives a defined result for out-of-range,
 * infinite and NaN input.
 */
#include "numerics/CheckedConversion.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace numerics;

TEST(CheckedConversion, TruncatesTowardZeroAndClips)
{
    EXPECT_EQ(truncate_to(-2.9), -2);
    EXPECT_EQ(truncate_to(2147483647.9), INT32_MAX);
    EXPECT_EQ(truncate_to(-INFINITY), INT32_MIN);
    EXPECT_EQ(truncate_to(NAN), 0);
    EXPECT_EQ(truncate_to<std::int16_t>(40000), 32767);
    EXPECT_EQ(truncate_to<std::uint8_t>(-3), 0);
    // 2^63 is one above INT64_MAX, so it clips.
    EXPECT_EQ(truncate_to<std::int64_t>(0x1p63), INT64_MAX);
    EXPECT_EQ(round_to(-2.5), -3);
}

TEST(CheckedConversion, KnowsWhatFits)
{
    // The fraction is dropped before the range test: -32768.9 becomes -32768, which fits.
    EXPECT_TRUE(fits_integer<std::int16_t>(-32768.9));
    EXPECT_FALSE(fits_integer<std::int16_t>(32768));
    EXPECT_TRUE(fits_integer<std::int64_t>(-0x1p63));
    EXPECT_FALSE(fits_integer(NAN));
}
