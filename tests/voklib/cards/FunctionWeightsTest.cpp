/*
 * Checks how a trace's share in the functions of a card is worked out, by keys along a line and by
 * distance in the plane. The first two tests compare weights with values worked out by hand,
 * leaving out entries of weight zero. The third compares the search with a full scan and keeps the
 * zero entries, since there the choice and order of functions matter.
 */
#include "voklib/cards/FunctionWeights.h"

#include "voklib/cards/NearestFunctions.h"

#include <gmock/gmock.h>

#include <random>

using testing::DoubleNear;
using testing::ElementsAre;
using testing::Pair;

namespace {

using WeightMap = std::map<int, double>;

WeightMap Contributing(const FunctionWeights& weights)
{
    WeightMap contributing;
    for (const auto& [function, weight] : weights) {
        if (weight != 0)
            contributing[function] = weight;
    }
    return contributing;
}

} // namespace

TEST(BracketingWeights, InterpolatesAlongALineAndNeverLeavesTheUnitRange)
{
    const std::vector<CardFunctionEntry> index = {
        {0, 1, 1, 100}, {1, 1, 1, 200}, {2, 1, 3, 200}, {3, 1, 5, 100}, {4, 1, 6, 300}};
    const std::tuple<double, double, WeightMap> cases[] = {
        {1, 50, {{0, 1}}},
        {1, 125, {{0, 0.75}, {1, 0.25}}},
        {1, 200.005, {{1, 1}}},
        {1, 900, {{1, 1}}},
        {2, 200, {{1, 1}}},
        {3, 20, {{2, 1}}},
        {3, 900, {{2, 1}}},
        {5, 20, {{3, 1}}},
        {5, 150, {{3, 0.75}, {4, 0.25}}},
        {7, 0, {{4, 1}}},
    };
    for (const auto& [line, location, weights] : cases)
        EXPECT_EQ(Contributing(BracketingWeights(index, line, location)), weights) << line << ' ' << location;
    EXPECT_TRUE(BracketingWeights({}, 1, 1).empty());
}

TEST(NearestFunctions, WeightsByInverseDistance)
{
    const std::vector<QPointF> positions = {{1, 0}, {0, 2}, {-4, 0}};
    // The distances are 1, 2 and 4. Weights that go as ((4 - d) / (4 d)) squared are 0.5625,
    // 0.0625 and 0, which scale to 0.9, 0.1 and nothing for the farthest.
    EXPECT_THAT(Contributing(NearestFunctions(positions).WeightsAt({0, 0})),
                ElementsAre(Pair(0, DoubleNear(0.9, 1e-12)), Pair(1, DoubleNear(0.1, 1e-12))));
    EXPECT_EQ(Contributing(NearestFunctions(positions).WeightsAt({0, 2})), (WeightMap{{1, 1}}));

    const std::vector<QPointF> pair = {{-1, 0}, {1, 0}};
    EXPECT_EQ(Contributing(NearestFunctions(pair).WeightsAt({0.1, 0})), (WeightMap{{1, 1}}));
    // Both points are equally far, so neither can be dropped as the farthest and they share
    // evenly.
    EXPECT_EQ(Contributing(NearestFunctions(pair).WeightsAt({0, 7})), (WeightMap{{0, 0.5}, {1, 0.5}}));
    EXPECT_EQ(NearestFunctions(pair).WeightsAt({NAN, 1e300}).Blend([](int) { return 3; }), 3);
    EXPECT_TRUE(NearestFunctions().WeightsAt({0, 0}).empty());
}

TEST(NearestFunctions, FindsWhatAFullScanFindsAmongManyTies)
{
    std::mt19937 random(1);
    const auto anyPoint = [&](int size) { return QPointF(random() % size, random() % size); };
    for (const int gridSize : {1, 4, 30}) {
        std::vector<QPointF> positions(300);
        std::ranges::generate(positions, [&] { return anyPoint(gridSize); });
        const NearestFunctions nearest(positions);

        for (int query = 0; query < 50; ++query) {
            const QPointF point = anyPoint(40) - QPointF(5, 5);
            std::vector<int> expected(positions.size());
            // Filling from the back gives 299 down to 0, and the stable sort keeps that order
            // among equal distances, so a tie goes to the higher index.
            std::iota(expected.rbegin(), expected.rend(), 0);
            std::ranges::stable_sort(expected, {}, [&](int i) {
                return QPointF::dotProduct(positions[i] - point, positions[i] - point);
            });
            expected.resize(5);

            std::vector<int> found;
            for (const FunctionWeight& weight : nearest.WeightsAt(point))
                found.push_back(weight.Function);
            ASSERT_EQ(found, expected);
        }
    }
}
