/*
 * Sizes, copies, averages and scales the samples and header of one trace. Float and double callers
 * share one copy loop that stops at the shorter of source and target, so lengths need not match.
 * Copying or averaging headers keeps the target's own byte position, while ResetHeader drops it.
 * Conversion to a key's own type is chosen from the key table.
 */
#include "voklib/seismic/SeismicTrace.h"

#include "numerics/CheckedConversion.h"
#include "voklib/seismic/DatasetDescription.h"
#include "voklib/seismic/UniqueId.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

template <typename From, typename To>
void CopyCommonPart(std::span<const From> source, std::span<To> target)
{
    const std::size_t count = std::min(source.size(), target.size());
    for (std::size_t i = 0; i < count; ++i)
        target[i] = static_cast<To>(source[i]);
}

/// Integers are cut toward zero.
template <typename Type>
Type Mean(Type first, Type second)
{
    // Working in double keeps the sum of two large ints from overflowing. Counts of 100 and 101
    // give 100.5, cut to 100; -3 and -4 give -3.
    return static_cast<Type>((static_cast<double>(first) + second) / 2);
}

} // namespace

SeismicTrace::SeismicTrace(int sampleCount, float sampleInterval)
{
    Header.SampleInterval = sampleInterval;
    SetSampleCount(sampleCount);
}

SeismicTrace::SeismicTrace(const DatasetDescription& dataset)
    : SeismicTrace(dataset.SamplesPerTrace, dataset.SampleInterval)
{}

// A negative count becomes 0: converted to the vector's unsigned size it would be enormous, and
// resize would throw.
void SeismicTrace::SetSampleCount(int count) { m_samples.resize(std::max(count, 0)); }

void SeismicTrace::ZeroSamples() { std::ranges::fill(m_samples, 0.0); }

// Assigning a new vector lets the buffer go, whereas resizing to 0 would keep its capacity.
void SeismicTrace::ReleaseSamples() { m_samples = std::vector<double>(); }

// The magnitude of the first sample, unless a later one is larger, so that NaN counts only as the first
// sample; rounded to float. Rounding keeps the order of magnitudes, and the bits of a float's magnitude,
// up to infinity's, order as integers do: the loop vectorises where a double's maximum with NaN does not.
float SeismicTrace::LargestMagnitude() const
{
    const std::span<const double> samples = Samples();
    if (samples.empty())
        return 0;
    if (std::isnan(samples[0]))
        return static_cast<float>(std::abs(samples[0]));
    constexpr std::int32_t infinity = 0x7F80'0000;
    std::int32_t largest = 0;
    for (const double sample : samples) {
        auto magnitude = static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(static_cast<float>(sample)) &
                                                   0x7FFF'FFFFU);
        // Bits above infinity's are a NaN, which counts as 0 here. Samples 1, NaN and -3 give 3.
        magnitude = magnitude > infinity ? 0 : magnitude;
        largest = magnitude > largest ? magnitude : largest;
    }
    return std::bit_cast<float>(largest);
}

void SeismicTrace::ResetHeader()
{
    Header = {.SampleInterval = Header.SampleInterval};
    MaximumAbsoluteSample = 0;
}

void SeismicTrace::AssignTraceNumber() { Header.TraceNumber = NextUniqueId(); }

int SeismicTrace::HeaderValueInt(TraceHeaderKey key) const
{
    return numerics::truncate_to(Header.Value(key));
}

QVariant SeismicTrace::HeaderVariant(TraceHeaderKey key) const
{
    if (IsOriginalStationKey(key))
        return {};
    if (KeyInfo(key).Holds<int>())
        return HeaderValueInt(key);
    if (KeyInfo(key).Holds<float>())
        return HeaderValueFloat(key);
    // Fields of type qint64 come here too, as do keys without a field, such as PickTime.
    return HeaderValueDouble(key);
}

std::span<const double> SeismicTrace::SamplesFrom(int first) const
{
    // An offset beyond the end is undefined for subspan. With 100 samples, 120 gives an empty span
    // and -5 the whole trace.
    return Samples().subspan(std::clamp(first, 0, SampleCount()));
}

void SeismicTrace::GetSampleRange(std::span<float> target, int first) const
{
    CopyCommonPart(SamplesFrom(first), target);
}

void SeismicTrace::GetSampleRangeDouble(std::span<double> target, int first) const
{
    CopyCommonPart(SamplesFrom(first), target);
}

void SeismicTrace::SetSamples(std::span<const float> source) { CopyCommonPart(source, Samples()); }

void SeismicTrace::SetSamplesDouble(std::span<const double> source) { CopyCommonPart(source, Samples()); }

void SeismicTrace::CopyHeader(const SeismicTrace& other, bool withSampleCount)
{
    const qint64 bytePosition = Header.BytePosition;
    Header = other.Header;
    Header.BytePosition = bytePosition;
    if (withSampleCount)
        SetSampleCount(other.SampleCount());
}

void SeismicTrace::CopyWithSamples(const SeismicTrace& other, int first, int count)
{
    CopyHeader(other, true);
    // CopyHeader has to come first, because `count` is held to the new length. With 100 samples in
    // `other`, `first` 90 and `count` 20, ten samples land at indexes 0 to 9 and the others here
    // stay as they are.
    other.GetSampleRangeDouble(Samples().first(std::clamp(count, 0, SampleCount())), first);
}

void SeismicTrace::CopyHeaderFrom(const TraceHeaderValues& values)
{
    const qint64 bytePosition = Header.BytePosition;
    Header = values;
    Header.BytePosition = bytePosition;
}

void SeismicTrace::AverageHeaders(const SeismicTrace& first, const SeismicTrace& second)
{
    using enum TraceHeaderKey;
    for (const TraceHeaderKeyInfo& info : TraceHeaderKeys()) {
        if (info.Key != None && info.Key != TraceNumber && info.Key != SliceNumber)
            Header.SetField(info.Key, Mean(first.Header.Field(info.Key), second.Header.Field(info.Key)));
    }

    // These fields have no row in the key table, so the loop above does not reach them.
    const auto average = [&](auto... fields) {
        ((Header.*fields = Mean(first.Header.*fields, second.Header.*fields)), ...);
    };
    average(&TraceHeaderValues::SampleInterval, &TraceHeaderValues::StartTime,
            &TraceHeaderValues::CoordinateScalar, &TraceHeaderValues::ElevationScalar,
            &TraceHeaderValues::TimeScalar);
    Header.SourceBytes = first.Header.SourceBytes;
    // Only the length is averaged: samples already in this trace are cut or padded, not mixed.
    SetSampleCount(Mean(first.SampleCount(), second.SampleCount()));
}

void SeismicTrace::ScaleByGain()
{
    // The gain is 1 once it has been taken, so a second call changes nothing.
    // MaximumAbsoluteSample is not rescaled.
    const double gain = std::exchange(Header.Gain, 1.0F);
    for (double& sample : m_samples)
        sample *= gain;
}
