/*
 * Slides windows over vectors, panels and stacks of panels and writes the median of each window at
 * its centre. A window is a circular buffer of values together with a list of its slots sorted by
 * value; both are built once at the start of a lane, and after that each step overwrites the
 * oldest slots and moves their entries within the list. This works only if the buffer is filled
 * oldest first, so the gathering of a whole window and that of one entering step must agree on the
 * order of values. Windows one column wide can take another way, in which a sorting network
 * selects a whole output row of medians at once. Places without a full window of their own take
 * the nearest median.
 */
#include "voklib/kernels/MedianFilters.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

namespace kaj {
namespace {

// A true order even with NaN, so that a bad sample leaves no trace once it has left the window.
bool comesBefore(float first, float second)
{
    // All NaNs tie with each other and come after every number. A plain `<` would make a NaN tie
    // with all numbers, which is no consistent order for the sort or for the shifting of slots. 0
    // and -0 tie as well.
    return first < second || (std::isnan(second) && !std::isnan(first));
}

// Needs a sorted `order` and at least one value. Of 5 values it takes index 2, of 4 values index
// 1, the lower of the middle pair.
float medianOf(const KAJvec<float>& window, const ivec& order) { return window[order[(order.n - 1) / 2]]; }

bool holdsBlock(const KAJmat<float>& matrix, int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    return detail::isRange(firstRow, lastRow, matrix.rows) &&
           detail::isRange(firstColumn, lastColumn, matrix.cols);
}

// The places of a window along one dimension of the data, each named by the window's first element.
struct Travel
{
    // `dataSize` must be at least 1, since clamp needs an upper bound not below its lower one; the
    // callers return early for empty data. A wanted size of 4 on 10 elements gives 7 places with
    // centres 2 to 8; a wanted size of 20 gives one window of 10 with its centre at 5.
    Travel(int wantedSize, int dataSize)
        : Size(std::clamp(wantedSize, 1, dataSize)), Places(dataSize - Size + 1)
    {}

    // Size / 2 elements lie before the centre and the rest after it: a window of 4 at place 0
    // covers 0 to 3 and has its centre at 2.
    int Centre(int place) const { return place + Size / 2; }
    int LastCentre() const { return Centre(Places - 1); }

    int Size;
    int Places;
};

// The panels have one shape, and `out` is none of them.
void filterPanels(std::span<const KAJmat<float>* const> panels, KAJmat<float>& out, int rows, int cols,
                  int mode)
{
    // Resizing before anything is read is allowed only because `out` is none of the panels.
    out.resize(panels.front()->rows, panels.front()->cols);
    if (out.empty())
        return;

    const Travel vertical(rows, out.rows);
    const Travel horizontal(cols, out.cols);
    // Each step takes in one side of the window, so the smaller side should lead.
    const bool down = mode == DownColumns || (mode != AlongRows && horizontal.Size < vertical.Size);
    // A step brings in `across.Size` values from each panel. A window of 9 rows by 3 columns
    // therefore goes down the columns, with 3 new values a step instead of 9.
    const Travel& along = down ? vertical : horizontal;
    const Travel& across = down ? horizontal : vertical;

    // The panels take turns within each step along the lane, so that the values of one step lie
    // together in the buffer. With 2 panels and 3 values across, slots 0 to 5 hold the first step,
    // and they are exactly the ones the next 6 entering values replace.
    const auto gather = [&](int lane, int first, int last, KAJvec<float>& values) {
        const int count = static_cast<int>(panels.size());
        const int laneEnd = lane + across.Size - 1;
        for (int slot = 0; slot < count; ++slot) {
            if (down)
                getwindow(*panels[slot], first, last, lane, laneEnd, values, slot, count, false);
            else
                getwindow(*panels[slot], lane, laneEnd, first, last, values, slot, count, true);
        }
    };

    KAJvec<float> window;
    // getwindow sizes a vector only while it is empty, so `window` and `entering` each get their
    // size at the first gathering and are overwritten in full from then on.
    KAJvec<float> entering;
    ivec order;
    int newest = 0;
    for (int lane = 0; lane < across.Places; ++lane) {
        const auto result = [&](int place) -> float& {
            return down ? out.m[along.Centre(place)][across.Centre(lane)]
                        : out.m[across.Centre(lane)][along.Centre(place)];
        };
        gather(lane, 0, along.Size - 1, window);
        // The empty vector makes medianupdate sort the window anew, so nothing of the previous
        // lane's order remains.
        result(0) = medianupdate(window, order, newest, KAJvec<float>());
        for (int place = 1; place < along.Places; ++place) {
            const int front = place + along.Size - 1;
            gather(lane, front, front, entering);
            result(place) = medianupdate(window, order, newest, entering);
        }
    }
    // Only the centres have been written so far. The margins can be filled once all lanes are
    // done, because they copy finished medians.
    fillborders(out, vertical.Centre(0), vertical.LastCentre(), horizontal.Centre(0),
                horizontal.LastCentre());
}

// The medians of the window whose centre is in row `row`, sliding along the rows as filterPanels does,
// into `result`; its ends repeat the nearest median.
void filterRow(std::span<const KAJmat<float>* const> panels, int row, const Travel& vertical,
               const Travel& horizontal, float* result, int length)
{
    const int count = static_cast<int>(panels.size());
    // `row` must be a centre that `vertical` can take, which the caller ensures by clamping;
    // otherwise the block would reach outside the panels and getwindow would copy nothing.
    const int lane = row - vertical.Size / 2;
    const int laneEnd = lane + vertical.Size - 1;
    const auto gather = [&](int first, int last, KAJvec<float>& values) {
        for (int slot = 0; slot < count; ++slot)
            getwindow(*panels[slot], lane, laneEnd, first, last, values, slot, count, true);
    };

    KAJvec<float> window;
    KAJvec<float> entering;
    ivec order;
    int newest = 0;
    gather(0, horizontal.Size - 1, window);
    result[horizontal.Centre(0)] = medianupdate(window, order, newest, KAJvec<float>());
    for (int place = 1; place < horizontal.Places; ++place) {
        const int front = place + horizontal.Size - 1;
        gather(front, front, entering);
        result[horizontal.Centre(place)] = medianupdate(window, order, newest, entering);
    }
    // The centres run without a gap from Centre(0) to LastCentre(), so these two fills complete
    // the row.
    std::fill(result, result + horizontal.Centre(0), result[horizontal.Centre(0)]);
    std::fill(result + horizontal.LastCentre() + 1, result + length, result[horizontal.LastCentre()]);
}

// A selection network: compare-exchanges that leave the value of one rank in its place, for every column
// of a block of rows at once. Odd-even merge sort for the next power of two, without the exchanges that
// reach beyond the values (they would meet only values larger than all), and without those that cannot
// change the chosen place.
class SelectionNetwork
{
public:
    // `rank` counts from 0 for the smallest and must be below `count`. For three values the full
    // list of exchanges is (0,1), (0,2), (1,2). Rank 1 needs all three, while rank 0 does without
    // the last.
    SelectionNetwork(int count, int rank)
    {
        int size = 1;
        while (size < count)
            size *= 2;
        std::vector<std::pair<int, int>> all;
        // `span` is the length of the sorted runs being merged in pairs, and `gap` the distance
        // between the places compared, halved from `span` down to 1.
        for (int span = 1; span < size; span *= 2) {
            for (int gap = span; gap >= 1; gap /= 2) {
                for (int start = gap % span; start + gap < size; start += 2 * gap) {
                    for (int offset = 0; offset < std::min(gap, size - start - gap); ++offset) {
                        const int low = start + offset;
                        const int high = low + gap;
                        // Both places must belong to the same pair of runs, 2 * span long; an
                        // exchange across that border would mix separate merges.
                        if (low / (2 * span) == high / (2 * span) && high < count)
                            all.emplace_back(low, high);
                    }
                }
            }
        }
        std::vector<bool> needed(count, false);
        needed[rank] = true;
        // Walked from the last exchange to the first: one that touches a needed place makes both
        // of its places needed, since the outcome there depends on both inputs. The others cannot
        // affect the chosen rank and are dropped.
        for (auto pair = all.rbegin(); pair != all.rend(); ++pair) {
            if (needed[pair->first] || needed[pair->second]) {
                needed[pair->first] = needed[pair->second] = true;
                m_exchanges.push_back(*pair);
            }
        }
        // The exchanges were collected backwards, and they give the right value only in their
        // original order.
        std::ranges::reverse(m_exchanges);
    }

    /// Each row of `values` holds `length` values of one window member, a column for each window.
    void Apply(std::vector<float*>& values, int length) const
    {
        // Four columns to a register; the selects are those of the scalar exchange, lane by lane.
        using Quad = float __attribute__((vector_size(16)));
        constexpr int lanes = 4;
        // The exchanges move values within the rows themselves, so the rows are overwritten.
        // Afterwards only the row of the chosen rank is certain to hold its sorted value.
        for (const auto& [low, high] : m_exchanges) {
            float* const first = values[low];
            float* const second = values[high];
            int column = 0;
            for (; column + lanes <= length; column += lanes) {
                Quad a, b;
                // Copied through memcpy because a row may start at an address that is not a
                // multiple of 16 bytes.
                std::memcpy(&a, first + column, sizeof a);
                std::memcpy(&b, second + column, sizeof b);
                const Quad smaller = b < a ? b : a;
                const Quad larger = b < a ? a : b;
                std::memcpy(first + column, &smaller, sizeof smaller);
                std::memcpy(second + column, &larger, sizeof larger);
            }
            for (; column < length; ++column) {
                const float a = first[column];
                const float b = second[column];
                first[column] = b < a ? b : a;
                second[column] = b < a ? a : b;
            }
        }
    }

private:
    std::vector<std::pair<int, int>> m_exchanges;
};

const SelectionNetwork& selectionNetwork(int count, int rank)
{
    // Each thread builds and keeps its own networks, so no lock is needed. Entries are not erased,
    // and a std::map does not move them when it grows, so the returned reference stays good for
    // the life of the thread.
    thread_local std::map<std::pair<int, int>, SelectionNetwork> networks;
    auto found = networks.find({count, rank});
    if (found == networks.end())
        found = networks.emplace(std::pair{count, rank}, SelectionNetwork(count, rank)).first;
    return found->second;
}

// Positive values and +0 only: then equal values have equal bits, and any order gives the same median.
bool isPlain(const float* values, int length)
{
    // A NaN fails both tests, and so does -0, whose sign bit is set. Positive infinity passes.
    bool plain = true;
    for (int column = 0; column < length; ++column)
        plain &= values[column] > 0 || std::bit_cast<std::uint32_t>(values[column]) == 0;
    return plain;
}

// The window of filterRow one column wide, over rows that may be null: it slides as there, inserting
// each entering value, so that ties come out as they do there.
void slideColumnWindow(std::span<const float* const> members, float* result, int length)
{
    // The window is a single column, so each step replaces every slot. The order list still
    // carries over from the column before, and that decides which of several equal values is the
    // median.
    const auto gather = [&](int column, KAJvec<float>& values) {
        values.resize(static_cast<int>(members.size()));
        for (std::size_t member = 0; member < members.size(); ++member)
            values[static_cast<int>(member)] = members[member] ? members[member][column] : 0.0F;
    };
    KAJvec<float> window;
    KAJvec<float> entering;
    ivec order;
    int newest = 0;
    gather(0, window);
    result[0] = medianupdate(window, order, newest, KAJvec<float>());
    for (int column = 1; column < length; ++column) {
        gather(column, entering);
        result[column] = medianupdate(window, order, newest, entering);
    }
}

// The medians of one output row: the zero rows are the smallest values of every window, so the median
// is 0 where they are the greater part of it, and else a rank among the others.
void selectColumnMedians(std::span<const float* const> members, float* result, int length,
                         std::vector<float>& block, std::vector<float*>& values)
{
    int zeros = 0;
    values.clear();
    for (const float* const member : members) {
        if (!member)
            ++zeros;
        else if (!isPlain(member, length))
            return slideColumnWindow(members, result, length);
    }
    // With 10 members the rank is 4. If 5 of them are null, the median is 0; if 4 are, it is the
    // smallest of the other 6, rank 4 - 4 = 0. This holds because the other values have all been
    // found to be 0 or above.
    const int rank = (static_cast<int>(members.size()) - 1) / 2;
    const int others = static_cast<int>(members.size()) - zeros;
    if (rank < zeros) {
        std::fill(result, result + length, 0.0F);
        return;
    }
    // The block gets its full size before pointers into it are taken, as a later resize could move
    // it and leave them dangling.
    block.resize(static_cast<std::size_t>(others) * length);
    for (const float* const member : members) {
        if (member) {
            // The network reorders its rows in place, and the same input rows belong to the
            // windows of neighbouring output rows too, so it works on copies.
            float* const copy = block.data() + values.size() * length;
            std::copy_n(member, length, copy);
            values.push_back(copy);
        }
    }
    // Here `rank` is at least `zeros`, so at least one row is left and the reduced rank lies among
    // the remaining rows.
    selectionNetwork(others, rank - zeros).Apply(values, length);
    std::copy_n(values[rank - zeros], length, result);
}

template <class Container>
void filterAlongPath(KAJvec<float> values, const ivec& path, Container& out, int length, bool throughPath)
{
    if (values.empty())
        return;
    // When the length reaches that of the path there is only one window, and every element of
    // `values` becomes its median. That is why the first element can then fill the whole output,
    // positions off the path included.
    medfilt1(values, values, length);
    if (length >= values.n)
        out.fill(values[0]);
    else if (throughPath)
        out.setsubset(path, values);
    else
        std::copy_n(values.begin(), std::min(values.size(), out.size()), out.begin());
}

} // namespace

// A length of 3 over 5, 1, 4, 2, 3 has the medians 4, 2, 3 at centres 1 to 3, and the ends repeat
// them: 4, 4, 2, 3, 3.
void medfilt1(const KAJvec<float>& in, KAJvec<float>& out, int length)
{
    out.resize(in.n);
    if (in.empty())
        return;

    // Every element has entered the window before its place is written, so `out` may be `in`.
    const Travel travel(length, in.n);
    // A copy, because the first medians are written over elements that are still part of this
    // window when `out` is `in`.
    KAJvec<float> window = in.subset(0, travel.Size - 1);
    ivec order;
    int newest = 0;
    out.setsubset(0, travel.Centre(0), medianupdate(window, order, newest, KAJvec<float>()));
    for (int place = 1; place < travel.Places; ++place)
        out[travel.Centre(place)] = medianupdate(window, order, newest, in[place + travel.Size - 1]);
    out.setsubset(travel.LastCentre(), out.n - 1, out[travel.LastCentre()]);
}

void medfilt2(const KAJmat<float>& in, KAJmat<float>& out, int rows, int cols, int mode)
{
    // Filtering a matrix into itself is left to medfilt3, which finds `out` among its panels.
    medfilt3({&in, 1}, {0}, out, rows, cols, mode);
}

void medfilt3(std::span<const KAJmat<float>> panels, const ivec& list, KAJmat<float>& out, int rows, int cols,
              int mode)
{
    // A number listed twice puts its panel into the window twice, so its values count double.
    // Numbers out of range are skipped, and the first valid one sets the shape.
    std::vector<const KAJmat<float>*> listed;
    for (const int number : list) {
        if (!detail::isIndex(number, static_cast<int>(panels.size())))
            continue;
        const KAJmat<float>& panel = panels[number];
        if (listed.empty() || (panel.rows == listed.front()->rows && panel.cols == listed.front()->cols))
            listed.push_back(&panel);
    }
    if (!verify(!listed.empty(), checks::Vector<int>.ConstSubscript)) {
        out = {};
    } else if (std::ranges::find(listed, &out) == listed.end()) {
        filterPanels(listed, out, rows, cols, mode);
    } else {
        // Later windows still read rows and columns whose medians are already known, so the result
        // is built apart and moved into `out` only at the end.
        KAJmat<float> filtered;
        filterPanels(listed, filtered, rows, cols, mode);
        out = std::move(filtered);
    }
}

void medfilt3rows(std::span<const KAJmat<float>* const> panels, std::span<const int> rowsWanted,
                  KAJmat<float>& out, int rows, int cols)
{
    std::vector<const KAJmat<float>*> listed;
    for (const KAJmat<float>* panel : panels) {
        if (listed.empty() || (panel->rows == listed.front()->rows && panel->cols == listed.front()->cols))
            listed.push_back(panel);
    }
    // `out` may not be one of the panels here: it is written row by row, and the windows of later
    // rows would read medians in place of data.
    if (!verify(!listed.empty() && std::ranges::find(listed, &out) == listed.end(),
                checks::Vector<int>.ConstSubscript)) {
        out = {};
        return;
    }
    // Assigned only when the shape differs, so that a caller can refresh a few rows and keep the
    // rest.
    if (out.rows != listed.front()->rows || out.cols != listed.front()->cols)
        out.assign(listed.front()->rows, listed.front()->cols, 0.0F);
    if (out.empty())
        return;

    const Travel vertical(rows, out.rows);
    const Travel horizontal(cols, out.cols);
    // Where the medians of each centre went first.
    std::vector<int> written(out.rows, -1);
    for (const int wanted : rowsWanted) {
        if (!detail::isIndex(wanted, out.rows))
            continue;
        // Rows near the top or bottom share the nearest full window. With 5 rows of window on 10
        // rows of data the centres are 2 to 7, so rows 0, 1 and 2 all use centre 2.
        const int centre = std::clamp(wanted, vertical.Centre(0), vertical.LastCentre());
        if (written[centre] < 0) {
            filterRow(listed, centre, vertical, horizontal, out.m[wanted], out.cols);
            // Records the row that received the medians, which need not be the centre itself: if
            // row 0 is asked for first, row 2 is later copied from row 0. A row asked for twice is
            // left as it is.
            written[centre] = wanted;
        } else if (written[centre] != wanted) {
            out.setrow(wanted, out[written[centre]]);
        }
    }
}

void medfilt3column(std::span<const RowPanel> panels, std::span<const int> rowsWanted, KAJmat<float>& out,
                    int rows)
{
    // The shape is the number of rows and `Cols`; the length of the rows themselves cannot be
    // checked, so every row that is not null must hold `Cols` values.
    std::vector<const RowPanel*> listed;
    for (const RowPanel& panel : panels) {
        if (listed.empty() ||
            (panel.Rows.size() == listed.front()->Rows.size() && panel.Cols == listed.front()->Cols))
            listed.push_back(&panel);
    }
    if (!verify(!listed.empty(), checks::Vector<int>.ConstSubscript)) {
        out = {};
        return;
    }
    const auto panelRows = static_cast<int>(listed.front()->Rows.size());
    const int cols = listed.front()->Cols;
    if (out.rows != panelRows || out.cols != cols)
        out.assign(panelRows, cols, 0.0F);
    if (out.empty())
        return;

    const Travel vertical(rows, out.rows);
    std::vector<int> written(out.rows, -1);
    // These three are working room, handed on from one output row to the next so that their memory
    // is reused.
    std::vector<const float*> members;
    std::vector<float> block;
    std::vector<float*> values;
    for (const int wanted : rowsWanted) {
        if (!detail::isIndex(wanted, out.rows))
            continue;
        // Shares windows between rows at the margins in the same way as medfilt3rows, through
        // `written`.
        const int centre = std::clamp(wanted, vertical.Centre(0), vertical.LastCentre());
        if (written[centre] >= 0) {
            if (written[centre] != wanted)
                out.setrow(wanted, out[written[centre]]);
            continue;
        }
        // In the order of filterRow's window: panel by panel, row by row.
        const int top = centre - vertical.Size / 2;
        members.clear();
        for (const RowPanel* panel : listed) {
            for (int row = top; row < top + vertical.Size; ++row)
                members.push_back(panel->Rows[row]);
        }
        selectColumnMedians(members, out.m[wanted], cols, block, values);
        written[centre] = wanted;
    }
}

bool medfiltgoesdown(int panelRows, int panelCols, int rows, int cols)
{
    // Travel cannot be built for an empty dimension.
    if (panelRows < 1 || panelCols < 1)
        return false;
    // Must stay the same choice as in filterPanels. The sizes are compared after shrinking to the
    // data: a window of 7 rows by 5 columns on panels of 3 rows and 20 columns becomes 3 by 5 and
    // goes along the rows. Equal sizes go along the rows too.
    return Travel(cols, panelCols).Size < Travel(rows, panelRows).Size;
}

void medfiltdim(const KAJmat<float>& in, const ivec& path, KAJmat<float>& out, int length, bool throughPath)
{
    out.resize(in.rows, in.cols);
    filterAlongPath(in(path), path, out, length, throughPath);
}

void medfiltdim(const KAJvec<float>& in, const ivec& path, KAJvec<float>& out, int length, bool throughPath)
{
    // Read before `out` is resized, since `out` may be `in` and the path may have another length.
    KAJvec<float> values = in(path);
    out.resize(path.n);
    filterAlongPath(std::move(values), path, out, length, throughPath);
}

float medianupdate(KAJvec<float>& window, ivec& order, int& newest, const KAJvec<float>& values)
{
    if (values.empty()) {
        order.resize(window.n);
        std::iota(order.begin(), order.end(), 0);
        std::ranges::sort(order, comesBefore, [&](int slot) { return window.p[slot]; });
        // One before slot 0, so that the first entering value replaces slot 0, which must
        // therefore hold the oldest value of a freshly gathered window.
        newest = -1;
    }
    for (const float value : values)
        medianupdate(window, order, newest, value);
    return medianOf(window, order);
}

// Costs time in proportion to the window, for finding the slot and shifting its neighbours, but
// needs no new sort. With window 5, 1, 4 and order 1, 2, 0, the value 2 replaces the 5 in slot 0;
// the order becomes 1, 0, 2 and the median 2.
float medianupdate(KAJvec<float>& window, ivec& order, int& newest, float value)
{
    newest = newest + 1 < window.n ? newest + 1 : 0;
    int* place = std::ranges::find(order, newest);
    // An empty window ends here as well, because no slot can be found in its order.
    if (!verify(order.n == window.n && place != order.end(), checks::Vector<int>.Subscript))
        return value;

    // The slot moves past its neighbours until the list is in order again.
    const float* const values = window.p;
    // At most one of the two loops moves the slot. Both stop at an equal value, so the order among
    // ties depends on the side the slot came from. The slot's old value is not looked at, only
    // those of its neighbours.
    for (; place + 1 != order.end() && comesBefore(values[place[1]], value); ++place)
        place[0] = place[1];
    for (; place != order.begin() && comesBefore(value, values[place[-1]]); --place)
        place[0] = place[-1];
    *place = newest;
    window.p[newest] = value;
    return medianOf(window, order);
}

void getwindow(const KAJmat<float>& matrix, int firstRow, int lastRow, int firstColumn, int lastColumn,
               KAJvec<float>& out, bool byColumns)
{
    if (!holdsBlock(matrix, firstRow, lastRow, firstColumn, lastColumn))
        return;
    // Sized here in any case, because the slotted form would keep the size of a vector that is not
    // empty.
    out.resize((lastRow - firstRow + 1) * (lastColumn - firstColumn + 1));
    getwindow(matrix, firstRow, lastRow, firstColumn, lastColumn, out, 0, 1, byColumns);
}

void getwindow(const KAJmat<float>& matrix, int firstRow, int lastRow, int firstColumn, int lastColumn,
               KAJvec<float>& out, int slot, int slotCount, bool byColumns)
{
    if (!holdsBlock(matrix, firstRow, lastRow, firstColumn, lastColumn) || !detail::isIndex(slot, slotCount))
        return;
    const int rows = lastRow - firstRow + 1;
    const int cols = lastColumn - firstColumn + 1;
    // A vector that already has elements must have room for the blocks of all slots, rows * cols *
    // slotCount values.
    if (out.empty())
        out.resize(detail::blockSize(rows * cols, slotCount));

    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // With 2 slots and blocks of 3 rows by 2 columns, taken by columns, places 0 to 2 hold
            // the first column of slot 0, 3 to 5 that of slot 1, and 6 to 8 the second column of
            // slot 0. The last element of slot 1 lands at (1 * 2 + 1) * 3 + 2 = 11.
            const int place =
                byColumns ? (c * slotCount + slot) * rows + r : (r * slotCount + slot) * cols + c;
            out[place] = matrix.m[firstRow + r][firstColumn + c];
        }
    }
}

void fillborders(KAJmat<float>& matrix, int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    if (!verify(holdsBlock(matrix, firstRow, lastRow, firstColumn, lastColumn), checks::RowSubscript))
        return;
    // The sides come first, so that the rows copied below are complete and bring the corners with
    // them: element (0, 0) gets the value of the block's first corner by way of row `firstRow`.
    for (int r = firstRow; r <= lastRow; ++r) {
        float* const row = matrix[r];
        std::fill(row, row + firstColumn, row[firstColumn]);
        std::fill(row + lastColumn + 1, row + matrix.cols, row[lastColumn]);
    }
    for (int r = 0; r < matrix.rows; ++r)
        matrix.setrow(r, matrix[std::clamp(r, firstRow, lastRow)]);
}

} // namespace kaj
