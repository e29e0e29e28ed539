// The Butterworth filter on one side of a velocity cone, whose time grows linearly with offset. The other
// side of each trace passes as it is.
#pragma once

#include "steps/filter/SbBwFilter.h"
#include "steps/kit/MuteGate.h"
#include "steps/kit/TraceAxis.h"

class SbVelocityGuidedBwFilter : public SbBwFilter
{
public:
    enum class Region { InsideCone = 0, OutsideCone = 1 };

    static const StepInfo Info;

    float LinearMoveoutVelocity = 2000;
    float BulkShift = 0;
    Region FilterType = Region::InsideCone;

    SbVelocityGuidedBwFilter() : SbBwFilter(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    static constexpr int TaperSamples = 16;

    void Describe(ParameterTable& table) override;
    /// Leaves the part to be filtered in `samples`, and puts the rest into `kept`.
    void SplitTrace(std::span<float> samples, const TraceAxis& axis, float offset,
                    std::vector<float>& kept) const;

    const MuteGate m_gate{numerics::WindowShape::Hanning, TaperSamples};
    std::vector<std::vector<float>> m_filtered; ///< A trace's part to be filtered, for each trace.
    std::vector<std::vector<float>> m_kept;     ///< And the rest.
    std::vector<std::span<float>> m_traces;
};
