// The trace headers of a range of traces: their bytes, and the least and greatest value of each word.
#pragma once

#include "tools/segy/HeaderWordTable.h"
#include "voklib/segy/SegyData.h"

#include <QByteArrayList>

#include <array>

class HeaderScan
{
public:
    /// Traces count from 1. Those that the file does not have are left out.
    HeaderScan(SegyData& data, int firstTrace, int lastTrace);

    const QByteArrayList& Headers() const { return m_headers; }

    /// The minimum and the maximum. Without traces they are 999999999, or 1e9 for reals, and its negative.
    std::array<QString, 2> RangeTexts(const HeaderWordRow& row) const;
    /// Without fractions. Without traces, those of a whole word are empty.
    std::array<QString, 2> WholeRangeTexts(const HeaderWordRow& row) const;

private:
    HeaderRange RangeOf(const HeaderWordRow& row) const;

    QByteArrayList m_headers;
    std::array<HeaderRange, SegyKeyWordCount> m_ranges;
};
