// Where the traces of a SEG-Y file lie. Here traces count from 0, in file order.
#pragma once

#include <QtGlobal>

#include <span>

/// Traces that follow each other in the file.
struct TraceRun
{
    int First = 0;
    int Count = 0;
};

struct SegyLayout
{
    qint64 DataStart = 0;
    int TraceLength = 0; ///< In bytes: header and samples.
    int TraceCount = 0;  ///< Whole traces only.
    bool EndsInPartialTrace = false;
    /// Between the trace header and the samples: the additional trace headers that are skipped.
    int AdditionalHeaderBytes = 0;

    qint64 BytePosition(int trace) const { return DataStart + qint64{trace} * TraceLength; }
    qint64 DataEnd() const { return BytePosition(TraceCount); }

    std::size_t SizeOf(int traceCount) const { return static_cast<std::size_t>(traceCount) * TraceLength; }
    /// The part of a buffer of whole traces that `count` of them take, from the `first` on.
    auto TraceBytes(auto& buffer, int first, int count = 1) const
    {
        return std::span(buffer).subspan(SizeOf(first), SizeOf(count));
    }
};
