// What must hold for every kind of card, shown on one typed file of each.
#include "support/cards/CardFiles.h"
#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"
#include "voklib/cards/AuxiliaryModel.h"
#include "voklib/cards/FirstBreakTimes.h"
#include "voklib/cards/GainCorrection.h"
#include "voklib/cards/GainCurve.h"
#include "voklib/cards/HorizonCard.h"
#include "voklib/cards/MuteCard.h"
#include "voklib/cards/OffsetGainCorrection.h"
#include "voklib/cards/StaticCard.h"
#include "voklib/cards/VelocityFunction.h"
#include "voklib/cards/VspFirstArrivalTimes.h"

#include <QAbstractItemModelTester>
#include <QDir>

#include <gmock/gmock.h>

#include <cmath>
#include <future>
#include <numeric>

using testing::HasSubstr;

namespace {

// One number from the lookups of each kind, at line 1.

double LookUp(const VelocityFunction& card, int location)
{
    // With plus in both places, inner_product adds up along[i] + onMap[i], so the one number
    // returned covers both the lookup along the line and the one on the map.
    std::vector<float> along(40);
    std::vector<float> onMap(40);
    card.FunctionAtTrace(TraceAt(1, static_cast<float>(location)), 2, {VelocityKind::Interval, 50, true},
                         along);
    // The locations 90 to 205 that Answers asks for become eastings from 900000 to 2050000, a span
    // that includes the first function's 1234567.8.
    card.FunctionAtKeys({.Easting = 1e4 * location}, {VelocityKind::Average, 50}, onMap);
    return std::inner_product(along.begin(), along.end(), onMap.begin(), 0.0, std::plus(),
                              std::plus<double>());
}

double LookUp(const GainCurve& card, int location)
{
    std::vector<double> factors(40);
    // Answers moves in steps of 5, so successive locations alternate between even and odd, and
    // this argument between 2 and 3.
    card.GainAtPoint(1, location, 2 + location % 2, 50, factors);
    return std::accumulate(factors.begin(), factors.end(), 0.0);
}

double LookUp(const FirstBreakTimes& card, int location)
{
    // The two offsets are those of the picks in the FirstBreaks file, -20 and 400.
    const SeismicRecord record = RecordAt(1, static_cast<float>(location), {-20, 400});
    return static_cast<double>(card.PicksForGather(record).size() +
                               card.EstimatePicksForGather(record).size());
}

double LookUp(const VspFirstArrivalTimes& card, int location)
{
    // Gives 1 where a time is found and 0 where there is none.
    return card.PickTimeAtTrace(TraceAt(1, static_cast<float>(location), 400)).has_value();
}

double LookUp(const OffsetGainCorrection& card, int location)
{
    return card.GainAtOffset(static_cast<float>(location));
}
double LookUp(const GainCorrection& card, int location) { return card.GainAtStation(1, location).Listed; }
double LookUp(const StaticCard& card, int location) { return card.StaticForKeys(1, location) != 0; }
double LookUp(const FieldFileStaticCard& card, int location)
{
    return card.StaticForSecondKey(location) != 0;
}
double LookUp(const UniqueTraceIdStaticCard& card, int location) { return card.StaticForKey(location) != 0; }
double LookUp(const EarlyMuteCard& card, int location)
{
    return card.MuteTimeAtTrace(TraceAt(1, static_cast<float>(location), 500), 2);
}
// A horizon card is not looked up by location here; the answer is the same for each one. Tests
// that need more compare its picks directly.
double LookUp(const HorizonCard& card, int) { return static_cast<double>(card.Horizons().size()); }

// One row of the table that the tests run over: a well-formed file, the words its error messages
// must use, and two functions that hide the card's concrete type, so that a test needs only
// KajCardData.
struct Kind
{
    const char* Name;
    QByteArray File;
    // Follows "cannot open" in the message for a file that is not there.
    const char* OpenError;
    // Follows "is not" in the message for a file with another kind's header.
    const char* Refusal;
    // A std::function, since it captures the extra constructor arguments of some cards; LookUp
    // captures nothing and fits a plain pointer.
    std::function<std::unique_ptr<KajCardData>(VokConsole*, const QString&)> Make;
    double (*LookUp)(const KajCardData&, int location);

    // The test names are built from this output, so each Name must be unique and hold only
    // letters, digits and underscores.
    friend void PrintTo(const Kind& kind, std::ostream* stream) { *stream << kind.Name; }
};

// Builds the row for one card type. The cast in the second lambda is valid because the card it
// receives was made by the first lambda of the same row. The overload of LookUp is chosen by Card,
// and a type without one of its own goes to that of a base class. Further arguments, such as the
// Stations value of a GainCorrection, are passed on to the constructor.
template <class Card>
Kind KindOf(const char* name, const QByteArray& file, const char* openError, const char* refusal,
            auto... more)
{
    return {name,
            file,
            openError,
            refusal,
            [=](VokConsole* console, const QString& path) {
                return std::make_unique<Card>(console, path, more...);
            },
            [](const KajCardData& card, int location) {
                return LookUp(static_cast<const Card&>(card), location);
            }};
}

const QByteArray Functions = "2\n"
                             "1         100       2        1234567.8 7654321.2\n"
                             "500.00    1500.25  \n"
                             "1500.50   2500.00  \n"
                             "1         200       1        500.25    -20.00   \n"
                             "70.00     0.15     \n";
const QByteArray Gains = "20 KAJ 3.0 Gains File\n2\n"
                         "1         100       2        \n0.00      -6.50    \n900.00    20.00    \n"
                         "1         200       1        \n70.00     3.00     \n";
const QByteArray Stations = "2\n"
                            "1         2        \n"
                            "100       -12.25    1234567.8 7654321.2\n"
                            "1234567   0.50      500.25    -20.00   \n"
                            "7         1        \n"
                            "100       3.00      0.00      0.00     \n";
// Shared by both pick files. It announces two picks, so each file has to add exactly two records.
const QByteArray PickHead = "7 KAJ 3.0 First Break Time Picks\n"
                            "Primary data sort key:        Source line\n"
                            "Secondary data sort key:      Source location\n"
                            "Tertiary data sort key:       Offset\n"
                            "Quaternary data sort key:     Undefined\n"
                            "Record flag:                  On Secondary Sort Key\n"
                            "Number of source locations:   2 \n"
                            "Number of receiver locations: 1 \n"
                            "Number of first break picks:  2 \n";
const QByteArray Receiver =
    "1234567.8  7654321.2  120.5   12.5125 2       101.5   1234000.0  7654000.0  -3.0    ";
const QByteArray FirstBreaks =
    PickHead + "1       100     " + Receiver +
    "-20.00     123.46  1 17      5       3       4       210.25  \n1       1234567 " + Receiver +
    "400.00     9.00    0 18      6       3       4       211     \n";
const QByteArray Arrivals = PickHead + "1       100     " + Receiver +
                            "304.8 400.00     123.46  304.805       1 \n1       1234567 " + Receiver +
                            "1524.0400.00     9.00    1524.06       0 \n";

// Constants at this level are initialised in the order they are written, so the file texts used
// here must stay above the table.
const Kind Kinds[] = {
    KindOf<VelocityFunction>("Velocity",
                             CardHead("13 KAJ 3.0 Interval Velocity File in Depth", "CMP") + Functions,
                             "velocity file", "a velocity function file"),
    KindOf<GammaCard>("Gamma", CardHead("15 KAJ 3.0 Gamma File", "Receiver") + Functions, "velocity file",
                      "a gamma function file"),
    KindOf<EtaFunction>("Eta", CardHead("14 KAJ 3.0 Eta File", "CMP") + Functions, "eta file",
                        "an eta function file"),
    KindOf<EarlyMuteCard>("EarlyMute",
                          CardHead("4 KAJ 3.0 Early Mute File") +
                              "2\n"
                              "1         100       2        1234567.8 7654321.2\n"
                              "50.00     0.00     \n"
                              "450.00    1000.00  \n"
                              "1         200       1        500.25    -20.00   \n"
                              "70.00     10.00    \n",
                          "early mute file", "an early mute file"),
    KindOf<HorizonCard>(
        "Horizon",
        "8 KAJ 3.0 Horizon Picks File\n1\n1         1         Top\n          1         100                 500.00\n",
        "horizon file", "a horizon file"),
    KindOf<GainCurve>("Gain", Gains, "gains file", "a gain function file"),
    KindOf<OffsetGainCorrection>(
        "OffsetGain", "35 KAJ 3.0 Offset Gains File\n2\n-50.50    0.75     \n1234567.8 2.00     \n",
        "offset gain correction file", "a offset gain correction file"),
    KindOf<GainCorrection>("ReceiverGain", "33 KAJ 3.0 Receiver Gains File\n" + Stations,
                           "receiver gain correction file", "a receiver gain correction file",
                           GainCorrection::Stations::Receivers),
    KindOf<GainCorrection>("SourceGain", "34 KAJ 3.0 Source Gains File\n" + Stations,
                           "source gain correction file", "a source gain correction file",
                           GainCorrection::Stations::Sources),
    KindOf<CmpStaticCard>("CmpStatic", "2 KAJ 3.0 CMP Statics File\n" + Stations, "cmp statics file",
                          "a cmp statics file"),
    KindOf<ReceiverStaticCard>("ReceiverStatic", "2 KAJ 3.0 Receiver Statics File\n" + Stations,
                               "receiver statics file", "a receiver statics file"),
    KindOf<SourceStaticCard>("SourceStatic", "2 KAJ 3.0 Source Statics File\n" + Stations,
                             "source statics file", "a source statics file"),
    KindOf<FieldFileStaticCard>(
        "FieldFileStatic",
        "10 KAJ 3.0 Field File Statics File\n1\n1         1        \n100       3.00      0.00      0.00     \n",
        "file file statics file", "a file file statics file"),
    KindOf<UniqueTraceIdStaticCard>(
        "TraceStatic", "18 KAJ 3.0 Trace Statics File\n2\n100       -12.346  \n123456789 0.500    \n",
        "trace statics file", "a trace statics file"),
    KindOf<FirstBreakTimes>("FirstBreak", FirstBreaks, "first break file", "a first break file"),
    KindOf<VspFirstArrivalTimes>("VspArrival", Arrivals, "first break file", "a first break file"),
};

QByteArray HeaderOf(const QByteArray& file) { return file.left(file.indexOf('\n')); }

class EveryKind : public testing::TestWithParam<Kind>
{
protected:
    // Replaces the file under the card's own path and loads it again, so that one card can go
    // through many contents. The console is cleared first, and what it holds afterwards belongs to
    // this load.
    bool Load(const QByteArray& contents)
    {
        console.Clear();
        folder.Write("card", contents);
        return card->Load();
    }

    // Looks up 24 locations, from 90 to 205 in steps of 5. They lie before, at, between and beyond
    // the locations 100 and 200 that several of the files list.
    std::vector<double> Answers() const
    {
        std::vector<double> answers;
        for (int location = 90; location < 210; location += 5)
            answers.push_back(GetParam().LookUp(*card, location));
        return answers;
    }

    // The folder and the console must be declared before the card, whose initialiser uses both.
    ScratchFolder folder;
    RecordingConsole console;
    std::unique_ptr<KajCardData> card = GetParam().Make(&console, folder.Path("card"));
};

} // namespace

TEST_P(EveryKind, WritesWhatItRead)
{
    // The file is read with CR LF line ends, yet the saved copy must match the text with plain LF.
    // The copy of File is needed because replace changes the array it is called on.
    ASSERT_TRUE(Load(QByteArray(GetParam().File).replace("\n", "\r\n")));
    // Stays attached while the card is saved, and ends the run at the first inconsistency in the
    // model.
    const QAbstractItemModelTester tester(card->ShowCurrentFunction(),
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(card->SaveAs(folder.Path("copy")));
    EXPECT_EQ(folder.Read("copy").toStdString(), GetParam().File.toStdString());
    EXPECT_EQ(console.Text(), "");
}

// The shapes of files that people and other programs write: a comment line, and a number in E notation that
// fills its slot of ten columns, as a Fortran E10.4 writes it, read as the clean file; a decimal comma, a tab
// for blanks and a character in the column between two fields that does not continue the number are
// refused, naming the file and the line. The pick files' fields follow one another without such a column.
TEST_P(EveryKind, ReadsTheShapesOfWrittenFilesAsTheCleanOneOrRefusesThemByTheirLine)
{
    const QByteArray& clean = GetParam().File;
    // Searching from two before the end steps over the final line break. In "ab\ncd\n", of size 6,
    // the search starts at 4, finds the break at 2 and gives 3, where "cd" begins.
    const qsizetype lastStart = clean.lastIndexOf('\n', clean.size() - 2) + 1;
    const QByteArray head = clean.left(lastStart);
    const QByteArray last = clean.mid(lastStart, clean.size() - lastStart - 1);
    // Each line ends in one line break, so their count is also the number of the last line,
    // counted from 1.
    const QByteArray lastLine = QByteArray::number(clean.count('\n'));
    const bool hasSlots = !QByteArray(GetParam().Name).contains("FirstBreak") &&
                          !QByteArray(GetParam().Name).contains("VspArrival");

    // Puts text into the last line at a column counted from 1 and leaves the other columns where
    // they are. The line is first padded to reach the end of the text: ten characters at column 11
    // need 20 columns.
    const auto placed = [&](qsizetype column, const QByteArray& text) {
        QByteArray line = last.leftJustified(column - 1 + text.size());
        return head + line.replace(column - 1, text.size(), text) + '\n';
    };
    const double second = last.mid(10, 9).trimmed().toDouble();
    // A minus sign takes the place of one decimal, so the text comes to ten characters either way:
    // 0.15 becomes 1.5000E-01, and -12.346 would become -1.235E+01.
    const QByteArray filled = QByteArray::number(second, 'E', second < 0 ? 3 : 4);
    // For "70.00     0.15     " this is 19 - 14 + 1 = 6, so the tab below replaces a blank between
    // the two numbers.
    const qsizetype firstWordEnd = last.size() - last.trimmed().size() + 1;

    struct Shape
    {
        const char* Name;
        QByteArray File;
        const char* Refusal; ///< Empty where the file reads as the clean one.
    };
    ASSERT_TRUE(Load(clean));
    const std::vector<double> cleanAnswers = Answers();
    std::tuple<int, double, double> cleanPick;
    // For a horizon card Answers gives only the number of horizons, which would not show a misread
    // pick, so the first pick is remembered as well.
    if (const auto* horizons = dynamic_cast<const HorizonCard*>(card.get())) {
        const auto pick = horizons->PicksOf(0).front();
        cleanPick = {pick.CmpLine, pick.CmpLocation, pick.Time};
    }
    std::vector<Shape> shapes = {
        {"a comment line", head + "# a comment\n" + last + '\n', ""},
        {"an indented comment line", head + "   #\n" + last + '\n', ""},
        {"a decimal comma", head + QByteArray(last).replace(last.indexOf('.'), 1, ",") + '\n',
         "has a decimal comma"},
        {"a tab", head + QByteArray(last).replace(last.indexOf(' ', firstWordEnd), 1, "\t") + '\n',
         "holds a tab"},
    };
    if (hasSlots) {
        // A shorter or longer text would miss the case under test, a number that fills the field
        // and the column after it.
        ASSERT_EQ(filled.size(), 10) << filled.constData();
        shapes.push_back({"a number of ten characters", placed(11, filled), ""});
        shapes.push_back({"a character after a field that it fills",
                          placed(11, QByteArray(filled).replace("E", "X")), "is not a number"});
    }
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.Name);
        const bool loaded = Load(shape.File);
        if (*shape.Refusal == '\0') {
            ASSERT_TRUE(loaded) << console.Text();
            EXPECT_EQ(console.Text(), "");
            EXPECT_EQ(Answers(), cleanAnswers);
            // A horizon file is written back line for line as it was read.
            if (const auto* horizons = dynamic_cast<const HorizonCard*>(card.get())) {
                const auto pick = horizons->PicksOf(0).front();
                EXPECT_EQ(std::tuple(pick.CmpLine, pick.CmpLocation, pick.Time), cleanPick);
                continue;
            }
            // Neither the comment nor the E notation survives saving; the copy has the form of the
            // clean file.
            ASSERT_TRUE(card->SaveAs(folder.Path("copy")));
            EXPECT_EQ(folder.Read("copy").toStdString(), clean.toStdString());
        } else {
            EXPECT_FALSE(loaded);
            EXPECT_THAT(console.ErrorText(),
                        HasSubstr((card->FileName() + ", line ").toStdString() + lastLine.toStdString()));
            EXPECT_THAT(console.ErrorText(),
                        testing::AnyOf(HasSubstr(shape.Refusal), HasSubstr("which is no number")));
        }
    }
}

TEST_P(EveryKind, IsCreatedBySavingAndNotByReading)
{
    EXPECT_FALSE(card->Load());
    EXPECT_THAT(
        console.ErrorText(),
        HasSubstr(QString("cannot open %1 %2: ").arg(GetParam().OpenError, card->FileName()).toStdString()));
    // Opening for editing accepts a file that does not exist and must not create it; the file
    // appears only with Write.
    ASSERT_TRUE(card->Load(CardAccess::Edit));
    EXPECT_TRUE(QDir(folder.Path()).isEmpty());
    EXPECT_TRUE(card->Write() && card->Load() && card->HasData());
}

TEST_P(EveryKind, RefusesTheHeadersOfTheOthers)
{
    // Two headers that no row of the table has, added to those of the other kinds.
    QByteArrayList headers = {"13 KAJ 3.0 Linear Velocity File", "28 KAJ 3.0 Trace Edit File"};
    for (const Kind& other : Kinds)
        headers << HeaderOf(other.File);
    const QByteArray own = HeaderOf(GetParam().File);
    // Removed by value, because kinds can share a header: both pick files begin with the same
    // line.
    headers.removeAll(own);

    for (const QByteArray& header : headers) {
        // The body stays the card's own, so only the header can be the reason for the refusal.
        EXPECT_FALSE(Load(header + GetParam().File.mid(own.size()))) << header.constData();
        EXPECT_THAT(console.ErrorText(),
                    testing::StartsWith(card->FileName().toStdString() + " is not " + GetParam().Refusal +
                                        ".  The file will not be loaded."));
    }
}

TEST_P(EveryKind, SurvivesDamagedFiles)
{
    for (unsigned seed = 0; seed < 150; ++seed) {
        const bool loaded = Load(Mutated(GetParam().File, seed));
        // A load must succeed exactly when it logs no error. The seed is printed so that the
        // damaged file can be made again.
        ASSERT_EQ(loaded, console.Errors().isEmpty()) << seed;
        // Asked after a failed load too, when the card must still answer with finite numbers.
        for (const double answer : Answers())
            ASSERT_TRUE(std::isfinite(answer)) << seed;
        // The sum is finite only if both terms are, so one check covers both limits.
        EXPECT_TRUE(std::isfinite(card->XAxisMaximum() + card->YAxisMinimum())) << seed;
    }
}

TEST_P(EveryKind, GivesEveryThreadTheSameAnswers)
{
    ASSERT_TRUE(Load(GetParam().File));
    const std::vector<double> expected = Answers();
    // Without a positive answer the threads could agree on zeros from a card that finds nothing.
    ASSERT_THAT(expected, testing::Contains(testing::Gt(0)));

    // Loaded afresh, so that the threads also meet in the card's first lookup.
    ASSERT_TRUE(card->Load());
    const auto agrees = [&] {
        for (int round = 0; round < 30; ++round) {
            if (Answers() != expected)
                return false;
        }
        return true;
    };
    std::vector<std::future<bool>> workers;
    // launch::async gives each worker a thread of its own; under the default policy the work could
    // be deferred and run one after another in get.
    for (int worker = 0; worker < 8; ++worker)
        workers.push_back(std::async(std::launch::async, agrees));
    for (std::future<bool>& worker : workers)
        EXPECT_TRUE(worker.get());
}

INSTANTIATE_TEST_SUITE_P(Cards, EveryKind, testing::ValuesIn(Kinds), testing::PrintToStringParamName());
