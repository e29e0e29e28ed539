/*
 * Checks in-place byte reversal of single words and of arrays that begin at an odd offset.
 */
#include "numerics/ByteOrder.h"

#include <gtest/gtest.h>

#include <string>

using namespace numerics;

TEST(ByteOrder, SwapsOnlyWordSizes)
{
    // Size 3 is no word size, so its bytes stay as they were.
    const std::pair<int, const char*> cases[] = {
        {2, "bacdefgh"}, {3, "abcdefgh"}, {4, "dcbaefgh"}, {8, "hgfedcba"}};
    for (const auto& [size, expected] : cases) {
        std::string bytes = "abcdefgh";
        SwapBytes(bytes.data(), size);
        EXPECT_EQ(bytes, expected);
    }
}

TEST(ByteOrder, SwapsUnalignedArrays)
{
    // The dashes on both sides show any write outside the counted words.
    const auto swapped = [](auto swap, int count) {
        std::string bytes = "-abcdefgh-";
        swap(bytes.data() + 1, count);
        return bytes;
    };
    EXPECT_EQ(swapped(byteswap_array16, 4), "-badcfehg-");
    EXPECT_EQ(swapped(byteswap_array32, 2), "-dcbahgfe-");
    EXPECT_EQ(swapped(byteswap_array64, 1), "-hgfedcba-");
    // A negative count must change nothing.
    EXPECT_EQ(swapped(byteswap_array32, -1), "-abcdefgh-");
}
