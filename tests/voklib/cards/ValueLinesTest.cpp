// The value lines of the velocity-like and mute-like cards: a line that lacks one of its values, and a
// velocity at or below 0, refuse the file with the line that holds them. Each file is typed line by line.
#include "support/cards/CardFiles.h"
#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"
#include "voklib/cards/LinearVelocityCard.h"
#include "voklib/cards/MuteCard.h"
#include "voklib/cards/VelocityFunction.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

using MakeCard = std::function<std::unique_ptr<KajCardData>(VokConsole*, const QString&)>;

template <class Card>
MakeCard Maker()
{
    return [](VokConsole* console, const QString& path) { return std::make_unique<Card>(console, path); };
}

/// One function at CMP 100 of line 1, with two value lines, the second on line 10 of the file.
QByteArray OneFunction(const QByteArray& header, const QByteArray& first, const QByteArray& second)
{
    return CardHead(header, "CMP") + "1\n" + "1         100       2\n" + first + "\n" + second + "\n";
}

struct ValueLines
{
    const char* Name;
    MakeCard Make;
    QByteArray Header;
    QByteArray Whole;  ///< A value line of the function, as it should be.
    QByteArray Short;  ///< The same line with a value left out.
    const char* Lacks; ///< What the refusal says of it.
    /// The line with a value that no field of its kind can mean, and what the refusal says of it; empty
    /// where every value may be given.
    QByteArray Beyond = {};
    const char* BeyondSays = nullptr;

    friend void PrintTo(const ValueLines& kind, std::ostream* stream) { *stream << kind.Name; }
};

const ValueLines Kinds[] = {
    {"Velocity", Maker<VelocityFunction>(), "13 KAJ 3.0 RMS (Stacking) Velocity File", "1000.00   2500.00  ",
     "1000.00", "the time 1000.00 has no velocity"},
    {"VelocityWithoutTime", Maker<VelocityFunction>(), "13 KAJ 3.0 RMS (Stacking) Velocity File",
     "1000.00   2500.00  ", "          2500.00  ", "the velocity 2500.00 has no time"},
    {"Gamma", Maker<GammaCard>(), "15 KAJ 3.0 Gamma File", "1000.00   2.10     ", "1000.00   ",
     "the time 1000.00 has no gamma", "1000.00   1e30     ",
     "the gamma 1e+30 at the time 1000, but a gamma must lie between -1e+06 and 1e+06"},
    {"Eta", Maker<EtaFunction>(), "14 KAJ 3.0 Eta File", "1000.00   0.05     ", "1000.00",
     "the time 1000.00 has no eta"},
    {"LinearVelocity", Maker<LinearVelocityCard>(), "13 KAJ 3.0 Linear Velocity File",
     "100.00    1000.00   1500.00  ", "100.00    1000.00", "the time 100.00 has no velocity"},
    {"EarlyMute", Maker<EarlyMuteCard>(), "4 KAJ 3.0 Early Mute File", "200.00    1000.00  ",
     "          1000.00  ", "the offset 1000.00 has no time", "200.00    -1e30    ",
     "the offset -1e+30 at the time 200, but an offset must lie between -1e+07 and 1e+07"},
    {"TailMute", Maker<TailMuteCard>(), "5 KAJ 3.0 Tail Mute File", "900.00    1000.00  ", "900.00",
     "the time 900.00 has no offset", "900.00    1e30     ",
     "the offset 1e+30 at the time 900, but an offset must lie between -1e+07 and 1e+07"},
    {"SurgicalMute", Maker<SurgicalMuteCard>(), "6 KAJ 3.0 Surgical Mute File", "200.00    1000.00  ",
     "          1000.00", "the offset 1000.00 has no time", "200.00    1e30     ",
     "the offset 1e+30 at the time 200, but an offset must lie between -1e+07 and 1e+07"},
    {"FKMute", Maker<FKMuteCard>(), "9 KAJ 3.0 FK Mute File", "40.00     0.02     ", "40.00",
     "the frequency 40.00 has no wavenumber", "40.00     1e30     ",
     "the wavenumber 1e+30 at the frequency 40, but a wavenumber must lie between -1e+07 and 1e+07"},
};

class ValueLine : public testing::TestWithParam<ValueLines>
{
protected:
    bool Load(const QByteArray& secondLine)
    {
        console.Clear();
        // The first line at another time, or offset, since a function gives each time once.
        const QByteArray firstLine = "500.00    " + GetParam().Whole.mid(10);
        folder.Write("card", OneFunction(GetParam().Header, firstLine, secondLine));
        return card->Load();
    }

    ScratchFolder folder;
    RecordingConsole console;
    std::unique_ptr<KajCardData> card = GetParam().Make(&console, folder.Path("card"));
};

} // namespace

TEST_P(ValueLine, ThatLacksAValueRefusesTheFileWithItsLine)
{
    ASSERT_TRUE(Load(GetParam().Whole)) << console.Text();
    EXPECT_EQ(card->GetPicks().size(), 2);

    EXPECT_FALSE(Load(GetParam().Short));
    EXPECT_THAT(console.ErrorText(),
                HasSubstr(QString("card, line 10: %1").arg(GetParam().Lacks).toStdString()));
    EXPECT_TRUE(card->GetPicks().empty());
}

TEST_P(ValueLine, ThatHoldsAValueNoFieldCanMeanRefusesTheFileWithItsLine)
{
    if (GetParam().Beyond.isEmpty())
        GTEST_SKIP() << "every value of the kind may be given";
    EXPECT_FALSE(Load(GetParam().Beyond));
    EXPECT_THAT(
        console.ErrorText(),
        HasSubstr(QString("card, line 10: the function of line 1, location 100 holds %1.  The file will "
                          "not be loaded.")
                      .arg(GetParam().BeyondSays)
                      .toStdString()));
}

INSTANTIATE_TEST_SUITE_P(, ValueLine, testing::ValuesIn(Kinds), testing::PrintToStringParamName());

class VelocityCard : public testing::Test
{
protected:
    template <class Card = VelocityFunction>
    bool Load(const QByteArray& header, const QByteArray& secondLine)
    {
        console.Clear();
        folder.Write("card", OneFunction(header, "0.00      1500.00  ", secondLine));
        return Card(&console, folder.Path("card")).Load();
    }

    ScratchFolder folder;
    RecordingConsole console;
};

TEST_F(VelocityCard, AVelocityAtOrBelowZeroRefusesTheFileWithItsFunctionTimeAndValue)
{
    const QByteArray rms = "13 KAJ 3.0 RMS (Stacking) Velocity File";
    for (const auto& [line, value] :
         {std::pair{"1000.00   0.00     ", "0"}, {"1000.00   -2500.00 ", "-2500"}}) {
        EXPECT_FALSE(Load(rms, line));
        EXPECT_THAT(
            console.ErrorText(),
            HasSubstr(QString("card, line 10: the function of line 1, location 100 holds the velocity %1 "
                              "at the time 1000, but a velocity must lie above 0.  The file will not be "
                              "loaded.")
                          .arg(value)
                          .toStdString()));
    }
    EXPECT_FALSE(Load("13 KAJ 3.0 Interval Velocity File", "1000.00   0.00     "));
    EXPECT_TRUE(Load(rms, "1000.00   0.01     "));

    // A listing, whose missing velocity also reads as 0.
    folder.Write("card", "title\n\n    7    120   1000 2400\n    7    120   1500\n");
    EXPECT_FALSE(
        VelocityFunction(&console, folder.Path("card"), CardColumnLayout().SetVelocityDefaults(1)).Load());
    EXPECT_THAT(console.ErrorText(), HasSubstr("card, line 4: the function of line 7, location 120 holds the "
                                               "velocity 0 at the time 1500"));

    // An eta of 0 is a hyperbola, and a card of eta functions may hold it.
    EXPECT_TRUE(Load<EtaFunction>("14 KAJ 3.0 Eta File", "1000.00   0.00     ")) << console.Text();
}

// A function that gives one time twice says two velocities at once, and which holds would depend on the
// order of its lines; a velocity of 1e30 is a mistyped one.
TEST_F(VelocityCard, ATimeGivenTwiceOrAVelocityBeyondAnyRockRefusesTheFileNamingBothLines)
{
    const QByteArray rms = "13 KAJ 3.0 RMS (Stacking) Velocity File";
    EXPECT_FALSE(Load(rms, "0.00      2500.00  "));
    EXPECT_THAT(console.ErrorText(),
                HasSubstr("card, line 10: the function of line 1, location 100 gives the time 0 a second "
                          "time, as line 9 did; a function gives each time once.  The file will not be "
                          "loaded."));
    EXPECT_FALSE(Load(rms, "1000.00   1e30     "));
    EXPECT_THAT(console.ErrorText(),
                HasSubstr("card, line 10: the function of line 1, location 100 holds the velocity 1e+30 at "
                          "the time 1000, but a velocity must lie below 1e+06"));
    EXPECT_TRUE(Load(rms, "1000.00   9000.00  ")) << console.Text();
    // An eta or gamma has no such bound, but one time of a function still holds one value.
    EXPECT_TRUE(Load<EtaFunction>("14 KAJ 3.0 Eta File", "1000.00   1e30     ")) << console.Text();
    EXPECT_FALSE(Load<EtaFunction>("14 KAJ 3.0 Eta File", "0.00      0.10     "));
}

// A count of values that reaches past the file takes the next function's lines for its own: the refusal that
// follows names the count. A function line without its location would put the function at CMP 0.
TEST_F(VelocityCard, ACountPastTheFileOrABlankLocationRefusesTheFileNamingTheFunctionLine)
{
    const QByteArray two = CardHead("13 KAJ 3.0 RMS (Stacking) Velocity File", "CMP") + "2\n";
    const QByteArray second = "1         200       1\n0.00      1600.00  \n";
    const auto load = [&](const QByteArray& functionLine) {
        console.Clear();
        folder.Write("card", two + functionLine + "\n0.00      1500.00  \n1000.00   2500.00  \n" + second);
        return VelocityFunction(&console, folder.Path("card")).Load();
    };
    ASSERT_TRUE(load("1         100       2")) << console.Text();
    EXPECT_EQ(console.Text(), "");

    EXPECT_FALSE(load("1         100       99999"));
    EXPECT_THAT(
        console.ErrorText(),
        HasSubstr(
            "card, line 12: the function of line 1, location 100 gives the time 0 a second time, as "
            "line 9 did; a function gives each time once.  Line 8 gives its function 99999 value lines, "
            "more than the file holds after it, and so reads the lines of what follows as its "
            "own.  The file will not be loaded."));
    EXPECT_FALSE(load("1                   2"));
    EXPECT_THAT(console.ErrorText(), HasSubstr("card, line 8: it holds no location in columns 11 to 19"));
    EXPECT_FALSE(load("          100       2"));
    EXPECT_THAT(console.ErrorText(), HasSubstr("card, line 8: it holds no line number in columns 1 to 9"));
}
