/*
 * Holds what the steps that turn one trace into a record of frequency traces have in common. The
 * parameters are first settled into a window and a frequency count, and the output dataset is
 * described from these, so ChooseWindow and ChooseFrequencies must come before
 * DescribeDecomposedOutput. For a record, the window is read from its single trace, and
 * AddFrequencyTraces writes one output trace for each row of results. WindowIn, InputObjection and
 * DescribeGiven instead work from the parameters and a given description, and leave the step's
 * state alone.
 */
#include "steps/spectral/DecompositionStep.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "voklib/seismic/SeismicData.h"

#include <algorithm>
#include <cmath>

namespace {

/// The header keys that identify a record of frequency traces, by the survey's dimension.
std::vector<TraceHeaderKey> RecordKeys(int dimension)
{
    using enum TraceHeaderKey;
    // Attribute comes last because it tells apart the traces within a record: AddFrequencyTraces
    // stores the frequency there. A dimension other than 2 or 3 has no location keys to add.
    if (dimension == 2)
        return {CmpLine, Cmp, Attribute};
    if (dimension == 3)
        return {CmpLine, CmpLocation, Attribute};
    return {Attribute};
}

} // namespace

void DecompositionStep::DescribeWindow(ParameterTable& table)
{
    table
        .Add("ProcessingStartTime", ProcessingStartTime,
             "start of the processing window and of the output, ms on the trace's axis; the output "
             "starts at the window's time")
        .InTrace();
    table
        .Add(
            "ProcessingEndTime", ProcessingEndTime,
            "end of the processing window, ms on the trace's axis; the window ends before the sample at or before it: 2000 holds traces of 2 ms from 0 to 1998 ms whole, 1998 leaves out their last sample")
        .Above("ProcessingStartTime")
        .Needs("with a sample of the traces between them");
}

void DecompositionStep::DescribeFrequencies(ParameterTable& table)
{
    table.Add("FirstOutputFrequency", FirstOutputFrequency,
              "frequency of the first output trace, Hz; at least 1");
    table.Add("LastOutputFrequency", LastOutputFrequency, "highest output frequency, Hz; below Nyquist")
        .Needs("at least FirstOutputFrequency, once both are held to 1 Hz and the Nyquist frequency");
    // The increment must be above 0 because CountFrequencies divides by it.
    table.Add("OutputFrequencyIncrement", OutputFrequencyIncrement, "from one output trace to the next, Hz")
        .Above(0);
}

void DecompositionStep::DescribeOutputType(ParameterTable& table)
{
    // The dialog offers 2, phase and magnitude, which no decomposition of the kind computes.
    table
        .Add("OutputType", OutputType,
             "0 magnitude, 1 phase in radians; 2, phase and magnitude, is not computed")
        .OneOf({Quantity::Magnitude, Quantity::Phase});
}

bool DecompositionStep::ChooseWindow()
{
    // The start is kept as a time as well as a sample, since m_window counts samples on the
    // dataset's axis, while FirstSampleOf has to find the same time on traces that start
    // elsewhere.
    const TraceAxis::Span span = TraceAxis::Of(InputData()).Hold(ProcessingStartTime, ProcessingEndTime);
    m_startTime = span.Start;
    m_window = span.Samples;
    return HoldsSamples(TraceAxis::ProcessingWindowText(span), m_window.Length);
}

bool DecompositionStep::ChooseFrequencies()
{
    // Both limits are adjusted in the members themselves, so the count, the output description and
    // the warnings that follow use the adjusted values.
    if (FirstOutputFrequency < 1) {
        WarnOnce(QString("FirstOutputFrequency is %1, and the output starts at 1 Hz.\n")
                     .arg(FirstOutputFrequency));
        FirstOutputFrequency = 1;
    }
    // The interval is in milliseconds: 2 ms gives 1 / (4 / 1000) = 250 Hz.
    const auto nyquist =
        static_cast<float>(1 / (static_cast<double>(SampleInterval() + SampleInterval()) / 1000));
    if (static_cast<float>(LastOutputFrequency) > nyquist) {
        // Kept for the warning, as the next line overwrites the member. With a Nyquist frequency
        // of 250 Hz, a given 300 becomes 249.
        const int given = LastOutputFrequency;
        LastOutputFrequency = numerics::truncate_to(nyquist - 1);
        WarnOnce(
            QString("LastOutputFrequency is %1, above the input's Nyquist frequency of %2 Hz: Last output "
                    "frequency exceeds Nyquist frequency.\n  The last output frequency will be set equal "
                    "to %3 Hz.\n")
                .arg(given)
                .arg(nyquist)
                .arg(LastOutputFrequency));
    }
    // Counting comes last because adjusting can turn the range round: with a Nyquist frequency of
    // 250 Hz, 260 to 300 becomes 260 to 249 and is refused.
    return CountFrequencies();
}

bool DecompositionStep::CountFrequencies()
{
    if (LastOutputFrequency < FirstOutputFrequency) {
        return Refuse(QString("the last output frequency lies below the first: LastOutputFrequency is %1 Hz, "
                              "FirstOutputFrequency %2 Hz")
                          .arg(LastOutputFrequency)
                          .arg(FirstOutputFrequency));
    }
    // The last frequency is reached only when the increment divides the range: 10 to 60 Hz by 20
    // gives 50 / 20 + 1 = 3 traces, at 10, 30 and 50 Hz.
    m_frequencyCount = (LastOutputFrequency - FirstOutputFrequency) / OutputFrequencyIncrement + 1;
    return true;
}

void DecompositionStep::DescribeDecomposedOutput(int samplesPerTrace)
{
    using enum TraceHeaderKey;
    SetOutputRule(OutputRule::Shaped);

    SeismicData& output = DescribeOutput();
    output.StartValue = TraceAxis::Of(InputData()).TimeOfSample(m_window.Start);
    output.Kind = DatasetKind::TimeFrequency;
    // Each input record becomes one output record with a trace for each frequency.
    output.TracesPerRecord = output.AxisCount = m_frequencyCount;
    output.SamplesPerTrace = samplesPerTrace;
    output.SetFrequencyRange(static_cast<float>(FirstOutputFrequency),
                             static_cast<float>(LastOutputFrequency));
    output.FrequencyIncrement = static_cast<float>(OutputFrequencyIncrement);
    // The product is formed in double, so that many records times many frequencies cannot overflow
    // an integer before the conversion.
    output.TotalTraces =
        numerics::truncate_to(static_cast<double>(InputData().NumberOfRecords()) * m_frequencyCount);
    // These keys must agree with RecordKeys. For another dimension the sort keys stay as
    // DescribeOutput left them.
    if (output.Dimension == 2)
        output.SortKeys = {CmpLine, Cmp, Attribute, None, RecordFlag::OnSecondary};
    else if (output.Dimension == 3)
        output.SortKeys = {CmpLine, CmpLocation, Attribute, None, RecordFlag::OnSecondary};
}

void DecompositionStep::RegisterOutputHeaders()
{
    for (const TraceHeaderKey key : RecordKeys(Output().Dataset->Dimension))
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
}

bool DecompositionStep::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    using enum TraceHeaderKey;
    // A copy is accepted in any order. Otherwise a new record must begin at each change of CMP or
    // CMP location, which puts one stacked trace in a record; the message is written only on
    // refusal.
    if (IsCopy() || (keys.Primary == CmpLine && (keys.Secondary == Cmp || keys.Secondary == CmpLocation) &&
                     keys.Flag == RecordFlag::OnSecondary))
        return true;
    message = OrderToRead();
    return false;
}

QString DecompositionStep::OrderToRead() const
{
    return QString(GetInfo().Title) +
           " step requires that the\nsort keys of the input (post-stack) data file must be set to:\n\n"
           "  Primary sort key - CMPLine\n  Secondary sort key - CMP (2D) or CMP Location (3D)\n"
           "  Create record at - Change in Secondary";
}

// The window stands at the same times on a trace of any delay.
int DecompositionStep::FirstSampleOf(const SeismicTrace& trace) const
{
    // For a window from 100 ms at 2 ms sampling, a trace that starts at 0 is read from 50 samples
    // in, and one that starts at 40 ms from 30 samples in.
    return TraceAxis::Of(trace).SampleAtOrBefore(m_startTime);
}

bool DecompositionStep::HoldsOneTrace()
{
    // An empty record passes too; the check is only against more than one trace.
    if (Input().TraceCount() <= 1)
        return true;
    return Fail(QString("%1 decomposes one trace a record, and record %2 holds %3 traces.\n")
                    .arg(GetInfo().Title)
                    .arg(CurrentRecordNumber())
                    .arg(Input().TraceCount()) +
                OrderToRead());
}

bool DecompositionStep::HasTraceToDecompose() const
{
    // The first trace is read to place the window, so the record must hold one by now.
    return IsTraceSelected(0, FirstSampleOf(Input()[0]), m_window.Length);
}

void DecompositionStep::ReadWindow(std::span<float> samples) const
{
    // The span must have room for the whole window, as first() requires it. Elements after the
    // window's length are not passed on, so they keep what the caller put there.
    GetWindowSamples(Input()[0], FirstSampleOf(Input()[0]), samples.first(m_window.Length));
}

float DecompositionStep::QuantityOf(float real, float imaginary) const
{
    // The phase lies between -pi and pi.
    if (OutputType == Quantity::Phase)
        return std::atan2(imaginary, real);
    // Working in double keeps the squares of large or tiny floats from overflowing or vanishing.
    return static_cast<float>(std::hypot(double{real}, double{imaginary}));
}

// The output begins at the time of the window's first sample, on the input trace's own axis.
void DecompositionStep::AddFrequencyTraces(numerics::MatrixView<const float> rows)
{
    const SeismicTrace& source = Input()[0];
    // The view must have at least m_frequencyCount rows, in order of rising frequency.
    for (int row = 0; row < m_frequencyCount; ++row) {
        SeismicTrace& trace = Output().AddTrace();
        // The header is copied first, because the lines below replace its start time, offset and
        // attribute with the output's own.
        trace.CopyHeader(source);
        trace.SetSampleCount(Output().SamplesPerTrace());
        trace.Header.StartTime = TraceAxis::Of(source).TimeOfSample(FirstSampleOf(source));
        trace.Header.Offset = trace.Header.Attribute = Frequency(row);
        trace.SetSamples(rows[row]);
    }
}

TimeWindow DecompositionStep::WindowIn(const DatasetDescription& input) const
{
    // Computed afresh from the parameters, so it does not depend on ChooseWindow having run.
    return TraceAxis::Of(input).Hold(ProcessingStartTime, ProcessingEndTime).Samples;
}

QString DecompositionStep::InputObjection(const DatasetDescription& input) const
{
    return TraceAxis::EmptyWindowObjection(input, ProcessingStartTime, ProcessingEndTime);
}

// Frequency traces from the time of the window's first sample.
bool DecompositionStep::DescribeGiven(DatasetDescription& data) const
{
    const TraceAxis axis = TraceAxis::Of(data);
    const TimeWindow window = axis.Hold(ProcessingStartTime, ProcessingEndTime).Samples;
    // An empty window skips GivenSamples and counts as 0, and the description is then left
    // unchanged, because its fields are set only after the check.
    const int samples = window.IsEmpty() ? 0 : GivenSamples(data, window.Length);
    if (samples < 1)
        return false;
    data.Kind = DatasetKind::TimeFrequency;
    data.SamplesPerTrace = samples;
    data.StartValue = axis.TimeOfSample(window.Start);
    return true;
}
