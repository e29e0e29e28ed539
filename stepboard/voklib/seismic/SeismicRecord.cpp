/*
 * Changes the number of traces in a record and copies or moves them, keeping dropped traces as
 * spares behind the live ones. SetTraceCount only shifts the border between the two; Resize and
 * ResizeForOverwrite build on it and differ in which traces they prepare afterwards. While a
 * record has a dataset, its shape is read from there each time, but traces made earlier keep their
 * shape until they are shaped again.
 */
#include "voklib/seismic/SeismicRecord.h"

#include "voklib/seismic/SeismicData.h"

#include <algorithm>

SeismicRecord::SeismicRecord(SeismicData* dataset) : Dataset(dataset)
{
    // Dataset is already set here, as Resize takes the shape of the new traces from it.
    if (dataset)
        Resize(dataset->TracesPerRecord);
}

SeismicRecord::SeismicRecord(int traceCount, int samplesPerTrace, float sampleInterval)
    : m_samplesPerTrace(samplesPerTrace), m_sampleInterval(sampleInterval)
{
    Resize(traceCount);
}

SeismicRecord& SeismicRecord::operator=(const SeismicRecord& other)
{
    Dataset = other.Dataset;
    CopyFrom(other);
    return *this;
}

SeismicRecord& SeismicRecord::operator=(SeismicRecord&& other) noexcept
{
    Dataset = other.Dataset;
    RecordNumber = other.RecordNumber;
    Status = other.Status;
    Source = other.Source;
    m_samplesPerTrace = other.m_samplesPerTrace;
    m_sampleInterval = other.m_sampleInterval;
    // A swap leaves this record's old traces with `other` as spares, and the count of 0 makes them
    // so. Moving a record to itself changes nothing, since the count is read before it is cleared
    // and then stored again.
    m_traces.swap(other.m_traces);
    m_count = std::exchange(other.m_count, 0);
    return *this;
}

// Number, status, source and shape: all of a record but its traces.
void SeismicRecord::TakeDescription(const SeismicRecord& other)
{
    RecordNumber = other.RecordNumber;
    Status = other.Status;
    Source = other.Source;
    // Asks the functions, not the members: the other's dataset is not taken over, so the shape in
    // force there has to be noted here.
    m_samplesPerTrace = other.SamplesPerTrace();
    m_sampleInterval = other.SampleInterval();
}

void SeismicRecord::CopyFrom(const SeismicRecord& other)
{
    if (this == &other)
        return;
    TakeDescription(other);
    // Comes before the copy, because growing may move the traces and begin() must point to their
    // final place.
    SetTraceCount(other.m_count);
    std::ranges::copy(other, begin());
}

void SeismicRecord::TakeTraces(SeismicRecord& other)
{
    if (this == &other)
        return;
    TakeDescription(other);
    m_traces.swap(other.m_traces);
    m_count = std::exchange(other.m_count, 0);
}

int SeismicRecord::SamplesPerTrace() const { return Dataset ? Dataset->SamplesPerTrace : m_samplesPerTrace; }

float SeismicRecord::SampleInterval() const { return Dataset ? Dataset->SampleInterval : m_sampleInterval; }

void SeismicRecord::Resize(int traceCount)
{
    const int oldCount = m_count;
    SetTraceCount(traceCount);
    // Going from 3 to 5 traces prepares those at 3 and 4, whether they are new or spares with old
    // contents. Shape comes last, so that the interval it writes into the header outlasts the
    // reset.
    for (int index = oldCount; index < m_count; ++index) {
        SeismicTrace& trace = m_traces[index];
        trace.ZeroSamples();
        trace.ResetHeader();
        Shape(trace);
    }
}

void SeismicRecord::Reset(int traceCount)
{
    // With the count at 0, Resize treats every trace as added and resets it.
    Clear();
    Resize(traceCount);
}

void SeismicRecord::ResizeForOverwrite(int traceCount)
{
    SetTraceCount(traceCount);
    for (SeismicTrace& trace : *this)
        Shape(trace);
}

SeismicTrace& SeismicRecord::AddTrace()
{
    Resize(m_count + 1);
    return m_traces[m_count - 1];
}

SeismicTrace& SeismicRecord::AddTrace(const SeismicTrace& trace)
{
    // Without a spare the vector grows; push_back copes with a trace of its own even if it
    // reallocates. Otherwise a spare is overwritten. The reference returned holds until the record
    // next grows.
    if (m_count == std::ssize(m_traces))
        m_traces.push_back(trace);
    else
        m_traces[m_count] = trace;
    return m_traces[m_count++];
}

SeismicTrace SeismicRecord::RemoveTrace(int number)
{
    // A number out of range gives a default trace and leaves the record as it was.
    if (number < 1 || number > m_count)
        return {};
    SeismicTrace removed = std::move(m_traces[number - 1]);
    // Moves the later traces and the spares down by one. The removed trace does not become a
    // spare.
    m_traces.erase(m_traces.begin() + number - 1);
    --m_count;
    return removed;
}

void SeismicRecord::SetTraceCount(int count)
{
    // The vector is never shortened here, which is what preserves the spares. A negative count
    // skips the resize and becomes 0.
    if (count > std::ssize(m_traces))
        m_traces.resize(count);
    m_count = std::max(count, 0);
}

void SeismicRecord::Shape(SeismicTrace& trace) const
{
    trace.SetSampleCount(SamplesPerTrace());
    trace.Header.SampleInterval = SampleInterval();
}
