// A card step's columns place each field within a line: a field that starts before the first column, holds
// no column or lies beyond any line is refused, naming the row, before a card is made; a sound layout beside
// it reads the file's own numbers.
#include "CardStepFixture.h"
#include "support/cards/CardFiles.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

const QByteArray EarlyMutes = CardHead("4 KAJ 3.0 Early Mute File", "CMP") +
                              NumberLines({{1}, {1, 100, 3}, {100, -50}, {420.5, 800}, {1300, 3100}});

} // namespace

class CardRanges : public CardStepFixture
{
protected:
    /// The card that a job would read, loaded; null where the step refuses its layout.
    std::unique_ptr<KajCardData> JobCard(int code, const QByteArray& contents,
                                         const StepParameterList& layout)
    {
        MakeStepOn(code, contents, layout);
        std::unique_ptr<KajCardData> card = Step().MakeCard();
        if (card) {
            EXPECT_TRUE(card->Load(CardAccess::Read)) << console.Text();
        }
        return card;
    }
};

TEST_F(CardRanges, AFieldOutsideTheLineIsRefusedBesideASoundOne)
{
    const struct
    {
        StepParameterList Refused;
        const char* Says;
        StepParameterList Sound;
    } cases[] = {
        {{{"Time_Start_Column", 0}},
         "Card: Time_Start_Column must be from 1 to 16777216, not 0.",
         {{"Time_Start_Column", 1}}},
        {{{"Offset_Start_Column", -11}}, "Offset_Start_Column must be from 1 to 16777216, not -11.", {}},
        {{{"Offset_Start_Column", 1e9}},
         "Offset_Start_Column must be from 1 to 16777216, not 1000000000.",
         {}},
        {{{"Time_Column_Width", 0}},
         "Time_Column_Width must be from -16777216 to 16777216, and other than 0, not 0.",
         {{"Time_Column_Width", 10}}},
        {{{"NumberOfCommentLines", -1}},
         "NumberOfCommentLines must be from 0 to 16777216, not -1.",
         {{"NumberOfCommentLines", 1}}},
    };
    for (const auto& [refused, says, sound] : cases) {
        SCOPED_TRACE(says);
        console.Clear();
        EXPECT_FALSE(JobCard(203, EarlyMutes, refused));
        EXPECT_THAT(console.ErrorText(), HasSubstr(says));

        console.Clear();
        const auto card = JobCard(203, EarlyMutes, sound);
        ASSERT_TRUE(card) << console.Text();
        EXPECT_THAT(ValuesOf(*card, &SeismicPick::Time), ElementsAre(100, 420.5, 1300));
        EXPECT_THAT(ValuesOf(*card, &SeismicPick::Offset), ElementsAre(-50, 800, 3100));
        EXPECT_THAT(console.ErrorText(), IsEmpty());
    }
}

TEST_F(CardRanges, AFormatOutsideTheListIsRefusedNamingTheRow)
{
    EXPECT_FALSE(MakeStep(319, {{"ItsFormatType", 7}}).MakeCard());
    EXPECT_THAT(console.ErrorText(), HasSubstr("ItsFormatType must be one of 0, 1, 2, not 7."));
    console.Clear();
    EXPECT_FALSE(MakeStep(216, {{"FormatType", -1}}).MakeCard());
    EXPECT_THAT(console.ErrorText(), HasSubstr("FormatType must be one of 0, 1, 2, not -1."));
    for (const int format : {0, 1, 2})
        EXPECT_TRUE(MakeStep(216, {{"FormatType", format}}).MakeCard()) << format;
}

// A negative width reads to the end of the line, as it always has, and the job hears how it was read.
TEST_F(CardRanges, ANegativeWidthReadsTheRestOfTheLineWithAWarning)
{
    const auto card = JobCard(203, EarlyMutes, {{"Offset_Column_Width", -1}});
    ASSERT_TRUE(card) << console.Text();
    EXPECT_THAT(ValuesOf(*card, &SeismicPick::Offset), ElementsAre(-50, 800, 3100));
    EXPECT_THAT(console.Text(), HasSubstr("Card: Offset_Column_Width -1 is read as the rest of the line."));
}

// A kind whose jobs read the standard columns does not hold the flow's to a range: the statics, whose
// columns nobody reads, and the velocities, whose columns only the editor reads.
TEST_F(CardRanges, ColumnsThatNoJobReadsAreNotChecked)
{
    for (const int code : {303, 319}) {
        SCOPED_TRACE(code);
        const QString field = code == 303 ? "Static" : "Velocity";
        EXPECT_TRUE(MakeStep(code, {{field + "_Start_Column", 0}, {field + "_Column_Width", 0}}).MakeCard())
            << console.Text();
        EXPECT_THAT(console.ErrorText(), IsEmpty());
    }
}
