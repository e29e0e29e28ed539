#include "voklib/kernels/MedianFilters.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

namespace kaj {
namespace {

// A true order even with NaN, so that a bad sample leaves no trace once it has left the window.
bool comesBefore(float first, float second)
{
    return first < second || (std::isnan(second) && !std::isnan(first));
}

float medianOf(const KAJvec<float>& window, const ivec& order) { return window[order[(order.n - 1) / 2]]; }

bool holdsBlock(const KAJmat<float>& matrix, int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    return detail::isRange(firstRow, lastRow, matrix.rows) &&
           detail::isRange(firstColumn, lastColumn, matrix.cols);
}

// The places of a window along one dimension of the data, each named by the window's first element.
struct Travel
{
    Travel(int wantedSize, int dataSize)
        : Size(std::clamp(wantedSize, 1, dataSize)), Places(dataSize - Size + 1)
    {}

    int Centre(int place) const { return place + Size / 2; }
    int LastCentre() const { return Centre(Places - 1); }

    int Size;
    int Places;
};

// The panels have one shape, and `out` is none of them.
void filterPanels(std::span<const KAJmat<float>* const> panels, KAJmat<float>& out, int rows, int cols,
                  int mode)
{
    out.resize(panels.front()->rows, panels.front()->cols);
    if (out.empty())
        return;

    const Travel vertical(rows, out.rows);
    const Travel horizontal(cols, out.cols);
    // Each step takes in one side of the window, so the smaller side should lead.
    const bool down = mode == DownColumns || (mode != AlongRows && horizontal.Size < vertical.Size);
    const Travel& along = down ? vertical : horizontal;
    const Travel& across = down ? horizontal : vertical;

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
    KAJvec<float> entering;
    ivec order;
    int newest = 0;
    for (int lane = 0; lane < across.Places; ++lane) {
        const auto result = [&](int place) -> float& {
            return down ? out.m[along.Centre(place)][across.Centre(lane)]
                        : out.m[across.Centre(lane)][along.Centre(place)];
        };
        gather(lane, 0, along.Size - 1, window);
        result(0) = medianupdate(window, order, newest, KAJvec<float>());
        for (int place = 1; place < along.Places; ++place) {
            const int front = place + along.Size - 1;
            gather(lane, front, front, entering);
            result(place) = medianupdate(window, order, newest, entering);
        }
    }
    fillborders(out, vertical.Centre(0), vertical.LastCentre(), horizontal.Centre(0),
                horizontal.LastCentre());
}

// The medians of the window whose centre is in row `row`, sliding along the rows as filterPanels does,
// into `result`; its ends repeat the nearest median.
void filterRow(std::span<const KAJmat<float>* const> panels, int row, const Travel& vertical,
               const Travel& horizontal, float* result, int length)
{
    const int count = static_cast<int>(panels.size());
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
    std::fill(result, result + horizontal.Centre(0), result[horizontal.Centre(0)]);
    std::fill(result + horizontal.LastCentre() + 1, result + length, result[horizontal.LastCentre()]);
}

template <class Container>
void filterAlongPath(KAJvec<float> values, const ivec& path, Container& out, int length, bool throughPath)
{
    if (values.empty())
        return;
    medfilt1(values, values, length);
    if (length >= values.n)
        out.fill(values[0]);
    else if (throughPath)
        out.setsubset(path, values);
    else
        std::copy_n(values.begin(), std::min(values.size(), out.size()), out.begin());
}

} // namespace

void medfilt1(const KAJvec<float>& in, KAJvec<float>& out, int length)
{
    out.resize(in.n);
    if (in.empty())
        return;

    // Every element has entered the window before its place is written, so `out` may be `in`.
    const Travel travel(length, in.n);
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
    medfilt3({&in, 1}, {0}, out, rows, cols, mode);
}

void medfilt3(std::span<const KAJmat<float>> panels, const ivec& list, KAJmat<float>& out, int rows, int cols,
              int mode)
{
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
    if (!verify(!listed.empty() && std::ranges::find(listed, &out) == listed.end(),
                checks::Vector<int>.ConstSubscript)) {
        out = {};
        return;
    }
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
        const int centre = std::clamp(wanted, vertical.Centre(0), vertical.LastCentre());
        if (written[centre] < 0) {
            filterRow(listed, centre, vertical, horizontal, out.m[wanted], out.cols);
            written[centre] = wanted;
        } else if (written[centre] != wanted) {
            out.setrow(wanted, out[written[centre]]);
        }
    }
}

bool medfiltgoesdown(int panelRows, int panelCols, int rows, int cols)
{
    if (panelRows < 1 || panelCols < 1)
        return false;
    return Travel(cols, panelCols).Size < Travel(rows, panelRows).Size;
}

void medfiltdim(const KAJmat<float>& in, const ivec& path, KAJmat<float>& out, int length, bool throughPath)
{
    out.resize(in.rows, in.cols);
    filterAlongPath(in(path), path, out, length, throughPath);
}

void medfiltdim(const KAJvec<float>& in, const ivec& path, KAJvec<float>& out, int length, bool throughPath)
{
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
        newest = -1;
    }
    for (const float value : values)
        medianupdate(window, order, newest, value);
    return medianOf(window, order);
}

float medianupdate(KAJvec<float>& window, ivec& order, int& newest, float value)
{
    newest = newest + 1 < window.n ? newest + 1 : 0;
    int* place = std::ranges::find(order, newest);
    if (!verify(order.n == window.n && place != order.end(), checks::Vector<int>.Subscript))
        return value;

    // The slot moves past its neighbours until the list is in order again.
    const float* const values = window.p;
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
    if (out.empty())
        out.resize(detail::blockSize(rows * cols, slotCount));

    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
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
    for (int r = firstRow; r <= lastRow; ++r) {
        float* const row = matrix[r];
        std::fill(row, row + firstColumn, row[firstColumn]);
        std::fill(row + lastColumn + 1, row + matrix.cols, row[lastColumn]);
    }
    for (int r = 0; r < matrix.rows; ++r)
        matrix.setrow(r, matrix[std::clamp(r, firstRow, lastRow)]);
}

} // namespace kaj
