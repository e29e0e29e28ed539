// Attenuates coherent noise of an apparent-velocity range, such as ground roll, in 2-D offset gathers: the
// live traces are sampled along radial traces of that range, whose low frequencies (the noise there) are
// removed by a low cut or a running median and whose middle can be muted; the result goes back onto the
// traces inside the fan. The radial traces themselves, or a model of the region that is replaced, can be
// the output instead.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/TraceAxis.h"
#include "steps/radon_taup/RadialTraces.h"

class SbRadialTransformFilter : public SbProcessingStep
{
public:
    static const StepInfo Info;

    bool FilteredData = true; ///< Shown; the filtered gather is the output unless RadialTraces is set.
    bool RadialTraces = false;
    bool FilterRegion = false;
    float StartTime = 0;
    float MinimumVelocity = 0;
    float MaximumVelocity = 200;
    bool Nearest = false;
    bool Linear = true; ///< Shown; linear interpolation applies unless Nearest or Quadratic is set.
    bool Quadratic = false;
    bool ApplyFilter = true;
    bool LowCutFiltered = true;
    float LowCutFrequency = 9;
    float DBperOctave = 12;
    bool MedianFiltered = false;
    float MedianLowHz = 50;
    bool ApplyMute = false;
    float DBmute = 12;
    float MuteTaperPcent = 20;

    SbRadialTransformFilter();

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    bool CheckInputSortKeys(DataSortKeys keys, QString& message) const override;
    void GetParameters(StepParameterList& parameters) const override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    bool SetFan(const RadialOffsets& offsets, int liveTraces);
    int LowCutPoles() const;
    double LowCutRadians() const;
    int MedianLength() const;
    int FilterTail() const;
    std::vector<int> ReachEnds(const RadialOffsets& offsets) const;
    void FilterRadialTraces(numerics::MatrixView<float> panel, const std::vector<int>& liveEnds,
                            const std::vector<int>& reachEnds) const;
    void SubtractRemoved(std::span<const float> unprocessed, numerics::MatrixView<float> panel,
                         const RadialGather& gather) const;
    void Mute(numerics::MatrixView<float> panel, bool split);
    void OutputRadialTraces(numerics::MatrixView<float> panel, const std::vector<int>& liveEnds);

    bool PlaceOrigin(const TraceAxis& axis);

    TraceAxis m_originAxis; ///< That of m_firstSample and m_times.
    int m_firstSample = 0;
    std::vector<float> m_times; ///< Of the window, s.
    RadialFan m_fan;
    std::vector<float> m_muteWeights;
    bool m_muteSplit = false;
};
