/*
 * Checks how a pick takes its four keys and its position from a trace or from single header
 * values, and how picks are ordered. The sort keys given to the constructor decide which header
 * values become Key1 to Key4. Comparisons allow for small differences between keys, so lookups and
 * sorting must go through the comparers and not through plain equality.
 */
#include "voklib/cards/SeismicPick.h"

#include "base/Undefined.h"
#include "support/cards/CardFiles.h"

#include <gtest/gtest.h>

using Key = TraceHeaderKey;

TEST(SeismicPick, TakesKeysAndPositionFromATraceByItsSortKeys)
{
    SeismicTrace trace = TraceAt(7, 101.5F, 250);
    // Three different eastings show which one was taken.
    trace.Header.SourceEasting = 1;
    trace.Header.ReceiverEasting = 2;
    trace.Header.CmpEasting = 3;
    trace.Header.VspTrueDepth = 900;

    // The second key decides the position: a CMP location gives 3, a source location 1, a receiver
    // location 2, and a channel, which has no place, 0.
    const std::pair<DataSortKeys, double> cases[] = {
        {{Key::CmpLine, Key::CmpLocation}, 3},
        {{Key::ReceiverLocation, Key::SourceLocation}, 1},
        {{Key::SourceLine, Key::ReceiverLocation, Key::Cmp}, 2},
        {{Key::FieldFile, Key::Channel}, 0},
    };
    for (const auto& [keys, easting] : cases)
        EXPECT_EQ(SeismicPick(trace, keys, AuxiliaryType::Mute).Easting(), easting);

    const SeismicPick pick(trace, {Key::SourceLine, Key::SourceLocation, Key::VspTrueDepth},
                           AuxiliaryType::Mute);
    // The location keeps its fraction, and the fourth key, which was not given, is 0. X is the
    // third key.
    EXPECT_EQ((KeyValues{pick.Key1, pick.Key2, pick.Key3, pick.Key4}), (KeyValues{7, 101.5, 900, 0}));
    EXPECT_EQ(pick.X(), 900);
}

TEST(SeismicPick, StoresAndGivesValuesByHeaderKey)
{
    SeismicPick pick({Key::TraceNumber, Key::SourceLine, Key::Gain, Key::StaticTime}, AuxiliaryType::Statics);
    pick.SetKeyValue(Key::TraceNumber, 5);
    pick.SetKeyValue(Key::SourceLine, -3.7);
    pick.SetKeyValue(Key::Gain, 1.5);
    pick.UpdateKeys();
    // The source line is cut towards zero, from -3.7 to -3, while the gain keeps its fraction. The
    // static time was not set and gives 0.
    EXPECT_EQ((KeyValues{pick.Key1, pick.Key2, pick.Key3, pick.Key4}), (KeyValues{5, -3, 1.5, 0}));
    // Value does not return the 5 stored for the trace number; an unknown header key gives 0.
    EXPECT_EQ(pick.Value(Key::TraceNumber), UndefinedDouble);
    EXPECT_EQ(pick.Value(Key::ReceiverDepth), 0);
    EXPECT_EQ(pick.Value(Key{99}), 0);
}

TEST(SeismicPick, KeysWithinAHundredthAreEqual)
{
    EXPECT_TRUE(SeismicPick::LessByKey1.Equal(KeyValues{100}, KeyValues{100.005}));
    EXPECT_TRUE(SeismicPick::LessByKey1(KeyValues{100}, KeyValues{100.02}));
    // The first keys count as equal, so the second ones decide. An exact comparison would put
    // 100.005 after 100.
    EXPECT_TRUE(SeismicPick::LessByKeys(KeyValues{100.005, 1}, KeyValues{100, 2}));
}
