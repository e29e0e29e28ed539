// The base of the window and polygon cards, whose functions are outlines in the plane of offset and
// time. A corner's time is its key 3 and its offset its key 4.
#pragma once

#include "voklib/cards/KajCardData.h"
#include "voklib/geometry/WindowShape.h"

class OutlineCard : public KajCardData
{
public:
    QStringList GetColumnNames() const override;

protected:
    /// `kind` gives what differs between the two cards. Every function is written as a `shape`.
    OutlineCard(VokConsole* console, QString fileName, CardKind kind, CardColumnLayout layout,
                WindowShape shape);

private:
    void WriteFunctionLine(ColumnWriter& writer, std::span<const SeismicPick> rows) const override;

    WindowShape m_shape;
};
