#include "steps/display/SbRealTimeQCStat.h"

#include "steps/display/QcMaps.h"

const StepInfo SbRealTimeQCStat::Info{
    .Code = 424,
    .Title = "Real Time Data Quality Analysis",
    .Help = "DisplaySteps.html#RealTimeQualityAnalysisStatistics",
    .Summary = "Maps the signal-to-noise ratios that three headers carry, by field file and channel, while the "
               "job runs.",
};

SbRealTimeQCStat::SbRealTimeQCStat() : SbRealTimeAttribute(Info)
{
    QcMaps::SetDefaults(*this);
    DisplayKind = 12;
}

void SbRealTimeQCStat::Describe(ParameterTable& table)
{
    QcMaps::DescribeCommon(table, *this);
    QcMaps::DescribeOutput(table, *this);
}
