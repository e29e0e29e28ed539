// The frame of the steps that turn each CMP gather into a panel: one trace for each trial velocity, eta or
// gamma, which holds the semblance or the stack of the gather moved out with that value. A step supplies the
// time tables, on the axis that the gather is measured on (the lead trace's, widened for a semblance's
// window), with the same positions counted from 0 ms for the stretch mute. The trials are shared among the
// job's threads, so each piece of them gets tables of its own:
//
//     const TraceAxis axis = MeasuredAxis();
//     m_times = numerics::MoveoutTimes(axis.Samples, axis.Interval, axis.Start);
//     return ScanGather([this] {
//         return [times = m_times](float offset, float velocity) mutable {
//             const std::span<const float> onTheAxis = times.hyperbolic(offset, velocity);
//             return TrialTimes(onTheAxis, times.times_from_zero());
//         };
//     });
#pragma once

#include "steps/kit/GatherMeasure.h"
#include "steps/kit/MoveoutKernel.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/TrialValues.h"

#include <functional>
#include <optional>

enum class ScanAmplitudes { Relative = 101, True = 102 };

/// Once a job, for a step whose panels carry fractions in Attribute; `fullValueWord` holds them in full.
void WarnOfFractionalAttribute(SbProcessingStep& step, TraceHeaderKey fullValueWord = TraceHeaderKey::None);

class ScanStep : public SbProcessingStep
{
public:
    void RegisterOutputHeaders() override;
    bool CheckInputSortKeys(DataSortKeys keys, QString& message) const override;

protected:
    struct Design
    {
        DatasetKind Kind = DatasetKind::Unknown;
        TrialValues Trials;
        QString TrialName; ///< For messages, such as "velocity".
        /// In milliseconds. Without it the panels are stacks, divided by the number of trials.
        std::optional<float> SemblanceLength;
        ScanAmplitudes Amplitudes = ScanAmplitudes::True;
        MoveoutParameters Moveout;
        int UnusedSamples = 0; ///< See MoveoutKernel.
        /// A word that a file keeps as a float, for trial values with fractions, which Attribute holds in
        /// memory but a file holds only as whole numbers.
        TraceHeaderKey FullValueWord = TraceHeaderKey::None;
    };

    /// The positions that a trial's moved samples come from, on the measured axis, and the same positions
    /// counted from 0 ms, on which the stretch mute measures the steps between samples, so that its edge
    /// does not move with the gather's start. A table that gives one span measures the stretch on it.
    struct TrialTimes
    {
        TrialTimes(std::span<const float> times) : Times(times), StretchTimes(times) {}
        TrialTimes(std::span<const float> times, std::span<const float> stretchTimes)
            : Times(times), StretchTimes(stretchTimes)
        {}
        std::span<const float> Times;
        std::span<const float> StretchTimes;
    };
    using TimeTable = std::function<TrialTimes(float offset, float trial)>;
    /// Gives a table of its own to each piece of the trials, which may run beside the others.
    using TimeTables = std::function<TimeTable()>;

    /// `name` is what the message about the input's order calls the step.
    ScanStep(const StepInfo& info, const char* name) : SbProcessingStep(info), m_name(name) {}

    /// In InitializeJob: checks the design, loads the mute card and describes the output. The card mute takes
    /// the place of the stretch mute in a semblance, and gives way to it in a stack.
    bool InitializeScan(const Design& design, const AuxiliaryPort& mutePort);

    /// The gather's first live trace or, without one, its first. The panel's traces get its header.
    const SeismicTrace& LeadTrace() const;
    /// By CMP location in a 3-D survey, else by CMP number.
    float LeadLocation() const;
    /// The axis on which the gather is measured and its time tables are laid: the lead trace's, and for a
    /// semblance half a window more at each end, before the trace down to 0 ms at most, so that a window
    /// near an end of the trace takes what a longer record gives there. Samples past the trace are zeros.
    TraceAxis MeasuredAxis() const;
    /// Fills the output with the panel of the input, whose live traces share the lead trace's delay and
    /// interval; a gather of mixed ones fails the job. The trials are shared among the job's threads; false
    /// also where a stop gives the gather up.
    [[nodiscard]] bool ScanGather(const TimeTables& timeTables);
    /// Numbers every trace of the panel as gather `number`, in GatherIndex, and places it, in Offset, at the
    /// distance of the `lead` trace's CMP from the dataset's first.
    void PlacePanel(int number, const TraceHeaderValues& lead);

private:
    bool ChooseMeasure();
    void DescribePanels();
    std::span<const MoveoutTrace> LoadLiveTraces(int before, int after);
    void AddPanelTraces(int stackedTraces);

    const char* m_name;
    Design m_design;
    MoveoutKernel m_kernel;
    int m_windowLength = 0; ///< Of a semblance, in samples; 0 for a stack.
    GatherMeasure m_measure;
    std::vector<MoveoutTrace> m_traces;
    qint64 m_panelsMade = 0;
};
