/*
 * Checks SEG-Y reading and writing against the separate segyio library, in both directions and for
 * each combination of sample format and byte order. One table pairs the integer in each trace
 * header word with the true value expected for its key, so the same rows serve as input in one
 * test and as expected output in the other. The scalars that link the two columns are kept in a
 * second list, and both must agree. The fixture supplies the path, the readers, the writer and the
 * console.
 */
#include "SegyFixture.h"
#include "support/segyio/SegyioFile.h"

namespace {

// One row per header word: FirstByte is its segyio position, InFile the raw integer stored there,
// and TrueValue that integer with the scalar applied. A SourceEasting of 12345678 with scalar -100
// means 123456.78.
struct KeyWord
{
    int FirstByte;
    Key HeaderKey;
    int InFile;
    double TrueValue;
};

// With coordinates in hundredths, elevations in tens and times in thousandths.
const KeyWord Words[] = {
    {SEGY_TR_FIELD_RECORD, Key::FieldFile, 70001, 70001},
    {SEGY_TR_NUMBER_ORIG_FIELD, Key::Channel, 17, 17},
    {SEGY_TR_ENERGY_SOURCE_POINT, Key::SourceLocation, 301, 301},
    {SEGY_TR_ENSEMBLE, Key::Cmp, 4242, 4242},
    {SEGY_TR_STACKED_TRACES, Key::Fold, 48, 48},
    {SEGY_TR_OFFSET, Key::Offset, -1250, -1250},
    {SEGY_TR_RECV_GROUP_ELEV, Key::ReceiverElevation, 150, 1500},
    {SEGY_TR_SOURCE_SURF_ELEV, Key::SourceElevation, -7, -70},
    {SEGY_TR_SOURCE_DEPTH, Key::ShotDepth, 3, 30},
    {SEGY_TR_RECV_DATUM_ELEV, Key::ReceiverDatum, 11, 110},
    {SEGY_TR_SOURCE_DATUM_ELEV, Key::SourceDatum, 12, 120},
    {SEGY_TR_GROUP_WATER_DEPTH, Key::ReceiverDepth, 9, 9},
    {SEGY_TR_SOURCE_X, Key::SourceEasting, 12345678, 123456.78},
    {SEGY_TR_SOURCE_Y, Key::SourceNorthing, 29, 0.29},
    {SEGY_TR_GROUP_X, Key::ReceiverEasting, -57, -0.57},
    {SEGY_TR_GROUP_Y, Key::ReceiverNorthing, 654321099, 6543210.99},
    {SEGY_TR_SOURCE_UPHOLE_TIME, Key::UpholeTime, 21, 21},
    {SEGY_TR_SOURCE_STATIC_CORR, Key::SourceStatic, 12500, 12.5},
    {SEGY_TR_GROUP_STATIC_CORR, Key::ReceiverStatic, -250, -0.25},
    {SEGY_TR_CDP_X, Key::CmpEasting, 100, 1},
    {SEGY_TR_CDP_Y, Key::CmpNorthing, 250, 2.5},
    {SEGY_TR_INLINE, Key::CmpLine, 88, 88},
    {SEGY_TR_CROSSLINE, Key::CmpLocation, 99, 99},
};

// A negative scalar divides and a positive one multiplies, so changing one here changes TrueValue
// for its rows in Words: elevation 150 with scalar 10 is 1500, static 12500 with scalar -1000 is
// 12.5. Uphole time and water depth have equal columns because no scalar applies to them.
const SegyioWords OtherWords = {{SEGY_TR_TRACE_ID, 1},
                                {SEGY_TR_SOURCE_GROUP_SCALAR, -100},
                                {SEGY_TR_ELEV_SCALAR, 10},
                                {SEGY_TR_SCALAR_TRACE_HEADER, -1000},
                                {SEGY_TR_DELAY_REC_TIME, -40}};

/// The sample format code, and whether the file is little-endian.
class SegyioPeer : public SegyFixture, public testing::WithParamInterface<std::tuple<int, bool>>
{
protected:
    // Members are initialised in order of declaration, so code has to stay ahead of isFloat, and
    // both ahead of samples, which is chosen by them.
    const int code = std::get<0>(GetParam());
    const bool isLittleEndian = std::get<1>(GetParam());
    const bool isFloat = code == SEGY_IBM_FLOAT_4_BYTE || code == SEGY_IEEE_FLOAT_4_BYTE;
    // Each value must be exact in its format, since the tests compare without tolerance. Integer
    // formats get both ends of their range. In the 16-bit set 258 is 0x0102, which would read as
    // 513 with its bytes swapped.
    const std::vector<double> samples = isFloat     ? std::vector{-118.625, 0.0, 0x1p-40, 3.5e6}
                                        : code == 2 ? std::vector<double>{-2147483648., 0, 1, 2147483647}
                                        : code == 3 ? std::vector<double>{-32768, 0, 258, 32767}
                                                    : std::vector<double>{-128, 0, 1, 127};
};

} // namespace

TEST_P(SegyioPeer, WeReadWhatItWrites)
{
    SegyioTrace written{OtherWords, samples};
    for (const KeyWord& word : Words)
        written.Words[word.FirstByte] = word.InFile;
    // The first trace has no header words and other samples, so a reader that mixes up traces is
    // noticed.
    const SegyioFile file{.Format = code,
                          .LittleEndian = isLittleEndian,
                          .IntervalMicroseconds = 250,
                          .Text = "C 1 CLIENT",
                          .ExtendedTexts = {"one", "two"},
                          .Traces = {{{}, {1, 2, 3, 4}}, written}};
    file.Write(path);

    SegyData data = OpenPlain();
    ASSERT_TRUE(data.IsValid());
    EXPECT_EQ(data.SampleInterval, 0.25F);
    EXPECT_EQ(data.TextHeader().trimmed(), "C 1 CLIENT");
    // The main text header and the two extended ones, 3200 bytes each.
    EXPECT_EQ(data.RawTextHeaders().size(), 3 * 3200);
    data.CopySortKeys(ByShot);
    const SeismicTrace plain = Read(data)[1];
    EXPECT_EQ(SamplesOf(plain), samples);
    EXPECT_EQ(plain.Header.StartTime, -40);
    for (const KeyWord& word : Words)
        EXPECT_EQ(plain.Header.Value(word.HeaderKey), word.TrueValue) << word.FirstByte;

    // An index with few keys must lose nothing.
    ASSERT_TRUE(data.RebuildIndex({}));
    SegyData indexed = OpenIndexed();
    // The whole trace is compared, so header values that are not index keys must still come back
    // from the file.
    EXPECT_EQ(Read(indexed, 2)[0], plain);
    EXPECT_EQ(console.WarningText() + console.ErrorText(), "");
}

TEST_P(SegyioPeer, ItReadsWhatWeWrite)
{
    format.ByteOrder = isLittleEndian ? SegyByteOrder::LittleEndian : SegyByteOrder::BigEndian;
    // Without the override the code under test would not be forced on the writer.
    format.SampleFormatWord.Override = true;
    format.SampleFormatWord.OverrideValue = SampleFormat{code};
    // 0.7F lies slightly below 0.7, so a product taken in double and cut off would give 699
    // microseconds instead of 700.
    shape.SampleInterval = 0.7F;
    shape.CurrentFileTextHeader = "C 1 OURS";

    SeismicRecord record =
        RecordOf({{}, {.StartTime = -40, .CoordinateScalar = -100, .ElevationScalar = 10}});
    record[1].SetSamplesDouble(samples);
    for (const KeyWord& word : Words)
        record[1].Header.SetField(word.HeaderKey, word.TrueValue);
    ASSERT_TRUE(Create().WriteRecord(record));

    const SegyioFile file = SegyioFile::Read(path, isLittleEndian);
    EXPECT_EQ(file.Format, code);
    EXPECT_EQ(file.IntervalMicroseconds, 700);
    EXPECT_EQ(file.Text, "C 1 OURS");
    ASSERT_EQ(file.Traces.size(), 2);
    const SegyioTrace& trace = file.Traces[1];
    EXPECT_EQ(trace.Samples, samples);
    EXPECT_THAT(trace.Words, testing::IsSupersetOf(OtherWords));
    EXPECT_THAT(trace.Words,
                testing::IsSupersetOf(SegyioWords{
                    {SEGY_TR_SEQ_LINE, 2}, {SEGY_TR_SAMPLE_COUNT, 4}, {SEGY_TR_SAMPLE_INTER, 700}}));
    // The raw integers must be rounded, not cut: 0.29 * 100 is 28.999999999999996 in double, yet
    // 29 is expected in the file.
    for (const KeyWord& word : Words)
        EXPECT_EQ(trace.Word(word.FirstByte), word.InFile) << word.FirstByte;
    EXPECT_EQ(console.Text(), "");
}

// Five format codes with two byte orders make ten runs of each test.
INSTANTIATE_TEST_SUITE_P(Formats, SegyioPeer,
                         testing::Combine(testing::Values(1, 2, 3, 5, 8), testing::Bool()));
