// A small stacked cube, records on CMP line and traces on CMP location, and the same cube padded by hand
// with zero lines, locations and samples on every side, for the filters that work across a volume. The
// cube holds a plane that dips across lines and locations and flat events near its first and last
// samples, so that whatever a filter moves beyond one side of the cube shows. The filters of slices take
// the cube's time slices, laid out as Time Slices lays them out.
#pragma once

#include "support/flow/TestJob.h"

#include <algorithm>
#include <cmath>
#include <map>

struct CubeShape
{
    int Lines = 7;
    int Locations = 24;
    int Samples = 125;
    float Interval = 4;
    double PlaneTime = 300;          ///< ms, at the first line and location
    double LineDip = 4;              ///< ms a line
    double LocationDip = 4;          ///< ms a location
    std::vector<double> Flat{8, 40}; ///< ms; and 10 ms before the cube's end
};

/// Zeros round the cube: lines before and after, locations before and after, samples before and after.
struct CubePadding
{
    int Lines = 0;
    int Locations = 0;
    int SamplesBefore = 0;
    int SamplesAfter = 0;
};

inline double CubeSignal(const CubeShape& shape, int line, int location, double time)
{
    double value = Ricker(time - shape.PlaneTime - shape.LineDip * line - shape.LocationDip * location, 25);
    for (const double flat : shape.Flat)
        value += Ricker(time - flat, 25);
    value += Ricker(time - (shape.Samples * double{shape.Interval} - 10), 25);
    return value;
}

/// The cube, padded; line and location count from 1 in the headers, the padding's first.
inline TestData MakeCube(const CubeShape& shape, const CubePadding& pad = {})
{
    const GatherShape gathers{.Records = shape.Lines + 2 * pad.Lines,
                              .Traces = shape.Locations + 2 * pad.Locations,
                              .Samples = shape.Samples + pad.SamplesBefore + pad.SamplesAfter,
                              .SampleInterval = shape.Interval};
    const float delay = -static_cast<float>(pad.SamplesBefore) * shape.Interval;
    TestData data = MakeDelayedGathers(gathers, delay, [&](const TraceHeaderValues& header, double time) {
        const int line = header.FieldFile - 1 - pad.Lines;
        const int location = header.Channel - 1 - pad.Locations;
        const bool inside = line >= 0 && line < shape.Lines && location >= 0 && location < shape.Locations &&
                            time > -0.5 * shape.Interval &&
                            time < (shape.Samples - 0.5) * double{shape.Interval};
        return inside ? CubeSignal(shape, line, location, time) : 0.0;
    });
    data.Description.SortKeys = {TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation, TraceHeaderKey::None,
                                 TraceHeaderKey::None, RecordFlag::OnPrimary};
    data.Description.Dimension = 3;
    data.Description.Stacked = true;
    return data.Change([](SeismicTrace& trace) {
        trace.Header.CmpLine = static_cast<float>(trace.Header.FieldFile);
        trace.Header.CmpLocation = static_cast<float>(trace.Header.Channel);
    });
}

/// The traces of an output by line and location of the cube itself, and only its own samples.
inline std::map<std::pair<int, int>, std::vector<double>>
CubeTraces(const TestData& output, const CubeShape& shape, const CubePadding& pad = {})
{
    std::map<std::pair<int, int>, std::vector<double>> traces;
    for (const SeismicRecord& record : output.Records) {
        for (const SeismicTrace& trace : record) {
            const int line = static_cast<int>(trace.Header.CmpLine) - 1 - pad.Lines;
            const int location = static_cast<int>(trace.Header.CmpLocation) - 1 - pad.Locations;
            if (line < 0 || line >= shape.Lines || location < 0 || location >= shape.Locations)
                continue;
            const auto samples = trace.Samples().subspan(pad.SamplesBefore, shape.Samples);
            traces[{line, location}] = std::vector<double>(samples.begin(), samples.end());
        }
    }
    return traces;
}

/// The output of `Step` on the cube padded by `pad`, its own traces and samples.
template <class Step>
std::map<std::pair<int, int>, std::vector<double>>
FilteredCube(const CubeShape& shape, const CubePadding& pad, const Settings& settings, int threads = 1)
{
    return CubeTraces(RunStep<Step>(MakeCube(shape, pad), settings, threads), shape, pad);
}

/// Records of traces as time slices read back a record for each slice: record n is slice n, trace k is CMP
/// line k.
inline TestData AsSlices(TestData data)
{
    data.Description.Kind = DatasetKind::Slices;
    data.Description.SortKeys = {TraceHeaderKey::SliceNumber, TraceHeaderKey::CmpLine, TraceHeaderKey::None,
                                 TraceHeaderKey::None, RecordFlag::OnPrimary};
    data.Change([](SeismicTrace& trace) {
        trace.Header.SliceNumber = trace.Header.FieldFile;
        trace.Header.CmpLine = static_cast<float>(trace.Header.Channel);
    });
    return data;
}

/// The time slices of a cube, as Time Slices gives them: a record for each time, a trace for each line,
/// a sample for each location. Time Slices To Traces gives the cube back from them exactly.
inline TestData SlicesOf(const TestData& cube, int lines, int locations, int samples)
{
    std::vector<std::vector<std::vector<double>>> values(samples,
                                                         std::vector(lines, std::vector(locations, 0.0)));
    for (const SeismicRecord& record : cube.Records)
        for (const SeismicTrace& trace : record)
            for (int sample = 0; sample < samples; ++sample)
                values[sample][static_cast<int>(trace.Header.CmpLine) - 1]
                      [static_cast<int>(trace.Header.CmpLocation) - 1] = trace.Samples()[sample];
    TestData data = MakeGathers(
        {.Records = samples, .Traces = lines, .Samples = locations, .SampleInterval = 1},
        [&](auto& header, double location) {
            return values[header.FieldFile - 1][header.Channel - 1][static_cast<int>(std::lround(location))];
        });
    return AsSlices(std::move(data));
}

/// Slices back into the cube's traces by line and location, the padding's left out.
inline std::map<std::pair<int, int>, std::vector<double>>
TracesOfSlices(const TestData& slices, const CubeShape& shape, const CubePadding& pad)
{
    std::map<std::pair<int, int>, std::vector<double>> traces;
    for (int line = 0; line < shape.Lines; ++line)
        for (int location = 0; location < shape.Locations; ++location)
            traces[{line, location}].assign(shape.Samples, 0.0);
    for (int sample = 0; sample < shape.Samples; ++sample) {
        const SeismicRecord& record = slices.Records.at(sample + pad.SamplesBefore);
        for (int line = 0; line < shape.Lines; ++line)
            for (int location = 0; location < shape.Locations; ++location)
                traces[{line, location}][sample] =
                    record[line + pad.Lines].Samples()[location + pad.Locations];
    }
    return traces;
}

/// The traces at least `lines` lines and `locations` locations inside the cube's sides.
inline std::map<std::pair<int, int>, std::vector<double>>
InteriorColumns(std::map<std::pair<int, int>, std::vector<double>> traces, const CubeShape& shape, int lines,
                int locations)
{
    std::erase_if(traces, [&](const auto& entry) {
        const auto [line, location] = entry.first;
        return line < lines || line >= shape.Lines - lines || location < locations ||
               location >= shape.Locations - locations;
    });
    return traces;
}

/// How far one output lies from another over the whole cube, and the largest value of the first where
/// the second is below `quiet`: what it writes where the other holds nothing.
struct CubeMisfit
{
    double Largest = 0;
    double FalseEvent = 0;
    std::pair<int, int> Where{-1, -1};
    int Sample = -1;
};

inline CubeMisfit CompareCubes(const std::map<std::pair<int, int>, std::vector<double>>& output,
                               const std::map<std::pair<int, int>, std::vector<double>>& reference,
                               double quiet = 0.005)
{
    CubeMisfit misfit;
    if (output.size() != reference.size())
        return {.Largest = INFINITY, .FalseEvent = INFINITY};
    for (const auto& [position, samples] : reference) {
        const std::vector<double>& other = output.at(position);
        if (other.size() != samples.size())
            return {.Largest = INFINITY, .FalseEvent = INFINITY};
        for (std::size_t sample = 0; sample < samples.size(); ++sample) {
            const double difference = std::abs(other[sample] - samples[sample]);
            if (difference > misfit.Largest)
                misfit = {difference, misfit.FalseEvent, position, static_cast<int>(sample)};
            if (std::abs(samples[sample]) < quiet)
                misfit.FalseEvent = std::max(misfit.FalseEvent, std::abs(other[sample]));
        }
    }
    return misfit;
}

inline std::ostream& operator<<(std::ostream& stream, const CubeMisfit& misfit)
{
    return stream << "largest difference " << misfit.Largest << " at line " << misfit.Where.first
                  << ", location " << misfit.Where.second << ", sample " << misfit.Sample << "; false "
                  << misfit.FalseEvent;
}

/// The settings a case was run with, for its trace.
inline std::string Described(const Settings& settings)
{
    std::string text = settings.empty() ? "defaults" : "";
    for (const Setting& setting : settings)
        text += (text.empty() ? "" : ", ") + setting.Name.toStdString() + " " +
                setting.Value.toString().toStdString();
    return text;
}
