// What the time-frequency decompositions share: the processing window, the output frequencies and the
// output they write. Each input record, of one trace of post-stack data, gives a record of frequency
// traces, one for each output frequency in rising order; the Attribute and Offset headers of each hold
// its frequency in Hz. A record whose trace is dead, or zero throughout the window, gives none. A record
// of more traces fails the job, naming the order in which to read the data: its frequency traces would
// stand in one record, where the readers of the decomposition take a record for one trace's.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/ArrayView.h"
#include "steps/kit/TraceAxis.h"

#include <optional>

class DecompositionStep : public SbProcessingStep
{
public:
    /// For the help page of each decomposition.
    static constexpr const char* OneTraceARecord =
        "<p>Each record of the input gives a record of frequency traces, so that each record must hold one "
        "trace: read a stack by CMP line, then by CMP (2D) or CMP location (3D), with a record at each "
        "change in the secondary key. A record of more traces, as a whole line read as one record, fails "
        "the job at that record, naming that order, rather than leaving all but one of its traces out.</p>";

    bool DescribeGiven(DatasetDescription& data) const override;
    QString InputObjection(const DatasetDescription& input) const override;
    enum class Quantity { Magnitude = 0, Phase = 1, PhaseAndMagnitude = 2 };

    float ProcessingStartTime = 0;
    float ProcessingEndTime = 2000;
    int FirstOutputFrequency = 5;
    int LastOutputFrequency = 80;
    int OutputFrequencyIncrement = 1;
    Quantity OutputType = Quantity::Magnitude;

    void RegisterOutputHeaders() override;
    /// Post-stack data, one CMP to a record.
    bool CheckInputSortKeys(DataSortKeys keys, QString& message) const override;

protected:
    using SbProcessingStep::SbProcessingStep;

    void DescribeWindow(ParameterTable& table);
    void DescribeFrequencies(ParameterTable& table);
    void DescribeOutputType(ParameterTable& table);

    /// Clamps the window and the frequencies, and refuses what gives no output.
    bool ChooseWindowAndFrequencies() { return ChooseWindow() && ChooseFrequencies(); }
    bool ChooseWindow();
    /// From 1 Hz to below Nyquist.
    bool ChooseFrequencies();
    /// The frequencies as they stand.
    bool CountFrequencies();
    /// Describes the output dataset, with traces of `samplesPerTrace` samples that begin at the window.
    void DescribeDecomposedOutput(int samplesPerTrace);
    /// The samples of an output trace, given the samples that the processing window holds of the traces
    /// of `input`: those of the window, unless the step cuts its output otherwise.
    virtual int GivenSamples(const DatasetDescription& /*input*/, int windowSamples) const
    {
        return windowSamples;
    }

    /// The samples of the processing window on the axis of `input`.
    TimeWindow WindowIn(const DatasetDescription& input) const;

    /// Fails the job on a record of more than one trace, which has no record of frequency traces of its own.
    bool HoldsOneTrace();
    /// Whether the record's trace is to be decomposed.
    bool HasTraceToDecompose() const;
    /// The first trace's samples within the window.
    void ReadWindow(std::span<float> samples) const;
    /// The modulus or the argument of a decomposition value, in radians from -pi to pi.
    float QuantityOf(float real, float imaginary) const;
    /// One frequency trace from each row, in the order of the output frequencies, beginning at the time of
    /// the window's first sample.
    void AddFrequencyTraces(numerics::MatrixView<const float> rows);

    const TimeWindow& Window() const { return m_window; }
    /// Where the window starts in `trace`, at the same times whatever its delay.
    int FirstSampleOf(const SeismicTrace& trace) const;
    int FrequencyCount() const { return m_frequencyCount; }
    float Frequency(int index) const
    {
        return static_cast<float>(FirstOutputFrequency + index * OutputFrequencyIncrement);
    }

private:
    QString OrderToRead() const;

    TimeWindow m_window;   ///< On the input dataset's axis.
    float m_startTime = 0; ///< Of the window, on the traces' axis.
    int m_frequencyCount = 0;
};
