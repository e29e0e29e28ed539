// The card that defines a crooked line by its points. A step resamples the line once, and then bins
// positions on it through the operations of SampledLine.
#pragma once

#include "voklib/cards/KajCardData.h"
#include "voklib/geometry/SampledLine.h"

class LineDefinition : public KajCardData, public SampledLine
{
public:
    LineDefinition(VokConsole* console, const QString& fileName,
                   CardColumnLayout layout = CardColumnLayout().SetLineDefinitionDefaults());

    int PointCount() const { return static_cast<int>(m_rows.size()); }
    /// `index` lies below PointCount.
    QPointF PointCoordinates(int index) const
    {
        return {m_rows[index].CmpEasting, m_rows[index].CmpNorthing};
    }
    void AddPoint(QPointF point);

    /// Places a location every `spacing` along the line, the first one on its first point. False, with a
    /// message, for a spacing that is not above 0 or is absurdly small.
    bool ResampleLine(int startLocation, float spacing);

private:
    void WriteValueLine(ColumnWriter& writer, const SeismicPick& row) const override;
};
