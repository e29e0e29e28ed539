/*
 * Runs a table of sample files, one for each step code listed, through reading, copy and paste,
 * saving and the editor, then tests single rules of parameters, column layouts, links and horizon
 * lookup. The fixture writes a sample as "card" in the step's folder before each run. LoadCard
 * gives the step a card of its own, which ItsCard returns and SaveCard writes, while MakeCard
 * returns a separate one, as a job reads it.
 */
#include "CardStepFixture.h"
#include "SurveyFiles.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/auxiliary/HorizonData.h"
#include "support/cards/CardFiles.h"
#include "support/core/Pictures.h"
#include "voklib/cards/AuxiliaryModel.h"
#include "voklib/cards/PickTimeFormat.h"
#include "voklib/geometry/SurveyCard.h"
#include "widgets/SheetController.h"
#include "widgets/Spreadsheet.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

struct Sample
{
    int Code;
    QByteArray File;
    // False ends the round trip after copy and paste, before anything is saved.
    bool HasWriter = true;
    StepParameterList Parameters;

    // The printed code becomes the last part of the test's name, so each code may stand only once
    // in Samples: googletest refuses duplicate names.
    friend void PrintTo(const Sample& sample, std::ostream* out) { *out << sample.Code; }
};

QByteArray Function(const QByteArray& header, std::initializer_list<std::initializer_list<double>> picks)
{
    return CardHead(header, "CMP") + NumberLines({{1}, {1, 100, static_cast<double>(picks.size())}}) +
           NumberLines(picks);
}

QByteArray Mute(const QByteArray& header)
{
    return Function(header, {{100, -50}, {420.5, 800}, {1300, 3100}});
}

QByteArray Stations(const QByteArray& header)
{
    return header + '\n' +
           NumberLines({{1}, {1, 3}, {100, -12.25, 500, 20}, {110, 4, 525, 20}, {135, 9, 550, 20}});
}

// The last line is left unfinished on purpose: 204 and 2203 each append their own final columns to
// the same pick, and a line end here would split it in two.
const QByteArray Picks =
    CardHead("7 KAJ 3.0 First Break Time Picks") +
    "Number of source locations: 1\nNumber of receiver locations: 1\nNumber of first break picks: 1\n"
    "1       100     1234567.8  7654321.2  120.5   12.5125 2       101.5   1234000.0  7654000.0  -3.0    ";
const QByteArray Corners = NumberLines({{100, 120}, {600, 3370}, {1400, 3370}, {700, 120}});

const Sample Samples[] = {
    {203, Mute("4 KAJ 3.0 Early Mute File")},
    {314, Mute("5 KAJ 3.0 Tail Mute File")},
    {313, Mute("6 KAJ 3.0 Surgical Mute File")},
    {218, Function("9 KAJ 3.0 FK Mute File", {{0, 0}, {60, 0.02}, {60, 0.04}})},
    {319, Function("13 KAJ 3.0 RMS Velocity File", {{0, 1500}, {800, 1900}, {1600, 2400}, {3000, 3100}})},
    {212, Function("15 KAJ 3.0 Gamma File", {{0, 3.1}, {800, 2.4}, {2500, 1.9}})},
    {211, Function("14 KAJ 3.0 Eta File", {{0, 0.01}, {800, 0.12}, {2500, 0.07}})},
    {224, Function("13 KAJ 3.0 Linear Velocity File",
                   {{100, 0, 2000}, {600, 1000, 2000}, {700, 1500, 3000}, {1200, 3000, 3000}})},
    {207,
     "8 KAJ 3.0 Horizon Picks File\n1\n1         1         Top\n          1         100                 500.00\n",
     false},
    {206, "20 KAJ 3.0 Gains File\n" + NumberLines({{1}, {1, 100, 3}, {0, -6.5}, {900, 20}, {2000, 26}})},
    {217, "35 KAJ 3.0 Offset Gains File\n" + NumberLines({{3}, {-50.5, 0.75}, {900, 2}, {2500, 14}})},
    {301, Stations("33 KAJ 3.0 Receiver Gains File")},
    {308, Stations("34 KAJ 3.0 Source Gains File")},
    {201, Stations("2 KAJ 3.0 CMP Statics File")},
    {221, "10 KAJ 3.0 Field File Statics File\n" + NumberLines({{1}, {1, 2}, {100, -12.25}, {110, 4}})},
    {303, Stations("2 KAJ 3.0 Receiver Statics File")},
    {310, Stations("2 KAJ 3.0 Source Statics File")},
    {318, "18 KAJ 3.0 Trace Statics File\n" + NumberLines({{3}, {100, -12.346}, {180, 0.5}, {260, 3}})},
    {204, Picks + "-20.00     123.46  1 17      5       3       4       210.25  \n"},
    {2203, Picks + "304.8 400.00     123.46  304.805       1 \n"},
    {208, "22 KAJ 3.0 Line Definition File\n" +
              NumberLines({{3}, {-400, 6200100, 1, 0}, {150, 6200350, 2, 1}, {900, 6200200, 3, 2}})},
    {216,
     "32 KAJ 3.0 Exclusion Zone File\n" + NumberLines({{2},
                                                       {1, 3, 1, 0, 20},
                                                       {1000, 2000},
                                                       {1400, 2300},
                                                       {1900, 2100},
                                                       {2, 1, 0, 0, 100},
                                                       {1500, 2800}}),
     false,
     {{"FormatType", 0}}},
    {214, CardHead("23 KAJ 3.0 Polygon Definition File") + NumberLines({{1}, {1, 100, 4}}) + Corners},
    {322, CardHead("24 KAJ 3.0 Window Definition File") + "1\nRectangle     4     1         100\n" + Corners},
    {309, SpsPoints},
    {302, SpsPoints},
    {210, SpsRelations},
    {2207, VspSurfacePoints},
    {2206, VspPoints},
    {2205, VspRelations},
    {320, "H1100Receiver groups per shot     240\nS 1001                101  512000.06123000.0\n", false},
};

/// The table of a survey card's records, or of the current function of another.
KajTableModel* ModelOf(KajCardData& card)
{
    auto* const survey = dynamic_cast<SurveyCard*>(&card);
    return survey ? survey->RecordModel() : card.ShowCurrentFunction();
}

/// Every cell of every function, with all its digits.
QStringList CellsOf(KajCardData& card)
{
    QStringList cells;
    // Counts down so that the card is left at function 0, whose table the caller shows next. With
    // two functions it reads 1, then 0. The end test follows the reading, so a card without
    // functions still has its table read once.
    for (card.CurrentFunction = std::max(card.FunctionCount() - 1, 0);; --card.CurrentFunction) {
        const KajTableModel& model = *ModelOf(card);
        // Splits a running number into row and column: with 4 columns, cell 6 is row 1, column 2.
        for (int cell = 0; cell < model.rowCount() * model.columnCount(); ++cell)
            cells << model.index(cell / model.columnCount(), cell % model.columnCount())
                         .data(Qt::EditRole)
                         .toString();
        if (card.CurrentFunction == 0)
            return cells;
    }
}

QStringList NamesOf(const KajStep& step)
{
    StepParameterList parameters;
    step.GetParameters(parameters);
    QStringList names;
    for (const StepParameter& parameter : parameters)
        names << parameter.Name;
    return names;
}

class EveryCardStep : public CardStepFixture, public testing::WithParamInterface<Sample>
{
protected:
    void SetUp() override { MakeStepOn(GetParam().Code, GetParam().File, GetParam().Parameters); }
};

using CardSteps = CardStepFixture;

} // namespace

INSTANTIATE_TEST_SUITE_P(, EveryCardStep, testing::ValuesIn(Samples), testing::PrintToStringParamName());

TEST_P(EveryCardStep, ReadsItsFileWithoutWriteAccessAndCreatesOneOnlyForTheEditor)
{
    // Both ways of reading are tried, the step's own card and the separate one, and neither may
    // open the file for writing.
    EXPECT_FALSE(
        OpensForWriting(Path(), [&] { EXPECT_TRUE(Step().LoadCard() && Step().MakeCard()->Load()); }));
    // The navigation card says what it reads.
    EXPECT_EQ(console.ErrorText() + console.WarningText(), "");

    Step().FileName = "new";
    // A job's card fails on a missing file and leaves none behind; LoadCard, which serves the
    // editor, creates it.
    EXPECT_FALSE(Step().MakeCard()->Load());
    EXPECT_FALSE(QFile::exists(Path("new")));
    Step().LoadCard();
    EXPECT_TRUE(QFile::exists(Path("new")));

    Step().FileName = "no folder/new";
    EXPECT_FALSE(Step().LoadCard());
    // The failed load also drops the card that the step held for "new", so no caller can go on
    // with the former file's rows.
    EXPECT_FALSE(Step().ItsCard());
    EXPECT_THAT(console.Errors().last().toStdString(),
                testing::MatchesRegex("cannot read [A-Za-z ]+ file /.*new: .+"));
}

TEST_P(EveryCardStep, KeepsItsRowsThroughCopyPasteAndSaving)
{
    ASSERT_TRUE(Step().LoadCard());
    KajCardData& card = *Step().ItsCard();
    const QStringList cells = CellsOf(card);

    Spreadsheet view;
    SheetController sheet(view);
    sheet.SetModel(ModelOf(card));
    view.selectAll();
    sheet.Copy();
    sheet.Paste();
    // Pasting cells back over themselves must not count as a change or raise a message. This fails
    // if the copied text loses digits that the table holds.
    EXPECT_FALSE(sheet.IsModified());
    EXPECT_EQ(prompts.ShownText(), "");
    if (!GetParam().HasWriter)
        return;

    EXPECT_FALSE(cells.isEmpty());
    ASSERT_TRUE(Step().SaveCard(Path("copy"))) << console.Text();
    ASSERT_TRUE(Step().LoadCard());
    // Saving under another name moves the step to that file, so the second load reads the copy and
    // not the sample.
    EXPECT_EQ(Step().ItsCard()->FileName(), Path("copy"));
    EXPECT_EQ(CellsOf(*Step().ItsCard()), cells);
}

TEST_P(EveryCardStep, ShowsItsEditorAndClosesItUnasked)
{
    Edit([](const Driver& editor) {
        SavePicture(editor.Window(), QString("card-%1").arg(GetParam().Code));
        // False means that closing raised no dialog: merely opening a card must not mark it as
        // modified.
        EXPECT_FALSE(InModalDialog([&] { editor.Window().close(); }, [](const Driver&) {}));
        EXPECT_FALSE(editor.Window().isVisible());
    });
    EXPECT_EQ(FileText(), GetParam().File.toStdString());
    EXPECT_EQ(Step().GetLabel(), "card");
}

TEST_F(CardSteps, WriteTheirParametersInTheOrderOfTheFlowFormat)
{
    const std::tuple<int, int, QStringList> expectations[] = {
        {319, 19, {"ItsFormatType", "NumberOfCommentLines", "Number_Of_Locations_Start_Column"}},
        {216, 19, {"FormatType", "NumberOfCommentLines", "Number_Of_ExclusionZones_Start_Column"}},
        {224, 17, {"NumberOfCommentLines", "NumberOfSortKeyLines"}},
        {206,
         18,
         {"NumberOfCommentLines", "Number_Of_Locations_Start_Column", "Number_Of_Locations_Column_Width",
          "Easting_Start_Column"}},
        {318, 8, {"NumberOfCommentLines"}},
        {322, 2, {"FormatType"}},
        {211, 1, {}},
        {301, 1, {}},
        {204, 1, {}},
    };
    for (const auto& [code, count, first] : expectations) {
        const QStringList names = NamesOf(MakeStep(code));
        EXPECT_EQ(names.size(), count) << code;
        // Only the leading names are compared, with FileName before those listed; an empty list
        // with a count of 1 means that FileName is the only parameter.
        EXPECT_EQ(names.mid(0, 1 + first.size()), QStringList{"FileName"} + first) << code;
    }

    StepParameterList written;
    MakeStep(208, {{"Northing_Column_Width", 11.9, ParameterType::Double}}).GetParameters(written);
    // A column width is held as a whole number, so 11.9 comes back as 11.0, still typed as a
    // Double.
    EXPECT_EQ(written.back(), (StepParameter{"Northing_Column_Width", 11.0, ParameterType::Double}));
}

TEST_F(CardSteps, GiveAJobTheFlowsColumnsOrWarnOnce)
{
    // One list serves all the codes below: 203, 319 and 224 have a Time column, 303 has a Static
    // one.
    const StepParameterList moved = {{"Time_Start_Column", 31}, {"Static_Start_Column", 31}};
    EXPECT_EQ(MakeStep(203, moved).MakeCard()->Layout()[CardField::Time].Start, 31);
    EXPECT_EQ(MakeStep(319, {{"ItsFormatType", 1}}).MakeCard()->Layout().CommentLines, 2);
    MakeStep(216, {{"FormatType", 0}}).MakeCard();
    EXPECT_EQ(console.Text(), "");

    for (const int code : {319, 224, 303}) {
        console.Clear();
        MakeStep(code, moved).MakeCard();
        // The second card from the same step must not repeat the warning. The moved column is not
        // used, so its start differs from 31 and the job reads the standard place.
        const auto card = Step().MakeCard();
        EXPECT_NE(card->Layout()[code == 303 ? CardField::Value : CardField::Time].Start, 31);
        EXPECT_EQ(console.Warnings().filter("_Start_Column").size(), 1) << code;
    }

    EXPECT_FALSE(MakeStep(216, {{"FormatType", 7}}).MakeCard());
    EXPECT_THAT(console.ErrorText(), HasSubstr("FormatType must be one of 0, 1, 2, not 7."));
}

TEST_F(CardSteps, ADescriptionServesOnlyItsOwnPickFileAndFollowsSaveAs)
{
    const CardColumnLayout defaults = CardColumnLayout().SetFirstBreakDefaults();
    CardColumnLayout moved = defaults;
    moved.Set(CardField::Time, {170, 9});
    // The unfinished line of Picks is 100 characters long, so 69 blanks put 77.5 at column 170,
    // where the moved layout looks for the time.
    MakeStepOn(204, Picks + QByteArray(69, ' ') + "77.5\n");
    ASSERT_TRUE(FirstBreakTimeFormat(Path()).Write(moved));

    // The description was written for "card" alone, so reading 77.5 from the copy shows that
    // saving took it along.
    ASSERT_TRUE(Step().LoadCard() && Step().SaveCard(Path("copy")) && Step().LoadCard());
    EXPECT_THAT(ValuesOf(*Step().ItsCard(), &SeismicPick::Time), ElementsAre(77.5));

    // Loading creates "other", which has no description, so the columns of the file before it must
    // not linger.
    Step().FileName = "other";
    ASSERT_TRUE(Step().LoadCard());
    EXPECT_EQ(Step().ItsCard()->Layout(), defaults);
}

TEST_F(CardSteps, AcceptOnlyTheirWritersAndCheckWhatTheLinksNeed)
{
    struct Processing : KajStep
    {
        explicit Processing(int code) : KajStep(StepKind::Processing, SbEarlyMute::Info)
        {
            SetDefaults(VokConsole::Silent(), {.ID = code});
        }
        void EditParameters() override {}
        void Describe(ParameterTable&) override {}
    } residualStatics(1811), reader(0);

    EXPECT_FALSE(MakeStep(201).CanConnect(residualStatics));
    EXPECT_FALSE(MakeStep(203).CanConnect(reader));
    // Each MakeStep replaces the fixture's step, so the checks from here on concern this one, with
    // code 221. Without links, its missing folder is no error.
    EXPECT_TRUE(MakeStep(221, {{"FileName", "no folder/card"}}).CanConnect(residualStatics));
    EXPECT_TRUE(Step().InputOnly);
    EXPECT_TRUE(Step().CheckFiles());

    Step().AddInputStep(&residualStatics);
    // One writer is the limit. With a writer linked, the folder must exist, though the file need
    // not; with a reader linked as well, the file itself must be there, and an empty one is
    // enough.
    EXPECT_FALSE(Step().CanConnect(residualStatics));
    EXPECT_FALSE(Step().CheckFiles());
    Step().FileName = "card";
    EXPECT_TRUE(Step().CheckFiles());
    Step().AddOutputStep(&reader);
    EXPECT_FALSE(Step().CheckFiles());
    WriteFileBytes(Path(), "");
    EXPECT_TRUE(Step().CheckFiles());
}

TEST(HorizonData, FindsThePickWhoseKeysEncloseThePlace)
{
    // Each pick spans from its first key to its second. With 2, only the second number counts: 19
    // lies in 10 to 19, 25 falls in the gap before 30, and 41 is past 40. With 3, both numbers
    // must lie in one span: 31 and 40 fit 30 to 40 but not 30 to 35, which gives 600. The answer
    // is -1 when nothing fits, for 4, and for an empty horizon.
    const HorizonData horizon({{10, 19, 400}, {30, 35, 500}, {30, 40, 600}});
    EXPECT_EQ(horizon.GetTime(0, 19, 2), 400);
    EXPECT_EQ(horizon.GetTime(0, 25, 2), -1);
    EXPECT_EQ(horizon.GetTime(0, 41, 2), -1);
    EXPECT_EQ(horizon.GetTime(31, 40, 3), 600);
    EXPECT_EQ(horizon.GetTime(31, 19, 3), -1);
    EXPECT_EQ(horizon.GetTime(10, 19, 4), -1);
    EXPECT_EQ(HorizonData().GetTime(1, 1, 3), -1);
}

// The velocity card's page gives the columns that a job reads, and its example is read in them.
TEST_F(CardSteps, TheVelocityPagesExampleIsReadInTheColumnsThatItGives)
{
    const QString details = CardStepKinds::Velocity.Info.Details;
    EXPECT_TRUE(details.contains("<td>easting</td><td>30 to 38</td>"));
    // The 5 skips the tag itself, so the example starts with its first character and its columns
    // stay in place.
    const qsizetype start = details.indexOf("<pre>") + 5;
    const QByteArray example = details.mid(start, details.indexOf("</pre>") - start).toLatin1();
    MakeStepOn(319, example);
    const auto card = Step().MakeCard();
    ASSERT_TRUE(card && card->Load()) << console.Text();
    const std::vector<SeismicPick>& rows = card->GetPicks();
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0].Key1, 1);
    EXPECT_EQ(rows[0].Key2, 3);
    EXPECT_EQ(rows[0].Easting(), 512.5);
    EXPECT_EQ(rows[0].Northing(), 0);
    EXPECT_EQ(rows[2].Time, 1000);
    EXPECT_EQ(rows[2].Key4, 2400);
    // Silence matters here: a warning would mean that the example does not fit the standard
    // columns.
    EXPECT_EQ(console.Text(), "");
}
