/*
 * Makes synthetic records out of parameters alone. InitializeJob checks them, turns each event
 * into a straight line of time against channel and sets up the output dataset. ProcessRecord then
 * builds each trace by summing, through AddEvent, the events whose channel range takes it in, with
 * Kernel giving the shape of a spike. InitializeJob has to run first, since m_samples, m_lines and
 * the size of m_trace come from it. The one buffer m_trace is used again for each trace.
 */
#include "steps/frequencydata/SbCreateModelData.h"

#include "base/RecordBudget.h"
#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

using numerics::truncate_to;

// ProcessRecord works in the member m_trace, so records made at the same time would mix their
// samples; MultiThread has to stay false as long as that holds.
const StepInfo SbCreateModelData::Info{
    .Code = 1305,
    .Title = "Create Model Data",
    .Help = "SeismicDataSteps.html#CreateModelData",
    .Summary = "Makes records of straight events, each a band-limited spike on the traces that it crosses.",
    .MultiThread = false,
    .Links = RequiredLinks::Output,
    .CodeVersion = 1,
    .ParameterVersion = 1,
};

void SbCreateModelData::Describe(ParameterTable& table)
{
    table.Add("EventsPerTrace", EventsPerTrace, "number of events").Count().AtLeast(0);
    table.Add("WaveletType", WaveletType, "0 Ricker, 1 Butterworth, 2 band-pass, 3 Dirac; kept, not applied");
    table.Add("NumberOfModelRecords", NumberOfModelRecords, "records to make")
        .Count()
        .AtLeast(1)
        .Needs("with TracesPerModelRecord, at most 2147483647 traces in all");
    table.Add("TracesPerModelRecord", TracesPerModelRecord, "traces of each record").Count().AtLeast(1);
    table.Add("FirstFieldFileNumber", FirstFieldFileNumber, "field file number of the first record");
    table.Add("FieldFileNumberIncrement", FieldFileNumberIncrement,
              "from one record's field file to the next");
    table.Add("FirstChannelNumber", FirstChannelNumber, "channel of each record's first trace");
    table.Add("ChannelNumberIncrement", ChannelNumberIncrement, "from one trace's channel to the next");
    table.Add("ModelSampleInterval", ModelSampleInterval, "sample interval, ms")
        .Above(0)
        .AtMost(ParameterTable::MostSampleInterval);
    table.Add("ModelTraceLength", ModelTraceLength, "trace length, ms; at least 28 samples are made")
        .Needs(
            "short enough that a record of TracesPerModelRecord such traces holds at most 268435456 samples");
    table.Add("CenterFrequency", CenterFrequency, "Ricker centre frequency, Hz; kept, not applied");
    table.Add("ButterLoCut", ButterLoCut, "Butterworth low cut, Hz; kept, not applied");
    table.Add("ButterLoRolloff", ButterLoRolloff,
              "Butterworth low-cut rolloff, dB/octave; kept, not applied");
    table.Add("ButterHiCut", ButterHiCut, "Butterworth high cut, Hz; kept, not applied");
    table.Add("ButterHiRolloff", ButterHiRolloff,
              "Butterworth high-cut rolloff, dB/octave; kept, not applied");
    table.Add("BandpassLoCut", BandpassLoCut, "band-pass low cut, Hz; kept, not applied");
    table.Add("BandpassLoPass", BandpassLoPass, "band-pass low pass, Hz; kept, not applied");
    table.Add("BandpassHiPass", BandpassHiPass, "band-pass high pass, Hz; kept, not applied");
    table.Add("BandpassHiCut", BandpassHiCut, "band-pass high cut, Hz; kept, not applied");
    // The rows are read in the order of the flow, whatever number their names carry.
    table.AddRows("StartChannel%1", StartChannels, "channel at which the event starts")
        .Matching({"StartChannel"})
        .LeftOut("EventsPerTrace", 1);
    // With a stop channel below the start, no channel would pass the range test in ProcessRecord
    // and the event would vanish.
    table.AddRows("StopChannel%1", StopChannels, "channel at which the event stops")
        .AtLeast("StartChannel%1")
        .Matching({"StopChannel"})
        .LeftOut("EventsPerTrace", 48);
    table.AddRows("StartTime%1", StartTimes, "time of the event at its start channel, ms")
        .Matching({"StartTime"})
        .LeftOut("EventsPerTrace", 500.0F);
    table.AddRows("StopTime%1", StopTimes, "time of the event at its stop channel, ms")
        .Matching({"StopTime"})
        .LeftOut("EventsPerTrace", 500.0F);
    table.AddRows("EventAmplitude%1", EventAmplitudes, "amplitude of the event")
        .Matching({"EventAmplitude"})
        .LeftOut("EventsPerTrace", 1.0F);
}

bool SbCreateModelData::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // Must pass before the loop over the events, which indexes all five sets of rows up to
    // EventsPerTrace.
    if (!HasRows("EventsPerTrace", EventsPerTrace, StartChannels, StopChannels, StartTimes, StopTimes,
                 EventAmplitudes))
        return false;

    // The dataset counts its traces in an int.
    if (!numerics::fits_integer<int>(static_cast<double>(NumberOfModelRecords) * TracesPerModelRecord))
        return Refuse(
            QString("NumberOfModelRecords %1 of TracesPerModelRecord %2 traces are more traces than a "
                    "dataset counts, %3")
                .arg(NumberOfModelRecords)
                .arg(TracesPerModelRecord)
                .arg(std::numeric_limits<int>::max()));
    // A local copy, since it can be lengthened below while ModelTraceLength keeps the value given.
    float length = ModelTraceLength;
    m_samples = truncate_to(length / ModelSampleInterval);
    // With the 28 samples that the table names as the least, 20 ms at 2 ms gives 10 samples, which
    // become 28, and length becomes 56 ms. A length of zero ends here too. Length has to follow
    // the count, as the event times are checked against it.
    if (m_samples < 2 * HalfKernel + 1) {
        m_samples = 2 * HalfKernel + 2;
        length = static_cast<float>(m_samples) * ModelSampleInterval;
        WarnOnce(
            QString("ModelTraceLength of %1 ms makes fewer samples than the %2 of an event's spike: it is "
                    "read as %3 ms, %4 samples")
                .arg(ModelTraceLength)
                .arg(2 * HalfKernel + 1)
                .arg(length)
                .arg(m_samples));
    }
    if (const QString beyond =
            RecordBeyondBudget(TracesPerModelRecord, m_samples,
                               QString("TracesPerModelRecord %1 and ModelTraceLength %2 ms at %3 ms")
                                   .arg(TracesPerModelRecord)
                                   .arg(length)
                                   .arg(ModelSampleInterval));
        !beyond.isEmpty())
        return Refuse(beyond);

    // Emptied so that a second start of the job does not add the events again.
    m_lines.clear();
    for (int event = 0; event < EventsPerTrace; ++event) {
        const float given[] = {StartTimes[event], StopTimes[event]};
        // Refused only when both ends lie on the same side: on traces of 4000 ms, an event from
        // -100 to 5000 ms crosses them and is kept.
        if ((given[0] >= length && given[1] >= length) || (given[0] < 0 && given[1] < 0))
            return Refuse(QString("event %1, from %2 ms at StartTime%1 to %3 ms at StopTime%1, lies wholly "
                                  "outside the traces, which reach from 0 to %4 ms")
                              .arg(event + 1)
                              .arg(given[0])
                              .arg(given[1])
                              .arg(length));
        // Only a start before 0 and a stop past the end are moved, and their channels stay, so the
        // slope changes: channels 1 to 11 from -100 to 400 ms become 0 to 400, 40 ms per channel
        // instead of 50. A start past the end is left, and AddEvent drops the samples that fall
        // outside.
        const float start = std::max(StartTimes[event], 0.0F);
        const float stop = std::min(StopTimes[event], length);
        if (start != given[0])
            WarnOnce(QString("StartTime%1 of %2 ms lies before the traces: it is read as 0")
                         .arg(event + 1)
                         .arg(given[0]));
        if (stop != given[1])
            WarnOnce(QString("StopTime%1 of %2 ms lies beyond the traces: it is read as %3 ms, their length")
                         .arg(event + 1)
                         .arg(given[1])
                         .arg(length));
        Line line{.FirstChannel = StartChannels[event],
                  .LastChannel = StopChannels[event],
                  .Amplitude = EventAmplitudes[event]};
        // The test on the channels also avoids a division by zero. Channels 1 to 11 from 100 to
        // 600 ms give slope 50 and intercept 100 - 1 * 50 = 50, so channel 3 lies at 200 ms.
        if (start != stop && line.FirstChannel != line.LastChannel)
            line.Slope = (stop - start) / static_cast<float>(line.LastChannel - line.FirstChannel);
        line.Intercept = start - static_cast<float>(line.FirstChannel) * line.Slope;
        m_lines.push_back(line);
    }

    using enum TraceHeaderKey;
    // The int product for TotalTraces cannot overflow, as it was tested in double above: 50000
    // records of 50000 traces would be 2500000000, and the job is refused.
    DatasetDescription model{.Kind = DatasetKind::Seismic,
                             .TotalTraces = NumberOfModelRecords * TracesPerModelRecord,
                             .Records = NumberOfModelRecords,
                             .TracesPerRecord = TracesPerModelRecord,
                             .SamplesPerTrace = m_samples,
                             .SampleInterval = ModelSampleInterval,
                             .SortKeys = {FieldFile, Channel, None, None, RecordFlag::OnPrimary},
                             .SampleFormatCode = SampleFormat::IeeeFloat};
    SetOutputRule(OutputRule::Shaped);
    SetOutputDataset(std::make_shared<SeismicData>(model, Console()));
    m_trace.assign(m_samples, 0.0F);
    return true;
}

// Both keys are the model's sort keys, and ProcessRecord fills them in each trace header.
void SbCreateModelData::RegisterOutputHeaders()
{
    Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderKey::FieldFile);
    Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderKey::Channel);
}

// Computes sinc(u) * sinc(u / 3). At 0 the quotient would be 0 / 0, so its limit 1 is returned; at
// other whole u it is 0 but for rounding. At u = 0.5 it is 3 * 1 * 0.5 / (0.25 * 9.87), about
// 0.61. The loop in AddEvent, not this function, sets how far the spike reaches.
float SbCreateModelData::Kernel(float u)
{
    if (u == 0)
        return 1;
    constexpr double PiSquared = std::numbers::pi * std::numbers::pi;
    const auto x = static_cast<float>(double{u} * std::numbers::pi);
    const float numerator = std::sin(x / 3) * (std::sin(x) * 3);
    return static_cast<float>(numerator / (double{u} * PiSquared * u));
}

// The kernel's centre lies at the event's time: sample i0 + k takes w(k - (t / dt - i0)).
void SbCreateModelData::AddEvent(const Line& line, int channel)
{
    // At 2 ms, an event at 201 ms has position 100.5, so nearest is 101 and offset -0.5. Samples
    // 100 and 101 take Kernel(-0.5) and Kernel(0.5), about 0.61 of the amplitude each.
    const float time = static_cast<float>(channel) * line.Slope + line.Intercept;
    const float position = time / ModelSampleInterval;
    const int nearest = truncate_to(position + 0.5F);
    const float offset = position - static_cast<float>(nearest);
    for (int point = 0; point <= 2 * HalfKernel; ++point) {
        const int sample = nearest - HalfKernel + point;
        // Points beyond either end of the trace are dropped. Values are added, not set, so that
        // events which cross sum up.
        if (sample >= 0 && sample < m_samples)
            m_trace[sample] += line.Amplitude * Kernel(static_cast<float>(point - HalfKernel) - offset);
    }
}

bool SbCreateModelData::ProcessRecord()
{
    const int record = CurrentRecordNumber();
    Output().Resize(TracesPerModelRecord);
    Output().RecordNumber = record;
    for (int index = 0; index < TracesPerModelRecord; ++index) {
        const int channel = FirstChannelNumber + index * ChannelNumberIncrement;
        // AddEvent only adds, so the samples of the trace before have to be cleared first.
        std::ranges::fill(m_trace, 0.0F);
        for (const Line& line : m_lines) {
            if (channel >= line.FirstChannel && channel <= line.LastChannel)
                AddEvent(line, channel);
        }
        SeismicTrace& trace = Output()[index];
        trace.ResetHeader();
        trace.SetSampleCount(m_samples);
        TraceHeaderValues& header = trace.Header;
        header.SampleInterval = ModelSampleInterval;
        // Record numbers count from 1, so the first record takes FirstFieldFileNumber itself: from
        // 100 by 10, record 3 gets 120.
        header.FieldFile = FirstFieldFileNumber + (record - 1) * FieldFileNumberIncrement;
        header.Channel = channel;
        // Runs on through the whole dataset: with 50 traces a record, record 3 starts at 2 * 50 +
        // 0 + 1 = 101.
        header.TraceNumber = (record - 1) * TracesPerModelRecord + index + 1;
        header.TraceType = LiveTraceType;
        trace.SetSamples(m_trace);
    }
    return true;
}
