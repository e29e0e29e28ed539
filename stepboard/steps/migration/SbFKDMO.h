// Dip moveout of common-offset records by the log-stretch frequency-wavenumber method: the live traces of
// a record are packed side by side, transformed across them, and each wavenumber is stretched in time on a
// logarithmic axis, on which one phase shift for each frequency serves every time, and stretched back.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/WorkArray.h"

#include <span>
#include <vector>

class SbFKDMO : public SbProcessingStep
{
public:
    static const StepInfo Info;

    float DMO_Velocity = 2000;
    float FirstTime = 0; ///< ms, of the first sample of traces whose headers start at 0 ms.

    SbFKDMO() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

    /// The axis on which the stretched time u is sampled evenly.
    struct LogStretch
    {
        std::vector<float> StretchedTimes; ///< u at each input sample.
        std::vector<float> InputTimes;     ///< The time at each u of the even axis.
        float Interval = 0;                ///< Of u.
        float Start = 0;                   ///< The time at which u is 0.
    };
    /// From the first sample `first` that is not 0, for the offset h, with v at every sample.
    LogStretch MakeLogStretch(int first, float offset, std::span<const float> v) const;

private:
    void Describe(ParameterTable& table) override;
    /// Moves out the first `live` rows of `rows` (one trace each) in place; false where the stretched
    /// traces and their extension are more than the transform takes.
    bool ApplyDmo(float stretch, std::span<const float> v, float offset, int live,
                  numerics::WorkArray<float, 2>& rows) const;
    /// The refusal of a record whose live traces `live` spread from offset `smallest` to `largest`.
    QString OffsetSpreadRemedy(std::span<const int> live, float smallest, float largest) const;

    float m_interval = 0; ///< Seconds.
    /// Seconds: the moveout works on the grid from 0 ms.
    float m_firstTime = 0;
    float m_nyquist = 0;
    float m_spacing = 0;
};
