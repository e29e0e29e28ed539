/*
 * Correlates each trace with a pilot by convolving it with the pilot reversed in time.
 * InitializeJob opens the pilots and compares the start times, UsePilotOf loads a pilot into the
 * convolver when the record asks for another than the one held, and ProcessRecord adds one output
 * trace for each input trace. The output has an axis of its own, lag, with its own length and a
 * start of 0. The convolver, m_pilotRecord and m_pilotStart describe the same pilot and have to
 * change together.
 */
#include "steps/filter/SbCrossCorrelation.h"

#include "numerics/PfaLengths.h"
#include "steps/kit/DatasetAgreement.h"
#include "steps/kit/Units.h"

const StepInfo SbCrossCorrelation::Info{
    .Code = 632,
    .Title = "Cross Correlation",
    .Help = "FilteringSteps.html#CrossCorrelation",
    .Summary = "Cross-correlates every trace with a pilot trace from a linked dataset.",
    .MultiThread = true,
    .Details = "<p>Lags are counted between samples, from the first sample of each trace, so that they are "
               "differences of time where the input and the pilot start at the same time. A job whose input "
               "and pilot start at different times is refused. The pilot is taken whole, however long its "
               "traces are.</p>"
               "<p>Zero lag lies at most half the trace's length from the output's start, and the output is "
               "scaled by the length of its transform over the trace's: both follow the traces' own length, "
               "which zero samples added by hand lengthen. A 25 Hz Ricker wavelet of height 1 at 200 ms on a "
               "trace of 600 ms at 2 ms, correlated at the defaults with itself as the pilot, peaks at 300 "
               "ms of the output, where the same trace with 600 ms of zeros appended to it and to its pilot "
               "peaks at 500 ms, the ZeroLagTime; both peaks are 6.14, as the trace's transform is as long "
               "as the trace, a height that follows the sample interval and the wavelet's frequency, the "
               "places the same with the wavelet at 220 ms.</p>",
};

void SbCrossCorrelation::Describe(ParameterTable& table)
{
    PilotTraceStep::Describe(table);
    table.Add("InputStartTime", InputStartTime, "window start on the input, ms; has no effect");
    table.Add("InputEndTime", InputEndTime, "window end on the input, ms; has no effect");
    table.Add("AuxiliaryStartTime", AuxiliaryStartTime, "window start on the pilot, ms; has no effect");
    table.Add("AuxiliaryEndTime", AuxiliaryEndTime, "window end on the pilot, ms; has no effect");
    table
        .Add(
            "ZeroLagTime", ZeroLagTime,
            "output time of zero lag, ms; at most half the input's length. The output's first sample lies at "
            "0 ms, whatever the input's start time")
        .Samples();
    table.Add("OutputLength", OutputLength, "length of the output traces, ms")
        .Samples()
        .Needs("at least one sample interval");
    table
        .Add("AuxiliaryInputType", AuxiliaryInputType,
             "1 the pilot is in the record of the input record's number, 2 in the first record")
        .OneOf({Pilots::PerRecord, Pilots::PerDataset});
}

// The output's axis is the lag plus ZeroLagTime, not the input's time.
bool SbCrossCorrelation::DescribeGiven(DatasetDescription& data) const
{
    // The check comes before the first assignment, so a failure leaves `data` as it was.
    // InputObjection puts the same condition into words, and the two must be kept alike.
    const int outputSamples = SamplesIn(OutputLength, data.SampleInterval);
    if (outputSamples < 1)
        return false;
    data.SamplesPerTrace = outputSamples;
    data.StartValue = 0;
    return true;
}

QString SbCrossCorrelation::InputObjection(const DatasetDescription& input) const
{
    return SamplesIn(OutputLength, input.SampleInterval) < 1
               ? QString("OutputLength must be at least one sample interval, %1 ms, not %2")
                     .arg(input.SampleInterval)
                     .arg(OutputLength)
               : QString();
}

bool SbCrossCorrelation::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    DescribeOutput();
    SetOutputRule(OutputRule::Shaped);
    // Without this, a second job that begins with the same record number would return early from
    // UsePilotOf and go on with the first job's pilot, gain and trace length.
    m_pilotRecord.reset();
    if (!OpenPilots("the pilot trace"))
        return false;
    // This compares the start times of the datasets before any pilot is read. ProcessRecord
    // compares again for each trace, as the headers of single traces can differ from these. The 1
    // is the record that the message names.
    const QString objection = DelayObjection(InputData().StartValue, PilotStartTime(), 1, "the input's");
    return objection.isEmpty() || Refuse(objection);
}

// Lags are counted in samples from the first sample of each trace, so that they are differences of time
// only where the input and the pilot start at the same time.
QString SbCrossCorrelation::DelayObjection(float inputStart, float pilotStart, int pilotRecord,
                                           const QString& against) const
{
    // The comparison is exact, so the smallest difference counts as a mismatch. An input that
    // starts at 100 ms with a pilot at 40 ms is reported as off by 60 ms, the input's start minus
    // the pilot's.
    if (inputStart == pilotStart)
        return {};
    const auto number = [](float value) { return QString::number(static_cast<double>(value), 'g', 7); };
    return PortMismatch{
        .Words = QString("the pilot, the first trace of its record, does not start where the "
                         "input does. Its lags are counted from the first sample of each, so "
                         "that every lag would be off by %1 ms")
                     .arg(number(inputStart - pilotStart)),
        .Named = PilotsNamed(),
        .Record = pilotRecord,
        .Differences = {{"start time", number(pilotStart) + " ms", number(inputStart) + " ms", against}},
        .Why = "give the input and the pilot the same start time"}
        .Told();
}

// To correlate is to convolve with the pilot reversed.
bool SbCrossCorrelation::UsePilotOf(int record)
{
    // With one pilot for the dataset the record asked for is 1 each time, so the pilot is read
    // once in a job. With one for each record it is read again whenever the number changes.
    if (m_pilotRecord == record)
        return true;
    const SeismicTrace* const pilot = ReadPilot(record);
    if (!pilot)
        return false;
    // A pilot for each record pairs by the record's number, so that, where the pilots are sorted as the input
    // is, another shot's would correlate it.
    if (AuxiliaryInputType == Pilots::PerRecord && PilotSortKeys() == InputData().SortKeys) {
        // One pilot serves a whole record, so only the keys that tell records apart are compared;
        // keys that vary from trace to trace within a record would differ without anything being
        // wrong.
        const std::vector<TraceHeaderKey> keys = PairingKeys::Of(InputData().SortKeys).Records;
        if (const QString mismatch = KeyMismatch(*pilot, *Input().FirstTrace(), keys); !mismatch.isEmpty())
            return Refuse(QString("record %1 of the dataset linked to its \"%2\" port lies at %3; the pilots "
                                  "are paired with the records by their number")
                              .arg(record)
                              .arg(PilotPort.Label, mismatch));
    }

    const int samples = SamplesPerTrace();
    // Zero lag is held to the first half of the input trace. On 300 samples at 2 ms, a ZeroLagTime
    // of 500 ms asks for sample 250 and gets 150, which is 300 ms.
    const int zeroLagSample = std::min(SamplesIn(ZeroLagTime, SampleInterval()), samples / 2);
    // The output has the scale of an unnormalised transform pair over the trace, divided by its length.
    const double gain = static_cast<double>(numerics::pfa_valid_length_even(samples)) / samples;
    m_reversedPilot.assign(pilot->Samples().rbegin(), pilot->Samples().rend());
    // The last reversed sample is the pilot's first, and stepping back from it by zeroLagSample
    // moves zero lag to that output sample. With 300 pilot samples and zero lag at 150 the index
    // is 299 - 150 = 149, and output sample n sums trace[k] times pilot[k - (n - 150)]. With a
    // pilot of 100 samples it is 99 - 150 = -51, so the index can lie before the filter's start.
    m_convolver.SetFilter(m_reversedPilot, std::ssize(m_reversedPilot) - 1 - zeroLagSample, gain, samples);
    // These are set last, after every return on failure, so that a refused pilot leaves them
    // describing the one that the convolver still holds.
    m_pilotRecord = record;
    m_pilotStart = pilot->Header.StartTime;
    return true;
}

bool SbCrossCorrelation::ProcessRecord()
{
    // This has to precede the loop, which relies on both the convolver and m_pilotStart being
    // those of this record's pilot.
    if (!UsePilotOf(AuxiliaryInputType == Pilots::PerDataset ? 1 : Input().RecordNumber))
        return false;

    for (const SeismicTrace& trace : Input()) {
        // The start time of a dead trace is no ground for refusing the record. Such a trace still
        // gets its output trace, so input and output keep the same trace count.
        if (const QString objection =
                DelayObjection(trace.Header.StartTime, m_pilotStart,
                               AuxiliaryInputType == Pilots::PerDataset ? 1 : Input().RecordNumber,
                               QString("record %1, channel %2 of the input's")
                                   .arg(Input().RecordNumber)
                                   .arg(trace.Header.Channel));
            !trace.IsDead() && !objection.isEmpty())
            return Refuse(objection);
        SeismicTrace& correlation = Output().AddTrace();
        correlation.CopyHeader(trace);
        // This must follow CopyHeader, which would otherwise leave the input's start time there.
        // The value agrees with the StartValue that DescribeGiven announces.
        correlation.Header.StartTime = 0;
        // The two spans may differ in length: the input's is that of its own traces, the output's
        // follows OutputLength.
        m_convolver.Apply(trace.Samples(), correlation.Samples());
    }
    return true;
}
