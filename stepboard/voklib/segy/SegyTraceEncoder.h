// Turns a trace into the bytes of a SEG-Y file. Like a decoder, it is a view that serves any number of
// threads.
//
// With the format's ExportFullHeader, a trace that was read from a SEG-Y file starts from that file's header
// bytes, and its key words are written over them.
//
// Several words of the standard layout share bytes. The rarer ones therefore yield: one that the dataset
// does not carry, or whose value is 0, is written before all others and may be overwritten.
#pragma once

#include "base/Once.h"
#include "voklib/segy/SegyFormat.h"
#include "voklib/seismic/SeismicData.h"

#include <array>
#include <memory>
#include <span>
#include <vector>

/// What a dataset says once of the values that its file cannot hold.
struct EncodingWarnings
{
    Once ClippedSample;
    Once NotANumberWord;
    Once Overlap;
};

/// What an encoder takes from a format and a dataset's keys, found once for all the traces that they
/// write: the key words in the order of writing, with their places and whether the dataset carries their
/// keys, and the words that each scalar governs.
struct EncoderPlan
{
    struct Word
    {
        const SegyKeyWordInfo* Info = nullptr;
        SegyWordLocation Location;
        bool IsCarried = false;
    };
    struct Scalar
    {
        SegyWordLocation Location;
        bool LiesWithin = false;
        /// The words of the scalar's coding that lie within the trace header.
        std::vector<Word> Governed;
    };

    EncoderPlan(const SegyFormat& format, const TraceHeaderKeyMap& keys);
    bool IsFor(const SegyFormat& format, const TraceHeaderKeyMap& keys) const;

    // What the plan was made from.
    std::array<SegyWordLocation, SegyKeyWordCount> KeyWords;
    int TraceHeaderSize = 0;
    std::vector<TraceHeaderKey> Keys;

    bool CarriesTraceType = false;
    /// Rarer words, which yield to the others where they are not in use.
    std::vector<Word> Yielding;
    std::vector<Word> Firm;
    Scalar CoordinateScalar;
    Scalar ElevationScalar;
    Scalar TimeScalar;
};

class SegyTraceEncoder
{
public:
    SegyTraceEncoder(const SegyFormat& format, const SeismicData& dataset, const EncodingWarnings& warnings);

    /// Fills all of `bytes`. The trace gets its number, and its type becomes plainly live or dead.
    /// Gives the trace's largest magnitude, as SeismicTrace::LargestMagnitude does. Where a key's value is
    /// more than its integer word holds, at any scalar, `unheld` (if still empty) says which word, which
    /// value and which trace: such bytes hold the value wrapped, and must not be written.
    float Encode(SeismicTrace& trace, int traceNumber, std::span<char> bytes, QString& unheld) const;

private:
    class HeaderWriter;

    void EncodeHeader(const SeismicTrace& trace, std::span<char> bytes, QString& unheld) const;
    void StartHeader(const SeismicTrace& trace, std::span<char> bytes) const;
    void PutFixedWords(const TraceHeaderValues& header, HeaderWriter& writer) const;
    void Warn(const Once& once, const QString& text) const;

    const SegyFormat& m_format;
    const SeismicData& m_dataset;
    const EncodingWarnings& m_warnings;
    const SegyHeaderField* m_sequenceField;
    const SegyHeaderField* m_fieldFileField;
    std::shared_ptr<const EncoderPlan> m_plan;
};
