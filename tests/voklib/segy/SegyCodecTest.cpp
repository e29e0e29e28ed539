/*
 * Checks what trace header values and samples become on their way through a SEG-Y file: the tests
 * set the fixture's format and shape, write records, then compare the raw bytes, the values read
 * back and the console's text. The format says where each header word lies and of what type it is,
 * so it must be set before the file is created or opened. Expectations on raw bytes keep an error
 * that writer and reader share from cancelling out. Byte positions of header words count from 1,
 * as in the standard.
 */
#include "SegyFixture.h"
#include "voklib/segy/SegyFormatXml.h"

#include <map>

using SegyCodec = SegyFixture;

namespace {

// Where the standard layout of earlier versions put the words that shared bytes with others.
void UseEarlierLayout(SegyFormat& format)
{
    using enum SegyDataType;
    // Bytes 231 to 232, which the CMP datum also uses.
    format.Word(SegyKeyWord::ReceiverOrientation) = {231, Int16};
    format.Word(SegyKeyWord::SliceNumber) = {233, Int16};
    format.Word(SegyKeyWord::VspOneWayTime) = {211, Int32};
    // Bytes 89 to 92: the high half lies on the code of the coordinate units at 89 to 90.
    format.Word(SegyKeyWord::VspOneWayTimeDatum) = {89, Int32};
    // Bytes 113 to 116: the low half lies on the trace's sample count at 115 to 116.
    format.Word(SegyKeyWord::VspTwoWayTimeDatum) = {113, Int32};
    format.Word(SegyKeyWord::VspRmsVelocity) = {91, Int32};
    format.Word(SegyKeyWord::WeatheringDepth) = {165, Int32};
    format.Word(SegyKeyWord::AvaComponent) = {169, Int16};
}

/// A big-endian word of a trace header as its data type reads it.
double WordAt(const QByteArray& header, SegyWordLocation word)
{
    using enum SegyDataType;
    const int width = word.DataType == Int8 ? 1 : word.DataType == Int16 ? 2 : 4;
    // Collected unsigned, so that a byte of 0x80 or more does not spread its sign over the bytes
    // before it.
    quint32 bits = 0;
    for (int byte = 0; byte < width; ++byte)
        bits = bits << 8 | static_cast<quint8>(header[word.StartByte - 1 + byte]);
    // The cast to the signed type of the word's own width restores the sign: the two bytes fff7
    // are 65527 in bits and -9 as Int16.
    switch (word.DataType) {
    case Int8: return static_cast<qint8>(bits);
    case Int16: return static_cast<qint16>(bits);
    case Int32: return static_cast<qint32>(bits);
    case IeeeFloat: return std::bit_cast<float>(bits);
    default: ADD_FAILURE() << "no IBM floats here"; return 0;
    }
}

} // namespace

// Every key of the standard layout written into one header beside every other: each is read back from the
// bytes and in the type that the layout gives it, and so are the standard's own words.
TEST_F(SegyCodec, EveryWordOfTheStandardLayoutHoldsItsOwnValue)
{
    // Scalars of 1 leave scaled words equal to their values, so that bytes and values compare
    // directly.
    TraceHeaderValues header{
        .CoordinateScalar = 1, .ElevationScalar = 1, .TimeScalar = 1, .CoordinateUnits = 1};
    std::vector<std::pair<const SegyKeyWordInfo*, double>> written;
    for (const SegyKeyWordInfo& info : SegyKeyWords()) {
        if (info.Key == TraceHeaderKey::None)
            continue;
        // Numbers the keys from 1; the third key gets 303 as Int16 or 210003 as Int32.
        const auto count = static_cast<double>(written.size() + 1);
        // The high half of each 4-byte integer is in use, and every value differs from every other.
        const std::map<SegyDataType, double> values = {{SegyDataType::Int8, count},
                                                       {SegyDataType::Int16, 300 + count},
                                                       {SegyDataType::Int32, 70001 * count},
                                                       {SegyDataType::IeeeFloat, 1.8 + count}};
        // Rounded to float first, because 1.8 + count has no exact binary form and the comparisons
        // below are exact. The integers lose nothing, as a float holds whole numbers up to
        // 16777216.
        const double value = static_cast<float>(values.at(info.Default.DataType));
        header.SetField(info.Key, value);
        shape.HeaderKeys.AddKey(info.Key);
        written.emplace_back(&info, value);
    }
    const TraceHeaderValues read = RoundTrip(header);
    // An overwritten value would have been warned of here, so silence means that no two words of
    // the layout collide.
    EXPECT_EQ(console.Text(), "");

    // The header of the first trace alone, without its samples.
    const QByteArray bytes = ReadFileBytes(path).mid(DataStart, 240);
    for (const auto& [info, value] : written) {
        SCOPED_TRACE(info->Name().toStdString());
        EXPECT_EQ(WordAt(bytes, info->Default), value);
        EXPECT_EQ(read.Field(info->Key), value);
    }
    using enum SegyDataType;
    EXPECT_EQ(WordAt(bytes, {29, Int16}), 1);  // A live trace.
    EXPECT_EQ(WordAt(bytes, {89, Int16}), 1);  // Metres.
    EXPECT_EQ(WordAt(bytes, {115, Int16}), 4); // The sample count.
    EXPECT_EQ(WordAt(bytes, {117, Int16}), 2000);

    // Another program that reads the shipped layout file finds the floats that the user-defined words hold.
    SegyFormatXml shipped(SourcePath("resources/SegyFormats/") + SegyFormatXml::StandardFileName);
    ASSERT_TRUE(shipped.Read());
    int userWords = 0;
    for (const SegyHeaderField& field : shipped.Format().Fields) {
        if (!field.LongName.startsWith("User defined "))
            continue;
        // "User defined 12" gives 12 from its 14th character on, and so the 11th enumerator after
        // UserDefined1; this needs the user-defined words to be consecutive in the enumeration.
        const auto word = static_cast<SegyKeyWord>(static_cast<int>(SegyKeyWord::UserDefined1) +
                                                   field.LongName.mid(13).toInt() - 1);
        // Searches by address, so KeyWordInfo must return an element of the same table that
        // SegyKeyWords gave to the loop above.
        const auto value =
            std::ranges::find(written, &KeyWordInfo(word), &decltype(written)::value_type::first);
        ASSERT_NE(value, written.end());
        EXPECT_EQ(WordAt(bytes, field.Location), value->second) << field.LongName.toStdString();
        ++userWords;
    }
    // Without this count the loop would also pass if no field name matched.
    EXPECT_EQ(userWords, 12);
}

// A dataset written with the earlier layout keeps it in its index, and reads back as it was written.
TEST_F(SegyCodec, ADatasetOfTheEarlierLayoutReadsAsItWasWritten)
{
    UseEarlierLayout(format);
    shape.HeaderKeys = {Key::ReceiverOrientation, Key::VspTwoWayTimeDatum, Key::VspOneWayTimeDatum,
                        Key::WeatheringDepth, Key::AvaComponent};
    const TraceHeaderValues header{.ReceiverOrientation = 45,
                                   .AvaComponent = 1,
                                   .VspOneWayTimeDatum = 70047,
                                   .VspTwoWayTimeDatum = 124,
                                   .WeatheringDepth = 12};
    WriteIndexed({header});
    // 0x7c is 124, so the VSP time has taken the bytes of the sample count as well.
    EXPECT_EQ(HeaderHex(113, 4), "0000007c");

    // The fixture goes back to the standard layout, which no longer describes the file; the values
    // below can be right only if the dataset brings its own layout.
    format = SegyFormat();
    SegyData data = OpenIndexed();
    const TraceHeaderValues read = Read(data)[0].Header;
    EXPECT_EQ(read.ReceiverOrientation, 45);
    EXPECT_EQ(read.WeatheringDepth, 12);
    // 70047 is more than 16 bits hold, so both halves of the word must have survived.
    EXPECT_EQ(read.VspOneWayTimeDatum, 70047);
    EXPECT_EQ(read.VspTwoWayTimeDatum, 124);
    EXPECT_EQ(read.AvaComponent, 1);
    // The sample count has to come from elsewhere than the trace header, where bytes 115 to 116
    // now hold 124.
    EXPECT_EQ(data.Description().SamplesPerTrace, 4);
}

// A layout of the user's own may let words share bytes.
TEST_F(SegyCodec, UnusedWordsYieldToThoseThatShareTheirBytes)
{
    UseEarlierLayout(format);
    const TraceHeaderValues read = RoundTrip({.CmpDatum = 300, .ReceiverLocation = 70000});
    // VspTwoWayTimeDatum covers these bytes too but has no value, so the sample count of 4 stays.
    EXPECT_EQ(HeaderHex(115, 2), "0004");
    EXPECT_EQ(read.CmpDatum, 300);
    EXPECT_EQ(read.ReceiverLocation, 70000);

    // The words that shared them have now read something; a plain copy must not put that back over a change.
    EXPECT_EQ(read.ReceiverOrientation, 300);
    // The copy carries leftovers along: SliceNumber has read part of ReceiverLocation's bytes, and
    // VspTwoWayTimeDatum the old sample count. Changing both the location and the count shows that
    // neither leftover is written over the new value.
    TraceHeaderValues changed = read;
    changed.ReceiverLocation = 5;
    shape.SamplesPerTrace = 9;
    EXPECT_EQ(RoundTrip(changed).ReceiverLocation, 5);
    EXPECT_EQ(HeaderHex(115, 2), "0009");
    EXPECT_EQ(console.Text(), "");
}

// Each case gives values to two words that share bytes in the earlier layout. The winner must come
// back whole, and the warning must name both words.
TEST_F(SegyCodec, AnOverlapThatLosesAValueIsWarnedOfOnce)
{
    struct Case
    {
        TraceHeaderKeyMap Keys;
        TraceHeaderValues Header;
        Key Loser, Winner;
    };
    const Case cases[] = {
        {{}, {.CmpDatum = 300, .ReceiverOrientation = 45}, Key::ReceiverOrientation, Key::CmpDatum},
        {{Key::ReceiverLocation, Key::SliceNumber},
         {.ReceiverLocation = 7, .SliceNumber = 3},
         Key::ReceiverLocation,
         Key::SliceNumber},
        {{Key::VspTrueDepth, Key::VspOneWayTime},
         {.VspTrueDepth = 900, .VspOneWayTime = 400},
         Key::VspTrueDepth,
         Key::VspOneWayTime},
    };
    UseEarlierLayout(format);
    for (const Case& each : cases) {
        console.Clear();
        shape.HeaderKeys = each.Keys;
        // Two traces lose the same value, yet a single warning is expected for the file.
        Write({each.Header, each.Header});
        ASSERT_EQ(console.Warnings().size(), 1);
        EXPECT_TRUE(console.Warnings()[0].contains('"' + TraceHeaderKeyName(each.Winner) +
                                                   "\" has overwritten a value of \"" +
                                                   TraceHeaderKeyName(each.Loser)))
            << console.Text();
        // Done after the warnings are counted, because this second write may add its own to the
        // console.
        EXPECT_EQ(RoundTrip(each.Header).Value(each.Winner), each.Header.Value(each.Winner));
    }
}

TEST_F(SegyCodec, AValueTooLargeForItsScalarGetsACoarserOne)
{
    // At scalar -1000 the northing would be stored as 6543210987, beyond the 2147483647 of a
    // 4-byte integer; at -100 it is 654321099, which reads back as 6543210.99. The elevation fits
    // as 1234, so its scalar stays.
    const TraceHeaderValues read = RoundTrip({.SourceNorthing = 6543210.987,
                                              .SourceElevation = 12.34,
                                              .StaticTime = 40,
                                              .SourceStatic = -1.25,
                                              .CoordinateScalar = -1000,
                                              .ElevationScalar = -100});
    // No time scalar was given; two decimals are needed to keep -1.25, stored as -125.
    EXPECT_EQ(read.TimeScalar, -100);
    EXPECT_EQ(read.StaticTime, 40);
    EXPECT_EQ(read.SourceStatic, -1.25);
    EXPECT_EQ(read.CoordinateScalar, -100);
    EXPECT_EQ(read.SourceNorthing, 6543210.99);
    EXPECT_EQ(read.ElevationScalar, -100);
    EXPECT_EQ(read.SourceElevation, 12.34);
    // A large time goes the other way: 1e6 / 10 = 100000 is too much for a 2-byte integer, while
    // 1e6 / 100 = 10000 fits.
    EXPECT_EQ(RoundTrip({.StaticTime = 1e6, .TimeScalar = 0}).TimeScalar, 100);
    EXPECT_EQ(console.Text(), "");
}

TEST_F(SegyCodec, SamplesThatDoNotFitAreClippedWithOneWarning)
{
    format.SampleFormatWord = {format.SampleFormatWord.Location, true, SampleFormat::Int16};
    SeismicRecord record = RecordOf({{.Offset = 12.9F, .Fold = 32767}, {.Fold = -32768}});
    // Both traces get two samples out of range, so the single warning expected below stands for
    // four clipped samples.
    for (SeismicTrace& trace : record)
        trace.SetSamplesDouble(std::array{40000.0, -1e99, -2.9, std::nan("")});
    ASSERT_TRUE(Create().WriteRecord(record));
    EXPECT_THAT(console.WarningText(), HasSubstr("clipped"));
    EXPECT_EQ(console.Warnings().size(), 1);

    SegyData data = OpenPlain();
    const SeismicRecord traces = Read(data);
    // Samples lose their fraction towards zero, -2.9 to -2, whereas header values are rounded,
    // 12.9 to 13. The folds sit exactly on the limits of a 2-byte integer and must pass unchanged.
    EXPECT_THAT(SamplesOf(traces[0]), ElementsAre(32767, -32768, -2, 0));
    EXPECT_EQ(traces[0].Header.Fold, 32767);
    EXPECT_EQ(traces[1].Header.Fold, -32768);
    EXPECT_EQ(traces[0].Header.Offset, 13);
}

// Bytes that would hold a value's low bits hold another number: the record is refused, naming the word,
// the value and the trace, and nothing of it is written. A value that is no number is written as 0.
TEST_F(SegyCodec, AHeaderValueThatItsWordCannotHoldIsNotWritten)
{
    // Cut to their words, the first three values would look plausible: 65537 as 1, 4294967303 as 7
    // and -2147483649 as 2147483647. The easting is still 3e9 after division by 10000, above the
    // 4-byte limit.
    const struct
    {
        TraceHeaderValues Header;
        const char* Refusal;
    } cases[] = {
        {{.Fold = 65537},
         "has a \"Fold\" of 65537, which its 2-byte trace header word at byte 33 cannot hold"},
        {{.Cmp = 4294967296.0 + 7},
         "has a \"CMP\" of 4294967303, which its 4-byte trace header word at byte 21"},
        {{.Offset = -2147483649.0},
         "has a \"Offset\" of -2147483649, which its 4-byte trace header word at byte "
         "37"},
        // Beyond the coarsest scalar, 10000.
        {{.SourceEasting = 3e13},
         "has a \"Source easting\" of 3e+13, which its 4-byte trace header word at byte 73"},
    };
    for (const auto& [header, refusal] : cases) {
        console.Clear();
        TraceHeaderValues sound = header;
        sound.FieldFile = 5;
        sound.Channel = 2;
        // The sound trace comes first, so a total of 0 traces shows that the record is checked
        // before any of it counts as written.
        SeismicRecord record = RecordOf({{.FieldFile = 5, .Channel = 1}, sound});
        SegyData written = Create();
        EXPECT_FALSE(written.WriteRecord(record)) << refusal;
        EXPECT_THAT(console.ErrorText(),
                    HasSubstr(std::string("the trace of field file 5, channel 2 ") + refusal))
            << console.ErrorText();
        EXPECT_THAT(console.ErrorText(), HasSubstr("and its record is not written to file: "));
        EXPECT_EQ(written.TotalTraces, 0);
    }

    console.Clear();
    // The offset is the largest 4-byte integer, the last value that is still accepted.
    const TraceHeaderValues read = RoundTrip({.Cmp = std::nan(""), .Offset = 2147483647});
    EXPECT_EQ(read.Cmp, 0);
    EXPECT_EQ(read.Offset, 2147483647);
    EXPECT_THAT(console.WarningText(), HasSubstr("a value of \"CMP\" is not a number and was written as 0"));
}

// A distance, an azimuth or a delay that a step computes is written as the nearest whole number, as a
// coordinate is within its scalar.
TEST_F(SegyCodec, AnIntegerWordTakesTheNearestWholeNumberOfItsValue)
{
    const TraceHeaderValues read = RoundTrip({.StartTime = 99.6F,
                                              .SourceEasting = 1000.126,
                                              .Offset = 200.515,
                                              .Azimuth = -86.64,
                                              .Attribute = 1.5,
                                              .CoordinateScalar = -100});
    EXPECT_EQ(read.Offset, 201);
    EXPECT_EQ(read.Azimuth, -87);
    EXPECT_EQ(read.Attribute, 2);
    EXPECT_EQ(read.StartTime, 100);
    // Stored as 100012.6 rounded to 100013, at scalar -100.
    EXPECT_EQ(read.SourceEasting, 1000.13);
    // Negative values tell rounding from its near relatives: adding a half and truncating would
    // make -341.7 into -341, and rounding down would make -200.4 into -201.
    EXPECT_EQ(RoundTrip({.Offset = -341.7}).Offset, -342);
    EXPECT_EQ(RoundTrip({.Offset = -200.4}).Offset, -200);
    EXPECT_EQ(console.Text(), "");
}

// Bytes 89-90 hold the standard's code of the coordinates' unit, unless a word in use of the user's layout
// takes them.
TEST_F(SegyCodec, TheCoordinateUnitsWordHoldsTheStandardsCodes)
{
    const TraceHeaderValues degrees =
        RoundTrip({.CmpEasting = 9.1234, .CoordinateScalar = -10000, .CoordinateUnits = 3});
    EXPECT_EQ(HeaderHex(89, 2), "0003");
    EXPECT_EQ(degrees.CoordinateUnits, 3);
    EXPECT_EQ(degrees.CmpEasting, 9.1234);
    EXPECT_EQ(RoundTrip({}).CoordinateUnits, 0);
    EXPECT_EQ(console.Text(), "");

    // In the earlier layout a VSP time from the datum shares the bytes; it wins, and its value is not read
    // as a unit.
    UseEarlierLayout(format);
    shape.HeaderKeys = {Key::VspOneWayTimeDatum};
    // The high half of this time, at bytes 89 to 90, is 3, which would pass for the code of
    // degrees. The unit of 2 loses its bytes, hence the warning.
    const TraceHeaderValues vsp = RoundTrip({.VspOneWayTimeDatum = 3 * 65536 + 7, .CoordinateUnits = 2});
    EXPECT_EQ(vsp.VspOneWayTimeDatum, 3 * 65536 + 7);
    EXPECT_THAT(console.WarningText(), HasSubstr("\"Coordinate units\""));
    // Here the bytes of the unit hold 100, and still no unit may be read from them.
    EXPECT_EQ(RoundTrip({.VspOneWayTimeDatum = 100 * 65536}).CoordinateUnits, 0);
}

// Every writer of samples passes here: what the file cannot hold is written as 0 and noted, and a finite
// sample too large for an integer format is clipped, as ever.
TEST_F(SegyCodec, SamplesThatTheFileCannotHoldAreWrittenAsZeroAndCounted)
{
    const struct
    {
        SampleFormat Format;
        std::vector<double> Read;
        // How many samples were replaced by 0. 1e39 is beyond the 3.4e38 of a 4-byte IEEE float
        // and counts for both float formats; for Int16 it is finite and clipped to 32767, so only
        // NaN and the two infinities count.
        long long Unheld;
    } cases[] = {
        {SampleFormat::IeeeFloat, {1, 0, 0, 0, 0, -2}, 4},
        {SampleFormat::IbmFloat, {1, 0, 0, 0, 0, -2}, 4},
        {SampleFormat::Int16, {1, 0, 0, 0, 32767, -2}, 3},
    };
    shape.SamplesPerTrace = 6;
    for (const auto& test : cases) {
        format.SampleFormatWord = {format.SampleFormatWord.Location, true, test.Format};
        SeismicRecord record = RecordOf({{}, {}});
        record[0].SetSamplesDouble(std::array<double, 6>{1, std::nan(""), INFINITY, -INFINITY, 1e39, -2});
        record[1].SetSamplesDouble(std::array{0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
        // Declared outside the block because the dataset is given its address; it has to outlive
        // the writer, and is read after the writer is gone.
        WrittenSamples written;
        {
            SegyData data = Create();
            data.NoteWrittenSamples(&written);
            ASSERT_TRUE(data.WriteRecord(record));
        }
        // The fifth sample is left open here, as what the file holds for it depends on the format.
        EXPECT_THAT(SamplesOf(record[0]), testing::ElementsAre(1, 0, 0, 0, testing::_, -2))
            << "in the record too, for the steps that follow";
        SegyData data = OpenPlain();
        EXPECT_EQ(SamplesOf(Read(data)[0]), test.Read);
        EXPECT_EQ(written.Unheld(), test.Unheld);
        // The trace of zeros counts as written too; the signal comes from the first trace.
        EXPECT_EQ(written.Traces(), 2);
        EXPECT_TRUE(written.HeldSignal());
    }
}

TEST_F(SegyCodec, WordsFollowTheFormat)
{
    using enum SegyDataType;
    format.Word(SegyKeyWord::Offset) = {37, IbmFloat};
    format.Word(SegyKeyWord::SourceEasting) = {73, IeeeFloat};
    // Bytes 238 to 241 of a 240-byte header: the word is neither written nor read, so bytes 237 to
    // 240 stay zero and the channel reads as 0.
    format.Word(SegyKeyWord::Channel) = {238, Int32}; // Sticks out.
    // Start byte 0 gives the word no place in the header; the static time must then come through
    // unscaled.
    format.Word(SegyKeyWord::TimeScalar) = {0, Int16};
    // This type has no effect on a user-defined word: 1.5 is still expected as the 4-byte IEEE
    // float 3fc00000.
    format.Word(SegyKeyWord::UserDefined1).DataType = Int8;
    // A field added under this name receives the field file number in addition to its usual word:
    // 258 is 0102.
    format.AddField({"Field File Number", "", {205, Int16}});
    // A signalling NaN: arithmetic or a conversion to double on the way would typically set its
    // quiet bit and give ffc00001, so the bits show that the word was carried untouched.
    const auto signallingNan = std::bit_cast<float>(0xFF800001);

    const TraceHeaderValues read = RoundTrip({.FieldFile = 258,
                                              .Channel = 5,
                                              .SourceEasting = 0.5,
                                              .Offset = -118.625,
                                              .StaticTime = 12,
                                              .UserDefined1 = 1.5,
                                              .UserDefined2 = signallingNan});
    // IBM floating point: the sign bit and exponent 64 + 2 make c2, and 118.625 is 76.a in
    // hexadecimal.
    EXPECT_EQ(HeaderHex(37, 4), "c276a000");
    EXPECT_EQ(HeaderHex(121, 8), "3fc00000ff800001");
    EXPECT_EQ(HeaderHex(205, 2), "0102");
    EXPECT_EQ(HeaderHex(237, 4), "00000000");
    EXPECT_EQ(read.Offset, -118.625);
    EXPECT_EQ(read.SourceEasting, 0.5);
    EXPECT_EQ(read.Channel, 0);
    EXPECT_EQ(read.StaticTime, 12);
    EXPECT_EQ(read.UserDefined1, 1.5);
    // Compared as bits, since a NaN equals nothing, itself included.
    EXPECT_EQ(std::bit_cast<quint32>(read.UserDefined2), 0xFF800001);
}

// What the codecs find once of a format is found again when the format or the dataset's keys change, also
// between two records of one dataset.
TEST_F(SegyCodec, AChangedFormatReachesTheNextRecord)
{
    SegyData data = Create();
    SeismicRecord record = RecordOf({{.FieldFile = 7, .Channel = 3, .Offset = 25}});
    ASSERT_TRUE(data.WriteRecord(record));
    data.Format().Word(SegyKeyWord::Offset).StartByte = 181;
    // CmpEasting gives up its place so that the offset has bytes 181 to 184 to itself.
    data.Format().Word(SegyKeyWord::CmpEasting).StartByte = 0;
    record = RecordOf({{.FieldFile = 8, .Channel = 4, .Offset = 50}});
    ASSERT_TRUE(data.WriteRecord(record) && data.Close()) << console.Text();

    // HeaderHex counts from the start of the first trace header, so a later trace is reached by
    // adding whole trace lengths.
    const auto traceHex = [&](int trace, int firstByte, int count) {
        return HeaderHex(trace * TraceLength + firstByte, count);
    };
    // 25 is 0x19 at the old place in the first trace, and 50 is 0x32 at the new place in the
    // second; the other place stays zero in each.
    EXPECT_EQ(traceHex(0, 37, 4), "00000019");
    EXPECT_EQ(traceHex(0, 181, 4), "00000000");
    EXPECT_EQ(traceHex(1, 37, 4), "00000000");
    EXPECT_EQ(traceHex(1, 181, 4), "00000032");
    EXPECT_EQ(traceHex(1, 9, 4), "00000008");

    // The reader follows both layouts on one thread.
    SegyData first = OpenPlain();
    SeismicRecord read = Read(first);
    ASSERT_EQ(read.TraceCount(), 2);
    EXPECT_EQ(read[0].Header.Offset, 25);
    format.Word(SegyKeyWord::Offset).StartByte = 181;
    format.Word(SegyKeyWord::CmpEasting).StartByte = 0;
    SegyData second = OpenPlain();
    read = Read(second);
    ASSERT_EQ(read.TraceCount(), 2);
    // Under the new layout the first trace has nothing at byte 181, and only the second shows its
    // offset.
    EXPECT_EQ(read[0].Header.Offset, 0);
    EXPECT_EQ(read[1].Header.Offset, 50);
}

TEST_F(SegyCodec, DeadTracesAreDroppedByOneTestAndMarkedByAnother)
{
    const Headers headers = {
        {.TraceType = 0}, {.TraceType = 2}, {.TraceType = 3}, {.TraceType = 6}, {.TraceType = 9}};
    SeismicRecord record = RecordOf(headers);
    ASSERT_TRUE(Create().WriteRecord(record));
    // WriteRecord updates the record that it is given. Types 2 and 6 are marked dead with 2, and
    // the others become 1, type 3 among them.
    EXPECT_THAT(ValuesOf(record, Key::TraceType), ElementsAre(1, 2, 1, 2, 1));
    EXPECT_EQ(record[4].Header.BytePosition, DataStart + 4 * TraceLength);

    SegyData data = Create();
    data.WriteDeadTraces = false;
    record = RecordOf(headers);
    SeismicRecord allDead = RecordOf({headers[1]});
    ASSERT_TRUE(data.WriteRecord(record) && data.WriteRecord(allDead));
    // Dropping is stricter than marking: type 3 goes too. A dropped trace gets the number 0, and
    // those kept are numbered without gaps.
    EXPECT_THAT(ValuesOf(record, Key::TraceNumber), ElementsAre(1, 0, 0, 0, 2));
    EXPECT_EQ(data.TotalTraces, 2);
    // The record whose only trace was dropped is written without failure but not counted.
    EXPECT_EQ(data.Records, 1);
}

// Its samples would all read as zeros: a file of them is refused, not given as a dataset of zeros.
TEST_F(SegyCodec, AFileOfFixedPointSamplesIsRefusedNamingTheFormat)
{
    Write({{.FieldFile = 3}, {.FieldFile = 4}});
    // Bytes 3225 to 3226 of the file hold the code of the sample format in the binary header.
    Patch(path, 3225, "0004");
    const SegyData data = OpenPlain();
    EXPECT_FALSE(data.IsValid());
    EXPECT_THAT(console.ErrorText(),
                testing::AllOf(HasSubstr("sample format 4 (fixed point with gain)"), HasSubstr("line.sgy")));
}

TEST_F(SegyCodec, TheAnalysersDecoderFollowsLaterChanges)
{
    format.SampleFormatWord = {format.SampleFormatWord.Location, true, SampleFormat::Int16};
    const TraceHeaderValues header{.FieldFile = 1,
                                   .Channel = -9,
                                   .ReceiverElevation = 1.5,
                                   .ReceiverDatum = 2.5,
                                   .ElevationScalar = -10};
    Write({header, header});

    SegyData data = OpenPlain();
    SeismicTrace trace(data);
    QByteArray bytes;
    ASSERT_TRUE(data.DecodeTraceHeader(bytes, trace));
    // The raw trace: 240 bytes of header and four 2-byte samples.
    EXPECT_EQ(bytes.toHex(), HeaderHex(1, 248));
    EXPECT_EQ(trace.Header.ReceiverElevation, 1.5);
    // The elevation is scaled back from 15 to 1.5, but the datum is given as stored, 25 for 2.5.
    EXPECT_EQ(trace.Header.ReceiverDatum, 25);
    EXPECT_EQ(trace.MaximumAbsoluteSample, 9);

    // From here the field file is read where the channel lies, hence the -9 below.
    data.Format().Word(SegyKeyWord::FieldFile).StartByte = 13;
    data.SampleFormatCode = SampleFormat::Int32;
    ASSERT_TRUE(data.DecodeTraceHeader(bytes, trace));
    EXPECT_EQ(trace.Header.FieldFile, -9);
    // The second trace has 8 bytes of samples where four Int32 need 16. Its first two samples,
    // 0001 and fff7, join to 0x1FFF7, the next two give 0, and the values past the end of the file
    // are filled with 0.
    EXPECT_THAT(SamplesOf(trace), ElementsAre(0x1FFF7, 0, 0, 0));
    EXPECT_FALSE(data.DecodeTraceHeader(bytes, trace));
    // Running out of traces returns false but is no error of the device.
    EXPECT_EQ(data.Status(), DeviceStatus::Success);
}
