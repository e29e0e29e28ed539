// The traces that a picture is made of: those of a record in memory, or those of a dataset's first record,
// which are read one at a time. What it is made from must outlive it.
#pragma once

#include "voklib/seismic/SeismicData.h"

#include <cmath>
#include <functional>
#include <limits>

/// Traces count from 1, times are in milliseconds. What lies outside the data is left out.
struct TraceWindow
{
    int FirstTrace = 1;
    int LastTrace = std::numeric_limits<int>::max();
    float StartTime = 0;
    float EndTime = std::numeric_limits<float>::max(); ///< The sample at this time is not in the window.
};

class TraceSource
{
public:
    TraceSource(const SeismicRecord& record);
    TraceSource(SeismicData& dataset);

    /// Whether there are traces, with samples, at a positive interval.
    bool HasSamples() const;
    int TraceCount() const { return m_traceCount; }
    int SamplesPerTrace() const { return m_samplesPerTrace; }
    float SampleInterval() const { return m_sampleInterval; }

    /// Visits the traces from `first` to `last` that there are, until one cannot be read.
    void ForEachTrace(int first, int last, const std::function<void(const SeismicTrace&)>& visit) const;

    /// The samples that each trace has in the window.
    int SampleCountIn(const TraceWindow& window) const;
    void ForEachTraceIn(const TraceWindow& window,
                        const std::function<void(std::span<const double>)>& visit) const;

private:
    int SampleAt(float time) const;

    const SeismicRecord* m_record = nullptr;
    SeismicData* m_dataset = nullptr;
    int m_traceCount;
    int m_samplesPerTrace;
    float m_sampleInterval;
};

/// Bytes read in the wrong order or format give NaN and infinite samples, which the pictures pass over.
inline bool IsDrawable(double sample) { return std::abs(sample) <= std::numeric_limits<float>::max(); }

/// Of the drawable samples.
double PeakMagnitude(std::span<const double> samples);
