// Frequency slices of point diffractors for the PSPI migrations: a stacked line of one slice a record, and
// a pre-stack line of one CMP a trace along its offsets.
#pragma once

#include "MigrationModels.h"

#include <complex>
#include <numbers>

inline constexpr double SliceVelocity = 2000;
inline constexpr int PreStackCmps = 160;
inline constexpr int PreStackOffsets = 31; ///< From −300 to 300 m every 20.

/// The PSPI migrations' depth image every 10 m down to `maxDepth` m, `step` depths a migration step, at a
/// constant 2000 m/s without a card, of the frequencies up to `highCut` Hz tapered from `highPass` Hz.
inline Settings PspiDepthImage(int maxDepth, int step = 1, int highCut = 60, int highPass = 50)
{
    return {{"DepthMigration", true},
            {"DzOut", 10},
            {"MaxDepth", maxDepth},
            {"MigrationStep", step},
            {"UseConstantVelocity", true},
            {"ConstantVelocityValue", 2000},
            {"HighCutFrequency", highCut},
            {"HighPassFrequency", highPass},
            {"UseAuxiliaryVelocityField", false}};
}

/// Marks records of one slice a record, every `step` Hz from `step`, as the slices of a stacked line of
/// `traces` CMPs from CMP location 1, as its grid says. In a volume each trace of a slice is a line of its
/// own.
inline void DescribeLineSlices(TestData& data, int traces, double step, bool volume = false)
{
    data.Description.Kind = DatasetKind::FrequencySlices;
    data.Description.FrequencyIncrement = static_cast<float>(step);
    data.Description.Grid = {.LineIncrement = 1, .LocationIncrement = 1};
    data.Description.TraceKey = TraceHeaderKey::CmpLocation;
    data.Description.TraceKeyFirst = 1;
    data.Description.TraceKeyLast = static_cast<float>(traces);
    data.Description.TraceKeyCount = traces;
    data.Change([=](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.SliceNumber = header.FieldFile;
        header.Attribute = static_cast<float>(step * header.FieldFile);
        header.CmpLine = volume ? static_cast<float>(header.Channel) : 1.0F;
        header.CmpLocation = 1;
    });
}

/// The records of a pre-stack migration's output that hold its image, those of any traces, under the
/// output's description.
inline TestData ImageOf(const JobOutput& output)
{
    TestData image;
    image.Description = output.Description;
    for (const SeismicRecord& record : output.Records)
        if (record.TraceCount() > 0)
            image.Records.push_back(record);
    return image;
}

/// Marks records of one 1 Hz slice a record, one trace a CMP, as pre-stack slices along `offsets` offsets
/// from -300 to 300 m.
inline void DescribeCmpSlices(TestData& data, int offsets)
{
    data.Description.Kind = DatasetKind::FrequencySlices;
    data.Description.FrequencyIncrement = 1;
    data.Description.CmpNumberIncrement = 1;
    data.Description.TraceKey = TraceHeaderKey::Offset;
    data.Description.TraceKeyFirst = -300;
    data.Description.TraceKeyLast = 300;
    data.Description.TraceKeyCount = offsets;
    data.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.SliceNumber = header.FieldFile;
        header.Attribute = static_cast<float>(header.FieldFile);
        header.Cmp = header.CmpLocation = static_cast<float>(header.Channel);
        header.CmpLine = 1;
    });
}

/// Slices every `step` Hz from `step` up to `highest` of a line of `traces` CMPs 10 m apart, over a point
/// diffractor at `apex` m and `depth` m that explodes at time 0: each slice holds the spectrum of a 25 Hz
/// Ricker wavelet at the two-way time, with the sign of the transform e^(−iωt).
inline TestData ExplodingDiffractor(int traces, double apex, double depth, double step = 2,
                                    double highest = 124)
{
    const int slices = static_cast<int>(highest / step);
    TestData data =
        MakeGathers({.Records = slices, .Traces = 1, .Samples = 2 * traces, .SampleInterval = 4},
                    [&](const TraceHeaderValues& header, double time) {
                        // The samples are numbered by their time, 4 ms apart.
                        const double part = std::round(time / 4);
                        const double f = step * header.FieldFile;
                        const int location = static_cast<int>(part) / 2;
                        const double x = 10.0 * location - apex;
                        const double t = 2 * std::hypot(x, depth) / SliceVelocity;
                        const double a = f / 25;
                        const std::complex<double> value =
                            a * a * std::exp(-a * a) * std::polar(1.0, -2 * std::numbers::pi * f * t);
                        return static_cast<int>(part) % 2 == 0 ? value.real() : value.imag();
                    });
    DescribeLineSlices(data, traces, step);
    return data;
}

/// Slices every 1 Hz up to `highest` of a line of CMPs 10 m apart, each along its offsets, over a point
/// diffractor at 800 m and 500 m depth: the spectrum of a 25 Hz Ricker wavelet at the time from the
/// source down to the point and up to the receiver, with the sign of the transform e^(−iωt).
/// The slices of a diffractor at 800 m and 500 m depth: `offsets` offsets every 20 m from `firstOffset`.
inline TestData DiffractorSlices(int highest = 70, int offsets = PreStackOffsets, double firstOffset = -300)
{
    TestData data =
        MakeGathers({.Records = highest, .Traces = PreStackCmps, .Samples = 2 * offsets, .SampleInterval = 4},
                    [firstOffset](const TraceHeaderValues& header, double time) {
                        const int part = static_cast<int>(std::round(time / 4));
                        const double f = header.FieldFile;
                        const double midpoint = 10.0 * (header.Channel - 1),
                                     offset = firstOffset + 20.0 * (part / 2);
                        const double t = (std::hypot(midpoint - offset / 2 - 800, 500) +
                                          std::hypot(midpoint + offset / 2 - 800, 500)) /
                                         SliceVelocity;
                        const double a = f / 25;
                        const std::complex<double> value =
                            a * a * std::exp(-a * a) * std::polar(1.0, -2 * std::numbers::pi * f * t);
                        return part % 2 == 0 ? value.real() : value.imag();
                    });
    DescribeCmpSlices(data, offsets);
    data.Description.TraceKeyFirst = static_cast<float>(firstOffset);
    data.Description.TraceKeyLast = static_cast<float>(firstOffset + 20.0 * (offsets - 1));
    return data;
}

/// A flat reflector at 400 ms in 2000 m/s, as Frequency Slices gives it of a line of `cmps` CMPs 10 m apart,
/// in midpoint and half-offset: `offsets` offsets `spacing` apart about 0, each a 25 Hz Ricker wavelet of
/// height 1 along its moveout, and each slice the spectrum's bin divided by the transform's length.
inline TestData FlatReflectorSlices(int cmps, int offsets, double spacing)
{
    constexpr int Length = 256, Bins = Length / 2 + 1;
    const double first = -spacing * (offsets - 1) / 2;
    std::vector<std::vector<std::complex<double>>> spectra(static_cast<std::size_t>(offsets),
                                                           std::vector<std::complex<double>>(Bins));
    for (int o = 0; o < offsets; ++o) {
        const double offset = first + spacing * o;
        const double t = 1000 * std::sqrt(0.16 + offset * offset / (SliceVelocity * SliceVelocity));
        for (int b = 0; b < Bins; ++b)
            for (int n = 0; n < Length; ++n)
                spectra[static_cast<std::size_t>(o)][static_cast<std::size_t>(b)] +=
                    Ricker(4.0 * n - t) * std::polar(1.0 / Length, -2 * std::numbers::pi * b * n / Length);
    }
    TestData slices = MakeGathers(
        {.Records = Bins, .Traces = cmps, .Samples = 2 * offsets, .SampleInterval = 4},
        [&](const TraceHeaderValues& header, double time) {
            const int part = static_cast<int>(std::round(time / 4));
            const std::complex<double> value =
                spectra[static_cast<std::size_t>(part / 2)][static_cast<std::size_t>(header.FieldFile - 1)];
            return part % 2 == 0 ? value.real() : value.imag();
        });
    DescribeCmpSlices(slices, offsets);
    slices.Description.TraceKeyFirst = static_cast<float>(first);
    slices.Description.TraceKeyLast = static_cast<float>(-first);
    slices.Change([](SeismicTrace& slice) {
        slice.Header.Attribute = static_cast<float>(125.0 / (Bins - 1) * (slice.Header.FieldFile - 1));
    });
    slices.Description.FrequencyIncrement = 125.0F / (Bins - 1);
    slices.Description.SetFrequencyRange(0, 125);
    return slices;
}
