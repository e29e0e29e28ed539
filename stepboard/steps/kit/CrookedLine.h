// What the steps that bin converted waves along a crooked line share: the line definition behind their
// first port, resampled into numbered locations at the bin interval, and the parameters that place a
// conversion point on it.
#pragma once

#include "steps/kit/LinkedCard.h"
#include "voklib/geometry/LineDefinition.h"
#include "widgets/form/Form.h"

#include <optional>

class ParameterTable;

struct CrookedLineParameters
{
    float MidpointInterval = 25;
    float LineWidth = 200;
    int FirstMidpoint = 1000;
    // Kept for the dialog; the binning does not consult them.
    bool BinSourceLocations = false;
    bool BinReceiverLocations = false;
    bool UseLineCoordinates = true;
    bool UseMidpointCoordinates = false;

    AuxiliaryPort LinePort = LineDefinitionPort();

    static AuxiliaryPort LineDefinitionPort();

    /// The port, MidpointInterval and LineWidth; a step that bins only within the width has it checked.
    /// How a step holds its conversion points to the line with `LineWidth`.
    enum class WidthRule { FromNearestLocation, AcrossTheLine };
    void DescribeSpacing(ParameterTable& table, WidthRule rule = WidthRule::FromNearestLocation);
    void DescribeFirstMidpoint(ParameterTable& table);
    /// The four choices of binning and coordinates.
    void DescribeChoices(ParameterTable& table);
};

class CrookedLine
{
public:
    static constexpr const char* NoLine =
        "Crooked line binning requires a line defnition file. Please select "
        "the appropriate line defnition file.";

    /// In InitializeJob. False, with the job failed, without a linked line definition (with `noLine`) or
    /// when its card does not load.
    bool Load(SbProcessingStep& step, const CrookedLineParameters& parameters, const char* noLine = NoLine);

    /// The nearest location of the line, unless it lies farther than LineWidth.
    std::optional<LinePoint> Locate(QPointF point) const;
    /// The bin of the nearest location, if the point lies in it: within half of LineWidth across the line
    /// and half of MidpointInterval along it.
    std::optional<LineBin> NearestSegment(QPointF point) const;
    /// That bin and the neighbours that hold the point once they are lengthened by `flexPercent`.
    std::vector<LineBin> BinTrace(QPointF point, float flexPercent) const;
    /// The first location, and the direction of a straight line; nothing without locations.
    std::optional<LineStart> LineStartAndDirection() const { return m_card->LineStartAndDirection(); }
    /// From the first location to the last.
    double Length() const { return m_card->LineLength(); }

private:
    LinkedCard<LineDefinition> m_card;
    float m_lineWidth = 0;
};

/// The CMP line of a trace as the binning writes it back: truncated toward zero.
float TruncatedCmpLine(const SeismicTrace& trace);

namespace Ui {

/// The first location, the bin interval and the line width.
Form CrookedLineSpacing(CrookedLineParameters& line);
/// The groups of the binning and coordinate choices.
Form CrookedLineChoices(CrookedLineParameters& line);

} // namespace Ui
