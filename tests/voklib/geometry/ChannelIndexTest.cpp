/*
 * Checks the index against a plain scan over random relation lists. The scan defines the right
 * answer: the lowest position whose key matches and whose range, both ends included, holds the
 * channel.
 */
#include "voklib/geometry/ChannelIndex.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace {

struct Relation
{
    int Key;
    int FromChannel;
    int ToChannel;
};

std::optional<int> FirstByScanning(const std::vector<Relation>& relations, int key, int channel)
{
    for (int i = 0; i < std::ssize(relations); ++i) {
        if (relations[i].Key == key && relations[i].FromChannel <= channel &&
            channel <= relations[i].ToChannel)
            return i;
    }
    return std::nullopt;
}

} // namespace

TEST(ChannelIndex, AgreesWithAScanHoweverRangesOverlap)
{
    // The extreme values serve as range ends and as queries, so a step past either end of int
    // would show.
    const std::vector<int> channels{INT_MIN, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, INT_MAX};
    std::mt19937 random(8);
    const auto anyChannel = [&] { return channels[random() % channels.size()]; };

    for (int trial = 0; trial < 300; ++trial) {
        // Sizes run from 0 to 14, so empty lists occur; a range drawn backwards holds no channel.
        std::vector<Relation> relations(trial % 15);
        for (Relation& relation : relations)
            relation = {static_cast<int>(random() % 3), anyChannel(), anyChannel()};

        const ChannelIndex index(relations, &Relation::Key);
        for (int key = -1; key <= 3; ++key) {
            for (const int channel : channels)
                ASSERT_EQ(index.Find(key, channel), FirstByScanning(relations, key, channel)) << trial;
        }
    }
}
