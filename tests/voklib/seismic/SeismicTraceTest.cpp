/*
 * Pins the texts of the trace header keys, the link between each key code and its header field,
 * the rules by which headers and samples pass from one trace to another, and the ranks that
 * SelectKthSmallest returns. Header values go in through a key and are read back from the named
 * field, or the other way round, so a key tied to the wrong field shows up.
 */
#include "voklib/seismic/SeismicTrace.h"

#include "support/core/Printers.h"
#include "voklib/seismic/DataSortKeys.h"
#include "voklib/seismic/SelectKthSmallest.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using Key = TraceHeaderKey;

TEST(TraceHeaderKey, TextsKeepTheirOddities)
{
    EXPECT_EQ(TraceHeaderKeyName(Key::ReceiverLocation), "Receiver Location");
    EXPECT_EQ(TraceHeaderKeyLabel(Key::ReceiverLocation), "Receiver location");
    EXPECT_EQ(TraceHeaderKeyLabel(Key::Cmp), TraceHeaderKeyLabel(Key::CmpLocation));
    EXPECT_EQ(TraceHeaderKeyLabel(Key{68}), "Weathering cepth");
    // Codes outside the table and gaps within it both give an empty name, so callers may pass a
    // code without checking it first.
    for (const int code : {-1, 53, 71, 75})
        EXPECT_EQ(TraceHeaderKeyName(Key{code}), "");
    EXPECT_EQ(TraceHeaderShortNames().value(17), "Total static");
    EXPECT_EQ(TraceHeaderNameList().size(), 79);
    EXPECT_EQ(RecordFlagName(RecordFlag{-3}), "Undefined");
}

TEST(TraceHeaderValues, EveryKeyHasAFieldOfItsOwn)
{
    TraceHeaderValues header;
    // All fields are written before the first is read. If two keys shared a field, the later write
    // would show through the earlier key.
    for (int code = 0; code < TraceHeaderKeyCount; ++code)
        header.SetField(Key{code}, 100 + code);
    for (int code = 0; code < TraceHeaderKeyCount; ++code) {
        // Field reaches more codes than Value does: codes 0 and 52 to 55 hold what was written but
        // read as 0 through Value. Code 71 has no field at all.
        const bool isReachable = code != 0 && code != 71 && (code < 52 || code > 55);
        EXPECT_EQ(header.Field(Key{code}), code == 71 ? 0 : 100 + code);
        EXPECT_EQ(header.Value(Key{code}), isReachable ? 100 + code : 0);
    }
    EXPECT_EQ(header.Offset, 110);
    EXPECT_EQ(header.VspTwoWayTimeGround, 161);
}

TEST(SeismicTrace, ValuesByKeyTakeTheFieldsType)
{
    SeismicTrace trace(0, 2);
    trace.SetHeaderValueInt(Key::CmpLocation, 1200);
    // Values take the type of the field: 12.9 is cut to 12, -1234.9 reads as the integer -1234,
    // and 1e30 stops at the largest int instead of overflowing.
    trace.SetHeaderValueFloat(Key::Fold, 12.9F);
    trace.SetHeaderValueDouble(Key::CmpEasting, -1234.9);
    trace.SetHeaderValueDouble(Key::Channel, 1e30);
    EXPECT_EQ(trace.Header.Cmp, 1200);
    EXPECT_EQ(trace.HeaderValueInt(Key::CmpEasting), -1234);
    EXPECT_EQ(trace.Header.Channel, std::numeric_limits<int>::max());
    EXPECT_EQ(trace.HeaderVariant(Key::Fold), QVariant(12));
    EXPECT_EQ(trace.HeaderVariant(Key::Cmp).userType(), QMetaType::Double);
    EXPECT_EQ(trace.HeaderVariant(Key::Gain).userType(), QMetaType::Float);
    EXPECT_EQ(trace.HeaderVariant(Key::PickTime).userType(), QMetaType::Double);

    const SeismicTrace before = trace;
    for (const int code : {-1, 0, 52, 71, 75})
        trace.SetHeaderValueInt(Key{code}, 7);
    EXPECT_EQ(trace, before);
}

TEST(SeismicTrace, CopiesLeaveWhatBelongsToTheTarget)
{
    SeismicTrace source(4, 2);
    source.Header = {.BytePosition = 100, .TraceNumber = 8, .Fold = -3, .SliceNumber = 5};
    source.Header.SourceBytes = QByteArray(240, '\x07');
    // Five values go into a trace of four samples. The 5 is dropped, which the zero after the 4 in
    // the last copy below confirms.
    source.SetSamples(std::array{1.F, 2.F, 3.F, 4.F, 5.F});

    SeismicTrace target(2, 4);
    target.Header = {.BytePosition = 7, .TraceNumber = 1, .Fold = -4, .SliceNumber = 6};
    SeismicTrace mean = target;
    // Fold is averaged and cut towards zero, from -3 and -4 to -3, and the sample count becomes (4
    // + 2) / 2 = 3. Trace number, slice number and byte position are not averaged, and the source
    // bytes come from the first argument.
    mean.AverageHeaders(source, target);
    EXPECT_EQ(mean.Header, (TraceHeaderValues{.BytePosition = 7,
                                              .TraceNumber = 1,
                                              .Fold = -3,
                                              .SliceNumber = 6,
                                              .SourceBytes = source.Header.SourceBytes}));
    EXPECT_EQ(mean.SampleCount(), 3);

    // A header put back whole keeps every word, the slice number and the bytes read with it too.
    target.CopyHeaderFrom(source.Header);
    EXPECT_EQ(target.Header, (TraceHeaderValues{.BytePosition = 7,
                                                .TraceNumber = 8,
                                                .Fold = -3,
                                                .SliceNumber = 5,
                                                .SourceBytes = source.Header.SourceBytes}));
    target.ResetHeader();
    EXPECT_TRUE(target.Header.SourceBytes.isEmpty());
    target.CopyHeader(source);
    EXPECT_EQ(target.SampleCount(), 2);
    // The position is 0 because ResetHeader cleared it; CopyHeader did not bring over the source's
    // 100.
    EXPECT_EQ(target.Header.BytePosition, 0);
    EXPECT_EQ(target.Header.SliceNumber, 5);
    EXPECT_EQ(target.Header.SourceBytes, source.Header.SourceBytes);

    // Copying starts at index 2, and the end of 99 lies past the source, so 3 and 4 arrive and the
    // rest is zero. A gain of -2 turns them into -6 and -8, then becomes 1 so that a second
    // scaling would change nothing.
    target.CopyWithSamples(source, 2, 99);
    target.Header.Gain = -2;
    target.ScaleByGain();
    EXPECT_THAT(std::vector(target.Samples().begin(), target.Samples().end()), ElementsAre(-6, -8, 0, 0));
    EXPECT_EQ(target.Header.Gain, 1);
    EXPECT_EQ(target.LargestMagnitude(), 8);
}

TEST(SelectKthSmallest, GivesEveryRankAndPutsNanLast)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int k = 0; k < 6; ++k) {
        // The array is built anew for each rank, so no result depends on how an earlier call may
        // have left it. Ranks count from zero, and rank 5 is the NaN, which an ordinary comparison
        // would never find equal to itself.
        std::array values{4.F, nan, 0.F, 3.F, 1.F, 2.F};
        EXPECT_THAT(SelectKthSmallest(k, values), testing::NanSensitiveFloatEq(k < 5 ? k : nan));
    }
}
