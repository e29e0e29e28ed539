/*
 * Drives Seg2Data with SEG-2 files from the support writers, many of them variations on the
 * three-trace RampFile, and with the same bytes altered at chosen offsets. Expected amplitudes are
 * Ramp times the scale that the trace strings describe, and other strings give known channels,
 * field files and locations. A reader is opened on a MemoryDevice, or on a FileListDevice where
 * several files must follow one another, and ReadRecord then takes one file at a time. Its
 * refusals and warnings are read from the RecordingConsole, which has to outlive the reader.
 */
#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"
#include "support/fieldfiles/FieldFileWriters.h"
#include "voklib/devices/FileListDevice.h"
#include "voklib/devices/MemoryDevice.h"
#include "voklib/fieldformats/Seg2Data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;

namespace {

// A straight line that crosses zero at index 10: 30 samples run from -200 to 380 in steps of 20.
// Such whole numbers fit two-byte integers as well as floats, so one ramp serves the five formats.
std::vector<double> Ramp(int count)
{
    std::vector<double> samples(count);
    for (int index = 0; index < count; ++index)
        samples[index] = 20.0 * (index - 10);
    return samples;
}

// Builds three traces on channels 11 to 13. The scale strings stand on the first trace alone, and
// the tests expect later traces to inherit them: a descaling factor of 2, divided by a gain of 20
// dB, which is a factor of 10, and by a stack of 4, gives 0.05.
Seg2File RampFile(int format, bool big)
{
    Seg2File file;
    file.BigEndian = big;
    // Two spare entries make the table five pointers long for three traces, so the reader has to
    // go by the trace count and not by the size of the table.
    file.ExtraPointers = 2;
    for (int channel = 1; channel <= 3; ++channel) {
        Seg2Trace trace{.Format = format, .Samples = Ramp(30)};
        trace.Strings = QStringList{QString("CHANNEL_NUMBER %1").arg(channel + 10), "RECEIVER_LOCATION 12.5",
                                    "SOURCE_LOCATION 2.5", "SHOT_SEQUENCE_NUMBER 44", "DELAY -0.010"};
        if (channel == 1)
            trace.Strings << "SAMPLE_INTERVAL 0.0005"
                          << "FIXED_GAIN 20"
                          << "DESCALING_FACTOR 2"
                          << "STACK 4";
        file.Traces.push_back(trace);
    }
    return file;
}

std::unique_ptr<VokDevice> Memory(RecordingConsole& console, const QByteArray& bytes)
{
    // The digits in the name matter: a trace without a shot number takes its field file from them,
    // here 123.
    return std::make_unique<MemoryDevice>(&console, bytes, "shot0123.dat");
}

} // namespace

TEST(Seg2Reader, ScalesARampInEachFormatAndByteOrder)
{
    for (const bool big : {false, true}) {
        for (const int format : {1, 2, 3, 4, 5}) {
            // The 20-bit format holds integers that the reader scales by 1 / 32,768,000.
            const double scale = format == 3 ? 1 / 32'768'000.0 : 1;
            RecordingConsole console;
            Seg2Data data(Memory(console, RampFile(format, big).Bytes()), false);
            ASSERT_TRUE(data.IsValid()) << console.Text();
            // The string gives seconds, 0.0005, and the reader milliseconds.
            EXPECT_FLOAT_EQ(data.SampleInterval, 0.5F);
            EXPECT_EQ(data.SamplesPerTrace, 30);
            SeismicRecord record;
            ASSERT_TRUE(data.ReadRecord(record)) << console.Text();
            ASSERT_EQ(record.TraceCount(), 3);
            for (const SeismicTrace& trace : record) {
                const std::vector<double> ramp = Ramp(30);
                for (int index = 0; index < 30; ++index) {
                    // 0.05 is the scale that trace 1 describes, expected here on the other two
                    // traces as well.
                    const double expected = ramp[index] * 0.05 * scale;
                    // At index 10 the expected value is 0, where a relative tolerance would allow
                    // no error at all, so an absolute floor takes over there.
                    ASSERT_NEAR(trace.Samples()[index], expected,
                                std::max(1e-6 * scale, 1e-6 * std::abs(expected)))
                        << format << big;
                }
            }
            const TraceHeaderValues& header = record[1].Header;
            // The delay of -0.010 seconds appears twice in the header, as a start time in
            // milliseconds and as a static time in seconds.
            EXPECT_FLOAT_EQ(header.StartTime, -10);
            EXPECT_FLOAT_EQ(header.StaticTime, -0.01F);
            EXPECT_EQ(header.Channel, 12);
            EXPECT_EQ(header.FieldFile, 44);
            // Offset is source minus receiver, -10. CmpLocation is expected as their sum, 2.5 +
            // 12.5 = 15, while CmpEasting is the midpoint, 7.5.
            EXPECT_FLOAT_EQ(header.Offset, 2.5F - 12.5F);
            EXPECT_FLOAT_EQ(header.CmpLocation, 15);
            EXPECT_DOUBLE_EQ(header.CmpEasting, 7.5);
        }
    }
}

TEST(Seg2Reader, Reads20BitGroupsAsRecordersWriteThem)
{
    // Two groups of the standard's layout, packed by hand: the exponent word holds the first sample's
    // exponent in its low four bits, and negative mantissas are one's complements.
    const std::vector<std::uint16_t> words{
        0x4321,          1000, 0xFC17 /* -1000 */,  3, 0xFFFE /* -1 */, 0xF000,
        0xFFFF /* -0 */, 7,    0x8000 /* -32767 */, 1,
    };
    // A mantissa is multiplied by two to the power of its exponent. In the first group the
    // exponents are 1, 2, 3 and 4, giving 1000 * 2, -1000 * 4, 3 * 8 and -1 * 16. The second word,
    // 0xF000, gives 0, 0, 0 and 15, so the last sample is 1 * 32768. Read as a two's complement,
    // 0x8000 would give -32768 instead of -32767.
    const std::vector<double> expected{2000, -4000, 24, -16, 0, 7, -32767, 32768};
    for (const bool big : {false, true}) {
        Seg2File file;
        file.BigEndian = big;
        // Eight zero samples reserve two groups of five words, 20 bytes, which the loop below
        // overwrites.
        file.Traces.push_back({.Format = 3, .Samples = std::vector<double>(8, 0.0)});
        QByteArray bytes = file.Bytes();
        // The samples of the one trace end the file, so their start is counted back from its end.
        const int data = bytes.size() - 2 * static_cast<int>(words.size());
        for (int index = 0; index < static_cast<int>(words.size()); ++index) {
            const char high = static_cast<char>(words[index] >> 8),
                       low = static_cast<char>(words[index] & 0xFF);
            // The words are written in the file's own byte order, since the writer's encoding is
            // bypassed here.
            bytes[data + 2 * index] = big ? high : low;
            bytes[data + 2 * index + 1] = big ? low : high;
        }
        RecordingConsole console;
        Seg2Data reader(Memory(console, bytes), false);
        SeismicRecord record;
        ASSERT_TRUE(reader.IsValid() && reader.ReadRecord(record)) << console.Text();
        ASSERT_EQ(record[0].Samples().size(), expected.size());
        for (std::size_t index = 0; index < expected.size(); ++index) {
            const double scaled = expected[index] / 32'768'000.0;
            // For the sample of 0 the tolerance is 0 too, so negative zero must come out as
            // exactly zero.
            EXPECT_NEAR(record[0].Samples()[index], scaled, 1e-6 * std::abs(scaled))
                << "sample " << index << (big ? " big-endian" : " little-endian");
        }
    }
}

TEST(Seg2Reader, TakesEachTracesOwnScaleAndFormat)
{
    Seg2File file = RampFile(4, false);
    file.Traces[2].Format = 2;
    // Replacing the whole list also removes the channel and shot numbers. The three scale strings
    // now give 1 / 1 / 1 = 1, so the ramp's first value stays -200, while trace 2 still takes 0.05
    // from trace 1.
    file.Traces[2].Strings = QStringList{"STACK 1", "DESCALING_FACTOR 1", "FIXED_GAIN 0"};
    RecordingConsole console;
    Seg2Data data(Memory(console, file.Bytes()), false);
    SeismicRecord record;
    ASSERT_TRUE(data.ReadRecord(record)) << console.Text();
    EXPECT_NEAR(record[1].Samples()[0], -200 * 0.05, 1e-6);
    EXPECT_NEAR(record[2].Samples()[0], -200, 1e-6);
    // Without the numbers the trace's position and the file's name serve.
    EXPECT_EQ(record[2].Header.Channel, 3);
    EXPECT_EQ(record[2].Header.FieldFile, 123);
}

TEST(Seg2Reader, PadsASampleBlockThatIsShort)
{
    Seg2File file = RampFile(4, false);
    // 40 bytes are ten samples of the four-byte format, though the trace counts 30.
    file.Traces[0].DataBlockSize = 40;
    RecordingConsole console;
    Seg2Data data(Memory(console, file.Bytes()), false);
    SeismicRecord record;
    ASSERT_TRUE(data.ReadRecord(record)) << console.Text();
    EXPECT_NEAR(record[0].Samples()[9], -20 * 0.05, 1e-6);
    // Index 10 would prove nothing, because the ramp itself is 0 there. At index 11 it would be 20
    // * 0.05 = 1, so a 0 shows the padding.
    EXPECT_EQ(record[0].Samples()[10 + 1], 0);
}

// The interval of the first file holds for the whole list. The second file names none and is read
// at 0.5 ms, and the third names 1 ms and is refused when its turn comes, not when the list is
// opened.
TEST(Seg2Reader, KeepsTheIntervalOfTheFirstFileAndRefusesAnother)
{
    ScratchFolder folder;
    folder.Write("a.dat", RampFile(4, false).Bytes());
    Seg2File second = RampFile(4, true);
    second.Traces[0].Strings.removeAll("SAMPLE_INTERVAL 0.0005");
    // The capitals in the extension check that the device matches names without regard to case, as
    // the count of three records below shows.
    folder.Write("b.DAT", second.Bytes());
    Seg2File third = RampFile(4, false);
    third.Traces[0].Strings.replaceInStrings("SAMPLE_INTERVAL 0.0005", "SAMPLE_INTERVAL 0.001");
    folder.Write("c.dat", third.Bytes());
    RecordingConsole console;
    Seg2Data data(std::make_unique<FileListDevice>(&console, folder.Path(), ".dat"), false);
    ASSERT_EQ(data.NumberOfRecords(), 3);
    SeismicRecord record;
    ASSERT_TRUE(data.ReadRecord(record)) << console.Text();
    ASSERT_TRUE(data.ReadRecord(record)) << console.Text();
    EXPECT_FLOAT_EQ(data.SampleInterval, 0.5F);
    EXPECT_FALSE(data.ReadRecord(record));
    EXPECT_THAT(
        console.ErrorText(),
        testing::AllOf(HasSubstr("Sample interval changed - all files must use the same sample interval. "
                                 "Trace 1 is sampled at 1 ms (SAMPLE_INTERVAL 0.001), the first file at "
                                 "0.5 ms, in file: "),
                       HasSubstr("c.dat")));
}

TEST(Seg2Reader, OverridesHoldForEveryFile)
{
    ScratchFolder folder;
    folder.Write("a.dat", RampFile(4, false).Bytes());
    folder.Write("b.dat", RampFile(1, false).Bytes());
    RecordingConsole console;
    Seg2Data data(std::make_unique<FileListDevice>(&console, folder.Path(), ".dat"), false);
    data.IntervalOverride = 1.0F;
    data.ChannelOverride = 2;
    data.SampleCountOverride = 40;
    // The override fields take effect through this call, so they have to be set before it.
    data.ApplyOverrides();
    SeismicRecord record;
    for (int file = 0; file < 2; ++file) {
        ASSERT_TRUE(data.ReadRecord(record)) << console.Text();
        // The files hold three traces of 30 samples at 0.5 ms. Two traces of 40 at 1 ms must come
        // out for the second file as well, so reading its headers may not undo the overrides.
        EXPECT_EQ(record.TraceCount(), 2);
        EXPECT_FLOAT_EQ(data.SampleInterval, 1);
        EXPECT_EQ(data.SamplesInFile(), 40);
    }
}

// Whatever the damage, a file that is not read must leave an error on the console. The helper
// checks that for the cut and the mutated copies alike.
TEST(Seg2Reader, DamagedFilesAreRefusedCleanly)
{
    const QByteArray whole = RampFile(2, true).Bytes();
    const auto read = [](const QByteArray& bytes) {
        RecordingConsole console;
        Seg2Data data(Memory(console, bytes), false);
        SeismicRecord record;
        const bool read = data.IsValid() && data.ReadRecord(record);
        if (!read) {
            EXPECT_FALSE(console.Errors().isEmpty());
        }
        return read;
    };
    // The undamaged file must be readable, or the refusals below would say nothing about the
    // damage.
    EXPECT_TRUE(read(whole));
    // No beginning of the file may pass for a whole one, from the empty file upwards, in steps of
    // five bytes.
    for (qsizetype cut = 0; cut < whole.size(); cut += 5)
        EXPECT_FALSE(read(whole.left(cut))) << cut;
    // The result is not checked, because a changed byte may fall where the file stays readable.
    // The seed fixes the change, so a failure can be repeated.
    for (unsigned seed = 0; seed < 400; ++seed)
        read(Mutated(whole, seed));
}

TEST(Seg2Reader, NamesWhatIsWrongWithAFile)
{
    const auto errorOf = [](const QByteArray& bytes) {
        RecordingConsole console;
        Seg2Data data(Memory(console, bytes), false);
        SeismicRecord record;
        if (data.IsValid())
            data.ReadRecord(record);
        return console.ErrorText();
    };
    const QByteArray whole = RampFile(4, false).Bytes();
    QByteArray bytes = whole;
    bytes[0] = 'X';
    EXPECT_THAT(errorOf(bytes), HasSubstr("this is not a SEG 2 file: shot0123.dat"));
    bytes = whole;
    // The trace count is a little-endian word at offsets 6 and 7, and its low byte is changed
    // here.
    bytes[6] = 9; // nine traces, five pointers
    EXPECT_THAT(errorOf(bytes), HasSubstr("announces 9 traces but holds 5 trace pointers"));
    bytes = whole;
    // The first trace pointer begins at offset 32. Its low two bytes are enough while the trace
    // begins below 65536, and the casts keep bytes above 127 from turning negative.
    const int firstTrace = static_cast<unsigned char>(whole[32]) | static_cast<unsigned char>(whole[33]) << 8;
    bytes[firstTrace + 32] = 0x70; // a string offset beyond the block
    EXPECT_THAT(errorOf(bytes), HasSubstr("the strings of trace 1 leave their block"));
    bytes = whole;
    // Offset 12 of a trace descriptor holds the format code; 7 is none of the codes 1 to 5 that
    // the reader knows.
    bytes[firstTrace + 12] = 7;
    EXPECT_THAT(errorOf(bytes), HasSubstr("unsupported SEG2 data format code 7 for trace 1"));
    bytes = whole;
    // This is the top byte of the four-byte sample count. With the 30 already there it makes
    // 1073741824 + 30 = 1073741854, of which the test matches the leading digits.
    bytes[firstTrace + 11] = 0x40; // a billion samples, which would size every trace
    EXPECT_THAT(errorOf(bytes), HasSubstr("trace 1 announces 1073741"));
}

TEST(Seg2Reader, ShowsAFileNameThatHoldsPerCentSignsAsItIs)
{
    QByteArray bytes = RampFile(4, false).Bytes();
    const int firstTrace = static_cast<unsigned char>(bytes[32]) | static_cast<unsigned char>(bytes[33]) << 8;
    bytes[firstTrace] = 0x11; // not a trace descriptor
    // QString::arg fills the lowest-numbered marker it finds, so a name put into a message before
    // the other values would have its own %1, %2 or %4 filled by them.
    for (const QString name : {"shot%1.sg2", "shot%2.sg2", "shot%4.sg2"}) {
        RecordingConsole console;
        Seg2Data data(std::make_unique<MemoryDevice>(&console, bytes, name), false);
        SeismicRecord record;
        EXPECT_FALSE(data.IsValid() && data.ReadRecord(record));
        EXPECT_THAT(console.ErrorText(),
                    HasSubstr(QString("for trace 0 in file %1 ; field file 0").arg(name).toStdString()));
    }
}

// The first trace's count sizes every trace of the record: 16,383 traces of 65,536 samples would take 8 GiB
// as doubles, though the file is small.
TEST(Seg2Reader, RefusesARecordBeyondTheBudgetOfOneRecord)
{
    Seg2File file;
    file.Traces.push_back({.Format = 1, .Samples = std::vector<double>(65536, 1.0)});
    // The other traces hold one sample each, so the file stays small while the record is sized by
    // the first. 16383 pointers of four bytes take 65532 bytes, which the two-byte size of the
    // pointer table can still state.
    file.Traces.resize(16383, Seg2Trace{.Format = 1, .Samples = {1.0}});
    RecordingConsole console;
    Seg2Data data(Memory(console, file.Bytes()), false);
    EXPECT_FALSE(data.IsValid());
    EXPECT_THAT(console.ErrorText(),
                HasSubstr("the 16383 traces and 65536 samples that the headers declare"));
    EXPECT_THAT(console.ErrorText(),
                HasSubstr("beyond the limit of 2048 MiB for one record in file: shot0123.dat"));

    // 1000 traces of 65536 doubles take 500 MiB, below the limit of 2048, so the same first trace
    // is accepted.
    file.Traces.resize(1000);
    RecordingConsole sound;
    EXPECT_TRUE(Seg2Data(Memory(sound, file.Bytes()), false).IsValid()) << sound.ErrorText();
}

// A record has one sample interval.
TEST(Seg2Reader, RefusesATraceSampledAtAnotherInterval)
{
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        Seg2File file = RampFile(4, big);
        // The first trace's old interval becomes an empty string, and then each of the three
        // traces gets 0.002, before trace 3 is changed to 0.001.
        for (Seg2Trace& trace : file.Traces)
            trace.Strings.replaceInStrings("SAMPLE_INTERVAL 0.0005", "") << "SAMPLE_INTERVAL 0.002";
        file.Traces[2].Strings.replaceInStrings("SAMPLE_INTERVAL 0.002", "SAMPLE_INTERVAL 0.001");
        RecordingConsole console;
        Seg2Data data(Memory(console, file.Bytes()), false);
        // Opening succeeds, with the interval of the first trace; the differing one is found when
        // the record is read.
        ASSERT_TRUE(data.IsValid()) << console.Text();
        EXPECT_FLOAT_EQ(data.SampleInterval, 2);
        SeismicRecord record;
        EXPECT_FALSE(data.ReadRecord(record));
        EXPECT_THAT(console.ErrorText(), testing::AllOf(HasSubstr("trace 3 "), HasSubstr("1 ms"),
                                                        HasSubstr("2 ms"), HasSubstr("shot0123.dat")));

        // Traces that agree with the first, or name no interval, make a record.
        file.Traces[2].Strings.replaceInStrings("SAMPLE_INTERVAL 0.001", "SAMPLE_INTERVAL 0.002");
        // An empty string leaves trace 2 without an interval, and it then takes that of the
        // record.
        file.Traces[1].Strings.replaceInStrings("SAMPLE_INTERVAL 0.002", "");
        RecordingConsole sound;
        Seg2Data agreeing(Memory(sound, file.Bytes()), false);
        ASSERT_TRUE(agreeing.IsValid() && agreeing.ReadRecord(record)) << sound.Text();
        EXPECT_EQ(record.TraceCount(), 3);
    }
}

// The data block holds 30 samples of four bytes whatever the count says, so the reader must go by
// the block's size and warn. The record still comes out whole, with no padding up to the larger
// count of 45.
TEST(Seg2Reader, ReadsATraceByItsDataBlockWhereItsSampleCountIsNoneOrTooLarge)
{
    const struct
    {
        const char* Name;
        int Trace;
        int Count;
    } cases[] = {
        {"a count of 0 on the first trace", 0, 0},
        {"a count of 0 on a later trace", 1, 0},
        {"a count larger than the block", 2, 45},
    };
    for (const auto& [name, trace, count] : cases) {
        for (const bool big : {false, true}) {
            SCOPED_TRACE(testing::Message() << name << (big ? ", big-endian" : ", little-endian"));
            Seg2File file = RampFile(4, big);
            // Changes the count that the descriptor states and leaves the samples as they are.
            file.Traces[trace].SampleCount = count;
            RecordingConsole console;
            Seg2Data data(Memory(console, file.Bytes()), false);
            ASSERT_TRUE(data.IsValid()) << console.Text();
            // With a count of 0 on the first trace, this has to be worked out from its block when
            // the file is opened.
            EXPECT_EQ(data.SamplesPerTrace, 30);
            SeismicRecord record;
            ASSERT_TRUE(data.ReadRecord(record)) << console.Text();
            ASSERT_EQ(record.TraceCount(), 3);
            const std::vector<double> ramp = Ramp(30);
            for (const SeismicTrace& read : record) {
                ASSERT_EQ(read.Samples().size(), 30U);
                for (int index = 0; index < 30; ++index)
                    EXPECT_NEAR(read.Samples()[index], ramp[index] * 0.05, 1e-6) << index;
            }
            EXPECT_THAT(console.WarningText(),
                        testing::AllOf(HasSubstr(QString("trace %1 ").arg(trace + 1).toStdString()),
                                       HasSubstr(QString("counts %1 samples").arg(count).toStdString()),
                                       HasSubstr("holds 30"), HasSubstr("shot0123.dat")));
        }
    }
}

// A word of the file descriptor block or a trace pointer that breaks the file is refused naming the field,
// its byte and the file.
TEST(Seg2Reader, NamesTheByteOfADescriptorWordThatItRefuses)
{
    // Offsets in the table start at 0, while the messages count bytes from 1, so offset 6 is named
    // as byte 7. The values made of 0xFF check that sizes and pointers are read as unsigned: 255
    // and 4294967295, not -1.
    const std::vector<BytesAtCase> cases{
        {0,
         {0xFF, 0xFF},
         "this is not a SEG 2 file: shot0123.dat (its file descriptor block id at byte 1 is 0xffff)"},
        {6,
         {0, 0},
         "(the number of traces at byte 7 of the file descriptor block is 0) in file: shot0123.dat"},
        {4, {0, 0}, "(the number of traces at byte 7 and the trace pointer sub-block size at byte 5"},
        {8,
         {3},
         "the string terminator size at byte 9 of the file descriptor block is 3, where a terminator is 1 "
         "or 2 bytes, in file: shot0123.dat"},
        {8, {0xFF}, "the string terminator size at byte 9 of the file descriptor block is 255"},
        {32, {0, 0, 0, 0}, "the pointer of trace 1 at byte 33 (0) lies outside the file's"},
        {36,
         {0xFF, 0xFF, 0xFF, 0xFF},
         "the pointer of trace 2 at byte 37 (4294967295) lies outside the file's"},
    };
    const QByteArray whole = RampFile(4, false).Bytes();
    for (const BytesAtCase& test : cases) {
        RecordingConsole console;
        // Each case starts again from the whole file, so one altered word accounts for the
        // refusal.
        Seg2Data data(Memory(console, WithBytesAt(whole, test)), false);
        SeismicRecord record;
        EXPECT_FALSE(data.IsValid() && data.ReadRecord(record)) << test.Expected;
        EXPECT_THAT(console.ErrorText(), HasSubstr(test.Expected));
    }
    // A file cut short names the byte where what it lacks begins.
    RecordingConsole console;
    Seg2Data data(Memory(console, whole.left(whole.size() - 3)), false);
    SeismicRecord record;
    EXPECT_FALSE(data.IsValid() && data.ReadRecord(record));
    // The byte number depends on how the writer lays out the file, so the pattern accepts any
    // digits.
    EXPECT_THAT(console.ErrorText(), testing::ContainsRegex("bytes from byte [0-9]+\\) run past the end"));
    // A terminator of 0 bytes has always been read as one of 1, and 2 is the standard's other size.
    for (const char size : {0, 2}) {
        QByteArray bytes = whole;
        // Only the size in the descriptor changes, not the terminators themselves, so the test
        // asks no more than that the file opens.
        bytes[8] = size;
        RecordingConsole sound;
        Seg2Data read(Memory(sound, bytes), false);
        EXPECT_TRUE(read.IsValid()) << sound.Text();
    }
}
