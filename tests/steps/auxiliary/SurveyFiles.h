// Small SPS and VSP files in the default columns.
#pragma once

#include <QByteArray>

#include <initializer_list>
#include <utility>

/// Texts that begin in the given columns, counted from 1.
inline QByteArray InColumns(std::initializer_list<std::pair<int, const char*>> fields)
{
    QByteArray line;
    // The padding stops one short of the column: after "S" and "1001" the line holds 5 bytes, is
    // filled to 17, and the point begins at 18. A longer line is not cut, so fields must come in
    // rising order, and an overlong text pushes the rest to the right.
    for (const auto& [column, text] : fields)
        line = line.leftJustified(column - 1, ' ') + text;
    return line + '\n';
}

// The letter takes one character, the point at most 8 and the easting at most 9; more would shift
// the fields that follow.
inline QByteArray SpsPoint(const char* letter, const char* point, const char* easting)
{
    return InColumns({{1, letter},
                      {2, "1001"},
                      {18, point},
                      {26, "1"},
                      {27, "G1"},
                      {29, "-12"},
                      {33, "9.5"},
                      {37, "100"},
                      {41, "12"},
                      {43, "3.5"},
                      {47, easting},
                      {56, "6123456.7"},
                      {66, "79.2"},
                      {72, "113"},
                      {75, "71245"}});
}

// Sources and receivers are mixed, and source 2002 stands before 2001, so the records are sorted
// neither by kind nor by number.
inline const QByteArray SpsPoints = "H00 SPS format version num.     SPS V2.1\n" +
                                    SpsPoint("S", "2002", "512345.6") + SpsPoint("R", "301", "513000.0") +
                                    SpsPoint("R", "302", "513100.0") + SpsPoint("S", "2001", "512300.1");
// 302 to 325 spans 24 numbers, as 1 to 24 does; the second record moves it on by one and leaves
// columns 2, 12, 13, 38 and 47 blank.
inline const QByteArray SpsRelations = InColumns({{1, "X"},
                                                  {2, "7"},
                                                  {8, "1100"},
                                                  {12, "1"},
                                                  {13, "1"},
                                                  {14, "1117"},
                                                  {30, "2261"},
                                                  {38, "1"},
                                                  {39, "1"},
                                                  {43, "24"},
                                                  {47, "1"},
                                                  {48, "2201"},
                                                  {64, "302"},
                                                  {72, "325"}}) +
                                       InColumns({{1, "X"},
                                                  {8, "1101"},
                                                  {14, "1117"},
                                                  {30, "2262"},
                                                  {39, "1"},
                                                  {43, "24"},
                                                  {48, "2201"},
                                                  {64, "303"},
                                                  {72, "326"}});
// 79.2 and 1500.5 touch, so only their columns tell them apart.
inline const QByteArray VspPoints = //
    "R20000001              10                      512345.6 6123456.7  79.21500.5  81.0\n"
    "R20000001              11                      512345.9 6123457.1  79.21515.5  81.0\n";
// Works on a copy, as replace changes the array in place. Swapping byte for byte keeps the
// columns, and R occurs only as the leading letter. VspPoints must stay defined above, since its
// bytes are read here at initialization.
inline const QByteArray VspSurfacePoints = QByteArray(VspPoints).replace('R', 'S');
inline const QByteArray VspRelations = //
    "X        12               101     201    1  962               7       1      481\n"
    "X        13               101     202    1  961               7       1      962\n";
