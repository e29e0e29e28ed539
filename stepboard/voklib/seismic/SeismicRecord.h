// One gather of traces, as it travels from step to step: `for (SeismicTrace& trace : record)`. Traces
// that a record drops keep their buffers for the next time it grows, so a record that is refilled for a
// whole job soon stops allocating. As with a vector, growing may move the traces.
#pragma once

#include "voklib/seismic/SeismicTrace.h"

#include <concepts>
#include <span>
#include <utility>
#include <vector>

class SeismicData;

enum class RecordStatus { Live = 0, Killed = 2 };
enum class SourceType { Vibroseis = 1, Other = 4 };

class SeismicRecord
{
public:
    SeismicData* Dataset = nullptr; ///< Not owned.
    int RecordNumber = 1;           ///< Counts from 1.
    RecordStatus Status = RecordStatus::Live;
    SourceType Source = SourceType::Other;

    SeismicRecord() = default;
    /// As many new traces as the dataset has in a record.
    explicit SeismicRecord(SeismicData* dataset);
    SeismicRecord(int traceCount, int samplesPerTrace, float sampleInterval);

    SeismicRecord(const SeismicRecord& other) { *this = other; }
    SeismicRecord(SeismicRecord&& other) noexcept { *this = std::move(other); }
    SeismicRecord& operator=(const SeismicRecord& other);
    SeismicRecord& operator=(SeismicRecord&& other) noexcept;

    /// Like assignment, but the record stays with its own dataset.
    void CopyFrom(const SeismicRecord& other);
    /// As CopyFrom, but the traces move: `other` is left empty, with this record's old traces as its
    /// spares, for an owner that refills it before it is read again.
    void TakeTraces(SeismicRecord& other);

    int TraceCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    /// `index` counts from 0.
    SeismicTrace& operator[](int index) { return Traces()[index]; }
    const SeismicTrace& operator[](int index) const { return Traces()[index]; }
    /// Null for a record without traces.
    SeismicTrace* FirstTrace() { return IsEmpty() ? nullptr : begin(); }
    const SeismicTrace* FirstTrace() const { return IsEmpty() ? nullptr : begin(); }

    std::span<SeismicTrace> Traces() { return {begin(), end()}; }
    std::span<const SeismicTrace> Traces() const { return {begin(), end()}; }
    SeismicTrace* begin() { return m_traces.data(); }
    SeismicTrace* end() { return begin() + m_count; }
    const SeismicTrace* begin() const { return m_traces.data(); }
    const SeismicTrace* end() const { return begin() + m_count; }

    // The shape of new traces: the dataset's, or without one what the constructor was given.
    int SamplesPerTrace() const;
    float SampleInterval() const;
    float RecordLength() const { return static_cast<float>(SamplesPerTrace()) * SampleInterval(); }

    /// Traces that are added have a reset header and zero samples.
    void Resize(int traceCount);
    /// Makes every trace new.
    void Reset(int traceCount);
    /// For a reader that fills all of every trace: they get the record's shape and hold anything.
    void ResizeForOverwrite(int traceCount);
    void Clear() { m_count = 0; }

    /// Appends a new trace, or a copy, which may be of one of the record's own.
    SeismicTrace& AddTrace();
    SeismicTrace& AddTrace(const SeismicTrace& trace);

    /// Takes a trace out and hands it over. `number` counts from 1.
    SeismicTrace RemoveTrace(int number);

    /// The other traces keep their order.
    template <std::predicate<const SeismicTrace&> Test>
    void RemoveTracesIf(Test isUnwanted)
    {
        int kept = 0;
        for (SeismicTrace& trace : *this) {
            if (isUnwanted(std::as_const(trace)))
                continue;
            if (SeismicTrace& place = m_traces[kept++]; &place != &trace)
                std::swap(place, trace);
        }
        m_count = kept;
    }

private:
    void TakeDescription(const SeismicRecord& other);
    void SetTraceCount(int count);
    void Shape(SeismicTrace& trace) const;

    std::vector<SeismicTrace> m_traces; ///< The first m_count are the record's; the rest are spares.
    int m_count = 0;
    int m_samplesPerTrace = 0;
    float m_sampleInterval = 0;
};
