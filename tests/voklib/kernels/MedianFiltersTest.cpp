#include "voklib/kernels/MedianFilters.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <numeric>
#include <random>

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// Few different values, so that there are many ties.
KAJmat<float> RandomPanel(int rows, int cols, unsigned seed)
{
    std::mt19937 random(seed);
    KAJmat<float> panel(rows, cols);
    for (float& value : panel)
        value = float(random() % 25);
    return panel;
}

std::vector<float> MediansBySorting(const std::vector<KAJmat<float>>& panels, int rows, int cols)
{
    const KAJmat<float>& first = panels.front();
    rows = std::clamp(rows, 1, first.rows);
    cols = std::clamp(cols, 1, first.cols);
    std::vector<float> medians;
    for (int position = 0; position < first.size(); ++position) {
        const int top = std::clamp(position / first.cols - rows / 2, 0, first.rows - rows);
        const int left = std::clamp(position % first.cols - cols / 2, 0, first.cols - cols);
        std::vector<float> window;
        for (const KAJmat<float>& panel : panels) {
            for (const float value : panel.submatrix(top, top + rows - 1, left, left + cols - 1))
                window.push_back(value);
        }
        std::ranges::sort(window);
        medians.push_back(window[(window.size() - 1) / 2]);
    }
    return medians;
}

} // namespace

TEST(MedianFilters, PanelsAgreeWithASortInEveryDirection)
{
    const std::vector panels{RandomPanel(9, 11, 1), RandomPanel(9, 11, 2), RandomPanel(9, 11, 3),
                             RandomPanel(4, 11, 4)};
    for (const auto& [rows, cols] : {std::pair{1, 1}, {3, 3}, {4, 1}, {2, 5}, {20, 4}, {20, 20}, {0, -1}}) {
        for (const int mode : {kaj::AnyDirection, kaj::DownColumns, kaj::AlongRows}) {
            SCOPED_TRACE(testing::Message() << rows << " by " << cols << ", mode " << mode);
            KAJmat<float> out = panels[1];
            medfilt2(out, out, rows, cols, mode);
            EXPECT_THAT(out, ElementsAreArray(MediansBySorting({panels[1]}, rows, cols)));
            medfilt3(panels, {2, 3, 0, 7}, out, rows, cols, mode);
            EXPECT_THAT(out, ElementsAreArray(MediansBySorting({panels[2], panels[0]}, rows, cols)));
        }
    }
}

// The listed rows, margins and repeats among them, against a sort; a row of another panel's shape is left
// out, and the other rows of an output of the right shape keep what they held.
TEST(MedianFilters, ListedRowsAgreeWithASort)
{
    const std::vector panels{RandomPanel(9, 11, 1), RandomPanel(9, 11, 2), RandomPanel(4, 11, 3)};
    const std::vector<const KAJmat<float>*> pointers{&panels[0], &panels[2], &panels[1]};
    for (const auto& [rows, cols] : {std::pair{3, 3}, {1, 5}, {5, 1}, {4, 2}, {20, 20}, {0, -1}}) {
        SCOPED_TRACE(testing::Message() << rows << " by " << cols);
        const std::vector<float> sorted = MediansBySorting({panels[0], panels[1]}, rows, cols);
        KAJmat<float> out(9, 11, -7.0F);
        const std::vector<int> wanted{0, 8, 4, 4, 1, 12, -1};
        medfilt3rows(pointers, wanted, out, rows, cols);
        for (int row = 0; row < 9; ++row) {
            const bool listed = std::ranges::find(wanted, row) != wanted.end();
            for (int col = 0; col < 11; ++col)
                EXPECT_EQ(out.m[row][col], listed ? sorted[row * 11 + col] : -7.0F) << row << ", " << col;
        }
    }
    EXPECT_TRUE(kaj::medfiltgoesdown(9, 11, 5, 1));
    EXPECT_FALSE(kaj::medfiltgoesdown(9, 11, 3, 3));
    EXPECT_FALSE(kaj::medfiltgoesdown(0, 0, 3, 3));
}

TEST(MedianFilters, VectorsAgreeWithASort)
{
    const KAJmat<float> row = RandomPanel(1, 40, 5);
    for (const int length : {0, 1, 2, 5, 8, 39, 40, 100}) {
        KAJvec<float> values = flatten(row);
        medfilt1(values, values, length);
        EXPECT_THAT(values, ElementsAreArray(MediansBySorting({row}, 1, length))) << length;
    }
}

TEST(MedianFilters, ANaNIsFilteredOutLikeASpike)
{
    KAJvec<float> out;
    medfilt1(KAJvec<float>{NAN, 5, 1, 4, NAN, 2, 8, 3, 7, 6}, out, 3);
    EXPECT_THAT(out, ElementsAre(5, 5, 4, 4, 4, 8, 3, 7, 6, 6));
}

TEST(MedianFilters, AlongAPath)
{
    const KAJvec<float> values{1, 9, 3, 7, 5, 0};
    const KAJmat<float> matrix = reshape(values, 2, 3);
    const ivec path{5, 1, 0, 3, 2, 4}; // 0 9 1 7 3 5
    KAJmat<float> out;
    medfiltdim(matrix, path, out, 3, false);
    EXPECT_THAT(out, ElementsAre(1, 1, 7, 3, 5, 5));
    medfiltdim(matrix, path, out, 3, true);
    EXPECT_THAT(out, ElementsAre(7, 1, 5, 3, 5, 1));
    medfiltdim(matrix, {1, 3, 4}, out, 3, true);
    EXPECT_THAT(out, ElementsAre(7, 7, 7, 7, 7, 7));

    KAJvec<float> shorter;
    medfiltdim(values, {5, 1, 0, 3}, shorter, 3, false);
    EXPECT_THAT(shorter, ElementsAre(1, 1, 7, 7));
}

TEST(MedianFilters, ABlockIsCopiedOnlyIfItLiesInTheMatrix)
{
    const KAJmat<float> matrix = kaj::reshape<float>({1, 2, 3, 4, 5, 6}, 2, 3);
    KAJvec<float> block;
    getwindow(matrix, 0, 1, 1, 2, block, true);
    getwindow(matrix, 0, 2, 0, 2, block, false);
    EXPECT_THAT(block, ElementsAre(2, 5, 3, 6));
}

TEST(MedianFilters, NothingInGivesNothingOut)
{
    KAJvec<float> vector(3);
    KAJmat<float> matrix(3, 3);
    medfilt1({}, vector, 3);
    medfilt2({}, matrix, 3, 3);
    EXPECT_TRUE(vector.empty() && matrix.empty());
}

// Panels held by their rows give medfilt3rows' bits, with rows missing (zeros), windows of 1 to more
// members than the panels have rows, and rows with a NaN, a -0 or a negative value, which must come out
// as the sliding window gives them.
TEST(MedianFilters, ColumnWindowsOverHeldRowsGiveTheBitsOfListedRows)
{
    constexpr int rows = 12;
    constexpr int cols = 42; // Not a whole number of registers.
    std::vector<KAJmat<float>> panels;
    std::vector<std::vector<const float*>> held;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        KAJmat<float> panel = RandomPanel(rows, cols, seed);
        panel.m[2][5] = NAN;
        panel.m[7][9] = -0.0F;
        panel.m[9][3] = -2.0F;
        panels.push_back(std::move(panel));
    }
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::vector<const float*> rowsOf;
        for (int row = 0; row < rows; ++row) {
            const bool missing = (row + seed) % 3 == 0;
            if (missing)
                panels[seed - 1].setrow(row, 0.0F);
            rowsOf.push_back(missing ? nullptr : panels[seed - 1].m[row]);
        }
        held.push_back(std::move(rowsOf));
    }
    const std::vector<const KAJmat<float>*> pointers{&panels[0], &panels[1], &panels[2], &panels[3]};
    std::vector<kaj::RowPanel> rowPanels;
    for (const std::vector<const float*>& rowsOf : held)
        rowPanels.push_back({rowsOf, cols});

    std::vector<int> wanted(rows);
    std::iota(wanted.begin(), wanted.end(), 0);
    for (const int panelCount : {1, 2, 3, 4}) {
        for (const int window : {1, 2, 3, 5, 7, 20}) {
            SCOPED_TRACE(testing::Message() << panelCount << " panels, window " << window);
            KAJmat<float> expected;
            KAJmat<float> actual;
            medfilt3rows(std::span(pointers).first(panelCount), wanted, expected, window, 1);
            medfilt3column(std::span(rowPanels).first(panelCount), wanted, actual, window);
            ASSERT_EQ(expected.size(), actual.size());
            EXPECT_EQ(0, std::memcmp(expected.begin(), actual.begin(), expected.size() * sizeof(float)));
        }
    }
}
