/*
 * Builds small datasets in memory, alters them and reduces them to numbers that a test can
 * compare. The makers fill each trace's headers first and then ask a signal for each sample, so a
 * signal may depend on the headers. Alterations go through Change, which brings the description's
 * counts and header ranges back into line with the traces. The signals depend on their arguments
 * alone, so a dataset comes out the same on every run.
 */
#include "support/flow/TestData.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <numeric>

using std::numbers::pi;

std::vector<double> TestData::Samples(int record, int trace) const
{
    const std::span<const double> samples = Trace(record, trace).Samples();
    return {samples.begin(), samples.end()};
}

// Edits every trace in place. The sample count and interval in the description are not recomputed,
// so a change that resamples must set them itself, as EverySecondSample does.
TestData& TestData::Change(const std::function<void(SeismicTrace&)>& change)
{
    for (SeismicRecord& record : Records)
        std::ranges::for_each(record, change);
    UpdateDescription();
    return *this;
}

void TestData::UpdateDescription()
{
    // The total must be 0 before the loop, as it also marks the first trace.
    Description.Records = Description.TotalTraces = Description.TracesPerRecord = 0;
    for (SeismicRecord& record : Records) {
        record.RecordNumber = ++Description.Records;
        Description.TracesPerRecord = std::max(Description.TracesPerRecord, record.TraceCount());
        for (const SeismicTrace& trace : record) {
            for (int code = 1; code < TraceHeaderKeyCount; ++code) {
                const auto key = static_cast<TraceHeaderKey>(code);
                const HeaderRange value{trace.Header.Field(key), trace.Header.Field(key)};
                // The first trace replaces the range of every key, so nothing stays from before
                // the change; later ones widen it. Offsets 0 and 50 give 0 to 0, then 0 to 50.
                if (Description.TotalTraces == 0)
                    Description.Ranges[key] = value;
                Description.Ranges[key].Include(value);
            }
            // Counted only after all keys are done, or the keys after the first would keep their
            // old ranges.
            ++Description.TotalTraces;
        }
    }
}

TestData MakeGathers(const GatherShape& shape, const Signal& signal)
{
    using enum TraceHeaderKey;
    constexpr double CmpInterval = 25;

    TestData data;
    data.Description = {.Kind = DatasetKind::Seismic,
                        .Dimension = 2,
                        .GeometryAssigned = true,
                        .SamplesPerTrace = shape.Samples,
                        .SampleInterval = shape.SampleInterval,
                        .SortKeys = {CmpLine, CmpLocation, Offset, None, RecordFlag::OnSecondary},
                        .GroupInterval = 2 * CmpInterval,
                        .CmpInterval = CmpInterval};
    for (const TraceHeaderKey key : {Cmp, CmpLine, CmpLocation, Offset, CmpEasting, CmpNorthing})
        data.Description.HeaderKeys.AddKey(key);

    for (int number = 1; number <= shape.Records; ++number) {
        SeismicRecord& record = data.Records.emplace_back(shape.Traces, shape.Samples, shape.SampleInterval);
        for (int channel = 1; SeismicTrace & trace : record) {
            TraceHeaderValues& header = trace.Header;
            header.TraceType = LiveTraceType;
            header.TraceNumber = (number - 1) * shape.Traces + channel;
            header.FieldFile = number;
            header.Channel = channel;
            header.CmpLine = 1;
            header.Cmp = header.CmpLocation = static_cast<float>(number);
            // The channel steps on here, after the trace number and channel header have used it;
            // the first trace has offset 0.
            header.Offset = static_cast<float>(channel++ - 1) * shape.OffsetInterval;
            header.CmpEasting = number * CmpInterval;
            // Source and receiver lie half the offset to either side of the midpoint: record 2 at
            // offset 100 m has its midpoint at 50 m, its source at 0 and its receiver at 100 m.
            header.SourceEasting = header.CmpEasting - header.Offset / 2;
            header.ReceiverEasting = header.CmpEasting + header.Offset / 2;
            for (int sample = 0; sample < shape.Samples; ++sample)
                trace.Samples()[sample] = signal(header, sample * double{shape.SampleInterval});
        }
    }
    data.UpdateDescription();
    return data;
}

TestData MakeDelayedGathers(const GatherShape& shape, float delay, const Signal& signal)
{
    // Zeros at first, since MakeGathers counts time from 0; the samples are filled below, at times
    // that include the delay.
    TestData data = MakeGathers(shape, [](auto&, double) { return 0.0; });
    data.Description.StartValue = delay;
    return data.Change([&](SeismicTrace& trace) {
        // The header's start time and the description's start value must agree. From -100 ms at 4
        // ms, sample 25 is at time 0.
        trace.Header.StartTime = delay;
        for (int sample = 0; sample < shape.Samples; ++sample)
            trace.Samples()[sample] = signal(trace.Header, delay + sample * double{shape.SampleInterval});
    });
}

TestData MakeTraces(const std::vector<std::vector<double>>& traces, float sampleInterval)
{
    // The first trace sets the length for all: a shorter one throws at its missing sample, and a
    // longer one is cut. An empty list throws here.
    const GatherShape shape{
        .Traces = int(traces.size()), .Samples = int(traces.at(0).size()), .SampleInterval = sampleInterval};
    return MakeGathers(shape, [&](const TraceHeaderValues& header, double time) {
        // Rounded, because the quotient can fall just below a whole number and truncation would
        // then take the sample before.
        return traces[header.Channel - 1].at(std::lround(time / sampleInterval));
    });
}

TestData Scaled(TestData data, double scale)
{
    data.Change([scale](SeismicTrace& trace) {
        for (double& sample : trace.Samples())
            sample *= scale;
    });
    return data;
}

TestData EverySecondSample(TestData data)
{
    data.Description.SampleInterval *= 2;
    // Rounds up, as sample 0 is kept: 5 samples become 3, from indices 0, 2 and 4. No filter is
    // applied, so frequencies above the new Nyquist alias.
    data.Description.SamplesPerTrace = (data.Description.SamplesPerTrace + 1) / 2;
    data.Change([](SeismicTrace& trace) {
        // Copied before the trace is shortened, which would lose the later samples.
        const std::vector<double> samples(trace.Samples().begin(), trace.Samples().end());
        trace.SetSampleCount(static_cast<int>((samples.size() + 1) / 2));
        for (std::size_t sample = 0; sample < trace.Samples().size(); ++sample)
            trace.Samples()[sample] = samples[2 * sample];
    });
    return data;
}

// Only declares the keys and the interval; the header values stay as the caller set them.
void DeclareStations(TestData& data, float groupInterval)
{
    using enum TraceHeaderKey;
    for (const TraceHeaderKey key :
         {SourceLine, SourceLocation, SourceEasting, SourceNorthing, SourceElevation, ReceiverLine,
          ReceiverLocation, ReceiverEasting, ReceiverNorthing, ReceiverElevation})
        data.Description.HeaderKeys.AddKey(key);
    data.Description.GroupInterval = groupInterval;
}

double Ricker(double time, double peakFrequency)
{
    // Time is in ms and frequency in Hz. The wavelet is 1 at time 0 and crosses zero where this
    // square is 0.5, about 9 ms from the peak at 25 Hz.
    const double square = std::pow(pi * peakFrequency * time / 1000, 2);
    return (1 - 2 * square) * std::exp(-square);
}

double Sine(double time, double frequency) { return std::sin(2 * pi * frequency * time / 1000); }

double Noise(int record, int trace, double time)
{
    // The state is local and starts afresh on each call, so a sample's noise does not depend on
    // the order in which samples are made.
    std::uint64_t state = 0;
    const auto mix = [&](std::uint64_t value) {
        state += value + 0x9e3779b97f4a7c15;
        for (int round = 0; round < 2; ++round)
            state = (state ^ (state >> 32)) * 0xd6e8feb86659fd93;
        state ^= state >> 32;
        // The top 53 bits scaled to the unit interval; the added half keeps the result above 0, so
        // that the logarithm below stays finite.
        return (static_cast<double>(state >> 11) + 0.5) * 0x1p-53;
    };
    mix(record);
    mix(trace);
    // Box-Muller: two uniform numbers give one normal value of mean 0 and variance 1, so a factor
    // on it is the noise's RMS. The time enters by its exact bits, so times that differ in the
    // last bit give unrelated values.
    const double radius = std::sqrt(-2 * std::log(mix(std::bit_cast<std::uint64_t>(time))));
    return radius * std::cos(2 * pi * mix(0));
}

double Rms(std::span<const double> samples)
{
    const double energy = std::inner_product(samples.begin(), samples.end(), samples.begin(), 0.0);
    // Samples 3 and 4 give the root of 12.5, about 3.54. The span must not be empty.
    return std::sqrt(energy / static_cast<double>(samples.size()));
}

double PeakOf(const TestData& data)
{
    double peak = 0;
    for (const SeismicRecord& record : data.Records)
        for (const SeismicTrace& trace : record)
            for (const double sample : trace.Samples())
                peak = std::max(peak, std::abs(sample));
    return peak;
}

int TraceCount(const TestData& data)
{
    // Counted from the records, not read from the description.
    int traces = 0;
    for (const SeismicRecord& record : data.Records)
        traces += record.TraceCount();
    return traces;
}

double Correlation(std::span<const double> first, std::span<const double> second)
{
    const auto count = static_cast<double>(first.size());
    const double firstMean = std::accumulate(first.begin(), first.end(), 0.0) / count;
    const double secondMean = std::accumulate(second.begin(), second.end(), 0.0) / count;
    double both = 0, firstSquares = 0, secondSquares = 0;
    for (std::size_t i = 0; i < first.size() && i < second.size(); ++i) {
        both += (first[i] - firstMean) * (second[i] - secondMean);
        firstSquares += (first[i] - firstMean) * (first[i] - firstMean);
        secondSquares += (second[i] - secondMean) * (second[i] - secondMean);
    }
    // A constant trace has no variance and gives 0 instead of a division by zero. Scale drops out:
    // a trace against twice itself gives 1, against its negative -1.
    return firstSquares > 0 && secondSquares > 0 ? both / std::sqrt(firstSquares * secondSquares) : 0;
}

int PeakIndex(std::span<const double> samples)
{
    // The first of equal peaks wins: 1, -3, 3 gives index 1. An empty span gives 0.
    const auto peak = std::ranges::max_element(samples, {}, [](double sample) { return std::abs(sample); });
    return static_cast<int>(peak - samples.begin());
}

double LargestDifference(std::span<const double> first, std::span<const double> second)
{
    // Infinity fails any finite tolerance, so a wrong length cannot pass as a match.
    if (first.size() != second.size())
        return INFINITY;
    double largest = 0;
    for (size_t index = 0; index < first.size(); ++index) {
        const double difference = std::abs(first[index] - second[index]);
        // std::max would drop a NaN and hide it; as infinity it stays the largest to the end.
        largest = std::isnan(difference) ? INFINITY : std::max(largest, difference);
    }
    return largest;
}
