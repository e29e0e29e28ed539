// One seismic trace: a header and its samples, which are doubles whatever the file holds. A trace is a
// value; assigning one to another reuses the target's sample buffer.
#pragma once

#include "voklib/seismic/TraceHeaderValues.h"

#include <QVariant>

#include <span>
#include <vector>

struct DatasetDescription;

class SeismicTrace
{
public:
    TraceHeaderValues Header;
    /// Filled only by the readers of field formats and by the SEG-Y analyser's decoder.
    float MaximumAbsoluteSample = 0;

    SeismicTrace() = default;
    /// The samples are zero.
    SeismicTrace(int sampleCount, float sampleInterval);
    explicit SeismicTrace(const DatasetDescription& dataset);

    std::span<double> Samples() { return m_samples; }
    std::span<const double> Samples() const { return m_samples; }
    int SampleCount() const { return static_cast<int>(m_samples.size()); }
    /// Cuts the trace, or pads it with zeros.
    void SetSampleCount(int count);
    void ZeroSamples();
    void ReleaseSamples();
    /// The largest absolute sample value, as of now.
    float LargestMagnitude() const;

    bool IsDead() const { return Header.IsDead(); }

    /// Everything but the sample interval goes back to what a new trace has.
    void ResetHeader();
    /// Takes the trace number from the process-wide counter.
    void AssignTraceNumber();

    // By key, in the caller's type; see TraceHeaderValues::Value and SetValue.
    double HeaderValue(TraceHeaderKey key) const { return Header.Value(key); }
    float HeaderValueFloat(TraceHeaderKey key) const { return static_cast<float>(Header.Value(key)); }
    double HeaderValueDouble(TraceHeaderKey key) const { return Header.Value(key); }
    int HeaderValueInt(TraceHeaderKey key) const;
    /// In the field's own type. Empty for the original lines and locations.
    QVariant HeaderVariant(TraceHeaderKey key) const;
    void SetHeaderValueInt(TraceHeaderKey key, int value) { Header.SetValue(key, value); }
    void SetHeaderValueFloat(TraceHeaderKey key, float value) { Header.SetValue(key, value); }
    void SetHeaderValueDouble(TraceHeaderKey key, double value) { Header.SetValue(key, value); }

    // Each copies as many samples as both sides hold, and leaves the rest of the target as it is.
    void GetSamples(std::span<float> target) const { GetSampleRange(target, 0); }
    void GetSamplesDouble(std::span<double> target) const { GetSampleRangeDouble(target, 0); }
    void GetSampleRange(std::span<float> target, int first) const;
    void GetSampleRangeDouble(std::span<double> target, int first) const;
    void SetSamples(std::span<const float> source);
    void SetSamplesDouble(std::span<const double> source);

    /// The whole header but the byte position.
    void CopyHeader(const SeismicTrace& other, bool withSampleCount = false);
    /// The header and sample count of `other`, and `count` of its samples from `first` on.
    void CopyWithSamples(const SeismicTrace& other, int first, int count);
    void CopyHeaderTo(TraceHeaderValues& values) const { values = Header; }
    /// The trace keeps its byte position.
    void CopyHeaderFrom(const TraceHeaderValues& values);
    /// The mean of two headers and sample counts, with the first's bytes for the words that no value
    /// carries. The trace keeps its byte position, its trace number and its slice number.
    void AverageHeaders(const SeismicTrace& first, const SeismicTrace& second);

    /// Multiplies the samples by the header's gain, which then becomes 1.
    void ScaleByGain();

    bool operator==(const SeismicTrace&) const = default;

private:
    std::span<const double> SamplesFrom(int first) const;

    std::vector<double> m_samples;
};
