/*
 * Shifts the rows or columns of a matrix by fractional amounts with linear interpolation. The
 * input is copied to the output, and each line of the copy is then moved in place through a
 * strided view. One routine handles both directions, because a negative shift is a positive one on
 * the reversed view.
 */
#include "voklib/containers/Shifts.h"

#include "voklib/containers/Checks.h"
#include "voklib/containers/Functions.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kaj {
namespace {

/// A row or a column of a matrix.
struct Line
{
    float* First;
    int Stride;
    int Length;

    // The view is const but its elements are not: it only points into the matrix, which must
    // outlive it and keep its storage.
    float& operator[](int i) const { return First[i * Stride]; }
    // Starts at the last element and steps backward, so index 0 of the result is index Length - 1
    // here. The line must not be empty.
    Line reversed() const { return {&(*this)[Length - 1], -Stride, Length}; }
};

/// In place, by a shift above 0.
void delay(Line line, float shift, std::optional<float> fill)
{
    const float wholeShift = std::ceil(shift);
    const float fraction = wholeShift - shift;
    // A shift of 1.25 gives a whole shift of 2, a fraction of 0.75 and 2 vacated samples.
    const int vacated = std::min(numerics::truncate_to(wholeShift), line.Length - 1);
    for (int i = line.Length - 1; i >= vacated; --i) {
        const float earlier = line[i - vacated];
        line[i] = (line[i - vacated + 1] - earlier) * fraction + earlier;
    }
    // Read after the loop, when this sample already holds its shifted value; in that example 7.5
    // also fills indices 0 and 1.
    const float filler = fill.value_or(line[vacated]);
    for (int i = 0; i < vacated; ++i)
        line[i] = filler;
}

void shiftLines(KAJmat<float>& matrix, const KAJvec<float>& shifts, int dimension, std::optional<float> fill,
                const Check& shiftCount)
{
    if (matrix.empty() || (dimension != DownColumns && dimension != AlongRows))
        return;
    const bool byColumn = dimension == DownColumns;
    const int lines = byColumn ? matrix.cols : matrix.rows;
    const int length = byColumn ? matrix.rows : matrix.cols;
    verify(shifts.n == lines, shiftCount);

    const auto longestShift = static_cast<float>(length - 1);
    // The limit keeps at least one computed sample in each line. A line of length 1 gets a limit
    // of 0 and so never moves.
    KAJvec<float> limited = clip(shifts, -longestShift, longestShift);
    for (int i = 0; i < lines; ++i) {
        // A column starts at its element in the first row and steps by a whole row; a row is
        // contiguous.
        const Line line =
            byColumn ? Line{matrix.data() + i, matrix.cols, length} : Line{matrix.m[i], 1, length};
        const float shift = limited[i];
        if (shift > 0)
            delay(line, shift, fill);
        else if (shift < 0)
            delay(line.reversed(), -shift, fill);
    }
}

} // namespace

void shiftByVector(const KAJmat<float>& matrix, const KAJvec<float>& shifts, int dimension,
                   KAJmat<float>& out)
{
    out = matrix;
    shiftLines(out, shifts, dimension, std::nullopt,
               dimension == DownColumns ? checks::ColumnShiftsRepeating : checks::RowShiftsRepeating);
}

void shiftByVector2(const KAJmat<float>& matrix, const KAJvec<float>& shifts, int dimension, float fill,
                    KAJmat<float>& out)
{
    out = matrix;
    // An explicit fill, even 0, differs from the absent one above, which repeats the nearest
    // sample.
    shiftLines(out, shifts, dimension, fill,
               dimension == DownColumns ? checks::ColumnShiftsFilling : checks::RowShiftsFilling);
}

} // namespace kaj
