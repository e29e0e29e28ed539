/*
 * Reads and writes whole SEG-Y files through segyio's C functions. Reading takes the layout from
 * the binary header first, derives from it where the traces start and how long they are, then
 * copies out words and samples. Writing lays down the text headers, the binary header and then the
 * traces, placed by that same binary header. The cube reader gets only the sorting and the counts.
 * A segyio status other than SEGY_OK becomes an exception, and the handle closes the file as the
 * stack unwinds.
 */
#include "support/segyio/SegyioFile.h"

#include <QFile>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int FirstRevision = 0x0100;

using Handle = std::unique_ptr<segy_file, decltype(&segy_close)>;

void Check(int status, const char* operation)
{
    if (status != SEGY_OK)
        throw std::runtime_error(std::string("segyio: ") + operation + " gave " + std::to_string(status));
}

Handle Open(const QString& path, const char* mode)
{
    // A null handle never reaches segy_close, as unique_ptr skips its deleter then, so a failed
    // open can throw at once.
    Handle file(segy_open(QFile::encodeName(path).constData(), mode), segy_close);
    Check(file ? SEGY_OK : SEGY_FOPEN_ERROR, "open");
    return file;
}

void SetFormat(const Handle& file, int format, bool littleEndian)
{
    // Format and byte order travel in one integer, so changing the format later means passing the
    // byte order again.
    Check(segy_set_format(file.get(), format | (littleEndian ? SEGY_LSB : SEGY_MSB)), "set format");
}

/// Calls `work` with a value of the type in which segyio holds samples of that format.
void WithSampleType(int format, auto work)
{
    switch (format) {
    case SEGY_SIGNED_INTEGER_4_BYTE: return work(std::int32_t{});
    case SEGY_SIGNED_SHORT_2_BYTE: return work(std::int16_t{});
    case SEGY_SIGNED_CHAR_1_BYTE: return work(std::int8_t{});
    // Floating-point formats, IBM ones too, are held as float, since segy_to_native turns them
    // into the machine's own.
    default: return work(float{});
    }
}

/// Where the traces lie.
struct Geometry
{
    long Start;
    // Bytes of all samples in one trace, not of one sample: 1000 samples of 2 bytes give 2000.
    int SampleBytes;
};

SegyioTrace ReadTrace(const Handle& file, const SegyioFile& contents, Geometry geometry, int index)
{
    SegyioTrace trace;
    char header[SEGY_TRACE_HEADER_SIZE];
    Check(segy_traceheader(file.get(), index, header, geometry.Start, geometry.SampleBytes), "read header");
    // Tries every byte as the start of a word. Those inside a word give an error and are skipped,
    // while a word that holds zero still gets its entry.
    for (int firstByte = 1; firstByte < SEGY_TRACE_HEADER_SIZE; ++firstByte) {
        if (std::int32_t value = 0; segy_get_field(header, firstByte, &value) == SEGY_OK)
            trace.Words[firstByte] = value;
    }
    // The argument only carries the type. The samples arrive as the file stores them and are
    // converted in place before they widen to double, which holds each of these types exactly.
    WithSampleType(contents.Format, [&]<typename Sample>(Sample) {
        std::vector<Sample> samples(contents.SampleCount);
        Check(segy_readtrace(file.get(), index, samples.data(), geometry.Start, geometry.SampleBytes),
              "read trace");
        Check(segy_to_native(contents.Format, contents.SampleCount, samples.data()), "convert");
        trace.Samples.assign(samples.begin(), samples.end());
    });
    return trace;
}

void WriteTrace(const Handle& file, const SegyioFile& contents, Geometry geometry, int index)
{
    const SegyioTrace& trace = contents.Traces[index];
    // Words that the trace doesn't list stay zero in the file.
    char header[SEGY_TRACE_HEADER_SIZE]{};
    for (const auto& [firstByte, value] : trace.Words)
        Check(segy_set_field(header, firstByte, value), "set word");
    Check(segy_write_traceheader(file.get(), index, header, geometry.Start, geometry.SampleBytes),
          "write header");
    WithSampleType(contents.Format, [&]<typename Sample>(Sample) {
        // Converts a copy, so the caller's trace stays as it is. Integer formats drop the
        // fraction, 2.7 becoming 2, and the values must fit the type.
        std::vector<Sample> samples(trace.Samples.begin(), trace.Samples.end());
        // Each trace must fill its slot exactly: with 2000 bytes of 2-byte samples, 600 samples
        // gain 400 zeros and 1200 lose their last 200.
        samples.resize(geometry.SampleBytes / sizeof(Sample));
        Check(segy_from_native(contents.Format, std::ssize(samples), samples.data()), "convert");
        Check(segy_writetrace(file.get(), index, samples.data(), geometry.Start, geometry.SampleBytes),
              "write trace");
    });
}

} // namespace

SegyioFile SegyioFile::Read(const QString& path, bool littleEndian)
{
    const Handle file = Open(path, "rb");
    // The byte order must be set before the binary header can be read. The format is provisional
    // until that header gives the real one.
    SetFormat(file, SEGY_IEEE_FLOAT_4_BYTE, littleEndian);
    char binary[SEGY_BINARY_HEADER_SIZE];
    Check(segy_binheader(file.get(), binary), "read binary header");

    SegyioFile contents{
        .Format = segy_format(binary), .LittleEndian = littleEndian, .SampleCount = segy_samples(binary)};
    Check(segy_get_bfield(binary, SEGY_BIN_INTERVAL, &contents.IntervalMicroseconds), "get interval");
    SetFormat(file, contents.Format, littleEndian);

    // The extra zero byte ends the text for the assignment to QByteArray.
    char text[SEGY_TEXT_HEADER_SIZE + 1]{};
    Check(segy_read_textheader(file.get(), text), "read text header");
    contents.Text = text;

    const Geometry geometry{segy_trace0(binary), segy_trsize(contents.Format, contents.SampleCount)};
    int traceCount = 0;
    Check(segy_traces(file.get(), &traceCount, geometry.Start, geometry.SampleBytes), "count traces");
    for (int index = 0; index < traceCount; ++index)
        contents.Traces.push_back(ReadTrace(file, contents, geometry, index));
    return contents;
}

SegyioCube SegyioCube::Read(const QString& path)
{
    const Handle file = Open(path, "rb");
    char binary[SEGY_BINARY_HEADER_SIZE];
    Check(segy_binheader(file.get(), binary), "read binary header");
    SetFormat(file, segy_format(binary), false);
    const long start = segy_trace0(binary);
    const int sampleBytes = segy_trsize(segy_format(binary), segy_samples(binary));
    int traces = 0;
    Check(segy_traces(file.get(), &traces, start, sampleBytes), "count traces");

    SegyioCube cube;
    Check(segy_sorting(file.get(), SEGY_TR_INLINE, SEGY_TR_CROSSLINE, SEGY_TR_OFFSET, &cube.Sorting, start,
                       sampleBytes),
          "find sorting");
    // An unknown sorting comes as a value with a good status, so Check lets it through.
    if (cube.Sorting == SEGY_UNKNOWN_SORTING)
        throw std::runtime_error("segyio: unable to find sorting");
    Check(segy_offsets(file.get(), SEGY_TR_INLINE, SEGY_TR_CROSSLINE, traces, &cube.Offsets, start,
                       sampleBytes),
          "count offsets");
    // Needs the sorting and offsets found above: 24 traces with 2 offsets leave 12 positions, such
    // as 3 inlines by 4 crosslines.
    Check(segy_lines_count(file.get(), SEGY_TR_INLINE, SEGY_TR_CROSSLINE, cube.Sorting, cube.Offsets,
                           &cube.Inlines, &cube.Crosslines, start, sampleBytes),
          "count lines");
    return cube;
}

void SegyioFile::Write(const QString& path) const
{
    // This mode empties a file that already exists.
    const Handle file = Open(path, "w+b");
    SetFormat(file, Format, LittleEndian);

    const int extendedCount = static_cast<int>(ExtendedTexts.size());
    // Place 0 is the main text header, so place 2 takes ExtendedTexts[1].
    for (int place = 0; place <= extendedCount; ++place) {
        // segyio writes a full block from this pointer, so a shorter text is padded with spaces.
        const QByteArray text =
            (place == 0 ? Text : ExtendedTexts[place - 1]).leftJustified(SEGY_TEXT_HEADER_SIZE);
        Check(segy_write_textheader(file.get(), place, text.constData()), "write text header");
    }

    const int sampleCount =
        SampleCount > 0 || Traces.empty() ? SampleCount : static_cast<int>(Traces[0].Samples.size());
    const SegyioWords words = {{SEGY_BIN_FORMAT, Format},
                               {SEGY_BIN_SAMPLES, sampleCount},
                               {SEGY_BIN_INTERVAL, IntervalMicroseconds},
                               {SEGY_BIN_SEGY_REVISION, extendedCount > 0 ? FirstRevision : 0},
                               {SEGY_BIN_EXT_HEADERS, extendedCount}};
    char binary[SEGY_BINARY_HEADER_SIZE]{};
    for (const auto& [firstByte, value] : words)
        Check(segy_set_bfield(binary, firstByte, value), "set binary word");
    Check(segy_write_binheader(file.get(), binary), "write binary header");

    // The start depends on the extended header count in the binary header: two extended texts put
    // it at 3200 + 400 + 2 * 3200 = 10000.
    for (int index = 0; index < std::ssize(Traces); ++index)
        WriteTrace(file, *this, {segy_trace0(binary), segy_trsize(Format, sampleCount)}, index);
    // Flushing here lets a late write error throw, as the handle ignores what segy_close returns.
    Check(segy_flush(file.get(), false), "flush");
}
