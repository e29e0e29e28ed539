// Every report that the containers can make, in one place: look a report up here by its line.
#pragma once

#include "voklib/containers/VecError.h"

#include <type_traits>

namespace kaj::checks {

// The name given in a report whose number belongs to this source; the same number can also occur
// under Functions, so read the two together.
inline constexpr const char* Templates = "voklib/kajvec";
inline constexpr const char* Functions = "kajvec";

/// The line of a check that has one for single and one for double precision.
template <class Real>
constexpr int byPrecision(int inSingle, int inDouble)
{
    // Any Real other than float takes the second number: byPrecision<double>(734, 796) gives 796.
    return std::is_same_v<Real, float> ? inSingle : inDouble;
}

namespace text {
// Each wording here serves several checks, or both precisions of one, so an edit changes every
// report that uses it.
inline constexpr const char* VectorSubscript = "KAJvec subscript out of bounds";
inline constexpr const char* IntegerSubscript = "ivec subscript out of bounds";
inline constexpr const char* MatrixSubscript = "KAJmat subscript out of bounds";
inline constexpr const char* SubsetRange = "specified indices do not fall within this vector";
inline constexpr const char* SubsetList = "setsubset vector arguments must be the same size";
inline constexpr const char* RequestedRow = "requested row is greater than matrix size";
inline constexpr const char* RequestedColumn = "requested column is greater than matrix size";
// Differs from RequestedRow only in its first word. Merging the two would change what SetRow<int>,
// SetRowToValue and SetRowToArray report.
inline constexpr const char* SpecifiedRow = "specified row is greater than matrix size";
inline constexpr const char* SpecifiedColumn = "specified column is greater than matrix size";
inline constexpr const char* RowLength = "vector size must be the same length as a matrix row";
inline constexpr const char* ColumnLength = "vector size must be the same length as a matrix column";
inline constexpr const char* BlockRows = "row indices are invalid for this matrix";
inline constexpr const char* BlockColumns = "column indices are invalid for this matrix";
inline constexpr const char* VectorLengths = "vectors must be of the same size";
inline constexpr const char* MatrixShapes = "2D arrays are of different sizes";
inline constexpr const char* ShiftCount = "Vector of shifts does mot match data size";
inline constexpr const char* UnpaddedVector = "i/p vectors must be padded (use npsimp)";
inline constexpr const char* SpectrumLength =
    "i/p complex vector length must be nfft/2 +1 (nfft from npsimp)";
inline constexpr const char* UnpaddedComplexFast =
    "i/p complex matrix 1st (fast) dimension length must be padded (use npsimp)";
inline constexpr const char* UnpaddedComplexSlow =
    "i/p complex matrix 2nd (slow) dimension length must be padded (use npsimp)";
// The real messages count dimensions the other way round from the complex ones: the fast dimension
// is the 2nd here and the 1st in UnpaddedComplexFast.
inline constexpr const char* UnpaddedRealFast =
    "i/p real matrix 2nd (fast) dimension length must be padded (use npsimp)";
inline constexpr const char* UnpaddedRealSlow =
    "i/p real matrix 1st (slow) dimension length must be padded (use npsimp)";
} // namespace text

// Vectors. Index lists and masks report in their own words, and less.

struct VectorChecks
{
    // The two subscript checks have defaults, so a specialisation that leaves them out, as
    // Vector<bool> does, keeps this wording with the numbers 437 and 447.
    Check Subscript{text::VectorSubscript, Templates, 437};
    Check ConstSubscript{text::VectorSubscript, Templates, 447};
    // From here on there are no defaults. A member left out of a designated list is initialised
    // from empty braces, as these four are in Vector<int>.
    Check SourceLength;
    Check SourceRange;
    Check ValueRange;
    Check ListLength;
};

// Serves every element type except int and bool, which have specialisations below. Designated
// initialisers must follow the order of the members, so reordering VectorChecks means reordering
// these lists too.
template <class T>
inline constexpr VectorChecks Vector{
    .SourceLength = {"setsubset vector size is insufficient for range indices", Templates, 791},
    .SourceRange = {text::SubsetRange, Templates, 794},
    .ValueRange = {text::SubsetRange, Templates, 805},
    .ListLength = {text::SubsetList, Templates, 817},
};

// Replaces both subscript defaults, so an integer vector is reported under its own name and
// numbers.
template <>
inline constexpr VectorChecks Vector<int>{
    .Subscript = {text::IntegerSubscript, "voklib/ivec", 135},
    .ConstSubscript = {text::IntegerSubscript, "voklib/ivec", 144},
};

// The length message says "does not match" where the general one says "is insufficient", so the
// two cannot share a text.
template <>
inline constexpr VectorChecks Vector<bool>{
    .SourceLength = {"setsubset vector size does not match range indices", "bvec", 123},
    .SourceRange = {text::SubsetRange, "bvec", 126},
    .ValueRange = {text::SubsetRange, "bvec", 135},
    .ListLength = {text::SubsetList, "bvec", 145},
};

// Matrices.

struct LineWriteChecks
{
    // The initialisers below are positional: the first entry becomes Length and the second Index.
    // Swapping these fields would silently exchange the two reports.
    Check Length;
    Check Index;
};

template <class T>
inline constexpr LineWriteChecks SetRow{{text::RowLength, Templates, 3378},
                                        {text::RequestedRow, Templates, 3381}};
// For int both the number and the wording of the index report change, from "requested row" to
// "specified row".
template <>
inline constexpr LineWriteChecks SetRow<int>{{text::RowLength, Templates, 3409},
                                             {text::SpecifiedRow, Templates, 3412}};
template <class T>
inline constexpr LineWriteChecks SetColumn{{text::ColumnLength, Templates, 3442},
                                           {text::SpecifiedColumn, Templates, 3445}};
// Unlike SetRow, the wording is the same as in the general form; 3467 and 3470 against 3442 and
// 3445 are what tell an int matrix apart.
template <>
inline constexpr LineWriteChecks SetColumn<int>{{text::ColumnLength, Templates, 3467},
                                                {text::SpecifiedColumn, Templates, 3470}};

inline constexpr Check Submatrix{"matrix subscripts are out of bounds of i/p matrix", Templates, 2995};
inline constexpr Check RowSubscript{text::MatrixSubscript, Templates, 3089};
inline constexpr Check ConstRowSubscript{text::MatrixSubscript, Templates, 3099};
inline constexpr Check AppendRows{"matrix row length must be the same length as this matrix", Templates,
                                  3316};
// Shares its text with SetRowToArray, so only 3422 or 3432 shows which of the two checks failed.
inline constexpr Check SetRowToValue{text::SpecifiedRow, Templates, 3422};
inline constexpr Check SetRowToArray{text::SpecifiedRow, Templates, 3432};
inline constexpr Check MatrixListLength{text::SubsetList, Templates, 3528};
// Filling and copying a block use the same row and column texts; the number separates them, 3771
// for the rows of a fill and 3789 for those of a copy.
inline constexpr Check FillBlockRows{text::BlockRows, Templates, 3771};
inline constexpr Check FillBlockColumns{text::BlockColumns, Templates, 3774};
inline constexpr Check CopyBlockRows{text::BlockRows, Templates, 3789};
inline constexpr Check CopyBlockColumns{text::BlockColumns, Templates, 3792};
inline constexpr Check CopyBlockShape{"indices are invalid for size of matrix to copy", Templates, 3795};
inline constexpr Check Row{text::RequestedRow, Templates, 3810};
inline constexpr Check Column{text::RequestedColumn, Templates, 3823};
// Has the words of Row but its own number, 3836 instead of 3810. ColumnInto stands to Column in
// the same way.
inline constexpr Check RowInto{text::RequestedRow, Templates, 3836};
inline constexpr Check ColumnInto{text::RequestedColumn, Templates, 3851};
inline constexpr Check ColumnOfRows{text::RequestedColumn, Templates, 3867};
inline constexpr Check Reshape{"specified dimensions do not match the vector size", Templates, 6255};

// Three-dimensional arrays.

struct SliceChecks
{
    Check Fastest;
    Check Middle;
};

inline constexpr SliceChecks Slice{
    {"i/p matrix must have same number of cols as 3D matrix fastest dimension length", Templates, 6849},
    {"i/p matrix must have same number of rows as 3D matrix 2nd slowest dimension length", Templates, 6853},
};
// Carries the same numbers as Slice, 6849 and 6853, with rows and columns exchanged in the text.
// Here the wording, not the number, tells which form was checked.
inline constexpr SliceChecks TransposedSlice{
    {"i/p matrix must have same number of rows as 3D matrix fastest dimension length", Templates, 6849},
    {"i/p matrix must have same number of cols as 3D matrix 2nd slowest dimension length", Templates, 6853},
};
inline constexpr Check MaximumDimension{"Dimension must be 1, 2 or 3", Templates, 7117};
// Reported by pick for a dimension outside 1 to 3, after which pick returns an empty matrix.
// MaximumDimension has the same text, so the number is the only difference.
inline constexpr Check PickDimension{"Dimension must be 1, 2 or 3", Templates, 6685};

// Arithmetic.

inline constexpr Check AddVectors{text::VectorLengths, Templates, 1007};
// The vector checks are made by the binary operators through verifyLengths. The compound operators
// on vectors make no report, so a -= b with unequal lengths passes silently while a - b is
// checked.
inline constexpr Check SubtractVectors{text::VectorLengths, Templates, 1031};
inline constexpr Check MultiplyVectors{text::VectorLengths, Templates, 1057};
inline constexpr Check DivideVectors{text::VectorLengths, Templates, 1081};
inline constexpr Check Dot{text::VectorLengths, Templates, 2273};
// The matrix checks sit in the compound operators. A binary a + b reaches this one through its a
// += b, and verifyLengths skips matrices so that the shapes are not checked twice.
inline constexpr Check AddMatrices{text::MatrixShapes, Templates, 5768};
inline constexpr Check SubtractMatrices{text::MatrixShapes, Templates, 5787};
inline constexpr Check MultiplyMatrices{text::MatrixShapes, Templates, 5806};
inline constexpr Check DivideMatrices{text::MatrixShapes, Templates, 5825};
inline constexpr Check VectorTimesMatrix{"Vector a and matrix b are not compatible to multiply", Templates,
                                         5972};
inline constexpr Check ConjugateTranspose{"Matrices a and b are not compatible to multiply", Functions, 1356};

// Verified for matrices only; a complex vector times a real one makes no length report. Single
// precision gives 734 and double 796.
template <class Real>
inline constexpr Check ComplexTimesReal{"Matrices to multiply are incompatible.", Functions,
                                        byPrecision<Real>(734, 796)};
// Made inside the three-argument complex(), so the form that returns a new vector is covered too,
// as it calls that one.
template <class Real>
inline constexpr Check VectorParts{"real and imaginary vector arguments must be the same size", Functions,
                                   byPrecision<Real>(395, 441)};
// Made only by the complex() that returns a new matrix; the form that writes to an existing
// container does not use it.
template <class Real>
inline constexpr Check MatrixParts{"real and imaginary matrix arguments must be the same size", Functions,
                                   byPrecision<Real>(1150, 1214)};

// Masks.

inline constexpr Check GreaterVectors{text::VectorLengths, Templates, 1154};
inline constexpr Check UnequalVectors{text::VectorLengths, Templates, 1258};
// Rows and columns are reported apart here, under 551 and 554, whereas OrShapes has a single
// report for both.
inline constexpr Check AndRows{"boolean matrices have different numbers of rows", Functions, 551};
inline constexpr Check AndColumns{"boolean matrices have different numbers of columns", Functions, 554};
inline constexpr Check OrShapes{"Matrices to compare are incompatible.", Functions, 750};

// Fractional shifts, interpolation and fitting.

inline constexpr Check ColumnShiftsRepeating{text::ShiftCount, Templates, 5201};
// All four shift checks have the same text. The number alone separates columns from rows and
// repeating from filling.
inline constexpr Check RowShiftsRepeating{text::ShiftCount, Templates, 5252};
inline constexpr Check ColumnShiftsFilling{text::ShiftCount, Templates, 5310};
inline constexpr Check RowShiftsFilling{text::ShiftCount, Templates, 5357};
inline constexpr Check InterpolationValues{"x must have at least as many elements as u", Templates, 1508};
inline constexpr Check LineFitLengths{"x and y locations vectors are of different sizes", "voklib/linfit",
                                      17};
// The 30 is part of the text and is not filled in from a setting, so it does not follow a change
// to an iteration limit.
inline constexpr Check SvdConvergence{"no convergence in 30 iterations of SVD decompose", "svd", 235};

// Transform lengths.

struct TransformChecks
{
    Check Fast;
    // Kept apart from SlowAlone because the requirement itself can differ: in Irfft2 this one asks
    // for a padded length and SlowAlone for nfft/2 + 1, which is 5 for an nfft of 8.
    Check SlowOfBoth;
    Check SlowAlone;
};

template <class Real>
inline constexpr Check Fft{text::UnpaddedVector, Functions, byPrecision<Real>(1716, 1728)};
template <class Real>
inline constexpr Check Rfft{text::UnpaddedVector, Functions, byPrecision<Real>(1409, 1425)};
// Same wording as Rfft, told apart by number: 1379 against 1409 in single precision.
template <class Real>
inline constexpr Check RfftInto{text::UnpaddedVector, Functions, byPrecision<Real>(1379, 1394)};
template <class Real>
inline constexpr Check Irfft{text::SpectrumLength, Functions, byPrecision<Real>(1472, 1488)};
template <class Real>
inline constexpr Check IrfftInto{text::SpectrumLength, Functions, byPrecision<Real>(1442, 1457)};

template <class Real>
inline constexpr TransformChecks Fft2{
    {text::UnpaddedComplexFast, Functions, byPrecision<Real>(1743, 1786)},
    {text::UnpaddedComplexSlow, Functions, byPrecision<Real>(1748, 1791)},
    {text::UnpaddedComplexSlow, Functions, byPrecision<Real>(1753, 1796)},
};
// Both slow entries are equal on purpose of the data: 1518 in single and 1568 in double precision,
// so a report does not show which of them was used.
template <class Real>
inline constexpr TransformChecks Rfft2{
    {text::UnpaddedRealFast, Functions, byPrecision<Real>(1513, 1563)},
    {text::UnpaddedRealSlow, Functions, byPrecision<Real>(1518, 1568)},
    {text::UnpaddedRealSlow, Functions, byPrecision<Real>(1518, 1568)},
};
// Has fixed numbers instead of byPrecision because the wording also changes with the precision.
// Any Real without a specialisation of its own gets these texts and numbers.
template <class Real>
inline constexpr TransformChecks Irfft2{
    {"i/p real matrix 1st (fast) dimension length must be nfft/2 +1 (nfft from npsimp)", Functions, 1616},
    {"i/p real matrix 2nd (slow) dimension length must be padded (use npsimp)", Functions, 1621},
    {"i/p real matrix 2nd (slow) dimension length must be nfft/2 +1 (nfft from npsimp)", Functions, 1626},
};
// Names the fast dimension as the 2nd and the slow one as the 1st, the reverse of the general
// form, which is why all three entries are given again.
template <>
inline constexpr TransformChecks Irfft2<double>{
    {"i/p real matrix 2nd  (fast) dimension length must be nfft/2 +1 (nfft from npsimp)", Functions, 1673},
    {text::UnpaddedRealSlow, Functions, 1678},
    {"i/p real matrix 1st (slow) dimension length must be nfft/2 +1 (nfft from npsimp)", Functions, 1683},
};

} // namespace kaj::checks
