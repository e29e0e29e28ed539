// Aligns every trace of a record with a pilot by a small time shift. The pilot is the sum of the record's
// traces, or of the traces of the record of the same number in a linked pilot dataset. Within a window the
// step finds the lag, up to a largest static either way, at which the trace best matches the pilot, and
// moves the trace back by it.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedDataset.h"
#include "steps/kit/TraceShifter.h"

#include <optional>
#include <vector>

struct TraceAxis;

class SbTrimStatics : public SbProcessingStep
{
public:
    static const StepInfo Info;

    AuxiliaryPort PilotPort = AuxiliaryPort::Dataset("Seismic Pilot File", SeismicFileCode,
                                                     AuxiliaryPort::Matching::RecordsByNumber);
    float WinStart = 500;  ///< Ms.
    float WinLength = 100; ///< Ms.
    float MaxStatic = 4;   ///< Ms, either way.

    SbTrimStatics() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    bool ProcessRecord() override;
    void EditParameters() override;

    /// The delay, in samples, of `trace` against `pilot` in the window: the lag D within the largest static
    /// that maximises the sum of trace[start + s + D] pilot[start + s], refined by a parabola. None for a
    /// peak at the limit or without curvature.
    std::optional<double> DelayOf(std::span<const float> trace, std::span<const float> pilot);

private:
    void Describe(ParameterTable& table) override;
    int WindowStart(const TraceAxis& axis, int reach) const;
    /// Why a window of `length` samples, read `reach` samples beyond either end, does not fit the trace.
    QString WindowObjection(const TraceAxis& axis, int length, int reach) const;
    bool PlaceWindow(const TraceAxis& axis);
    bool MakePilot();

    LinkedDataset m_pilots;
    int m_start = 0, m_length = 0, m_reach = 0; ///< Samples.
    TraceShifter m_shifter;
    std::vector<float> m_pilot, m_samples;
    std::vector<double> m_sums; ///< By lag, from -m_reach.
};
