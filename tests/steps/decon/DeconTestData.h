// Signals, input and flows that several of the family's tests use.
#pragma once

#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <complex>

using Samples = std::vector<double>;

/// The series ratio^k, one term every `period` samples from `start` on.
inline Samples Decaying(double ratio, int start = 0, int period = 1, int length = 500)
{
    Samples samples(length);
    for (int sample = start, term = 0; sample < length && std::pow(std::abs(ratio), term) > 1e-12;
         sample += period)
        samples[sample] = std::pow(ratio, term++);
    return samples;
}

inline Samples Spikes(std::initializer_list<std::pair<int, double>> spikes, int length = 500)
{
    Samples samples(length);
    for (const auto& [sample, height] : spikes)
        samples[sample] = height;
    return samples;
}

inline Samples Part(const Samples& samples, int first, int end)
{
    return {samples.begin() + first, samples.begin() + end};
}

/// The share of the energy that lies in one sample.
inline double ShareAt(const Samples& samples, int sample)
{
    return std::pow(samples[sample] / Rms(samples), 2) / static_cast<double>(samples.size());
}

/// Slices 1 to 10, at 10 to 100 Hz, of `locations` locations on each line. `value` gets both from 0.
inline TestData FrequencySlices(int lines,
                                const std::function<std::complex<double>(int line, int location)>& value,
                                int locations = 16)
{
    TestData slices =
        MakeGathers({.Records = 10, .Traces = lines, .Samples = 2 * locations, .SampleInterval = 1},
                    [&](const TraceHeaderValues& header, double part) {
                        const auto whole = value(header.Channel - 1, static_cast<int>(part) / 2);
                        return static_cast<int>(part) % 2 == 0 ? whole.real() : whole.imag();
                    });
    slices.Description.Kind = DatasetKind::FrequencySlices;
    slices.Description.FrequencyIncrement = 10;
    slices.Description.Grid = {.LineIncrement = 1, .LocationIncrement = 1};
    return slices.Change([locations](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.SliceNumber = header.FieldFile;
        header.Attribute = 10.0F * static_cast<float>(header.FieldFile);
        header.CmpLine = static_cast<float>(header.Channel);
        header.CmpLocation = header.FieldFile == 1 ? 1 : locations;
    });
}

/// The job fails, and says this.
inline void ExpectRefusal(const JobOutput& output, const std::string& text)
{
    EXPECT_TRUE(output.Failed()) << text;
    EXPECT_THAT(output.Console, testing::HasSubstr(text));
}

/// A refusal that tells each of `texts`.
inline void ExpectRefusal(const JobOutput& output, std::initializer_list<std::string> texts)
{
    for (const std::string& text : texts)
        ExpectRefusal(output, text);
}
