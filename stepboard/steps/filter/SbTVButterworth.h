// Filters each time window of a trace with its own Butterworth-shaped amplitude response.
#pragma once

#include "steps/filter/SbTVFilter.h"

class SbTVButterworth : public SbTVFilter
{
public:
    static const StepInfo Info;

    std::vector<float> LowPasses{9, 9, 9};
    std::vector<float> LowRolloffs{18, 18, 18};
    std::vector<float> HighPasses{72, 72, 72};
    std::vector<float> HighRolloffs{18, 18, 18};

    SbTVButterworth() : SbTVFilter(Info) {}

    void EditParameters() override;

private:
    void DescribeFilters(ParameterTable& table) override;
    bool CheckFilters() override;
    void BuildGainCurve(int filter, float binSpacing, std::span<float> gains) const override;
};
