// Running-median filters of vectors, panels and stacks of panels. Windows lie wholly inside the data, and
// shrink to them if need be; the margins of the output repeat the nearest median. A window of even size
// reaches one element further back than forward, and gives the lower of its two middle values. NaN counts
// as the largest value. An output may be the input itself.
#pragma once

#include "voklib/containers/KAJmat.h"
#include "voklib/containers/KAJvec.h"

#include <span>

namespace kaj {

/// Lets a filter of panels choose its way through them. DownColumns and AlongRows force one; the result
/// is the same.
inline constexpr int AnyDirection = 0;

void medfilt1(const KAJvec<float>& in, KAJvec<float>& out, int length);
void medfilt2(const KAJmat<float>& in, KAJmat<float>& out, int rows, int cols, int mode = AnyDirection);
/// One median over the same window of all listed panels. The output has the shape of the first listed,
/// and a panel of another shape is left out.
void medfilt3(std::span<const KAJmat<float>> panels, const ivec& list, KAJmat<float>& out, int rows, int cols,
              int mode = AnyDirection);

/// As medfilt3 over the panels pointed to, for the listed rows of the output only. An output of the
/// panels' shape keeps its other rows, and one of another shape is made with zeros. It goes along the rows,
/// and gives medfilt3's result wherever that goes along the rows too. Where medfilt3 goes down the columns,
/// values that are equal but differ in their bits (0 and -0, or NaNs) may come out as each other.
void medfilt3rows(std::span<const KAJmat<float>* const> panels, std::span<const int> rowsWanted,
                  KAJmat<float>& out, int rows, int cols);
/// A panel held by its rows, of `Cols` values each; a null row is all zeros.
struct RowPanel
{
    std::span<const float* const> Rows;
    int Cols = 0;
};

/// As medfilt3rows with a window one column wide (`rows` by 1), over panels held by their rows, and with
/// the same bits. Each output is a median selected afresh. A window whose values are not all positive or
/// +0 (a NaN, a -0, a negative value) could give another of two equal values that way, so the rows that
/// have one slide their windows as medfilt3rows does.
void medfilt3column(std::span<const RowPanel> panels, std::span<const int> rowsWanted, KAJmat<float>& out,
                    int rows);
/// Whether medfilt3 with AnyDirection goes down the columns of panels of this shape.
bool medfiltgoesdown(int panelRows, int panelCols, int rows, int cols);

/// The running median along a path of positions. With `throughPath` each median goes to its position,
/// and else to its place in the path. A window that covers the path fills the whole output.
void medfiltdim(const KAJmat<float>& in, const ivec& path, KAJmat<float>& out, int length, bool throughPath);
/// The output is as long as the path.
void medfiltdim(const KAJvec<float>& in, const ivec& path, KAJvec<float>& out, int length, bool throughPath);

/// The running median itself. `window` is a circular buffer whose newest slot is `newest`, and `order`
/// lists its slots by value. Each of `values` replaces the oldest; none starts afresh from the window.
float medianupdate(KAJvec<float>& window, ivec& order, int& newest, const KAJvec<float>& values);
float medianupdate(KAJvec<float>& window, ivec& order, int& newest, float value);

/// Copies a block, row by row or column by column. Does nothing unless the block lies in the matrix.
void getwindow(const KAJmat<float>& matrix, int firstRow, int lastRow, int firstColumn, int lastColumn,
               KAJvec<float>& out, bool byColumns);
/// As block `slot` of `slotCount` whose rows, or columns, take turns. `out` is sized only if it is empty.
void getwindow(const KAJmat<float>& matrix, int firstRow, int lastRow, int firstColumn, int lastColumn,
               KAJvec<float>& out, int slot, int slotCount, bool byColumns);

/// Gives every element outside a block the value of the block's nearest.
void fillborders(KAJmat<float>& matrix, int firstRow, int lastRow, int firstColumn, int lastColumn);

} // namespace kaj
