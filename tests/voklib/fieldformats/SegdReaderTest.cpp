/*
 * Builds SEG-D field files in memory, damages or alters some of them, and checks what the readers
 * make of them: samples, trace headers, and the warnings and errors on a recording console. The
 * bytes reach a reader either through a memory device or through a folder that a file list device
 * walks. A reader judges the headers while it is constructed, so tests look at its validity first
 * and then call ReadRecord, which fills a record that the caller owns and may reuse. Refusals can
 * come at either step, and the console must outlive the reader that reports to it. Expected values
 * are worked out from the same SegdFile description that produced the bytes.
 */
#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"
#include "support/fieldfiles/FieldFileWriters.h"
#include "voklib/devices/FileListDevice.h"
#include "voklib/devices/MemoryDevice.h"
#include "voklib/fieldformats/RecorderSegdData.h"
#include "voklib/fieldformats/SercelData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

using testing::HasSubstr;

namespace {

// Two auxiliary and four seismic channels; receiver k is 300 m east and 400 m north of the source,
// shifted k metres east.
SegdFile SercelFile(int fileNumber)
{
    SegdFile file;
    file.Kind = SegdFile::Layout::Sercel;
    file.FileNumber = fileNumber;
    // At the 2 ms interval that the reader reports, 100 ms make the 50 samples a trace that the
    // lambda below supplies.
    file.RecordLengthMs = 100;
    file.ChannelSets = {{.Type = 9, .Channels = 2, .Extensions = 7},
                        {.Type = 1, .Channels = 4, .Extensions = 7}};
    file.SourceEasting = 500000;
    file.SourceNorthing = 6000000;
    file.SourceElevation = 10;
    // The index runs over both channel sets, auxiliary traces first, so index 2 is the first
    // seismic channel and lands exactly 300 m east of the source. Index 5, the last one, lies at
    // 500303.
    file.Receiver = [](int index) { return std::pair(500300.0 + (index - 2), 6000400.0); };
    file.ConversionFactor = 2;
    // The file number is captured by value because the lambda outlives this call inside the
    // returned SegdFile. The values are multiples of a quarter, exact in a float, so tests can
    // compare with equality. For file 1, index 2, sample 0 the value is 0.25 * (0 - 14) + 1 =
    // -2.5, which the conversion factor of 2 turns into -5 on reading.
    file.Samples = [fileNumber](int index) {
        std::vector<float> samples(50);
        for (int sample = 0; sample < 50; ++sample)
            samples[sample] = 0.25F * static_cast<float>(sample - 7 * index) + static_cast<float>(fileNumber);
        return samples;
    };
    return file;
}

/// The same in revision 3.0 of the layout.
SegdFile SercelRevision3File(int fileNumber)
{
    // Everything but the layout and revision stays as it was, including the source position and
    // the conversion factor, so tests can show which of these a revision 3 read leaves unused.
    SegdFile file = SercelFile(fileNumber);
    file.Kind = SegdFile::Layout::SercelRev3;
    file.RevisionMajor = 3;
    file.RevisionMinor = 0;
    return file;
}

// Wraps the bytes as a device named shot.sgd, the name that the expected error messages end with.
// Tests declare the console before the reader, so that it is destroyed after it.
std::unique_ptr<VokDevice> Memory(RecordingConsole& console, const QByteArray& bytes)
{
    return std::make_unique<MemoryDevice>(&console, bytes, "shot.sgd");
}

} // namespace

// Reads three files as three records and checks geometry that the reader has to compute from
// source and receiver positions.
TEST(SercelReader, ReadsAFolderOfRecordsWithTheirGeometry)
{
    ScratchFolder folder;
    // The names end in .SGD while the list is asked for .sgd, so finding three records also shows
    // that the match ignores case. The text file beside them must not be counted.
    for (int file = 1; file <= 3; ++file)
        folder.Write(QString("shot%1.SGD").arg(file), SercelFile(file).Bytes());
    folder.Write("notes.txt", "not a field file");
    RecordingConsole console;

    // With true as the second argument the auxiliary traces are left out: four of the six traces
    // remain, and record[0] is the trace written with index 2.
    SercelData data(std::make_unique<FileListDevice>(&console, folder.Path(), ".sgd"), true);
    ASSERT_TRUE(data.IsValid()) << console.Text();
    EXPECT_EQ(data.NumberOfRecords(), 3);
    EXPECT_EQ(data.TracesPerRecord, 4);
    EXPECT_EQ(data.SamplesPerTrace, 50);
    EXPECT_FLOAT_EQ(data.SampleInterval, 2);
    EXPECT_EQ(data.RecordDate(), "02/29/2024");
    EXPECT_EQ(data.RecordTime(), "7:5:9");

    SeismicRecord record;
    for (int file = 1; file <= 3; ++file) {
        ASSERT_TRUE(data.ReadRecord(record)) << console.Text();
        ASSERT_EQ(record.TraceCount(), 4);
        const std::vector<float> written = SercelFile(file).Samples(2);
        for (int sample = 0; sample < 50; ++sample)
            ASSERT_EQ(record[0].Samples()[sample], 2.0 * written[sample]);
        const TraceHeaderValues& first = record[0].Header;
        EXPECT_EQ(first.FieldFile, file);
        EXPECT_EQ(first.Channel, 1);
        // 300 m east and 400 m north give the 3-4-5 triangle, hence 500. The azimuth below is 360
        // - 53.13, where 53.13 degrees is the arctangent of 400 / 300.
        EXPECT_FLOAT_EQ(first.Offset, 500);
        EXPECT_FLOAT_EQ(first.Azimuth, 306.87F);
        EXPECT_DOUBLE_EQ(first.CmpEasting, 500150);
        EXPECT_DOUBLE_EQ(first.CmpNorthing, 6000200);
        // Midpoint values are the mean of source and receiver: the source's 10 from SercelFile and
        // a receiver elevation of 3.5 give 6.75. CmpLine is likewise the mean of 7 and 12.5, which
        // is 9.75.
        EXPECT_FLOAT_EQ(first.CmpElevation, (10 + 3.5F) / 2);
        EXPECT_EQ(first.SourceLine, 12);
        EXPECT_FLOAT_EQ(first.CmpLine, (7 + 12.5F) / 2);
        EXPECT_FLOAT_EQ(first.SourceLocation, 101.25F);
        EXPECT_EQ(first.TraceType, 1);
    }
    EXPECT_TRUE(data.GeometryAssigned);
    // The fourth read has no file left, and ReadRecord reports that by returning false.
    EXPECT_FALSE(data.ReadRecord(record));
}

// Keeping the auxiliary traces puts them in file order ahead of the seismic ones. They count down
// from -1, so a channel number cannot clash with the seismic channels 1 to 4, and they carry trace
// type 4 although their channel set is of type 9.
TEST(SercelReader, KeepsAuxiliaryTracesWithNegativeChannels)
{
    RecordingConsole console;
    SercelData data(Memory(console, SercelFile(1).Bytes()), false);
    SeismicRecord record;
    ASSERT_TRUE(data.ReadRecord(record)) << console.Text();
    std::vector<int> channels, types;
    for (const SeismicTrace& trace : record) {
        channels.push_back(trace.Header.Channel);
        types.push_back(trace.Header.TraceType);
    }
    EXPECT_THAT(channels, testing::ElementsAre(-1, -2, 1, 2, 3, 4));
    EXPECT_THAT(types, testing::ElementsAre(4, 4, 1, 1, 1, 1));
}

TEST(SercelReader, CountsTheRecordFromItsChannelSets)
{
    SegdFile file = SercelFile(1);
    // The header now claims 40 seismic traces where the channel sets hold 4. The sets decide the
    // trace count, and the disagreement costs a warning, not the record.
    file.ExtendedSeismic = 40;
    RecordingConsole console;
    SercelData data(Memory(console, file.Bytes()), true);
    SeismicRecord record;
    ASSERT_TRUE(data.ReadRecord(record)) << console.Text();
    EXPECT_EQ(record.TraceCount(), 4);
    EXPECT_THAT(console.WarningText(), HasSubstr("the channel sets are read"));
}

// A format code of another sample size is refused at construction, whereas an unexpected code with
// samples of the right size is read with a warning. Both readers share one console, so after the
// second one the first one's error is still in it, and only the warnings are looked at there.
TEST(SercelReader, RefusesSamplesOfAnotherSize)
{
    SegdFile file = SercelFile(1);
    file.FormatCode = 8036;
    RecordingConsole console;
    SercelData data(Memory(console, file.Bytes()), true);
    EXPECT_FALSE(data.IsValid());
    EXPECT_THAT(console.ErrorText(), HasSubstr("does not have the 4-byte samples"));

    file.FormatCode = 8048; // read as floats after the warning
    SercelData floats(Memory(console, file.Bytes()), true);
    EXPECT_TRUE(floats.IsValid());
    EXPECT_THAT(console.WarningText(), HasSubstr("Unexpected SEGD format code (8048) for Sercel data."));
}

TEST(SercelReader, ReadsRevision3WithoutASourcePosition)
{
    SegdFile file = SercelRevision3File(4);
    // Half is a factor that differs both from 1 and from the file's conversion factor of 2, so the
    // sample check tells which one was applied. Trace 1 was written with index 3, so its sample 3
    // is 0.25 * (3 - 21) + 4 = -0.5 and must read as -0.25.
    for (SegdChannelSetSpec& set : file.ChannelSets)
        set.Descale3 = 0.5F;
    RecordingConsole console;
    SercelData data(Memory(console, file.Bytes()), true);
    ASSERT_TRUE(data.IsValid()) << console.Text();
    EXPECT_EQ(data.RevisionMajor(), 3);
    EXPECT_EQ(data.SamplesPerTrace, 50);
    SeismicRecord record;
    ASSERT_TRUE(data.ReadRecord(record)) << console.Text();
    ASSERT_EQ(record.TraceCount(), 4);
    // Only the descale factor: the millivolt factor is for earlier revisions.
    EXPECT_EQ(record[1].Samples()[3], 0.5 * file.Samples(3)[3]);
    // The position set in SercelFile does not reach the headers in this layout, so source and
    // offset stay zero and the geometry counts as unassigned, with a warning to say so.
    EXPECT_EQ(record[0].Header.Offset, 0);
    EXPECT_EQ(record[0].Header.SourceEasting, 0);
    EXPECT_FALSE(data.GeometryAssigned);
    EXPECT_THAT(console.WarningText(), HasSubstr("give no source position"));
    EXPECT_THAT(console.Text(), HasSubstr("Input Field File 4 Sercel rev 3 format."));
}

// Runs the same five values through three sample formats, which must give the same descaled
// results.
TEST(StandardSegd, DescalesEachSampleFormatExactly)
{
    for (const int format : {8058, 8036, 8048}) {
        SegdFile file;
        file.FormatCode = format;
        // Five digits do not fit the four BCD digits in the first two header bytes, so the number
        // has to come from elsewhere in the headers.
        file.FileNumber = 12345;
        file.RecordLengthMs = 40;
        // These two descriptor bytes make the reader multiply by 0.5: -3 becomes -1.5 and -70000
        // becomes -35000.
        file.ChannelSets = {{.Channels = 3, .Extensions = 2, .Descale7 = 0x00, .Descale8 = 0x84}};
        // The fourth value is the trace index, so the expected 1 in record[2] is 2 * 0.5 and
        // proves that the right trace was read. -70000 needs more than 16 bits.
        file.Samples = [](int index) {
            return std::vector<float>{-3, 5, 1000, static_cast<float>(index), -70000};
        };
        RecordingConsole console;
        GeometricsSegdData data(Memory(console, file.Bytes()), false);
        ASSERT_TRUE(data.IsValid()) << format << console.Text();
        EXPECT_EQ(data.FileNumber(), 12345);
        EXPECT_EQ(data.RecordDate(), "02/29/2024");
        EXPECT_NEAR(data.Revision(), 2.01, 1e-6);
        SeismicRecord record;
        ASSERT_TRUE(data.ReadRecord(record)) << console.Text();
        ASSERT_EQ(record.TraceCount(), 3);
        EXPECT_EQ(record[2].Header.FieldFile, 12345);
        EXPECT_EQ(record[2].Header.ReceiverLine, 7);
        EXPECT_FLOAT_EQ(record[2].Header.ReceiverLocation, 102);
        EXPECT_DOUBLE_EQ(record[2].Header.ReceiverEasting, 1234.5);
        EXPECT_THAT(std::vector(record[2].Samples().begin(), record[2].Samples().begin() + 5),
                    testing::ElementsAre(-1.5, 2.5, 500, 1, -35000))
            << format;
        // The lambda supplies five values for a longer trace, and the remainder is written as
        // zeros.
        EXPECT_EQ(record[2].Samples()[6], 0);
    }
}

TEST(StandardSegd, CountsSamplesFromTheRecordLengthUnlessTheTracesStateTheirCount)
{
    // 2000 ms at 2 ms hold 1001 samples with the one at 2000 ms; the headers without it give 1000.
    SegdFile file;
    file.RecordLengthMs = 2000;
    file.SamplesPerTrace = 1001;
    file.ChannelSets = {{.Channels = 2, .Extensions = 0}};
    file.Samples = [](int) {
        // Sample i holds i + 1, so a read that starts a sample late or stops one short shows up in
        // the first or last value.
        std::vector<float> samples(1001);
        std::iota(samples.begin(), samples.end(), 1.0F);
        return samples;
    };
    RecordingConsole console;
    // Without extensions the traces cannot state their count, so the reader relies on 2000 / 2 =
    // 1000 samples and finds the file too long.
    GeometricsSegdData unstated(Memory(console, file.Bytes()), false);
    EXPECT_FALSE(unstated.IsValid());
    // The announced size is 8 bytes below the real one: one 4-byte sample missing from each of two
    // traces.
    EXPECT_THAT(console.ErrorText(), HasSubstr("announces " + std::to_string(file.Bytes().size() - 8) +
                                               " bytes of headers, traces"));

    // This layout begins with 128 bytes before the general header, and its reader counts the
    // sample at the end of the record too: 2000 / 2 + 1 = 1001. The same trace bytes that were
    // refused above therefore fit.
    file.Prefix = QByteArray(128, 'x');
    InovaG31SegdData inova(Memory(console, file.Bytes()), false);
    ASSERT_TRUE(inova.IsValid()) << console.Text();
    EXPECT_EQ(inova.SamplesPerTrace, 1001);
    SeismicRecord record;
    ASSERT_TRUE(inova.ReadRecord(record)) << console.Text();
    EXPECT_EQ(record[1].Samples()[0], 1);
    EXPECT_EQ(record[1].Samples()[1000], 1001);

    // Revision 2 traces state their count in extension 1.
    file.Prefix.clear();
    file.ChannelSets = {{.Channels = 2, .Extensions = 1}};
    // A fresh console, because the number of warnings is checked below and the earlier readers
    // have already written to the other one.
    RecordingConsole stated;
    GeometricsSegdData geometrics(Memory(stated, file.Bytes()), false);
    ASSERT_TRUE(geometrics.IsValid()) << stated.Text();
    EXPECT_EQ(geometrics.SamplesPerTrace, 1001);
    ASSERT_TRUE(geometrics.ReadRecord(record)) << stated.Text();
    EXPECT_EQ(record[1].Samples()[0], 1);
    EXPECT_EQ(record[1].Samples()[1000], 1001);
    // One warning for the channel set, although it holds two traces and the file has been both
    // opened and read.
    EXPECT_EQ(stated.Warnings().size(), 1) << stated.Text();
    EXPECT_THAT(stated.WarningText(),
                HasSubstr("states 1001 samples a trace in channel set 1, where its record "
                          "length and sample interval give 1000"));
}

TEST(StandardSegd, ReportsARecordOfAuxiliaryTracesOnly)
{
    SegdFile file;
    file.FileNumber = 77;
    // With auxiliary traces left out, a file that has no seismic channel set would yield an empty
    // record, so the reader refuses it at construction. The messages are matched in full and in
    // order.
    file.ChannelSets = {{.Type = 9, .Channels = 2}};
    RecordingConsole console;
    GeometricsSegdData data(Memory(console, file.Bytes()), true);
    EXPECT_FALSE(data.IsValid());
    EXPECT_THAT(
        console.Errors(),
        testing::ElementsAre("no traces to output for Field File 77. Its 1 channel sets hold 0 seismic and 2 "
                             "auxiliary traces (the channel sets counted at byte 29), in file: shot.sgd",
                             "Aux traces are not being output - number of aux traces is 2.",
                             "            - number of seismic traces is 0."));
}

TEST(StandardSegd, HydroscienceNavigationFromTheExternalHeader)
{
    SegdFile file;
    // The reader picks values by their place between the commas. Counting from zero, field 1 is
    // the source location, 4 the northing, 6 the easting and 8 the elevation; the letters fill the
    // places in between.
    file.External = "a,12,b,c,6001.5,d,45100.25,e,12.5";
    RecordingConsole console;
    HtiData data(Memory(console, file.Bytes()), false);
    SeismicRecord record;
    ASSERT_TRUE(data.ReadRecord(record)) << console.Text();
    const TraceHeaderValues& header = record[0].Header;
    EXPECT_FLOAT_EQ(header.SourceLocation, 12);
    EXPECT_DOUBLE_EQ(header.SourceNorthing, 6001.5);
    EXPECT_DOUBLE_EQ(header.SourceEasting, 45100.25);
    EXPECT_FLOAT_EQ(header.SourceElevation, 12.5);
    // The text gives no line, yet the header holds 1, so that value is the reader's own.
    EXPECT_EQ(header.SourceLine, 1);
}

TEST(StandardSegd, S1FilesNeedTheirIdBlock)
{
    SegdFile file;
    // The identification block is 32 bytes long and starts with the id. The general header follows
    // it, so a block of another length would shift the fields behind it.
    file.Prefix = QByteArray("SS36").leftJustified(32, ' ');
    file.Samples = [](int) { return std::vector<float>{4, 5, 6}; };
    RecordingConsole console;
    HtiS1Data s1(Memory(console, file.Bytes()), false);
    SeismicRecord record;
    ASSERT_TRUE(s1.ReadRecord(record)) << console.Text();
    EXPECT_THAT(std::vector(record[0].Samples().begin(), record[0].Samples().begin() + 4),
                testing::ElementsAre(4, 5, 6, 0));
    file.Prefix = QByteArray("XX36").leftJustified(32, ' ');
    HtiS1Data wrong(Memory(console, file.Bytes()), false);
    EXPECT_FALSE(wrong.IsValid());
    // The status sets a file of the wrong kind apart from other failures, and the message quotes
    // the four id characters that were found.
    EXPECT_EQ(wrong.Status(), DeviceStatus::WrongKind);
    EXPECT_THAT(console.ErrorText(), HasSubstr("incorrect file id (XX36) from HTI header in file: shot.sgd"));
}

TEST(StandardSegd, GeoresComponentsAndChannels)
{
    SegdFile file;
    file.ChannelSets = {{.Channels = 4, .Extensions = 2}};
    file.SensorType = 6;
    RecordingConsole console;
    OyoGeoresSegdData data(Memory(console, file.Bytes()), false);
    SeismicRecord record;
    ASSERT_TRUE(data.ReadRecord(record)) << console.Text();
    EXPECT_EQ(record[3].Header.Channel, 4);
    // The component is derived and not copied: sensor type 6 in the file comes out as 12 here. No
    // offset is computed, which is why the geometry stays unassigned below.
    EXPECT_EQ(record[3].Header.ReceiverComponent, 12);
    EXPECT_EQ(record[3].Header.Offset, 0);
    EXPECT_FALSE(data.GeometryAssigned);
}

TEST(StandardSegd, RefusesAFileWhoseIntervalChanges)
{
    ScratchFolder folder;
    SegdFile file;
    folder.Write("a.sgd", file.Bytes());
    // Changes the coded base scan interval for the second file alone. The first file read fixes
    // the interval of the dataset, so a.sgd is accepted and b.sgd is refused.
    file.ScanCode = 16;
    folder.Write("b.sgd", file.Bytes());
    RecordingConsole console;
    GeometricsSegdData data(std::make_unique<FileListDevice>(&console, folder.Path(), ".sgd"), false);
    SeismicRecord record;
    ASSERT_TRUE(data.ReadRecord(record));
    EXPECT_FALSE(data.ReadRecord(record));
    EXPECT_THAT(console.ErrorText(),
                HasSubstr("Sample interval changed - all files must use the same sample interval. "));
}

TEST(StandardSegd, AStopEndsTheWaitWithoutARecord)
{
    ScratchFolder folder;
    folder.Write("a.sgd", SegdFile().Bytes());
    folder.Write("b.sgd", SegdFile().Bytes());
    RecordingConsole console;
    GeometricsSegdData data(std::make_unique<FileListDevice>(&console, folder.Path(), ".sgd"), false);
    SeismicRecord record;
    ASSERT_TRUE(data.ReadRecord(record));
    // A marker that is in neither file. If it survives the next call, the stopped read has left
    // the caller's record alone.
    record[0].Header.FieldFile = -5;
    // Set after the first record, so the stop falls on the step to the second file, which is there
    // to be read.
    data.AbortRequested = [] { return true; };
    EXPECT_FALSE(data.ReadRecord(record));
    // A stop makes ReadRecord return false just as a failure does, but the status stays Success
    // and no error is written. A caller has to ask WasStopped to tell the two apart.
    EXPECT_TRUE(data.WasStopped());
    EXPECT_EQ(data.Status(), DeviceStatus::Success);
    EXPECT_EQ(record[0].Header.FieldFile, -5);
    EXPECT_TRUE(console.Errors().isEmpty());
}

// Every damaged copy either reads or is refused with a message that names the file.
TEST(StandardSegd, DamagedFilesAreRefusedCleanly)
{
    // Takes one good file for each of four layouts and damages it by cutting it short and by
    // mutating its bytes.
    SegdFile standard;
    standard.ChannelSets = {{.Type = 9, .Channels = 1}, {.Channels = 3, .Extensions = 2}};
    standard.RecordLengthMs = 20;
    standard.External = "a,12,b,c,6001.5,d,45100.25,e,12.5";
    SegdFile inova = standard;
    inova.Prefix = QByteArray(128, 'x');
    // 20 ms at 2 ms are 10 samples, plus the one at the end that the INOVA reader counts.
    inova.SamplesPerTrace = 11;
    SegdFile revision3 = SercelRevision3File(2);
    using Make = std::unique_ptr<SegdData> (*)(std::unique_ptr<VokDevice>);
    // Make is a plain function pointer, so each lambda captures nothing and spells out its return
    // type. Without that it would return a pointer to the derived reader, and the lambda would not
    // convert.
    const std::vector<std::pair<QByteArray, Make>> sources{
        {standard.Bytes(),
         [](auto device) -> std::unique_ptr<SegdData> {
             return std::make_unique<HtiData>(std::move(device), false);
         }},
        {inova.Bytes(),
         [](auto device) -> std::unique_ptr<SegdData> {
             return std::make_unique<InovaG31SegdData>(std::move(device), false);
         }},
        {SercelFile(1).Bytes(),
         [](auto device) -> std::unique_ptr<SegdData> {
             return std::make_unique<SercelData>(std::move(device), false);
         }},
        {revision3.Bytes(),
         [](auto device) -> std::unique_ptr<SegdData> {
             return std::make_unique<SercelData>(std::move(device), false);
         }},
    };
    for (const auto& [whole, make] : sources) {
        // Copies make under its own name because it is a structured binding, which a lambda cannot
        // capture directly before C++20. The console is new for each call, so an error found in it
        // belongs to the bytes at hand.
        const auto read = [&, make = make](const QByteArray& bytes) {
            RecordingConsole console;
            const std::unique_ptr<SegdData> data = make(Memory(console, bytes));
            SeismicRecord record;
            const bool read = data->IsValid() && data->ReadRecord(record);
            // A refusal without a message is a failure of the test, whichever step refused.
            if (!read) {
                EXPECT_FALSE(console.Errors().isEmpty());
            }
            return read;
        };
        // The undamaged file has to read first, otherwise the refusals below would prove nothing.
        ASSERT_TRUE(read(whole));
        // Starts with an empty file and stays below the full size. Since 7 and the 32-byte header
        // block share no factor, the cuts fall at changing positions within the blocks.
        for (qsizetype cut = 0; cut < whole.size(); cut += 7)
            EXPECT_FALSE(read(whole.left(cut))) << "cut at " << cut << " of " << whole.size();
        // A mutation may hit a byte that does not matter, so the result is ignored here; the check
        // inside the lambda still demands a message when the file is refused.
        for (unsigned seed = 0; seed < 300; ++seed)
            read(Mutated(whole, seed));
    }
}

TEST(StandardSegd, NamesWhatIsWrongWithAFile)
{
    // Reads a record when the headers pass, so that errors from both steps end up in the returned
    // text.
    const auto errorOf = [](const QByteArray& bytes) {
        RecordingConsole console;
        GeometricsSegdData data(Memory(console, bytes), false);
        SeismicRecord record;
        if (data.IsValid())
            data.ReadRecord(record);
        return console.ErrorText();
    };
    QByteArray bytes = SegdFile().Bytes();
    bytes[13] = static_cast<char>(0x7A); // hour digits 7 and A
    EXPECT_THAT(errorOf(bytes), HasSubstr("digits that are not decimal"));
    bytes = SegdFile().Bytes();
    // The code is in BCD, so 0x80 0x99 is format 8099: valid digits but not a known format. The
    // bytes are built anew before most cases so that one fault does not hide the next.
    bytes[2] = static_cast<char>(0x80);
    bytes[3] = static_cast<char>(0x99);
    EXPECT_THAT(errorOf(bytes), HasSubstr("unknown SEGD format code 8099 in file: shot.sgd"));
    bytes = SegdFile().Bytes();
    bytes[22] = 3;
    EXPECT_THAT(errorOf(bytes), HasSubstr("unknown base scan interval 3"));
    bytes = SegdFile().Bytes();
    bytes.chop(1);
    EXPECT_THAT(errorOf(bytes), HasSubstr("holds " + std::to_string(bytes.size())));
    bytes = SegdFile().Bytes();
    // 99 blocks of 32 bytes add 3168 to the 4180 that the file holds, which gives the announced
    // 7348.
    bytes[31] = static_cast<char>(0x99); // 99 external blocks: the headers fit, the traces do not
    EXPECT_THAT(errorOf(bytes), HasSubstr("announces 7348 bytes of headers and traces, but holds 4180"));
    // Now the extended header counts 99 blocks as well. One 32-byte channel set descriptor and 198
    // blocks make 6368 bytes, and they start after the three general blocks, 96 bytes in, hence
    // byte 97.
    bytes[30] = static_cast<char>(0x99);
    bytes[31] = static_cast<char>(0x99);
    EXPECT_THAT(errorOf(bytes),
                HasSubstr("the record headers (6368 bytes from byte 97) run past the end in file: shot.sgd"));
}

namespace {

// Files that arrive while the job runs: none at first, then one at each wait.
class ArrivingFiles : public FileListDevice
{
public:
    ArrivingFiles(VokConsole* console, const QString& folder) : FileListDevice(console, folder, ".sgd")
    {
        // The base class has set itself up for the folder by now; these two lines make it look
        // like a live source in which nothing has arrived yet.
        m_kind = DeviceKind::RealTime;
        m_arrived = false;
    }
    // The base class would report the files already in the folder, so its answer is held back
    // until the first wait is over.
    bool HasDataArrived() const override { return m_arrived && FileListDevice::HasDataArrived(); }
    // The first wait lets the file that is already open count as arrived; later waits move on
    // through the base class. Passing the first one on as well would step to the second file and
    // lose the first.
    bool WaitForNextFile(const AbortTest& abort) override
    {
        if (!m_arrived) {
            m_arrived = true; // the list's first file is open already
            // False means that a stop was requested. The test is checked for being set before it
            // is called.
            return !(abort && abort());
        }
        return FileListDevice::WaitForNextFile(abort);
    }

private:
    // False until the first wait, then true for the rest of the object's life.
    bool m_arrived;
};

} // namespace

TEST(StandardSegd, TheFirstFileThatArrivesIsRecordOne)
{
    ScratchFolder folder;
    for (const int number : {1, 2}) {
        SegdFile file;
        file.FileNumber = number;
        folder.Write(QString("f%1.sgd").arg(number), file.Bytes());
    }
    RecordingConsole console;
    GeometricsSegdData data(std::make_unique<ArrivingFiles>(&console, folder.Path()), false);
    // With no data yet the reader is valid but knows nothing of the file. Callers have to check
    // IsDescribed before they rely on sample counts or intervals; the first ReadRecord does the
    // waiting.
    EXPECT_TRUE(data.IsValid());
    EXPECT_FALSE(data.IsDescribed());
    SeismicRecord record;
    ASSERT_TRUE(data.ReadRecord(record)) << console.Text();
    EXPECT_EQ(record[0].Header.FieldFile, 1);
    ASSERT_TRUE(data.ReadRecord(record)) << console.Text();
    EXPECT_EQ(record[0].Header.FieldFile, 2);
}

TEST(SercelReader, ExtensionsBeyondTheHeaderReadAsZero)
{
    SegdFile file = SercelFile(1);
    // Two extensions in place of seven: the receiver position is still within the header, the
    // conversion factor and trace offset are not.
    for (SegdChannelSetSpec& set : file.ChannelSets)
        set.Extensions = 2;
    RecordingConsole console;
    SercelData data(Memory(console, file.Bytes()), true);
    SeismicRecord record;
    ASSERT_TRUE(data.ReadRecord(record)) << console.Text();
    // The last trace was written with index 5, so its easting is 3 m beyond that of the first
    // seismic channel.
    const SercelTraceExtension& extension = data.TraceExtensions().back();
    EXPECT_DOUBLE_EQ(extension.ReceiverEasting, 500300 + 3);
    EXPECT_EQ(extension.ConversionFactor, 0);
    EXPECT_EQ(extension.TraceOffsetValue, 0);
    // Without a conversion factor the samples are as written.
    EXPECT_EQ(record[3].Samples()[5], file.Samples(5)[5]);
}

TEST(StandardSegd, S1NavigationFromTheFixedColumnsAfterItsMark)
{
    // The blank text is as wide as the columns that the reader takes, counted from the mark at its
    // start.
    QByteArray text(160, ' ');
    // Replaces as many characters as it puts in, so the text keeps its length and the other
    // columns stay where they are.
    const auto put = [&text](int position, const QByteArray& value) {
        text.replace(position, value.size(), value);
    };
    put(0, "$1");
    put(29, "  1234");
    put(115, "  500000.5");
    // A correction that the reader adds to the easting: 500000.5 + 0.25 = 500000.75. The northing
    // gets the one at column 144 in the same way: 6000000 + 1.5. The corrections and the azimuth
    // stand side by side without a separator (137 to 143, 144 to 150, 151 to 155), so the widths
    // matter.
    put(137, "   0.25");
    put(126, " 6000000.0");
    put(144, "   1.50");
    put(151, " 45.5");
    SegdFile file;
    file.Prefix = QByteArray("SS36").leftJustified(32, ' ');
    // Text ahead of the mark shifts the columns by seven characters, which shows that they count
    // from the mark and not from the start of the header.
    file.External = "header " + text;
    RecordingConsole console;
    HtiS1Data data(Memory(console, file.Bytes()), false);
    SeismicRecord record;
    ASSERT_TRUE(data.ReadRecord(record)) << console.Text();
    const TraceHeaderValues& header = record[0].Header;
    EXPECT_FLOAT_EQ(header.SourceLocation, 1234);
    EXPECT_DOUBLE_EQ(header.SourceEasting, 500000.75);
    EXPECT_DOUBLE_EQ(header.SourceNorthing, 6000001.5);
    EXPECT_FLOAT_EQ(header.Azimuth, 45.5F);
    EXPECT_EQ(header.SourceLine, 1);

    // Navigation is optional: without the mark the record still reads. The same record object held
    // 500000.75 before, so the zero shows that the old header does not linger.
    file.External = "no mark here";
    HtiS1Data unmarked(Memory(console, file.Bytes()), false);
    ASSERT_TRUE(unmarked.ReadRecord(record)) << console.Text();
    EXPECT_EQ(record[0].Header.SourceEasting, 0);
}

TEST(SercelReader, RefusesASampleCountThatTheFileCannotHold)
{
    // Found by the fuzz program: a seismic channel set without channels that announced 587 million
    // samples, which would have sized every trace of the dataset.
    const QByteArray found =
        ReadFileBytes(SourcePath("tests/fuzz/corpus/fieldfiles/sercel-samples-beyond-file"));
    // Stops here if the stored input is absent or empty, as an empty file would be refused for
    // another reason.
    ASSERT_FALSE(found.isEmpty());
    RecordingConsole console;
    // The field file begins at the second byte of the stored input.
    SercelData data(Memory(console, found.mid(1)), false);
    SeismicRecord record;
    EXPECT_FALSE(data.IsValid() && data.ReadRecord(record));
    EXPECT_THAT(console.ErrorText(), testing::HasSubstr("samples a trace, more than the file holds"));
}

TEST(SercelReader, Revision3TracesWithSixteenHeaderExtensions)
{
    // Revision 3 counts the extensions in the whole of descriptor byte 28.
    SegdFile file = SercelRevision3File(6);
    // 16 is the first count that does not fit in four bits; a reader that took just the low half
    // of the byte would see 0 and look for the samples too early.
    for (SegdChannelSetSpec& set : file.ChannelSets)
        set.Extensions = 16;
    RecordingConsole console;
    SercelData data(Memory(console, file.Bytes()), true);
    ASSERT_TRUE(data.IsValid()) << console.Text();
    EXPECT_EQ(data.ChannelSets()[1].Extensions, 16);
    SeismicRecord record;
    ASSERT_TRUE(data.ReadRecord(record)) << console.Text();
    ASSERT_EQ(record.TraceCount(), 4);
    // The last sample of the last trace, 0.25 * (49 - 35) + 6 = 9.5, comes out right only if the
    // extensions were skipped at their full length in the traces before it.
    EXPECT_EQ(record[3].Samples()[49], file.Samples(5)[49]);
    EXPECT_DOUBLE_EQ(record[3].Header.ReceiverEasting, 500300 + 3);
}

TEST(SercelReader, TheTracesCountOverTheExtendedHeader)
{
    // The extended header's count (its bytes 33-36, after three general blocks and two channel sets) says
    // 40 where the traces state and hold 50.
    QByteArray bytes = SercelFile(1).Bytes();
    // Offset 192 from zero is byte 33 of the extended header. The count is big-endian over four
    // bytes, so its lowest byte is at count + 3; the assertion guards this arithmetic against a
    // change in the layout.
    const int count = 32 * (3 + 2) + 32;
    ASSERT_EQ(static_cast<unsigned char>(bytes[count + 3]), 50);
    bytes[count + 3] = 40;
    RecordingConsole console;
    SercelData data(Memory(console, bytes), true);
    ASSERT_TRUE(data.IsValid()) << console.Text();
    EXPECT_EQ(data.SamplesPerTrace, 50);
    SeismicRecord record;
    ASSERT_TRUE(data.ReadRecord(record)) << console.Text();
    // Sample 49 lies past the 40 that the header claims, so it is right only if the traces' own
    // count was used. Adding 2 to the trace skips the auxiliary ones.
    for (int trace = 0; trace < 4; ++trace)
        EXPECT_EQ(record[trace].Samples()[49], 2.0 * SercelFile(1).Samples(trace + 2)[49]) << trace;
    EXPECT_THAT(console.WarningText(), HasSubstr("gives 40 samples a trace, the traces of its channel set 1 "
                                                 "hold 50; the traces' count is read."));
}

TEST(StandardSegd, ASubscanExponentShortensTheSetsInterval)
{
    // An auxiliary set at the base interval of 2 ms, and seismic traces at 2^2 samples a base interval.
    SegdFile file;
    file.RecordLengthMs = 20;
    file.ChannelSets = {{.Type = 9, .Channels = 1, .Extensions = 0},
                        {.Channels = 2, .Extensions = 0, .SubscanExponent = 2}};
    // Holds the file by reference to ask it for the length of each set: index 0 is the auxiliary
    // trace with 20 / 2 = 10 samples, the others have 20 / 0.5 = 40. The lambda must not outlive
    // this variable. Trace 2 runs from 200 to 239.
    file.Samples = [&file](int index) {
        std::vector<float> samples(file.SampleCount(index == 0 ? 0 : 1));
        std::iota(samples.begin(), samples.end(), static_cast<float>(100 * index));
        return samples;
    };
    ASSERT_EQ(file.SampleCount(1), 40);
    RecordingConsole console;
    GeometricsSegdData data(Memory(console, file.Bytes()), true);
    ASSERT_TRUE(data.IsValid()) << console.Text();
    // Four samples in a base interval of 2 ms make 0.5 ms.
    EXPECT_FLOAT_EQ(data.SampleInterval, 0.5F);
    EXPECT_EQ(data.SamplesPerTrace, 40);
    SeismicRecord record;
    ASSERT_TRUE(data.ReadRecord(record)) << console.Text();
    ASSERT_EQ(record.TraceCount(), 2);
    EXPECT_EQ(record[1].Samples()[0], 200);
    EXPECT_EQ(record[1].Samples()[39], 239);
    EXPECT_FLOAT_EQ(record[1].Header.SampleInterval, 0.5F);

    // With the auxiliary traces the record would mix two intervals.
    GeometricsSegdData mixed(Memory(console, file.Bytes()), false);
    EXPECT_FALSE(mixed.IsValid());
    EXPECT_THAT(console.ErrorText(), HasSubstr("samples its channel sets at 2 and at 0.5 ms"));

    // Found by the fuzz program: the longest record (block 2, bytes 15-17) at 2^15 samples a base interval
    // (descriptor byte 12) counts more samples than an integer holds.
    QByteArray bytes = file.Bytes();
    // Block 2 starts at offset 32, so its bytes 15 to 17 are offsets 46 to 48. The second
    // descriptor starts at 128, after three general blocks and the first descriptor, and its byte
    // 12 holds the exponent in the high four bits: 0xF0 is 15.
    bytes[46] = bytes[47] = bytes[48] = static_cast<char>(0xFF);
    bytes[32 * 3 + 32 + 11] = static_cast<char>(0xF0);
    RecordingConsole longest;
    GeometricsSegdData refused(Memory(longest, bytes), true);
    EXPECT_FALSE(refused.IsValid());
    // The announced count is held at the largest 32-bit integer and does not wrap round to a small
    // or negative number, so the comparison with the file size still refuses it.
    EXPECT_THAT(longest.ErrorText(),
                HasSubstr("announces 2147483647 samples a trace, more than the file holds"));
}

TEST(StandardSegd, RefusesTracesAndBytesThatTheHeadersDoNotDescribe)
{
    SegdFile standard;
    standard.RecordLengthMs = 20;
    standard.ChannelSets = {{.Channels = 2, .Extensions = 2}};
    const QByteArray whole = standard.Bytes();
    const auto errorOf = [](const QByteArray& bytes) {
        RecordingConsole console;
        GeometricsSegdData data(Memory(console, bytes), false);
        SeismicRecord record;
        if (data.IsValid())
            data.ReadRecord(record);
        return console.ErrorText();
    };
    // The undamaged file must give no error, so that the messages below come from the changes
    // alone.
    ASSERT_EQ(errorOf(whole), "");

    // The second trace, after three general blocks and one channel set, counts one extension: byte 10.
    QByteArray bytes = whole;
    // A trace takes a 20-byte header, two 32-byte extensions and 10 samples of 4 bytes, 124 bytes
    // in all. The second one therefore starts at 128 + 124 = 252.
    const int secondTrace = 32 * 4 + (20 + 64 + 4 * 10);
    ASSERT_EQ(bytes[secondTrace + 9], 2);
    bytes[secondTrace + 9] = 1;
    EXPECT_THAT(errorOf(bytes),
                HasSubstr("trace 2 of field file 1 counts 1 trace header extensions where its "
                          "channel set counts 2 in file: shot.sgd"));

    // A block more than the headers announce, unless block 2 counts it as a general trailer block
    // (its bytes 13-14).
    bytes = whole + QByteArray(32, 'T');
    EXPECT_THAT(errorOf(bytes), HasSubstr("announces " + std::to_string(whole.size()) +
                                          " bytes of headers, traces and trailer, but holds " +
                                          std::to_string(bytes.size())));
    // The low byte of the trailer count, at offset 45. One block of 32 bytes now accounts for the
    // extra ones, so the same file is accepted.
    bytes[32 + 13] = 1;
    EXPECT_EQ(errorOf(bytes), "");
}

namespace {

// Writes the values one after another from the offset. They are ints so that bytes above 0x7F can
// be listed without a narrowing error. The array must already be long enough, as the function does
// not extend it.
void Put(QByteArray& bytes, int offset, std::initializer_list<int> values)
{
    for (const int value : values)
        bytes[offset++] = static_cast<char>(value);
}

// Field file 77 of SEG-D revision 3.0, laid out from the standard: three general header blocks, one
// seismic channel set of two channels in a 96-byte descriptor, and two traces of 10 samples of 1 ms in
// IEEE floats (format 8058) with 20-byte trace headers.
QByteArray Revision3FieldFile(int headerStart)
{
    // Zeros throughout, headerStart bytes in front included; fields that are not put below stay
    // zero. The two traces are appended at the end.
    QByteArray bytes(headerStart + 3 * 32 + 96, '\0');
    const int g = headerStart;
    Put(bytes, g + 0, {0x00, 0x77});                    // file number, BCD
    Put(bytes, g + 2, {0x80, 0x58});                    // format code
    // The middle byte carries two fields: its high digit is the 2, its low digit the first digit
    // of day 060, which in 2024 is 29 February.
    Put(bytes, g + 10, {0x24, 0x20, 0x60});             // year 24; 2 more general blocks, day 060
    Put(bytes, g + 13, {0x07, 0x05, 0x09, 0x13});       // 07:05:09, manufacturer 13
    Put(bytes, g + 22, {0x10});                         // base scan interval, 1 ms
    Put(bytes, g + 25, {0x8F, 0xFF});                   // normal record; length in block 2
    Put(bytes, g + 27, {0x01, 0x01, 0x00, 0x00, 0x00}); // 1 scan type, 1 channel set, no skew, ext., ext.
    const int g2 = g + 32;
    Put(bytes, g2 + 0, {0x00, 0x00, 0x4D});        // file number 77
    Put(bytes, g2 + 10, {0x03, 0x00});             // revision 3.0
    // Numbers wider than a byte are big-endian: 0x2710 is 10,000. The length, the interval of
    // 1,000 us and the 10 samples in the descriptor have to agree.
    Put(bytes, g2 + 16, {0x00, 0x00, 0x27, 0x10}); // record length 10,000 us
    Put(bytes, g2 + 22, {0x00, 0x02});             // 2 additional general blocks
    Put(bytes, g2 + 24, {0x00, 0x03, 0xE8});       // sample interval 1,000 us
    Put(bytes, g2 + 31, {0x02});
    Put(bytes, g + 64 + 31, {0x03});
    const int c = g + 96;
    Put(bytes, c + 0, {0x01, 0x00, 0x01, 0x10});  // scan type 1, channel set 1, seismic
    Put(bytes, c + 8, {0x00, 0x00, 0x27, 0x10});  // end time 10,000 us
    Put(bytes, c + 12, {0x00, 0x00, 0x00, 0x0A}); // 10 samples
    Put(bytes, c + 16, {0x3F, 0x80, 0x00, 0x00}); // descale 1.0
    Put(bytes, c + 20, {0x00, 0x00, 0x02});       // 2 channels
    Put(bytes, c + 23, {0x00, 0x03, 0xE8});       // 1,000 us
    Put(bytes, c + 31, {0x10});
    Put(bytes, c + 63, {0x11});
    Put(bytes, c + 95, {0x12});
    for (int channel = 1; channel <= 2; ++channel) {
        QByteArray trace(20 + 10 * 4, '\0');
        // The file number is BCD as in the first header block, and the channel goes into the low
        // byte of the trace number. The samples stay zero.
        Put(trace, 0, {0x00, 0x77, 0x01, 0x01, 0x00, channel});
        bytes += trace;
    }
    return bytes;
}

} // namespace

// Readers that stop at revision 2 must name the revision and point to the format that reads it.
TEST(StandardSegd, NamesARevision3FileAndTheReaderThatTakesIt)
{
    using Make = std::function<std::unique_ptr<SegdData>(std::unique_ptr<VokDevice>)>;
    const auto errorOf = [](const QByteArray& bytes, const Make& make) {
        RecordingConsole console;
        const std::unique_ptr<SegdData> data = make(Memory(console, bytes));
        EXPECT_FALSE(data->IsValid());
        return console.ErrorText();
    };
    // These lambdas need no stated return type, since std::function converts the derived pointer
    // by itself.
    const std::vector<Make> readers{
        [](auto device) { return std::make_unique<GeometricsSegdData>(std::move(device), false); },
        [](auto device) { return std::make_unique<FairfieldNodalSegdData>(std::move(device), true); },
        [](auto device) { return std::make_unique<HtiData>(std::move(device), false); },
        [](auto device) { return std::make_unique<OyoGeoresSegdData>(std::move(device), false); },
    };
    for (const Make& reader : readers) {
        const std::string error = errorOf(Revision3FieldFile(0), reader);
        EXPECT_THAT(error, HasSubstr("field file 77 is SEG-D revision 3.0"));
        EXPECT_THAT(error, HasSubstr("which this reader does not read (it reads revisions 0 to 2)"));
        EXPECT_THAT(error, HasSubstr("the \"Sercel 408 / 428 / 508\" format reads revision 3"));
        // The revision has to be noticed before the headers are taken for an older layout, where a
        // complaint about digits would hide the real cause.
        EXPECT_THAT(error, testing::Not(HasSubstr("not decimal")));
    }
    // The INOVA layout's headers start after 128 bytes of its own.
    const std::string inova = errorOf(Revision3FieldFile(128), [](auto device) {
        return std::make_unique<InovaG31SegdData>(std::move(device), false);
    });
    EXPECT_THAT(inova, HasSubstr("field file 77 is SEG-D revision 3.0"));
}

// A header word that breaks the record is refused naming the field, its byte in the file and the file.
TEST(SercelReader, NamesTheFieldAndTheByteOfAHeaderWordThatItRefuses)
{
    // Each case gives an offset counted from zero, the bytes to put there and the text to expect.
    // Messages count from one, so offset 96 + 1, in the first descriptor after three general
    // blocks, is reported as byte 98, and 128 + 8, in the second, as byte 137. Hexadecimal digits
    // above 9 are what makes a BCD word invalid; the two zeros are valid digits that fail as
    // values.
    const std::vector<BytesAtCase> cases{
        {0, {0x7F, 0xFF}, "its file number at byte 1 of the file holds 0x7f"},
        {2, {0xFF, 0xFF}, "its format code at byte 3 of the file holds 0xff"},
        {11, {0xFF}, "its day at byte 12 of the file holds 0xff"},
        {28, {0x7F}, "its channel sets at byte 29 of the file holds 0x7f"},
        {28, {0x00}, "(the channel sets counted at byte 29)"},
        {22, {0x00}, "invalid sample interval 0 ms of Field File 1 (the base scan interval at byte 23)"},
        {96 + 1,
         {0xFF},
         "channel set 1 of field file 1 holds digits that are not decimal: its channel set "
         "number at byte 98 of the file holds 0xff"},
        {128 + 8,
         {0x0A, 0x00},
         "channel set 2 of field file 1 holds digits that are not decimal: its channels "
         "at byte 137 of the file holds 0x0a"},
    };
    for (const BytesAtCase& test : cases) {
        RecordingConsole console;
        SercelData data(Memory(console, WithBytesAt(SercelFile(1).Bytes(), test)), false);
        SeismicRecord record;
        // Some words are checked when the reader is built and others may be checked on reading, so
        // a refusal at either step counts.
        EXPECT_FALSE(data.IsValid() && data.ReadRecord(record)) << test.Expected;
        EXPECT_THAT(console.ErrorText(), HasSubstr(test.Expected));
        EXPECT_THAT(console.ErrorText(), HasSubstr("in file: shot.sgd"));
    }
}

// A record whose length differs from the first file's is refused naming the file and the length's byte.
TEST(SercelReader, NamesTheFileWhoseRecordLengthDiffers)
{
    ScratchFolder folder;
    folder.Write("a.sgd", SercelFile(1).Bytes());
    QByteArray second = SercelFile(2).Bytes();
    // The middle byte of the three-byte record length that starts at offset 46. It raises the
    // stored 100 to 0x7064, which is 28,772.
    second[47] = 0x70;
    folder.Write("b.sgd", second);
    RecordingConsole console;
    SercelData data(std::make_unique<FileListDevice>(&console, folder.Path(), ".sgd"), false);
    SeismicRecord record;
    // The first file sets the record length that the later ones have to match, so it has to read
    // before the second can be refused.
    ASSERT_TRUE(data.ReadRecord(record)) << console.Text();
    EXPECT_FALSE(data.ReadRecord(record));
    EXPECT_THAT(
        console.ErrorText(),
        testing::AllOf(HasSubstr("Record length of traces changed - all files must use the same trace "
                                 "length. Field file 2 records"),
                       HasSubstr("(by the extended record length at byte 47 of each), in file: "),
                       HasSubstr("a.sgd and"), HasSubstr("b.sgd")));
}
