// Gathers on analytic traveltimes, and the cards that describe them.
#pragma once

#include "steps/auxiliary/CardSteps.h"
#include "support/cards/CardFiles.h"
#include "support/flow/TestJob.h"

#include <cmath>

/// Two seconds at 2 ms, with offsets from 0 to 1100 m.
constexpr GatherShape Spread{.Traces = 12, .Samples = 1000};

/// In milliseconds.
inline double Traveltime(double time, double offset, double velocity, double eta = 0)
{
    const double moveout = std::pow(1000 * offset / velocity, 2);
    return std::sqrt(time * time + moveout -
                     2 * eta * moveout * moveout / (time * time + (1 + 2 * eta) * moveout));
}

/// An event at 1 s.
inline TestData Reflection(const GatherShape& shape, double velocity, double eta = 0, double amplitude = 1)
{
    return MakeGathers(shape, [=](const TraceHeaderValues& header, double time) {
        return amplitude * Ricker(time - Traveltime(1000, header.Offset, velocity, eta));
    });
}

inline TestData Ones(const GatherShape& shape)
{
    return MakeGathers(shape, [](auto&, double) { return 1; });
}

template <class CardStep>
void LinkCard(TestJob& job, const QByteArray& header, const QByteArray& functions)
{
    const QString name = QString("Auxiliary/%1.txt").arg(CardStep::Info.Code);
    job.Flow.Link<CardStep>({{"FileName", job.Project.Write(name, CardHead(header, "CMP") + functions)}});
}

/// Level functions at CMPs 1 and 3 of line 1, which lie at eastings 100 and 300.
inline QByteArray TwoFunctions(double first, double third)
{
    return NumberLines({{2}, {1, 1, 1, 100, 50}, {0, first}, {1, 3, 1, 300, 50}, {0, third}});
}

inline void LinkVelocities(TestJob& job, const QByteArray& functions)
{
    LinkCard<SbVelocityFunction>(job, "13 KAJ 3.0 RMS (Stacking) Velocity File", functions);
}

inline void LinkEtas(TestJob& job, const QByteArray& functions)
{
    LinkCard<SbEtaFunction>(job, "14 KAJ 3.0 Eta File", functions);
}

inline void LinkMute(TestJob& job, double time)
{
    LinkCard<SbEarlyMute>(job, "4 KAJ 3.0 Early Mute File", NumberLines({{1}, {1, 1, 1}, {time, 0}}));
}

inline void LinkLinearVelocity(TestJob& job, double velocity)
{
    LinkCard<SbLinearVelocityFunction>(job, "13 KAJ 3.0 Linear Velocity File",
                                       NumberLines({{1}, {1, 1, 2}, {0, 0, velocity}, {100, 150, velocity}}));
}

/// Three CMPs in the places of TwoFunctions, with velocities of 2000, 2200 and 2400 m/s.
inline TestData FasterAlongTheLine(GatherShape shape = Spread, double eta = 0, double amplitude = 1)
{
    shape.Records = 3;
    return MakeGathers(shape,
                       [=](const TraceHeaderValues& header, double time) {
                           const double velocity = 1800 + 200 * header.Cmp;
                           return amplitude * Ricker(time - Traveltime(1000, header.Offset, velocity, eta));
                       })
        .Change([](SeismicTrace& trace) {
            trace.Header.CmpEasting = 100 * trace.Header.Cmp;
            trace.Header.CmpNorthing = 50;
        });
}

/// The sample at which each trace of a record peaks.
inline std::vector<int> Peaks(const SeismicRecord& record)
{
    std::vector<int> peaks;
    for (const SeismicTrace& trace : record)
        peaks.push_back(PeakIndex(trace.Samples()));
    return peaks;
}

/// The gathers' traces with their first samples at `delay` ms, each sample holding the signal at its time.
inline TestData Delayed(TestData gathers, float delay, const Signal& signal)
{
    gathers.Description.StartValue = delay;
    return gathers.Change([&](SeismicTrace& trace) {
        trace.Header.StartTime = delay;
        for (int index = 0; double& sample : trace.Samples())
            sample = signal(trace.Header, delay + index++ * double{trace.Header.SampleInterval});
    });
}

/// Reflections at 700 ms, moving out at 2000 m/s, and at 1000 ms, at 2400 m/s.
inline double TwoReflections(const TraceHeaderValues& header, double time)
{
    return Ricker(time - Traveltime(700, header.Offset, 2000)) +
           Ricker(time - Traveltime(1000, header.Offset, 2400));
}
