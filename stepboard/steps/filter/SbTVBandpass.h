// Filters each time window of a trace with its own pass band, given by four corner frequencies.
#pragma once

#include "steps/filter/SbTVFilter.h"

class SbTVBandpass : public SbTVFilter
{
public:
    static const StepInfo Info;

    std::vector<float> LowCuts{5, 5, 5};
    std::vector<float> LowPasses{10, 10, 10};
    std::vector<float> HighPasses{60, 60, 60};
    std::vector<float> HighCuts{90, 90, 90};

    SbTVBandpass() : SbTVFilter(Info) {}

    void EditParameters() override;

private:
    void DescribeFilters(ParameterTable& table) override;
    bool CheckFilters() override;
    void BuildGainCurve(int filter, float binSpacing, std::span<float> gains) const override;
};
