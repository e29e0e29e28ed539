/*
 * Checks the readers of recorders' SEG-Y files against files built for the purpose: BytesOf has
 * segyio write the shots of RecorderShot, while LaidOutSegy lays out headers and counts that may
 * contradict one another. A test wraps the bytes in a MemoryDevice, hands that to a reader and
 * looks at the traces and headers that ReadRecord fills in; where whole files are compared,
 * segyio's own reading is the reference. Refusals and warnings arrive in a RecordingConsole, which
 * is declared ahead of the reader because the device is given its address.
 */
#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"
#include "support/segyio/SegyioFile.h"
#include "support/segylayout/LaidOutSegy.h"
#include "voklib/devices/MemoryDevice.h"
#include "voklib/fieldformats/RecorderSegyData.h"
#include "voklib/fieldformats/SegySamples.h"

#include <QFile>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;

namespace {

/// Traces 1 and 2 auxiliary, the others data; line numbers where the recorders keep them.
SegyioFile RecorderShot(int format, bool littleEndian, int traces = 5, int samples = 30)
{
    // 2000 microseconds is what the readers must report as a SampleInterval of 2, in milliseconds.
    SegyioFile file{.Format = format, .LittleEndian = littleEndian, .IntervalMicroseconds = 2000};
    file.Text = "C 1 CLIENT  recorder version 3.25 (field)";
    for (int index = 0; index < traces; ++index) {
        SegyioTrace trace;
        // The low half of the four-byte source line comes second in a big-endian file and first in
        // a little-endian one, so 41 goes into the UNIT or the EXP word accordingly. Trace code 9
        // marks the first two traces as auxiliary, which the readers turn into negative channel
        // numbers.
        trace.Words = {{SEGY_TR_SEQ_LINE, index + 1},
                       {SEGY_TR_FIELD_RECORD, 77},
                       {SEGY_TR_NUMBER_ORIG_FIELD, index + 1},
                       {SEGY_TR_ENERGY_SOURCE_POINT, 1234},
                       {SEGY_TR_TRACE_ID, index < 2 ? 9 : 1},
                       {SEGY_TR_SUMMED_TRACES, 2},
                       {SEGY_TR_SOURCE_UPHOLE_TIME, 12},
                       {SEGY_TR_CDP_X, 2000 + index},
                       {SEGY_TR_SOURCE_MEASURE_MANT, 31},
                       // The source line's four bytes are two words to segyio.
                       {littleEndian ? SEGY_TR_SOURCE_MEASURE_EXP : SEGY_TR_SOURCE_MEASURE_UNIT, 41}};
        // Quarters are exact in four-byte floats, so tests can compare samples for equality. The
        // other formula stays within one signed byte, as format 8 needs: the remainder of 0 to 99
        // less 50 gives -50 to 49.
        for (int sample = 0; sample < samples; ++sample)
            trace.Samples.push_back(format == 5 ? 0.25 * sample - index : (sample * 3 + index) % 100 - 50);
        file.Traces.push_back(trace);
    }
    return file;
}

/// The ARAM recorder writes its text header in ASCII, not EBCDIC.
QByteArray BytesOf(const SegyioFile& file)
{
    ScratchFolder folder;
    file.Write(folder.Path("shot.sgy"));
    QByteArray bytes = folder.Read("shot.sgy");
    // The replacement is as long as what it removes, the text and one terminating zero, so the
    // binary header stays at offset 3200 and the traces behind it do not move.
    if (file.LittleEndian)
        bytes.replace(0, file.Text.size() + 1, file.Text + '\0');
    return bytes;
}

} // namespace

// Compares header fields with the numbers that RecorderShot put in, and samples with segyio's
// reading of the same bytes. Byte order picks the class: AramData for little-endian files,
// DAQ3Data for big-endian ones.
TEST(RecorderSegy, ReadsWhatSegyioWritesInBothLayouts)
{
    for (const auto& [format, little] : {std::pair(2, false), std::pair(3, false), std::pair(5, false),
                                         std::pair(8, false), std::pair(5, true), std::pair(2, true)}) {
        SCOPED_TRACE(testing::Message() << "format " << format << (little ? " ARAM" : " DAQ III"));
        const QByteArray bytes = BytesOf(RecorderShot(format, little));
        ScratchFolder folder;
        folder.Write("shot.sgy", bytes);
        // segyio reads the finished bytes, after BytesOf has changed the text, so both readers see
        // the same file and the sample formulas need not be repeated here.
        const SegyioFile peer = SegyioFile::Read(folder.Path("shot.sgy"), little);
        RecordingConsole console;
        auto device = std::make_unique<MemoryDevice>(&console, bytes, "shot.sgy");
        std::unique_ptr<RecorderSegyData> data;
        if (little)
            data = std::make_unique<AramData>(std::move(device), false);
        else
            data = std::make_unique<DAQ3Data>(std::move(device), false);
        ASSERT_TRUE(data->IsValid()) << console.Text();
        EXPECT_FLOAT_EQ(data->SampleInterval, 2);
        EXPECT_EQ(data->SamplesPerTrace, 30);
        SeismicRecord record;
        ASSERT_TRUE(data->ReadRecord(record)) << console.Text();
        ASSERT_EQ(record.TraceCount(), 5);
        for (int index = 0; index < 5; ++index) {
            const TraceHeaderValues& header = record[index].Header;
            const std::span<const double> samples = record[index].Samples();
            EXPECT_EQ(std::vector(samples.begin(), samples.end()), peer.Traces[index].Samples);
            EXPECT_EQ(header.TraceNumber, index + 1);
            EXPECT_EQ(header.FieldFile, 77);
            // An auxiliary trace keeps its number with a minus sign, so the channels of the shot
            // come out as -1, -2, 3, 4, 5.
            EXPECT_EQ(header.Channel, index < 2 ? -(index + 1) : index + 1);
            EXPECT_EQ(header.SourceLocation, 1234);
            EXPECT_EQ(header.TraceType, index < 2 ? 9 : 1);
            EXPECT_EQ(header.Fold, 2);
            EXPECT_EQ(header.UpholeTime, 12);
            EXPECT_EQ(header.ReceiverLocation, 2000 + index);
            EXPECT_EQ(header.ReceiverLine, 31);
            EXPECT_EQ(header.SourceLine, 41);
            // The position is the file offset of the trace's header. Format 3 has two bytes a
            // sample, so a trace takes 240 + 60 = 300 bytes and the third one begins at 3600 + 600
            // = 4200.
            EXPECT_EQ(header.BytePosition, 3600 + index * (240 + 30 * SegySampleBytes(format)));
        }
        if (little) {
            // The cast holds because the little-endian branch above created an AramData. The
            // version comes from the ASCII text that BytesOf put in.
            EXPECT_DOUBLE_EQ(static_cast<AramData&>(*data).RecorderVersion(), 3.25);
            EXPECT_TRUE(data->GeometryAssigned);
        }
    }
}

// As the SEG-Y datasets read them: the revision's bytes, the extended text headers that it or their text
// announces, and the additional trace headers of revision 2.
TEST(RecorderSegy, ReadsTheTracesAfterTheHeadersThatTheRevisionAnnounces)
{
    std::vector<LaidOutTrace> traces;
    // The first sample differs from channel to channel, so a reader that starts one trace off
    // cannot match.
    for (int channel = 1; channel <= 6; ++channel)
        traces.push_back({.FieldFile = 31, .Channel = channel, .Samples = {0.5 * channel, -1, 2, 4}});
    // These blocks stand under revision 0, where their text and not the revision tells that they
    // are headers. A reader that did not recognise them would look for the first trace at 3600
    // instead of 10000.
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<shot number=\"31\"/>\n";
    const struct
    {
        const char* Name;
        LaidOutSegy File;
        // Offset of the first trace header: 3600 bytes of text and binary header, plus 3200 for
        // each extended text header.
        int FirstTrace;
    } files[] = {
        {"revision 1, two counted",
         {.Revision = 0x0100, .ExtendedHeaderCount = 2, .ExtendedTexts = {"one", "two"}},
         3600 + 2 * 3200},
        {"revision 0, two of XML",
         {.Revision = 0, .ExtendedHeaderCount = 2, .ExtendedTexts = {xml, xml}},
         3600 + 2 * 3200},
        {"revision 2.1, an additional trace header", {.Revision = 0x0201, .AdditionalTraceHeaders = 1}, 3600},
    };
    for (const bool isLittleEndian : {true, false}) {
        for (const auto& [name, layout, firstTrace] : files) {
            SCOPED_TRACE(testing::Message() << name << (isLittleEndian ? ", ARAM" : ", DAQ III"));
            // The table is shared by both byte orders, so the order and the traces are set on a
            // copy.
            LaidOutSegy file = layout;
            file.LittleEndian = isLittleEndian;
            file.Traces = traces;
            RecordingConsole console;
            auto device = std::make_unique<MemoryDevice>(&console, file.Bytes(), "shot.sgy");
            std::unique_ptr<RecorderSegyData> data;
            if (isLittleEndian)
                data = std::make_unique<AramData>(std::move(device), false);
            else
                data = std::make_unique<DAQ3Data>(std::move(device), false);
            ASSERT_TRUE(data->IsValid()) << console.Text();
            SeismicRecord record;
            ASSERT_TRUE(data->ReadRecord(record)) << console.Text();
            ASSERT_EQ(record.TraceCount(), 6);
            // Four samples of four bytes follow the trace's headers. One additional header makes a
            // trace 240 * 2 + 16 = 496 bytes, so the second begins at 3600 + 496 = 4096; without
            // it the step is 256.
            const int traceLength = 240 * (1 + file.AdditionalTraceHeaders) + 4 * 4;
            for (int index = 0; index < 6; ++index) {
                EXPECT_EQ(record[index].Header.Channel, index + 1);
                EXPECT_EQ(record[index].Header.BytePosition, firstTrace + index * traceLength);
                const std::span<const double> samples = record[index].Samples();
                EXPECT_EQ(std::vector(samples.begin(), samples.end()), traces[index].Samples);
            }
            EXPECT_EQ(console.ErrorText(), "");
        }
    }
}

// The flag given to the reader drops the auxiliary traces, so the first trace left is channel 3.
// Its fifth sample is 0.25 * 4 - 2 = -1. Code 1 nominally means IBM floats, and read that way the
// same four bytes would give -0.03125, so the value shows which decoding was used.
TEST(RecorderSegy, StripsAuxiliaryTracesAndReadsCodeOneAsIeee)
{
    QByteArray bytes = BytesOf(RecorderShot(5, true));
    bytes[3224] = 1; // format code 1, little-endian
    bytes[3212] = 3; // three data traces
    RecordingConsole console;
    AramData data(std::make_unique<MemoryDevice>(&console, bytes), true);
    SeismicRecord record;
    ASSERT_TRUE(data.ReadRecord(record)) << console.Text();
    ASSERT_EQ(record.TraceCount(), 3);
    EXPECT_EQ(record[0].Header.Channel, 3);
    EXPECT_EQ(record[0].Samples()[4], 1 - 2);
    EXPECT_EQ(data.SampleFormatCode, SampleFormat::IeeeFloat);
}

TEST(RecorderSegy, RefusesWhatItCannotRead)
{
    // Opening or reading may be what refuses, so the two are tested together, and ReadRecord is
    // called only on a reader that opened. EXPECT is used because ASSERT cannot return from a
    // lambda that has a result.
    const auto errorOf = [](const QByteArray& bytes) {
        RecordingConsole console;
        DAQ3Data data(std::make_unique<MemoryDevice>(&console, bytes, "bad.sgy"), false);
        SeismicRecord record;
        EXPECT_FALSE(data.IsValid() && data.ReadRecord(record));
        EXPECT_EQ(data.Status(), DeviceStatus::WrongKind);
        return console.ErrorText();
    };
    QByteArray bytes = BytesOf(RecorderShot(5, false));
    // The low byte of the big-endian format code, which sits at offsets 3224 and 3225.
    bytes[3225] = 4;
    EXPECT_THAT(errorOf(bytes), HasSubstr("unsupported sample format 4 for file: bad.sgy"));
    bytes = BytesOf(RecorderShot(5, false));
    // Both places that state a sample count have to be cleared, since the reader falls back on the
    // trace header's count when the binary header has none.
    bytes[3220] = bytes[3221] = 0;
    bytes[3600 + 114] = bytes[3600 + 115] = 0; // nor does the first trace header count any
    EXPECT_THAT(errorOf(bytes), HasSubstr("invalid number of samples 0"));
    // 200 bytes are less than one 240-byte trace header.
    bytes = BytesOf(RecorderShot(5, false)).left(3600 + 200);
    EXPECT_THAT(errorOf(bytes), HasSubstr("there is no whole trace"));
    // 10.5 traces' bytes hold 10 traces.
    bytes = BytesOf(RecorderShot(5, false, 11));
    // A trace is 240 + 30 * 4 = 360 bytes. Taking 180 from eleven traces leaves 3780 bytes, ten
    // and a half traces, and the half must not be counted.
    bytes.chop((240 + 120) / 2);
    RecordingConsole console;
    DAQ3Data data(std::make_unique<MemoryDevice>(&console, bytes), false);
    EXPECT_EQ(data.TracesPerRecord, 10);

    // Such a file has no text or binary header, so its first bytes are a trace header; the message
    // has to name the sample count found there.
    EXPECT_THAT(errorOf(SeismicUnixFile(20, 30)),
                testing::AllOf(HasSubstr("not a SEG-Y file: it begins with a trace header of 30 samples"),
                               HasSubstr("Seismic Unix"), HasSubstr("in file: bad.sgy")));

    EXPECT_DOUBLE_EQ(RecorderSegyData::VersionIn("ARAM Aries version 3.2)"), 3.2);
    // A version behind the bracket does not count, and 0 stands for none found.
    EXPECT_DOUBLE_EQ(RecorderSegyData::VersionIn("no number here) version 4"), 0);
}

TEST(RecorderSegy, SamplesEncodeAsTheyDecode)
{
    // The values include the ends of a signed byte, a fraction, and a number too large for one
    // byte, so the narrow formats show how they round and limit.
    const std::vector<double> values{-3, 0, 1.5, 127, -128, 3000.25};
    for (const int format : {1, 2, 3, 5, 8}) {
        for (const std::endian order : {std::endian::big, std::endian::little}) {
            std::vector<char> bytes(values.size() * SegySampleBytes(format));
            ASSERT_TRUE(EncodeSamples(values, format, order, bytes));
            std::vector<double> back(values.size());
            ASSERT_TRUE(DecodeSamples(bytes, format, order, back));
            EXPECT_EQ(back[0], -3) << format;
            EXPECT_EQ(back[4], -128) << format;
            // 3000.25 exceeds a signed byte and is held at its maximum, 127. The integer formats 2
            // and 3 round it to 3000, and the float formats 1 and 5 hold it exactly.
            EXPECT_EQ(back[5], format == 8 ? 127 : format == 2 || format == 3 ? 3000 : 3000.25) << format;
        }
    }
    // Decoding an unsupported format must fail before it writes, so the 7 has to survive.
    std::vector<double> untouched{7};
    EXPECT_FALSE(DecodeSamples(std::vector<char>(4), 4, std::endian::big, untouched));
    EXPECT_EQ(untouched[0], 7);
}

// The original has an extended text header and an additional header on its traces, while the copy
// is written without them. If the copy's binary header still announced them, the next reader would
// skip bytes that are samples or trace headers.
TEST(RecorderSegy, AnAutoSeisCopyAnnouncesNoHeadersThatItDoesNotHold)
{
    const LaidOutSegy original{.Revision = 0x0200,
                               .ExtendedHeaderCount = 1,
                               .ExtendedTexts = {"C 1 SHOT"},
                               .AdditionalTraceHeaders = 1,
                               .Traces = {{.FieldFile = 4, .Channel = 1, .Samples = {1, 2, 3}},
                                          {.FieldFile = 4, .Channel = 2, .Samples = {4, 5, 6}}}};
    RecordingConsole console;
    AutoSeisData reader(std::make_unique<MemoryDevice>(&console, original.Bytes(), "shot.sgy"), false);
    SeismicRecord record;
    ASSERT_TRUE(reader.IsValid() && reader.ReadRecord(record)) << console.Text();

    ScratchFolder folder;
    {
        // The block ends the life of the writer and then of the file, in reverse order of
        // declaration, so the data is closed and on disk before the copy is read.
        QFile file(folder.Path("copy.sgy"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        AutoSeisWriter writer(&console, file);
        ASSERT_TRUE(writer.WriteTextHeader(reader.TextHeader()) &&
                    writer.WriteBinaryHeader(reader.BinaryHeader(), 3) && writer.WriteRecord(record, 0));
    }
    const QByteArray copy = folder.Read("copy.sgy");
    // Two bytes for the number of extended text headers and four for that of additional trace
    // headers, in the layout of SEG-Y revision 2.
    EXPECT_EQ(copy.mid(3504, 6), QByteArray(6, '\0'));
    AutoSeisData again(std::make_unique<MemoryDevice>(&console, copy, "copy.sgy"), false);
    SeismicRecord copied;
    // Reading the copy back shows that its traces lie where its own headers put them.
    ASSERT_TRUE(again.IsValid() && again.ReadRecord(copied)) << console.Text();
    ASSERT_EQ(copied.TraceCount(), 2);
    EXPECT_EQ(copied[1].Header.Channel, 2);
    EXPECT_THAT(std::vector(copied[1].Samples().begin(), copied[1].Samples().end()),
                testing::ElementsAre(4, 5, 6));
}

namespace {

std::unique_ptr<RecorderSegyData> Reader(const RecorderSegyLayout& layout, const QByteArray& bytes,
                                         VokConsole* console)
{
    // Builds the base class straight from a layout, so one test can run through the three
    // recorders; the false keeps auxiliary traces.
    return std::make_unique<RecorderSegyData>(
        layout, std::make_unique<MemoryDevice>(console, bytes, "shot.sgy"), false);
}

/// The binary header's count as the layout reads it.
int AsRead(const RecorderSegyLayout& layout, int count)
{
    // A layout with signed counts takes 65535 as -1 and its message says so. Counts up to 32767
    // come out the same either way.
    return layout.UnsignedCounts ? count : static_cast<std::int16_t>(count);
}

} // namespace

// Four traces of 1001 samples whose headers say so, under a binary header that says otherwise.
TEST(RecorderSegy, TheTraceHeadersCountHoldsOnlyWhereItAloneGivesWholeTraces)
{
    const struct
    {
        const char* Name;
        // Written to the binary header alone; the trace headers go on saying 1001.
        int BinaryCount;
        int ExtraBytes; ///< After the last trace.
        // True where neither count divides the bytes after the headers into whole traces.
        bool Refused;
    } cases[] = {
        {"a binary count that fits one trace and a piece", 3000, 0, false},
        {"a binary count that fits seven traces and a piece", 500, 0, false},
        {"a binary count of none", 0, 0, false},
        {"a binary count past the end of the file, or negative", 65535, 0, false},
        {"neither count gives whole traces", 3000, 100, true},
        {"neither count gives whole traces, the binary one giving none", 0, 100, true},
    };
    // A trace of 1001 four-byte samples takes 240 + 4004 = 4244 bytes, four of them 16976. A count
    // of 3000 makes traces of 12240 bytes, one and a piece; 500 makes 2240, seven and a piece.
    // With 100 bytes added, 4244 no longer divides the data either.
    const std::vector<LaidOutTrace> traces = RisingTraces(4, 1001, 12, 1000, 0.25);
    for (const RecorderSegyLayout* layout :
         {&RecorderSegyLayouts::Aram, &RecorderSegyLayouts::Daq3, &RecorderSegyLayouts::AutoSeis}) {
        const LaidOutSegy sound{.LittleEndian = layout->Order == std::endian::little, .Traces = traces};
        ScratchFolder folder;
        folder.Write("shot.sgy", sound.Bytes());
        const SegyioFile peer = SegyioFile::Read(folder.Path("shot.sgy"), sound.LittleEndian);
        ASSERT_EQ(peer.Traces.size(), 4U);

        // A row that fails goes on to the next.
        const auto expectRow = [&](const char* name, int binaryCount, int extraBytes, bool refused) {
            SCOPED_TRACE(testing::Message() << name << ", " << layout->Name);
            LaidOutSegy damaged = sound;
            damaged.BinarySampleCount = binaryCount;
            RecordingConsole console;
            const auto data = Reader(*layout, damaged.Bytes() + QByteArray(extraBytes, '\0'), &console);
            // The message must show the count as this layout reads it, so the expected text goes
            // through AsRead.
            const QString counts = QString("%1 samples per trace").arg(AsRead(*layout, binaryCount));
            if (refused) {
                EXPECT_FALSE(data->IsValid());
                EXPECT_THAT(console.ErrorText(),
                            testing::AllOf(HasSubstr(counts.toStdString()), HasSubstr("header 1001"),
                                           HasSubstr("in file: shot.sgy")));
                return;
            }
            ASSERT_TRUE(data->IsValid()) << console.Text();
            EXPECT_EQ(data->SamplesPerTrace, 1001);
            EXPECT_EQ(data->TracesInFile(), 4);
            SeismicRecord record;
            ASSERT_TRUE(data->ReadRecord(record)) << console.Text();
            ASSERT_EQ(record.TraceCount(), 4);
            for (int trace = 0; trace < 4; ++trace) {
                const std::span<const double> samples = record[trace].Samples();
                EXPECT_EQ(std::vector(samples.begin(), samples.end()), peer.Traces[trace].Samples);
                EXPECT_EQ(record[trace].Header.Channel, trace + 1);
            }
            // Once for the file, through the record too.
            ASSERT_EQ(console.Warnings().size(), 1) << console.Text();
            // One warning in all, though the reader both opened the file and read its record; it
            // names the count that was set aside and the one that was used.
            EXPECT_THAT(console.Warnings().front().toStdString(),
                        testing::AllOf(HasSubstr(counts.toStdString()), HasSubstr("headers 1001"),
                                       HasSubstr("in file: shot.sgy")));
            EXPECT_EQ(console.ErrorText(), "");
        };
        for (const auto& [name, binaryCount, extraBytes, refused] : cases)
            expectRow(name, binaryCount, extraBytes, refused);

        // Counts that agree, with the piece of a trace after the last one, and a trace header that counts
        // no samples, read by the binary header as they always have; the piece, which a recorder that
        // stopped inside a trace leaves, is named and not read.
        SCOPED_TRACE(layout->Name);
        for (const bool countless : {false, true}) {
            // The 2000 zero bytes are less than one trace, so no count gives whole traces here.
            // The row with 100 bytes is refused for that, but here the two counts do not
            // contradict each other and the file is read.
            QByteArray bytes = sound.Bytes() + QByteArray(2000, '\0');
            // Clearing both bytes makes the first trace's count 0 in either byte order.
            if (countless)
                bytes[3600 + 114] = bytes[3600 + 115] = 0;
            RecordingConsole console;
            const auto data = Reader(*layout, bytes, &console);
            SeismicRecord record;
            ASSERT_TRUE(data->IsValid() && data->ReadRecord(record)) << console.Text();
            EXPECT_EQ(data->SamplesPerTrace, 1001);
            ASSERT_EQ(record.TraceCount(), 4);
            EXPECT_EQ(std::vector(record[3].Samples().begin(), record[3].Samples().end()),
                      peer.Traces[3].Samples);
            EXPECT_EQ(console.WarningText(),
                      "Field file 12 (shot.sgy) is cut short: it holds 4 whole traces, "
                      "and ends 2000 bytes into trace 5 of 4244 bytes. Its record holds "
                      "the 4 whole traces; no cut trace is read.");
        }
    }
}

// As the SEG-Y datasets refuse them: a sample format whose trace length puts the second trace header among
// samples, and traces whose own counts give them different lengths.
TEST(RecorderSegy, RefusesATraceLengthThatTheTraceHeadersGainsay)
{
    // Trace 3 is cut to 900 samples, so its length differs from the 1001 samples of its
    // neighbours.
    std::vector<LaidOutTrace> varying = RisingTraces(4, 1001, 12, 1000, 0.25);
    varying[2].Samples.resize(900);
    const struct
    {
        const char* Name;
        LaidOutSegy File;
        // Under code 3 a sample counts as two bytes: 240 + 1001 * 2 = 2242. The second header
        // would then be sought at 3600 + 2242 = 5842, inside the first trace, which really ends at
        // 7844.
        const char* Refusal;
    } cases[] = {
        {"IEEE floats under code 3",
         {.BinaryFormat = 3, .Traces = RisingTraces(4, 1001, 12, 1000, 0.25)},
         "traces of 2242 bytes, as sample format 3"},
        {"traces of two lengths",
         {.Revision = 0x0100, .VariableLengths = true, .Traces = varying},
         "trace 3 "},
    };
    for (const RecorderSegyLayout* layout :
         {&RecorderSegyLayouts::Aram, &RecorderSegyLayouts::Daq3, &RecorderSegyLayouts::AutoSeis}) {
        for (const auto& [name, layoutOfFile, refusal] : cases) {
            SCOPED_TRACE(testing::Message() << name << ", " << layout->Name);
            LaidOutSegy file = layoutOfFile;
            file.LittleEndian = layout->Order == std::endian::little;
            RecordingConsole console;
            const auto data = Reader(*layout, file.Bytes(), &console);
            SeismicRecord record;
            // The refusal may come at opening or at reading; what counts is that no record results
            // and that the error names the file.
            EXPECT_FALSE(data->IsValid() && data->ReadRecord(record));
            EXPECT_THAT(console.ErrorText(),
                        testing::AllOf(HasSubstr(refusal), HasSubstr("in file: shot.sgy")));
        }
    }
}
