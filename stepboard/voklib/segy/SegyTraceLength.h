// Whether the traces of a SEG-Y file are as long as its file headers make them. A wrong length puts the
// second trace header among samples, so the sample count and interval of each trace header (bytes 115-118)
// that the length places are compared with those of the first. A few headers are read, however many traces
// the file holds. The SEG-Y datasets and the recorders' readers ask here, so that they take a file alike.
#pragma once

#include "voklib/segy/SegyFileStart.h"

#include <bit>
#include <optional>

/// The traces of a file as it is about to be read.
struct SegyTraceLengthQuery
{
    qint64 DataStart = 0;
    qint64 FileSize = 0;
    int HeaderBytes = 0; ///< The trace header and any additional ones.
    int SamplesPerTrace = 0;
    int SampleSize = 0;
    int SampleFormatCode = 0; ///< As the file gives it, for the refusal.
    int BinaryCount = 0;      ///< The binary header's, where the samples per trace are another count.
    std::endian Order = std::endian::big;
    /// The reader was told the sample format or the count: no other length is looked for.
    bool ShapeStated = false;

    qint64 TraceLength() const { return HeaderBytes + qint64{SamplesPerTrace} * SampleSize; }
};

/// A trace shape under which the trace headers stand where the traces' length puts them.
struct SegyTraceShape
{
    int Samples = 0;
    int SampleSize = 0;
};

struct SegyTraceLengthResult
{
    /// Why the traces cannot be read so, without the file's name; empty where they can, or where `read`
    /// failed.
    QString Refusal;
    bool Succeeded = true;
    /// Where the refusal has one: the shape that puts the headers in place.
    std::optional<SegyTraceShape> Fitting;
};

/// Refuses a length that puts the second trace header among samples where another sample size or one of
/// the file's counts would put it in place, and traces whose own counts give them different lengths (which
/// the standard allows from revision 1 on). A first trace header whose count and interval are 0 cannot
/// gainsay the length, nor can a file of one trace.
SegyTraceLengthResult CheckTraceLength(const SegyTraceLengthQuery& query, const SegyBytesReader& read);
