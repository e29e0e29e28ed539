/*
 * Makes noise-free or noisy shot gathers whose reflections arrive at exactly computed times, and
 * re-sorts the same traces into CMP gathers. The shot gathers start as zeros with numbered
 * headers; one pass then sets each trace's geometry and sums the reflectors from it.
 */
#include "support/flow/SyntheticSurvey.h"

#include <cmath>
#include <map>

double Reflector::TimeAt(double midpoint, double offset) const
{
    // Hyperbolic moveout, with 1000 turning seconds into ms: a reflector of 400 ms and 1800 m/s at
    // offset 900 m gives hypot(400, 500), about 640 ms.
    return std::hypot(Time + Slope * midpoint, 1000 * offset / Velocity);
}

TestData SyntheticSurvey::ShotGathers() const
{
    using enum TraceHeaderKey;
    TestData data =
        MakeGathers({Shots, Channels, Samples, SampleInterval}, [](auto&, double) { return 0.0; });
    data.Description.SortKeys = {FieldFile, Channel, None, None, RecordFlag::OnPrimary};
    data.Description.GroupInterval = static_cast<float>(GroupInterval);
    data.Description.CmpInterval = static_cast<float>(GroupInterval / 2);
    for (const TraceHeaderKey key : {SourceLine, SourceLocation, ReceiverLine, ReceiverLocation})
        data.Description.HeaderKeys.AddKey(key);

    return data.Change([this](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.SourceLine = header.ReceiverLine = 1;
        header.SourceLocation = static_cast<float>(header.FieldFile);
        header.ReceiverLocation = static_cast<float>(header.FieldFile + header.Channel);
        // Shot 3, channel 2 has stations 3 and 5, so CMP 8; at a 50 m group interval its easting
        // is 200 m, 8 times the CMP interval.
        header.Cmp = header.CmpLocation = header.SourceLocation + header.ReceiverLocation;
        header.SourceEasting = header.SourceLocation * GroupInterval;
        header.ReceiverEasting = header.ReceiverLocation * GroupInterval;
        header.CmpEasting = (header.SourceEasting + header.ReceiverEasting) / 2;
        header.Offset = static_cast<float>(header.ReceiverEasting - header.SourceEasting);

        for (double time = 0; double& sample : trace.Samples()) {
            sample = NoiseRms * Noise(header.FieldFile, header.Channel, time);
            for (const Reflector& reflector : Reflectors)
                sample += reflector.Amplitude *
                          Ricker(time - reflector.TimeAt(header.CmpEasting, header.Offset), PeakFrequency);
            time += SampleInterval;
        }
    });
}

TestData SyntheticSurvey::CmpGathers() const
{
    using enum TraceHeaderKey;
    const TestData shots = ShotGathers();
    // The maps give ascending CMP and offset. They point into `shots`, which must outlive the loop
    // below.
    std::map<float, std::map<float, const SeismicTrace*>> byCmpAndOffset;
    for (const SeismicRecord& shot : shots.Records) {
        for (const SeismicTrace& trace : shot)
            byCmpAndOffset[trace.Header.Cmp][trace.Header.Offset] = &trace;
    }

    TestData data{.Description = shots.Description};
    data.Description.SortKeys = {CmpLine, CmpLocation, Offset, None, RecordFlag::OnSecondary};
    for (const auto& [cmp, traces] : byCmpAndOffset) {
        SeismicRecord& gather = data.Records.emplace_back(0, Samples, SampleInterval);
        for (const auto& [offset, trace] : traces)
            gather.AddTrace(*trace);
    }
    // Renumbers the gathers from 1, so that the first, CMP 3, is record 1, and takes the largest
    // fold as the traces per record.
    data.UpdateDescription();
    return data;
}
