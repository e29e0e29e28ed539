// What the time-frequency decompositions share: the processing window, the output frequencies and the
// output they write. Each input record gives a record of frequency traces, one for each output frequency
// in rising order, made from the record's first trace; the Attribute and Offset headers of each hold its
// frequency in Hz. A record whose first trace is dead, or zero throughout the window, gives none.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/ArrayView.h"
#include "steps/kit/TraceAxis.h"

#include <optional>

class DecompositionStep : public SbProcessingStep
{
public:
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

    /// Whether the record's first trace is to be decomposed.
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
    TimeWindow m_window;   ///< On the input dataset's axis.
    float m_startTime = 0; ///< Of the window, on the traces' axis.
    int m_frequencyCount = 0;
};
