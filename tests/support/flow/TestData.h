// A whole dataset in memory, and the signals that tests fill it with.
#pragma once

#include "voklib/seismic/DatasetDescription.h"
#include "voklib/seismic/SeismicRecord.h"

#include <functional>
#include <vector>

struct TestData
{
    DatasetDescription Description;
    std::vector<SeismicRecord> Records;

    /// Both count from 0.
    SeismicTrace& Trace(int record = 0, int trace = 0) { return Records.at(record)[trace]; }
    const SeismicTrace& Trace(int record = 0, int trace = 0) const { return Records.at(record)[trace]; }
    std::vector<double> Samples(int record = 0, int trace = 0) const;

    /// Runs over every trace, and then brings the description's counts and header ranges up to date.
    TestData& Change(const std::function<void(SeismicTrace&)>& change);
    void UpdateDescription();
};

struct GatherShape
{
    int Records = 1;
    int Traces = 1;
    int Samples = 500;
    float SampleInterval = 2;
    float OffsetInterval = 100; ///< The first trace is at offset 0.
};

/// A sample from its trace's header and its time in milliseconds.
using Signal = std::function<double(const TraceHeaderValues& header, double time)>;

/// Live 2-D CMP gathers on line 1. Record n has CMP and field file n; trace k has channel k.
TestData MakeGathers(const GatherShape& shape, const Signal& signal);
/// The same, with every trace's first sample at `delay` ms, and each sample holding the signal at its own
/// time.
TestData MakeDelayedGathers(const GatherShape& shape, float delay, const Signal& signal);
/// One record of these traces.
TestData MakeTraces(const std::vector<std::vector<double>>& traces, float sampleInterval = 2);
/// Every sample multiplied by `scale`.
TestData Scaled(TestData data, double scale);
/// The same signals at twice the sample interval: every second sample of each trace, from the first.
TestData EverySecondSample(TestData data);
/// Declares the lines, locations, coordinates and elevations of the sources and the receivers among the
/// header words of `data`, with `groupInterval` between its receivers: what the ray tracing and the steps
/// that take stations read of a dataset of stations or shots.
void DeclareStations(TestData& data, float groupInterval);

/// The zero-phase wavelet of height 1; `time` in milliseconds from its peak.
double Ricker(double time, double peakFrequency = 25);
double Sine(double time, double frequency);
/// Gaussian with unit variance, and the same wherever the three numbers are.
double Noise(int record, int trace, double time);

double Rms(std::span<const double> samples);
/// The largest magnitude of the dataset's samples; 0 for one without any.
double PeakOf(const TestData& data);
/// The traces of all the dataset's records.
int TraceCount(const TestData& data);
/// Pearson's coefficient of two series of the same length; 0 when either is constant.
double Correlation(std::span<const double> first, std::span<const double> second);
/// The position of the largest magnitude.
int PeakIndex(std::span<const double> samples);
/// Infinite when the lengths differ or a sample is no number.
double LargestDifference(std::span<const double> first, std::span<const double> second);
