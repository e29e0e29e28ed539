/*
 * Exercises a velocity card from file to result: a fixture writes card text to a scratch folder,
 * loads it into one shared card, and the tests read back sampled functions, picks, file text or
 * grid vertices. The first tests cover the lookup of a function by location or trace and the
 * conversion from the kind named in the header. The middle ones fill, edit and rewrite cards, also
 * from a plain listing and for gamma and eta. The last ones place functions on a survey grid,
 * where each change to the project carries over to the checks that follow.
 */
#include "voklib/cards/VelocityFunction.h"

#include "project/KajProject.h"
#include "support/cards/CardFiles.h"
#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"
#include "voklib/cards/AuxiliaryModel.h"
#include "voklib/kernels/trigrid.h"
#include "voklib/seismic/SeismicData.h"

#include <gmock/gmock.h>

using enum VelocityKind;
using testing::Each;
using testing::ElementsAre;
using testing::FloatNear;
using testing::Pair;
using testing::StartsWith;

namespace {

const QByteArray RmsHeader = "13 KAJ 3.0 RMS (Stacking) Velocity File";
// Velocity 3000 at location 200, easting 900, stands before velocity 2000 at location 100, easting
// 100, so a test that expects location order also proves the sorting.
const QByteArray TwoFunctions =
    NumberLines({{2}, {1, 200, 1, 900, 0}, {0, 3000}, {1, 100, 1, 100, 0}, {0, 2000}});
// One function without map coordinates, its later time first: 3000 at 2000, then 2000 at 1000.
const QByteArray TwoLayers = NumberLines({{1}, {1, 100, 2}, {2000, 3000}, {1000, 2000}});

std::vector<float> Sampled(const VelocityFunction& card, const VelocityLocation& location,
                           const VelocitySampling& sampling = {Rms, 500}, int count = 6)
{
    // The -1 is no velocity of these cards, so a sample left unwritten shows up in the comparison.
    std::vector<float> samples(count, -1);
    card.FunctionAtKeys(location, sampling, samples);
    return samples;
}

class Velocity : public testing::Test
{
protected:
    void Load(const QByteArray& functions, const QByteArray& header = RmsHeader,
              const QByteArray& keys = "CMP")
    {
        folder.Write("card", CardHead(header, keys) + functions);
        ASSERT_TRUE(card.Load());
    }

    // Gives the grid's vertices as location and line, in that order, or nothing where the card
    // refuses to set them.
    std::optional<std::vector<std::pair<double, double>>> Vertices() const
    {
        trigrid grid;
        if (!card.SetGridVertices(project, grid))
            return std::nullopt;
        std::vector<std::pair<double, double>> vertices;
        for (const kaj::Point vertex : grid.vertices())
            vertices.emplace_back(vertex.X, vertex.Y);
        return vertices;
    }

    ScratchFolder folder;
    RecordingConsole console;
    KajProject project;
    // Declared last because its initializer takes the console and the folder, which must be built
    // before it and outlive it.
    VelocityFunction card{&console, folder.Path("card")};
};

} // namespace

TEST_F(Velocity, InterpolatesAlongTheLineAndTakesTheNearerOfTwoOnTheMap)
{
    // Nothing is loaded yet, and a card without functions fills the samples with 1e7.
    EXPECT_THAT(Sampled(card, {2, 1, 125}), Each(1e7F));
    Load(TwoFunctions);
    // Location 125 lies a quarter of the way from 100 to 200: 2000 + 0.25 * 1000 = 2250. Beyond
    // either end the nearest function holds unchanged.
    EXPECT_THAT(Sampled(card, {2, 1, 125}), Each(2250));
    EXPECT_THAT(Sampled(card, {2, 1, 5}), Each(2000));
    EXPECT_THAT(Sampled(card, {2, 1, 500}), Each(3000));
    // On the map nothing is blended: easting 600 is 300 from the function at 900 and 500 from the
    // one at 100, so the result is 3000.
    EXPECT_THAT(Sampled(card, {.Dimension = 3, .Easting = 600}), Each(3000));
    EXPECT_THAT(Sampled(card, {.Dimension = 3, .Easting = 100}), Each(2000));

    std::vector<float> samples(3, -1);
    card.AverageFunction(4, samples);
    EXPECT_THAT(samples, Each(2500));
    KAJmat<float> functions(2, 3, -1);
    card.SampleFunctions({Rms, 4}, 3, functions);
    EXPECT_THAT(functions, ElementsAre(2000, 2000, 2000, 3000, 3000, 3000));
}

TEST_F(Velocity, ATraceIsFoundByItsMidpointEvenOnACardOfStations)
{
    Load(TwoFunctions, RmsHeader, "Receiver");
    SeismicTrace trace = TraceAt(1, 250);
    trace.Header.CmpEasting = 800;
    std::vector<float> samples(2);
    card.FunctionAtTrace(trace, 2, {Rms, 4}, samples);
    // 2250 belongs to location 125, half the 250 of the trace; 250 taken as a location would lie
    // past the last function and give 3000.
    EXPECT_THAT(samples, Each(2250));
    card.FunctionAtTrace(trace, 3, {Rms, 4}, samples);
    EXPECT_THAT(samples, Each(3000));
}

TEST_F(Velocity, ConvertsFromTheKindInItsHeader)
{
    Load(TwoLayers, "13 KAJ 3.0 interval velocity File");
    // Interval velocities are sampled as blocks, so 1200 already has the full 3000, while the
    // averages below run linearly from 2000 at 1000 to 2500 at 2000.
    EXPECT_THAT(Sampled(card, {}, {Interval, 600}), ElementsAre(2000, 2000, 3000, 3000, 3000, 3000));
    EXPECT_THAT(Sampled(card, {}, {Average, 500}), ElementsAre(2000, 2000, 2000, 2250, 2500, 2500));
    EXPECT_THAT(Sampled(card, {}, {Rms, 1250, true}).back(), FloatNear(2549.51F, 0.01F));
    // The time of 2000 becomes a depth of 1000 + 1500 = 2500.
    EXPECT_THAT(card.ConvertCurrentFunction(Average, true),
                ElementsAre(CurvePoint{1000, 2000}, CurvePoint{2500, 2500}));

    card.SetSmoothingLength(3);
    // Sample 9 is the mean of 2000, 2000 and 3000, as the sample at 1000 already counts to the
    // second layer.
    EXPECT_THAT(Sampled(card, {}, {Interval, 100}, 20)[9], FloatNear(2333.33F, 0.01F));
    // The smoothing leaves averages alone; a mean with the neighbours 2000 and 2050 would give
    // 2016.67.
    EXPECT_EQ(Sampled(card, {}, {Average, 100}, 20)[10], 2000);

    Load(TwoLayers, "13 KAJ 3.0 Average Velocity File in Depth");
    EXPECT_TRUE(card.InputKind() == Average && card.InputInDepth());
    EXPECT_EQ(card.YAxisLabel(), "Depth");
    EXPECT_EQ(card.HeaderText(), "13 KAJ 3.0 Average Velocity File in Depth");
}

TEST_F(Velocity, AJobFillsItInAnyOrderAndConvertsItOnce)
{
    Load(TwoFunctions, RmsHeader, "Source");
    const DataSortKeys dataKeys{.Primary = TraceHeaderKey::CmpLine,
                                .Secondary = TraceHeaderKey::Cmp,
                                .Flag = RecordFlag::OnLastTrace};
    std::vector<SeismicPick> rows;
    // The rows come with the later time and the higher location first, the reverse of the order
    // expected after the card is read back.
    for (const auto& [time, velocity] : {std::pair(2000, 3000), {1000, 2000}}) {
        for (const float location : {20, 10}) {
            rows.emplace_back(TraceAt(1, location), dataKeys, card.CardType()).Time = time;
            rows.back().Attribute = velocity;
        }
    }
    card.CopyFunctionsFrom(rows);
    card.SetInputKind(Interval);
    card.SetOutputKind(Average);
    card.ConvertFunctionsInPlace();
    // The second call must change nothing: taking the averages for interval velocities again would
    // turn 2500 into 2250.
    card.ConvertFunctionsInPlace();

    ASSERT_TRUE(card.Write() && card.Load());
    // The card was loaded with Source keys, and the rows sorted by CMP have turned it into a CMP
    // card.
    EXPECT_THAT(folder.Read("card").toStdString(),
                StartsWith(CardHead("13 KAJ 3.0 Average Velocity File", "CMP").toStdString()));
    EXPECT_THAT(ValuesOf(card, &SeismicPick::CmpLocation), ElementsAre(10, 10, 20, 20));
    EXPECT_THAT(ValuesOf(card, &SeismicPick::Attribute), ElementsAre(2000, 2500, 2000, 2500));
}

TEST_F(Velocity, PicksAreEditedAfterTheTableHasMovedThem)
{
    Load(TwoLayers);
    AuxiliaryModel& table = *card.ShowCurrentFunction();
    // Moving the first pick from 1000 to 2500 puts it behind the one at 2000, so the edits below
    // must find it at its new place.
    table.setData(table.index(0, CardColumn::Time), "2500");

    SeismicPick pick = PickAt(card, 1, 100, 0, 2500.005);
    pick.Attribute = 3500;
    // At 2500.005 the new pick replaces the one at 2500 instead of joining it. No Write comes
    // before Load, yet the edit survives.
    ASSERT_TRUE(card.AddPick(pick) && card.Load());
    EXPECT_THAT(ValuesOf(card, &SeismicPick::Attribute), ElementsAre(3000, 3500));
    // Deleting a pick that is already gone still succeeds and leaves the other one, whereas
    // replacing it fails.
    EXPECT_TRUE(card.DeletePick(pick) && card.DeletePick(pick) && card.Load());
    EXPECT_FALSE(card.ReplacePick(pick, pick));
    EXPECT_EQ(card.GetPicks().size(), 1U);
}

TEST_F(Velocity, AListingIsSavedAsACardFileAndReadsBack)
{
    folder.Write("card",
                 "title\n\n    7    120   1000 2400\n    7    100    500 1800\n\n    7    120      0 1500\n");
    VelocityFunction listing(&console, card.FileName(), CardColumnLayout().SetVelocityDefaults(1));
    // The first pass reads the listing, joining the two separated parts of location 120 and
    // sorting them by time; the second reads what Write made of it, with the same column layout.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(listing.Load());
        EXPECT_EQ(listing.FunctionCount(), 2);
        EXPECT_THAT(ValuesOf(listing, &SeismicPick::Attribute), ElementsAre(1800, 1500, 2400));
        ASSERT_TRUE(listing.Write());
    }
    EXPECT_TRUE(card.Load());
    EXPECT_EQ(console.Text(), "");

    VelocityFunction unread(&console, card.FileName(), CardColumnLayout().SetVelocityDefaults(2));
    EXPECT_TRUE(unread.Load() && unread.GetPicks().empty());
    // A card that loaded without picks refuses to write.
    EXPECT_FALSE(unread.Write());
    EXPECT_FALSE(
        VelocityFunction(&console, card.FileName(), CardColumnLayout().SetVelocityDefaults(3)).Load());
}

TEST_F(Velocity, GammaAndEtaAreNeverConvertedOrRelabelled)
{
    GammaCard gamma(&console, folder.Write("gamma", CardHead("15 KAJ 3.0 Gamma File") + TwoLayers));
    EtaFunction eta(&console, folder.Write("eta", CardHead("14 KAJ 3.0 Eta File") + TwoLayers));
    for (VelocityFunction* other : std::initializer_list<VelocityFunction*>{&gamma, &eta}) {
        ASSERT_TRUE(other->Load());
        // Whatever kind is asked for, the stored values come back, only interpolated: 2500 is
        // halfway between 2000 and 3000.
        for (const VelocityKind kind : {Interval, Rms, Eta, Gamma})
            EXPECT_THAT(Sampled(*other, {}, {kind, 500}), ElementsAre(2000, 2000, 2000, 2500, 3000, 3000));
        other->SetInputKindAndDepth(Rms, true);
        other->SetOutputKind(Rms);
        EXPECT_TRUE(other->Write() && other->Load());
    }
    EXPECT_EQ(eta.GetColumnNames().value(eta.XColumn()), "Eta");
}

TEST_F(Velocity, FindsTheFunctionOfAPanelOfStacks)
{
    Load(TwoFunctions);
    using enum TraceHeaderKey;
    SeismicData stacks;
    stacks.Kind = DatasetKind::ConstantVelocityStacks;
    stacks.SortKeys = {GatherIndex, Attribute, CmpLine, CmpLocation, RecordFlag::OnPrimary};
    stacks.AxisCount = 2;
    SeismicRecord record = RecordAt(1, 199, std::vector<float>(6));
    record.Dataset = &stacks;
    // The function found is the one at location 200, the number set here, and not at the record's
    // own 199.
    record[1].Header.UserDefined1 = 200;
    EXPECT_THAT(card.PicksAtTrace(record), ElementsAre(testing::Field(&SeismicPick::Attribute, 3000)));
}

TEST_F(Velocity, NumberedFunctionsAreTheVerticesOfAGrid)
{
    EXPECT_FALSE(Vertices());
    Load(NumberLines({{2}, {3, 10, 1}, {0, 1}, {4, 20, 1}, {0, 1}}));
    EXPECT_THAT(Vertices().value(), ElementsAre(Pair(10, 3), Pair(20, 4)));
    for (const SurveyType survey : {SurveyType::TwoD, SurveyType::CrookedLine}) {
        project.SurveyDimension = survey;
        EXPECT_FALSE(Vertices());
    }
}

TEST_F(Velocity, OtherFunctionsArePlacedByTheSurvey)
{
    Load(NumberLines({{2}, {0, -2, 1, 1300, 1600}, {0, 1}, {0, -1, 1, 1066, 1912}, {0, 1}}));
    EXPECT_FALSE(Vertices());
    project.ChangeSurvey([](SurveyRecord& survey) {
        survey.StartLineEasting = survey.OriginEasting = survey.OriginNorthing = 1000;
        survey.StartLineNorthing = 2000;
        survey.EndLineEasting = 4000;
        survey.EndLineNorthing = -2000;
        survey.InlineSine = 0;
        survey.InlineCosine = survey.MidpointIncrement = 1;
        survey.MidpointDimension = survey.InlineBinSize = 20;
        survey.CrosslineBinSize = 100;
        survey.FirstInline = 1;
        survey.FirstCrossline = 101;
    });
    // The first function lies 600 north and 300 east of the origin: 101 + 600 / 20 = 131 and 1 +
    // 300 / 100 = 4. For the second, 912 / 20 = 45.6 and 66 / 100 = 0.66 are rounded down, to 146
    // and 1.
    EXPECT_THAT(Vertices().value(), ElementsAre(Pair(131, 4), Pair(146, 1)));
    project.ChangeSurvey([](SurveyRecord& survey) { survey.BinDefinition = BinReference::Center; });
    // With bins defined by their centers the same 45.6 and 0.66 go to the nearest whole number,
    // giving 147 and 2.
    EXPECT_THAT(Vertices().value(), ElementsAre(Pair(131, 4), Pair(147, 2)));

    // On a grid whose numbers start below 0, a function before a whole number is in the bin below it.
    project.ChangeSurvey([](SurveyRecord& survey) {
        survey.BinDefinition = BinReference::Corner;
        survey.FirstInline = -5;
        survey.FirstCrossline = -50;
    });
    // Here -50 + 45.6 = -4.4 and -5 + 0.66 = -4.34 both go down to -5; cutting off the fraction
    // would give -4.
    EXPECT_THAT(Vertices().value(), ElementsAre(Pair(-20, -2), Pair(-5, -5)));
    project.ChangeSurvey([](SurveyRecord& survey) { survey.BinDefinition = BinReference::Center; });
    EXPECT_THAT(Vertices().value(), ElementsAre(Pair(-20, -2), Pair(-4, -4)));
    project.ChangeSurvey([](SurveyRecord& survey) {
        survey.FirstInline = 1;
        survey.FirstCrossline = 101;
    });

    // The line runs south-east, and the functions lie 500 m and 110 m along it.
    project.SurveyDimension = SurveyType::TwoD;
    // In steps of 20 these are 25 and 5.5 midpoints: 101 + 25 = 126, and 106.5 goes to 107. A line
    // has no second number, so Y is 0.
    EXPECT_THAT(Vertices().value(), ElementsAre(Pair(126, 0), Pair(107, 0)));

    // As the geometry of a line leaves the survey: no end and no midpoint increment, and the line's direction
    // folded to run north-west, so that the numbers fall along it. Without that direction there is no line.
    project.ChangeSurvey([](SurveyRecord& survey) {
        survey.EndLineEasting = survey.EndLineNorthing = UndefinedDouble;
        survey.MidpointIncrement = UndefinedInt;
        survey.SurveyIsDefined = true;
        survey.InlineSine = 0.6;
        survey.InlineCosine = 0.8;
    });
    // The same distances now count down from 101: 101 - 25 = 76, and 95.5 goes to 96.
    EXPECT_THAT(Vertices().value(), ElementsAre(Pair(76, 0), Pair(96, 0)));
    project.ChangeSurvey([](SurveyRecord& survey) { survey.InlineSine = UndefinedDouble; });
    EXPECT_FALSE(Vertices());
    // Nor is there a grid whose rotation is unassigned.
    project.SurveyDimension = SurveyType::ThreeD;
    EXPECT_FALSE(Vertices());
}
