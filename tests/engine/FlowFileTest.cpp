/*
 * Tests how parameter tables, XML flow files and the links between steps behave. The small steps
 * at the top declare their parameters once, in Describe, and the tests read, write, copy, check
 * and explain values through the table that it fills. SetParameters puts values into the members,
 * GetParameters gives them back, and ParameterObjection returns the refusal to report, or an empty
 * text. The later tests take steps through XmlFlow, from XML to a list of steps and back, with
 * TestJob supplying the registry, the project folder and the console. Describe reads the members
 * as they stand, so a table has to be built after the parameters are set.
 */
#include "base/NumberText.h"
#include "engine/SbAuxiliary.h"
#include "engine/SbDisplay.h"
#include "engine/SegmentList.h"
#include "engine/XmlFlow.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <cfloat>
#include <limits>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Gathers the irregular kinds of table entry in one step: a path under a project folder, a real
// written as an integer, a port with a second name, rows that alternate, and a member that is
// copied but not written. The tests compare exact texts, so a changed default or order of entries
// here changes what they must expect.
class AwkwardStep : public SbProcessingStep
{
public:
    // A flow holds the mode as its number: "102" reads as Exact and is written as 102 again.
    // Neither value is 0, so a mode that was read from an empty text can be told from both.
    enum class Mode { Fast = 101, Exact = 102 };
    // The code is what a flow file gives as the step's ID. With an output link required,
    // CheckConnections refuses the step until another is linked after it.
    static constexpr StepInfo Info{.Code = 1, .Title = "Awkward", .Links = RequiredLinks::Output};

    AwkwardStep() : SbProcessingStep(Info) {}

    double Interval = 0.004;
    float Hertz = 60;
    Mode Method = Mode::Fast;
    int Unsaved = 0;
    // The port takes steps of type code 2, the code that CardStep is given below. The two must
    // stay equal, or the linking tests lose their card.
    AuxiliaryPort Card = AuxiliaryPort::Card("Card", 2);
    // Rows that a flow gives replace these defaults and are not added to them: after two starts,
    // 7.5 and 0, are read, the list is {7.5, 0} and the default 0 is gone.
    std::vector<float> Starts{0}, Lengths{500};
    std::vector<bool> Flags;

    bool InitializeJob(SeismicRecord*, SeismicRecord*) override { return true; }
    bool ProcessRecord() override { return true; }
    void EditParameters() override {}

    /// Also the linked card's file, for the reader of the flow; it is not read back.
    void GetParameters(StepParameterList& parameters) const override
    {
        // The base class lists the table's entries first, so the card files come after them.
        // Without this call the flow would hold no parameter but the card files.
        SbProcessingStep::GetParameters(parameters);
        for (const KajStep* card : GetAuxiliarySteps())
            parameters.push_back({"CardFile", card->GetFileName()});
    }

    // Entries are written in the order in which they are added here, apart from the two Window
    // rows, which alternate.
    void Describe(ParameterTable& table) override
    {
        // A file in the project's report folder is written by its bare name, so Report/qc.txt in
        // the project comes out as qc.txt.
        table.AddPath("FileName", FileName, ProjectFolder::Report, "");
        table.Add("Interval", Interval, "");
        // The flow gets this value while Method is Exact, and as a whole number: 49.9 is written
        // as 49, though the member keeps 49.9. The condition is worked out when Describe runs, so
        // a table built before Method changes still holds the old answer.
        table.Add("Hertz", Hertz, "").As(ParameterType::Integer).WrittenIf(Method == Mode::Exact);
        table.Add("Method", Method, "");
        // Read under either name, but written as UseCard.
        table.Add("UseCard", Card, "").Alias("UseFile");
        // Names that fit the pattern loosely, such as LateStart, count as rows too. A row's place
        // comes from the order of reading and not from the number in its name, so Window9Start
        // read first becomes Window1Start when written.
        table.AddRows("Window%1Start", Starts, "").Matching({"Start"});
        // Written in turn with the starts: Window1Start, Window1Length, Window2Start. A list that
        // is shorter just drops out of the turn, as the lengths do in the first test.
        table.AddRows("Window%1Length", Lengths, "").Interleaved();
        // The first row is Flag0, and one row at most is written. Further flags are still read
        // into the member and carried over to a copy.
        table.AddRows("Flag%1", Flags, "").NumberedFrom(0).FirstRows(1);
        // Takes part in CopyFrom but has no name, so it appears neither in the flow nor among the
        // written parameters.
        table.Copy(Unsaved);
    }
};

// A step that serves another one through a link, as a card or as a display, depending on the base
// class. FileName is reached through this because the base is a template parameter, and the bare
// name would not be looked up there.
template <class Base, int Code>
struct ServingStep : Base
{
    static constexpr StepInfo Info{.Code = Code, .Title = "Card"};

    ServingStep() : Base(Info) {}
    void EditParameters() override {}
    void Describe(ParameterTable& table) override { table.Add("FileName", this->FileName, ""); }
};
using CardStep = ServingStep<SbAuxiliary, 2>;
using DisplayStep = ServingStep<SbDisplay, 3>;

// Holds one path whose home is the program folder instead of a project folder. It shares type code
// 3 with DisplayStep, which does no harm here because this step is used directly and is not put in
// a registry.
struct AlarmStep : SbProcessingStep
{
    static constexpr StepInfo Info{.Code = 3, .Title = "Alarm"};
    QString AlarmFileName;

    AlarmStep() : SbProcessingStep(Info) {}
    bool InitializeJob(SeismicRecord*, SeismicRecord*) override { return true; }
    bool ProcessRecord() override { return true; }
    void EditParameters() override {}
    void Describe(ParameterTable& table) override
    {
        table.AddPath("AlarmFileName", AlarmFileName, ProjectFolder::Program, "");
    }
};

// A step whose table says what each parameter takes.
class RangedStep : public SbProcessingStep
{
public:
    enum class Mode { Fast = 101, Exact = 102 };
    static constexpr StepInfo Info{.Code = 4, .Title = "Ranged", .MultiThread = true};

    RangedStep() : SbProcessingStep(Info) {}

    Mode Method = Mode::Fast;
    float Velocity = 2000, Start = 100, Length = 200;
    int Iterations = 3;
    bool UseVelocity = true;
    std::vector<float> Gates{10, 20};

    // The window's end is a count that the table cannot check.
    bool InitializeJob(SeismicRecord*, SeismicRecord*) override
    {
        // The sum is taken in double so that the message shows it exactly: 100 + 67108864 is
        // 67108964, which a float, with steps of 8 at that size, would round to 67108960. A sum
        // out of reach gives no value, and the job stops here.
        return SamplesOf("Start + Length", double{Start} + Length).has_value();
    }
    bool ProcessRecord() override { return true; }
    void EditParameters() override {}

    void Describe(ParameterTable& table) override
    {
        // Refusals and help list the modes by number, as a flow writes them: "one of 101, 102".
        table.Add("Method", Method, "").OneOf({Mode::Fast, Mode::Exact});
        table.Add("UseVelocity", UseVelocity, "");
        // The range counts while UseVelocity is on; the words are added to the help's text but not
        // to a refusal. Switched off, even -1 passes.
        table.Add("Velocity", Velocity, "m/s").Above(0).CheckedIf(UseVelocity, "with UseVelocity on");
        // Needs the input's trace to be checked in full: with 250 samples of 4 ms, 999.9 is taken
        // and 1000, the end of the trace, is refused.
        table.Add("Start", Start, "ms").InTrace();
        // A length may run past the trace's end, so it is held to the trace's reach alone, which
        // at 4 ms is 16777216 samples, or 67108864 ms, either way.
        table.Add("Length", Length, "ms").Samples().AtLeast(0);
        // The text given to Otherwise replaces the whole refusal, name and value included. The
        // help still shows the range, from 1 to 50.
        table.Add("Iterations", Iterations, "").Count().Between(1, 50).Otherwise("too many iterations");
        // The rule holds for the rows one by one, and a refusal names the row concerned, such as
        // Gate2.
        table.AddRows("Gate%1", Gates, "ms").Above(0);
    }
};

// A step whose parameters are measured against each other.
class BandStep : public SbProcessingStep
{
public:
    static constexpr StepInfo Info{.Code = 5, .Title = "Band"};

    BandStep() : SbProcessingStep(Info) {}

    // These defaults satisfy the whole table, so that a test can break one rule at a time: 2 < 5
    // <= 10 <= 50 <= 60 for the corners, with MaxFrequency just at its limit, High.
    float Scalar = 1, MinFrequency = 2, MaxFrequency = 60, Cut = 5, Pass = 10, Stop = 50, High = 60;
    int Window = 1;
    std::vector<float> Starts{0, 100}, Ends{50, 200};

    bool InitializeJob(SeismicRecord*, SeismicRecord*) override { return true; }
    bool ProcessRecord() override { return true; }
    void EditParameters() override {}

    void Describe(ParameterTable& table) override
    {
        table.Add("Scalar", Scalar, "").NotZero();
        // The limit is another parameter, given by name, so it may stand further down the table.
        // Its current value is used, and a refusal shows it: "below MaxFrequency, at 60".
        table.Add("MinFrequency", MinFrequency, "Hz").AtLeast(0).Below("MaxFrequency");
        // The words given to Needs are added to the help and to a refusal of this entry. They
        // compare nothing themselves: the default of 60 passes with no input at hand.
        table.Add("MaxFrequency", MaxFrequency, "Hz").AtMost("High").Needs("at most the input's Nyquist");
        // With Window at 2 the comparison with MinFrequency is dropped, so a Cut of 2 passes there
        // and is refused otherwise.
        table.Add("Cut", Cut, "Hz").Above("MinFrequency").CheckedIf(Window != 2);
        table.Add("Pass", Pass, "Hz");
        table.Add("Stop", Stop, "Hz");
        table.Add("High", High, "Hz");
        // Being a count sets the upper limit, 16777216, and AtLeast the lower one. As 0 already
        // lies outside that range, NotZero adds no words to the message.
        table.Add("Window", Window, "").Count().AtLeast(1).NotZero();
        table.AddRows("Start%1", Starts, "ms");
        // Row is measured against row, End2 against Start2. A row of ends with no start of its
        // number has nothing to be compared with and passes.
        table.AddRows("End%1", Ends, "ms").AtLeast("Start%1");
        // Gives the later three names a lower limit, the name before them. Equal neighbours pass:
        // Stop may be 10 when Pass is 10, but not 9.
        table.Rising({"Cut", "Pass", "Stop", "High"});
    }
};

// A step that reads header keys, one of them and a row of them.
class KeyedStep : public SbProcessingStep
{
public:
    static constexpr StepInfo Info{.Code = 6, .Title = "Keyed"};

    KeyedStep() : SbProcessingStep(Info) {}

    TraceHeaderKey Key = TraceHeaderKey::Offset;
    std::vector<TraceHeaderKey> Keys{TraceHeaderKey::FieldFile, TraceHeaderKey::None};
    int Code = 10;

    bool InitializeJob(SeismicRecord*, SeismicRecord*) override { return true; }
    bool ProcessRecord() override { return true; }
    void EditParameters() override {}

    void Describe(ParameterTable& table) override
    {
        table.Add("Key", Key, "header key");
        table.AddRows("Key%1", Keys, "header keys");
        // A plain integer can hold a key's code as well; marked as a key, it gets the same range
        // and the same wording as the two entries above.
        table.Add("Code", Code, "header key's code").Key();
    }
};

// Gives the step's parameters as a flow file would hold them, one text of name, type and value for
// each, such as "Hertz Integer 49". Comparing these texts checks names, order, types and rounding
// at once.
QStringList Written(const KajStep& step)
{
    StepParameterList parameters;
    step.GetParameters(parameters);
    QStringList texts;
    for (const StepParameter& parameter : parameters)
        texts << parameter.Name + ' ' + XmlFlow::ParameterTypeName(parameter) + ' ' +
                     XmlFlow::ParameterValueText(parameter);
    return texts;
}

} // namespace

// Feeds the step misfitting names and values in one list, then compares what it writes. Interval's
// nan reads as 0 and is written as 0.00, Unknown is dropped, and WindowLength, having no row
// number, makes no row, so the lengths hold just the 0 that "many" became.
TEST(ParameterTable, ReadsWritesAndCopiesTheIrregularForms)
{
    const TemporaryProject project;
    AwkwardStep step;
    step.SetProject(project.Get());
    step.SetParameters({{"FileName", project.Path("Report/qc.txt")},
                        {"Method", "102"},
                        {"Interval", "nan"},
                        {"UseFile", "yes"},
                        {"Unknown", "1"},
                        {"Window9Start", "7.5"},
                        {"LateStart", "1e300"}, // beyond a float: refused, and read as 0
                        {"Window2Length", "many"},
                        {"WindowLength", "3"},
                        {"Flag4", "true"},
                        {"Flag5", "FALSE"}});
    // Set directly after reading, because the flow's form cannot carry these values: 49.9 would be
    // cut to 49, and Unsaved has no name in the table.
    step.Hertz = 49.9F;
    step.Unsaved = 4;
    EXPECT_THAT(Written(step),
                ElementsAre("FileName String qc.txt", "Interval Double 0.00", "Hertz Integer 49",
                            "Method Integer 102", "UseCard Boolean true", "Window1Start Float 7.5",
                            "Window1Length Float 0", "Window2Start Float 0", "Flag0 Boolean true"));

    AwkwardStep copy;
    ASSERT_TRUE(copy.CopyFrom(VokConsole::Silent(), step, 3));
    EXPECT_EQ(Written(copy), Written(step));
    // The written texts cannot show the fraction of Hertz, Unsaved or the second flag, so the
    // members are compared themselves to see that a copy loses nothing.
    EXPECT_EQ(std::tie(copy.Hertz, copy.Unsaved, copy.Flags), std::tie(step.Hertz, step.Unsaved, step.Flags));
    // The copied port is switched on and takes type code 2, as a card and not as a seismic file.
    EXPECT_TRUE(copy.AcceptsAuxiliaryStep(2));
    EXPECT_FALSE(copy.AcceptsSeismicFileStep(2));
}

// A number is read as it is written; a text that no one would write for the type is refused before the job
// starts, naming it, and an empty number is read as 0 where the step takes 0. A later value replaces an
// earlier one, and a worker's copy is refused as its original is.
TEST(ParameterTable, ANumberIsReadAsWrittenAndATextThatIsNoneIsRefused)
{
    struct Case
    {
        // The name and the text go into the flow as they stand, blanks included, because " 5 "
        // must be read as 5.
        QString Name, Text;
        QString Objection; ///< Empty where the step takes it.
        double Value;      ///< What the member holds, where it is taken.
    };
    const QString beyond = "lies beyond the whole numbers from -2147483648 to 2147483647";
    const QString beyondSingle =
        "lies beyond the reals of single precision, from -3.402823466e+38 to 3.402823466e+38";
    const Case cases[] = {
        {"Iterations", "5", "", 5},
        {"Iterations", " 5 ", "", 5},
        {"Iterations", "5.", "", 5},
        {"Iterations", "5.0", "", 5},
        {"Iterations", "5e0", "", 5},
        {"Iterations", "1E1", "", 10},
        {"Iterations", "+7", "", 7},
        {"Iterations", "0.5e2", "", 50},
        {"Iterations", "5.5", "Iterations holds \"5.5\", which is not a whole number"},
        {"Iterations", "2147483648", "Iterations holds \"2147483648\", which " + beyond},
        {"Iterations", "-2147483649", "Iterations holds \"-2147483649\", which " + beyond},
        {"Iterations", "1e10", "Iterations holds \"1e10\", which " + beyond},
        {"Iterations", "nan", "Iterations holds \"nan\", which is not a finite number"},
        {"Iterations", "-inf", "Iterations holds \"-inf\", which is not a finite number"},
        {"Method", "102.0", "", 102},
        {"Method", "0x66", "Method holds \"0x66\", which is not a number"},
        {"Velocity", "2.5e3", "", 2500},
        {"Velocity", "sixty", "Velocity holds \"sixty\", which is not a number"},
        {"Velocity", "5,5", "Velocity holds \"5,5\", which is not a number"},
        {"Velocity", "0x10", "Velocity holds \"0x10\", which is not a number"},
        {"Velocity", "NaN", "Velocity holds \"NaN\", which is not a finite number"},
        {"Velocity", "inf", "Velocity holds \"inf\", which is not a finite number"},
        {"Velocity", "1e400", "Velocity holds \"1e400\", which " + beyondSingle},
        {"Velocity", "3.5e38", "Velocity holds \"3.5e38\", which " + beyondSingle},
        {"Velocity", "3.4e38", "", 3.4e38F},
        {"Gate2", "x", "Gate2 holds \"x\", which is not a number"},
        // Empty: read as 0, which the step may take or not.
        {"Start", "", "", 0},
        {"Velocity", "", "Velocity must be above 0, not an empty value"},
        {"Iterations", " ", "too many iterations"},
        {"Gate2", "", "Gate2 must be above 0, not an empty value"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE((test.Name + " " + test.Text).toStdString());
        RangedStep step;
        // Gate1 is given a good value first, so that a Gate2 under test is the second row and is
        // named so in the refusal. For the other names it is a parameter that stays out of the
        // way.
        step.SetParameters({{"Gate1", "1"}, {test.Name, test.Text}});
        // No input is known here, so null is passed, and what depends on the trace is left
        // unchecked: an empty Start reads as 0 and is taken.
        EXPECT_EQ(step.ParameterObjection(nullptr), test.Objection);
        if (test.Objection.isEmpty()) {
            EXPECT_EQ(step.Parameters().ValueOf(test.Name, test.Name == "Gate2").toDouble(), test.Value);
        }

        RangedStep copy;
        // The copy has to carry the refused text along with the members. From the members alone it
        // could not tell "sixty" from a number that was read.
        ASSERT_TRUE(copy.CopyFrom(VokConsole::Silent(), step, 1));
        EXPECT_EQ(copy.ParameterObjection(nullptr), test.Objection);
    }

    // A number that a program put in the list counts as one of the flow's.
    RangedStep step;
    // The name Unknown has no entry in the table, so its nan raises no objection and the message
    // is about Velocity alone.
    step.SetParameters({{"Velocity", std::numeric_limits<double>::infinity()}, {"Unknown", "nan"}});
    EXPECT_EQ(step.ParameterObjection(nullptr), "Velocity holds \"inf\", which is not a finite number");
    step.SetParameters({{"Velocity", 1e39}});
    EXPECT_EQ(step.ParameterObjection(nullptr), "Velocity holds \"1e+39\", which " + beyondSingle);
    // A later good value clears the earlier refusal; otherwise a corrected step could not run.
    step.SetParameters({{"Velocity", "2"}});
    EXPECT_EQ(step.ParameterObjection(nullptr), "");
}

// Before the step starts, with the input's 250 samples of 4 ms.
TEST(ParameterTable, AValueOutsideWhatTheTableSaysItTakesIsRefusedBeforeTheStepStarts)
{
    // The console shows the objection after the step's title and before a fixed ending, so a case
    // lists just the part in between.
    const QString refusal = "Ranged: %1.  Correct and resubmit.";
    const std::pair<Settings, QString> cases[] = {
        {{}, ""},
        {{{"Method", 0}}, "Method must be one of 101, 102, not 0"},
        {{{"Method", "-1"}}, "Method must be one of 101, 102, not -1"},
        {{{"Velocity", 0}}, "Velocity must be above 0, not 0"},
        {{{"Velocity", -1}, {"UseVelocity", false}}, ""},
        {{{"Start", 999.9}}, ""},
        {{{"Start", 1000}},
         "Start must be a time before the end of the trace, at 1000 ms, of traces from 0 to 996 ms, the "
         "input's first and last samples, not 1000"},
        {{{"Start", -1e30}},
         "Start must be a time before the end of the trace, at 1000 ms, of traces from 0 to 996 ms, the "
         "input's first and last samples, not -1e+30"},
        {{{"Length", 1e30}},
         "Length must be at least 0, and a time within the trace's reach, 67108864 ms either way, "
         "not 1e+30"},
        {{{"Length", 4 * 16777216.0 - 100}}, ""},
        {{{"Length", 4 * 16777216.0}},
         "Start + Length must be a time within the trace's reach, 67108864 ms either way, not 67108964"},
        {{{"Iterations", 0}}, "too many iterations"},
        {{{"Gate2", 1e-30}}, ""},
        {{{"Gate2", 0}}, "Gate2 must be above 0, not 0"},
        {{{"Velocity", "sixty"}}, "Velocity holds \"sixty\", which is not a number"},
        {{{"Velocity", ""}}, "Velocity must be above 0, not an empty value"},
        {{{"Iterations", "5.0"}}, ""},
    };
    // Runs a whole job for each case, since the checks against the trace need an input. The one
    // case that passes the table and still fails is Length at 67108864: it is within reach itself,
    // but InitializeJob adds the Start of 100. With Length 100 shorter the sum lands on the limit
    // and is taken.
    for (const auto& [settings, problem] : cases) {
        SCOPED_TRACE(problem.toStdString());
        TestJob job;
        job.Flow.Registry.Add<RangedStep>();
        job.Input(MakeGathers({.Traces = 2, .Samples = 250, .SampleInterval = 4},
                              [](const TraceHeaderValues&, double time) { return time; }))
            .Then<RangedStep>(settings);
        const JobOutput output = job.Run(2);
        if (problem.isEmpty()) {
            EXPECT_TRUE(output.Completed()) << output.Console;
        } else {
            EXPECT_TRUE(output.Failed());
            EXPECT_THAT(job.Console.Errors(), testing::Contains(refusal.arg(problem)));
        }
    }
}

// The help is made with no input, so it says "before the end of the trace" without the times that
// a refusal gives. An entry with no rule, as UseVelocity, gives an empty text but keeps its place
// in the list.
TEST(ParameterTable, TheHelpSaysWhatEachEntryTakes)
{
    RangedStep step;
    const ParameterTable table = step.Parameters();
    QStringList takes;
    for (const ParameterTable::Entry& entry : table.Entries())
        takes << entry.Takes();
    EXPECT_THAT(takes,
                ElementsAre("one of 101, 102", "", "above 0, with UseVelocity on",
                            "a time before the end of the trace",
                            "at least 0, and a time within the trace's reach", "from 1 to 50", "above 0"));
    EXPECT_TRUE(table.Entries()[0].IsChoice());
}

// The other's value is the one that the flow gives, whatever their order in it.
TEST(ParameterTable, AValueIsMeasuredAgainstTheOtherParametersOfItsTable)
{
    // Some cases change a second value to leave one rule broken: with High at 49.99, MaxFrequency
    // is lowered to 40, or it would lie above High and be named first.
    const std::pair<StepParameterList, QString> cases[] = {
        {{{"Scalar", -0.5}}, ""},
        {{{"Scalar", 0}}, "Scalar must be other than 0, not 0"},
        {{{"MinFrequency", 60}}, "MinFrequency must be at least 0, and below MaxFrequency, at 60, not 60"},
        {{{"MaxFrequency", 60.5}},
         "MaxFrequency must be at most High, at 60, and at most the input's Nyquist, not 60.5"},
        {{{"Cut", 2}}, "Cut must be above MinFrequency, at 2, not 2"},
        {{{"Cut", 2}, {"Window", 2}}, ""},
        {{{"Pass", 4.5}}, "Pass must be at least Cut, at 5, not 4.5"},
        {{{"Stop", 10}}, ""},
        {{{"Stop", 9}}, "Stop must be at least Pass, at 10, not 9"},
        {{{"High", 49.99}, {"MaxFrequency", 40}}, "High must be at least Stop, at 50, not 49.99"},
        {{{"Window", 0}}, "Window must be from 1 to 16777216, not 0"},
        {{{"Start1", 0}, {"Start2", 100}, {"End1", 50}, {"End2", 99}},
         "End2 must be at least Start2, at 100, not 99"},
        {{{"Start1", 60}, {"Start2", 100}, {"End1", 50}, {"End2", 200}},
         "End1 must be at least Start1, at 60, not 50"},
        // A row with no other row to be measured against passes.
        {{{"Start1", 0}, {"Start2", 100}, {"End1", 1}, {"End2", -5}, {"End3", -7}},
         "End2 must be at least Start2, at 100, not -5"},
        {{{"Start1", 0}, {"Start2", 100}, {"End1", 1}, {"End2", 300}, {"End3", -7}}, ""},
    };
    for (const auto& [settings, problem] : cases) {
        SCOPED_TRACE(problem.toStdString());
        BandStep step;
        step.SetParameters(settings);
        // Asks the table itself, which has no record of what the flow gave, so the first broken
        // rule in table order is named.
        EXPECT_EQ(step.Parameters().Objection(nullptr), problem);
    }
}

// Of two values refused, the one that the flow gave is named before the one that it left at its default; a
// default alone is still named, and without a record of what was given the first is.
TEST(ParameterTable, ARefusalNamesAValueThatTheFlowGaveBeforeADefault)
{
    BandStep step;
    step.Cut = 1; // below MinFrequency, as a default that another row's value left wrong
    EXPECT_EQ(step.ParameterObjection(nullptr), "Cut must be above MinFrequency, at 2, not 1");
    // Window stands after Cut in the table and is still named first, because the flow gave it. The
    // table asked on its own, two lines down, names Cut.
    step.SetParameters({{"Window", 0}});
    EXPECT_EQ(step.ParameterObjection(nullptr), "Window must be from 1 to 16777216, not 0");
    EXPECT_EQ(step.Parameters().Objection(nullptr), "Cut must be above MinFrequency, at 2, not 1");
    // With Window right again, the default Cut of 1 is the one fault left, and it is reported
    // although the flow did not give it.
    step.SetParameters({{"Window", 3}});
    EXPECT_EQ(step.ParameterObjection(nullptr), "Cut must be above MinFrequency, at 2, not 1");
}

// Entries limited through Rising read as if they had been given AtLeast, and a row's limit is
// shown with N for the row number, since the help speaks of no row in particular.
TEST(ParameterTable, TheHelpNamesTheParameterThatAValueIsMeasuredAgainst)
{
    BandStep step;
    const ParameterTable table = step.Parameters();
    QStringList takes;
    for (const ParameterTable::Entry& entry : table.Entries())
        takes << entry.Takes();
    EXPECT_THAT(takes, ElementsAre("other than 0", "at least 0, and below MaxFrequency",
                                   "at most High, and at most the input's Nyquist", "above MinFrequency",
                                   "at least Cut", "at least Pass", "at least Stop", "from 1 to 16777216", "",
                                   "at least StartN of the same row"));
}

// A key's code names a key of the trace header; any other is refused, naming the row and the code, where
// it would be read as no key at all. None is a key's code.
TEST(ParameterTable, AHeaderKeyTakesOnlyTheCodesOfKeys)
{
    const QString takes = "the code of a header key, from 0 to 74";
    // Both ends of the range are taken, 0 and 74, and their neighbours -1 and 75 are refused.
    // Numbers and texts are treated alike.
    const std::pair<StepParameterList, QString> cases[] = {
        {{{"Key", 0}}, ""},
        {{{"Key", 74}}, ""},
        {{{"Key", "3"}, {"Key1", 1}, {"Key2", 0}}, ""},
        {{{"Key", 999}}, "Key must be " + takes + ", not 999"},
        {{{"Key", "-1"}}, "Key must be " + takes + ", not -1"},
        {{{"Key", 75}}, "Key must be " + takes + ", not 75"},
        {{{"Key1", 6}, {"Key2", 1000}}, "Key2 must be " + takes + ", not 1000"},
        {{{"Code", 74}}, ""},
        {{{"Code", -1}}, "Code must be " + takes + ", not -1"},
    };
    for (const auto& [settings, problem] : cases) {
        SCOPED_TRACE(problem.toStdString());
        KeyedStep step;
        step.SetParameters(settings);
        EXPECT_EQ(step.ParameterObjection(nullptr), problem);
    }
    KeyedStep step;
    const ParameterTable table = step.Parameters();
    // A key is not a choice, though it also takes a fixed set of codes: the help gives the range
    // instead of a list of 75 numbers.
    for (const ParameterTable::Entry& entry : table.Entries()) {
        EXPECT_TRUE(entry.IsKey());
        EXPECT_FALSE(entry.IsChoice());
        EXPECT_EQ(entry.Takes(), takes);
    }
}

// A path under the program folder is written with the word $$USERHOME$$, so the flow does not
// depend on where that folder lies. A path elsewhere, such as /elsewhere/warning.mp3, is written
// in full.
TEST(ParameterTable, WritesTheProgramFolderAsAWordAndReadsItBack)
{
    const TemporaryProject project;
    const QString program = project->GetProgramFolder();
    // An empty folder would make the expected path "/warning.mp3" and the rest of the test
    // meaningless, so it stops here.
    ASSERT_FALSE(program.isEmpty());
    AlarmStep step;
    step.SetProject(project.Get());
    step.SetParameters({{"AlarmFileName", "$$USERHOME$$/warning.mp3"}});
    EXPECT_EQ(step.AlarmFileName, program + "/warning.mp3");
    EXPECT_THAT(Written(step), ElementsAre("AlarmFileName String $$USERHOME$$/warning.mp3"));
    step.AlarmFileName = "/elsewhere/warning.mp3";
    EXPECT_THAT(Written(step), ElementsAre("AlarmFileName String /elsewhere/warning.mp3"));
}

// A display's FromIndex is a number: a word, "HeadNode" among them, reads as 0 and links the display to the
// first step, as the flow file page says.
TEST(XmlFlow, ADisplayLinkReadsAWordInFromIndexAsTheFirstStep)
{
    for (const char* from : {"HeadNode", "TailNode", "0", "1"}) {
        SCOPED_TRACE(from);
        TestJob job;
        job.Flow.Registry.Add<DisplayStep>();
        job.Flow.Then<AwkwardStep>().Then<AwkwardStep>();
        const QByteArray display = QString(R"(<DisplayType Name="View" ID="3"><DisplayNode X_Coordinate="1" )"
                                           R"(Y_Coordinate="2"/><DisplayLink FromIndex="%1"/></DisplayType>)"
                                           "</StepBoard>")
                                       .arg(from)
                                       .toUtf8();
        // The display is put in as text before the closing tag, because the link must carry a word
        // that a written flow would not hold.
        job.Project.Write("Flows/linked.xml", job.Flow.Xml().replace("</StepBoard>", display));
        XmlFlow flow(&job.Console, job.Flow.Registry, job.Project.Path("Flows/linked.xml"));
        flow.ItsProject = job.Project.Get();
        ASSERT_TRUE(flow.ReadFlow()) << job.Console.Text();
        const KajStep::StepList steps = flow.GetSteps();
        ASSERT_EQ(steps.size(), 3);
        // The index counts from 0. The words read as 0 like "0" itself, and "1" shows that a real
        // number is still followed.
        const int shown = QString(from) == "1" ? 1 : 0;
        EXPECT_THAT(steps[shown]->GetDisplaySteps(), ElementsAre(steps[2]));
        EXPECT_TRUE(steps[1 - shown]->GetDisplaySteps().isEmpty());
    }
}

// A double is written with two decimals, 2.5 as 2.50, unless that changes the value: 0.004 would
// become 0.00, so it keeps its own digits. A float gets its plain digits, with no exponent for
// 1234567.
TEST(XmlFlow, RealsKeepTheirCustomaryTextUnlessItLosesDigits)
{
    const auto text = [](QVariant value, ParameterType type) {
        return XmlFlow::ParameterValueText({"", value, type});
    };
    EXPECT_EQ(text(0.1, ParameterType::Float), "0.1");
    EXPECT_EQ(text(1234567, ParameterType::Float), "1234567");
    EXPECT_EQ(text(2.5, ParameterType::Double), "2.50");
    EXPECT_EQ(text(0.004, ParameterType::Double), "0.004");
    EXPECT_EQ(text(6543210.125, ParameterType::Double), "6543210.125");
}

// Reads a generated flow, writes it, reads the result and writes that again; the two written files
// must be equal byte for byte. The flow has a bypassed step, a name that needs escaping in XML, a
// card, an auxiliary branch, a second output branch and a display.
TEST(XmlFlow, ABranchedFlowWithServingStepsSurvivesWritingAndReading)
{
    TestJob job;
    job.Flow.Registry.Add<DisplayStep>();
    // The interval of 0.0005 would be lost in two decimals, so it also checks that the writer
    // keeps the digits.
    job.Flow.Then<AwkwardStep>().Then<AwkwardStep>({{"Interval", 0.0005}}).Bypassed().Named("a <\"b\">");
    job.Flow.Link<CardStep>({{"FileName", "v.txt"}}).Link<AwkwardStep>().From(0).Then<AwkwardStep>();
    const QByteArray display =
        R"(<DisplayType Name="View" ID="3"><DisplayNode X_Coordinate="1" Y_Coordinate="2"/>
        <DisplayLink FromIndex="2"/><DisplayParameter Name="FileName" Type="2" Value="x"/></DisplayType></StepBoard>)";
    // The display's FromIndex of 2 means the third primary step, which stands at place 4 in the
    // list of steps, because the card and the auxiliary branch lie between.
    job.Project.Write("Flows/Display/first.xml", job.Flow.Xml().replace("</StepBoard>", display));

    // Found by its bare name, then by a placeholder.
    QString source = "elsewhere/first.xml";
    QByteArrayList versions;
    for (int pass = 0; pass < 2; ++pass) {
        XmlFlow flow(&job.Console, job.Flow.Registry, source);
        flow.ItsProject = job.Project.Get();
        ASSERT_TRUE(flow.ReadFlow() && SegmentList().Build(flow.GetPrimarySteps(), &job.Console))
            << job.Console.Text();

        const KajStep::StepList steps = flow.GetSteps();
        ASSERT_EQ(steps.size(), 6);
        EXPECT_THAT(steps[0]->GetOutputSteps(), ElementsAre(steps[1], steps[4]));
        EXPECT_THAT(steps[1]->GetAuxiliarySteps(), ElementsAre(steps[2]));
        EXPECT_THAT(steps[1]->GetAuxiliaryBranchSteps(), ElementsAre(steps[3]));
        EXPECT_THAT(steps[4]->GetDisplaySteps(), ElementsAre(steps[5]));
        EXPECT_EQ(steps[1]->GetName(), "a <\"b\">");
        EXPECT_TRUE(steps[1]->IsBypassed());
        EXPECT_EQ(static_cast<AwkwardStep*>(steps[1])->Interval, 0.0005);
        EXPECT_EQ(steps[2]->GetFileName(), job.Project.Path("Auxiliary/v.txt"));
        // A text under a number's code, for a parameter that holds text, reaches it as written.
        EXPECT_EQ(steps[5]->FileName, "x");

        XmlFlow writer(job.Project.Path("Flows/copy.xml"));
        writer.ItsProject = job.Project.Get();
        ASSERT_TRUE(writer.WriteFlow(steps));
        versions << job.Project.Read("Flows/copy.xml");
        // The second pass reads what the first one wrote, by a path whose root is given as a
        // placeholder.
        source =
            job.Project.Path("Flows/copy.xml").replace(job.Project->GetRootDirectory(), "$$PROJECTROOT$$");

        // Writing must report failure when the disk fills up, and must leave the earlier copy.xml
        // whole, since the next pass reads it. The full disk lasts until the end of the pass, so
        // this has to come after the good write.
        const FullDisk full(100);
        EXPECT_FALSE(writer.WriteFlow(steps));
    }
    EXPECT_EQ(versions[0], versions[1]);
    EXPECT_THAT(versions[0].toStdString(), HasSubstr(R"(Name="CardFile")"));
    EXPECT_THAT(versions[0].toStdString(),
                HasSubstr(R"(FlowName="copy.xml" FilePath="$$PROJECT$$/copy.xml")"));
    // The second pass read a CardFile, which the step's table does not have, and that must not
    // bring the warning that a misspelt name gets.
    EXPECT_THAT(job.Console.Warnings(), testing::IsEmpty());

    EXPECT_FALSE(XmlFlow(&job.Console, job.Flow.Registry, "missing.xml").ReadFlow());
    EXPECT_THAT(job.Console.ErrorText(), HasSubstr("missing.xml"));
}

// Walks one step through its links: no input, one input, one card, and the card removed again. An
// input link leaves room for a card but not for a second input, and the port takes one card.
TEST(KajStep, LinkRulesFollowThePorts)
{
    AwkwardStep source, step, other;
    CardStep card;
    // A link is held at both ends, so both steps have to be told; with one call alone the two
    // would disagree about it.
    const auto link = [](KajStep& from, KajStep& to) {
        from.AddOutputStep(&to);
        to.AddInputStep(&from);
    };
    QString message;
    EXPECT_FALSE(source.CheckConnections(message));
    EXPECT_EQ(message, "Awkward is not properly connected.\nCorrect or remove Awkward and re-submit.");
    EXPECT_FALSE(step.CanConnect(DisplayStep()));

    link(source, step);
    EXPECT_TRUE(source.CheckConnections(message));
    EXPECT_FALSE(step.CanConnect(other));
    EXPECT_TRUE(step.CanConnect(card));

    link(card, step);
    step.AttachServingStep(&card);
    EXPECT_FALSE(step.CanConnect(card));
    // The step asks for the removal by a signal, and the handler undoes the links, so it must be
    // connected before the call below. Nothing in this test sets Card to true, and its card is
    // removed as unused.
    QObject::connect(&step, &SbProcessingStep::RemoveAuxiliaryFile, [&] {
        card.DetachAuxiliaryStep();
        card.DetachFromNeighbours();
    });
    step.RemoveUnusedAuxiliaryLinks();
    EXPECT_THAT(step.GetInputSteps(), ElementsAre(&source));
    EXPECT_EQ(step.LinkedCardStep(step.Card), nullptr);
}

namespace {

// A flow of one step, written as a user writes one by hand.
QString StepXml(int code, const QString& parameters)
{
    return QString(R"(<?xml version="1.0"?>
<StepBoard>
<ProcessingStep Name="Gain %1" ID="%1" UniqueID="1">
<ProcessNode X_Coordinate="100" Y_Coordinate="50" ProcessIndex="0"/>
%2
</ProcessingStep>
</StepBoard>
)")
        .arg(code)
        .arg(parameters);
}

} // namespace

// A text that no one would write for the type is the step's to refuse, whether the type comes by name or by
// code; an empty number or a Boolean that is neither true nor false is read as it converts, with one warning.
TEST(XmlFlow, TextThatTheParametersTypeCannotHoldIsRefusedOrKeepsItsValueWithOneWarning)
{
    struct Case
    {
        QString Parameters;
        QString Warning;   ///< Empty for none.
        QString Objection; ///< Empty for none.
        // Left empty where the step refuses the text, as the value that it then holds is of no
        // concern.
        std::function<bool(const AwkwardStep&)> Holds;
    };
    const QString misfit = "step 'Gain 1': parameter %1 holds \"%2\", which %3; it is read as %4.";
    const QString refused = "%1 holds \"%2\", which %3";
    const Case cases[] = {
        {R"(<StepParameter Name="Interval" Type="Double" Value="abc"/>)", "",
         refused.arg("Interval", "abc", "is not a number")},
        // One message for a real that is not finite.
        {R"(<StepParameter Name="Interval" Type="Double" Value="nan"/>)", "",
         refused.arg("Interval", "nan", "is not a finite number")},
        {R"(<StepParameter Name="Method" Type="Integer" Value="2.5"/>)", "",
         refused.arg("Method", "2.5", "is not a whole number")},
        {R"(<StepParameter Name="Method" Type="Integer" Value="102.0"/>)", "", "",
         [](auto& step) { return step.Method == AwkwardStep::Mode::Exact; }},
        {R"(<StepParameter Name="Flag0" Type="Boolean" Value="yes"/>)",
         misfit.arg("Flag0", "yes", "is neither true nor false", "true"), "",
         [](auto& step) { return step.Flags == std::vector<bool>{true}; }},
        // Nor does a count other than 1 or 0, nor nothing: each is read as it converts, with a warning.
        {R"(<StepParameter Name="Flag0" Type="Boolean" Value="2"/>)",
         misfit.arg("Flag0", "2", "is neither true nor false", "true"), "",
         [](auto& step) { return step.Flags == std::vector<bool>{true}; }},
        {R"(<StepParameter Name="Flag0" Type="Boolean" Value=""/>)",
         misfit.arg("Flag0", "", "is neither true nor false", "false"), "",
         [](auto& step) { return step.Flags == std::vector<bool>{false}; }},
        // A Boolean given by its type code is true only as "true".
        {R"(<StepParameter Name="Flag0" Type="1" Value="1"/>)",
         "step 'Gain 1': parameter Flag0 holds \"1\", which is neither \"true\" nor \"false\"; it is read as "
         "false.",
         "", [](auto& step) { return step.Flags == std::vector<bool>{false}; }},
        {R"(<StepParameter Name="Flag0" Type="1" Value="true"/>)", "", "",
         [](auto& step) { return step.Flags == std::vector<bool>{true}; }},
        {R"(<StepParameter Name="Flag0" Type="Boolean" Value=" 0 "/><StepParameter Name="Flag1" Value="1"/>)",
         "", "",
         [](auto& step) {
             return step.Flags == std::vector<bool>{false, true};
         }},
        {R"(<StepParameter Name="Hertz" Type="Float" Value="7.5"/>)", "",
         refused.arg("Hertz", "7.5", "is not a whole number")},
        // Empty, a number is no number either, and is read as 0.
        {R"(<StepParameter Name="Hertz" Type="Float" Value=""/>)",
         misfit.arg("Hertz", "", "is not a number", "0"), "", [](auto& step) { return step.Hertz == 0; }},
        {R"(<StepParameter Name="Method" Value=""/>)", misfit.arg("Method", "", "is not a number", "0"), "",
         [](auto& step) { return static_cast<int>(step.Method) == 0; }},
        // A type given by its code is converted by the reader, as far as the text is a number of it.
        {R"(<StepParameter Name="Method" Type="2" Value="abc"/>)", "",
         refused.arg("Method", "abc", "is not a number")},
        {R"(<StepParameter Name="Method" Type="2" Value="1.02e2"/>)", "", "",
         [](auto& step) { return step.Method == AwkwardStep::Mode::Exact; }},
        // A float's value must fit a float, as an integer's must fit an int.
        {R"(<StepParameter Name="Window1Start" Type="3" Value="1e39"/>)", "",
         refused.arg("Window1Start", "1e39", SingleRangeProblem())},
        {R"(<StepParameter Name="Window1Start" Type="3" Value="-3.4e38"/>)", "", "",
         [](auto& step) { return step.Starts == std::vector<float>{-3.4e38F}; }},
        {R"(<StepParameter Name="Interval" Type="4" Value="inf"/>)", "",
         refused.arg("Interval", "inf", "is not a finite number")},
        {R"(<StepParameter Name="Hertz" Type="2" Value=""/>)",
         misfit.arg("Hertz", "", "is not a number", "0"), "", [](auto& step) { return step.Hertz == 0; }},
        // Twice in one step: one message.
        {R"(<StepParameter Name="Window1Start" Type="Float" Value=""/><StepParameter Name="Window1Start" Type="Float" Value=""/>)",
         misfit.arg("Window1Start", "", "is not a number", "0"), "",
         [](auto& step) {
             // The same name given twice makes two rows, though it brings one warning.
             return step.Starts == std::vector<float>{0, 0};
         }},
        {R"(<StepParameter Name="Interval" Type="Double" Value=" 1.5e-3 "/><StepParameter Name="Method" Value="102"/>
            <StepParameter Name="Flag0" Value="FALSE"/><StepParameter Name="Flag1" Value="0"/>
            <StepParameter Name="Window1Length" Value="-7"/><StepParameter Name="UseFile" Value="true"/>
            <StepParameter Name="Window7Start" Value="3"/><StepParameter Name="LastStart" Value="4"/>)",
         "", "",
         [](auto& step) { return step.Interval == 1.5e-3 && step.Method == AwkwardStep::Mode::Exact; }},
        // A name that the step does not have, as a misspelling makes it: one warning, and the default holds.
        {R"(<StepParameter Name="Hetz" Value="50"/><StepParameter Name="Hetz" Value="50"/>)",
         "step 'Gain 1': there is no parameter Hetz; it is ignored.", "",
         [](auto& step) { return step.Hertz == 60; }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Parameters.toStdString());
        TestJob job;
        job.Flow.Registry.Add<AwkwardStep>();
        XmlFlow flow(&job.Console, job.Flow.Registry,
                     job.Project.Write("Flows/Jobs/hand.xml", StepXml(1, test.Parameters).toUtf8()));
        // Reading succeeds even for a text that will be refused. The step keeps the refusal, and
        // ParameterObjection gives it when asked, so a flow with a bad value can still be opened.
        ASSERT_TRUE(flow.ReadFlow()) << job.Console.Text();
        ASSERT_EQ(flow.GetSteps().size(), 1);
        const auto& step = *static_cast<AwkwardStep*>(flow.GetSteps()[0]);
        EXPECT_EQ(step.ParameterObjection(nullptr), test.Objection);
        if (test.Holds) {
            EXPECT_TRUE(test.Holds(step));
        }
        // Compares the whole list, so a second or an unexpected warning fails the case as well as
        // a wrong one.
        EXPECT_EQ(job.Console.Warnings(), test.Warning.isEmpty() ? QStringList() : QStringList{test.Warning});
    }
}

// Named with the flow's file and line; an ID that is no number is not taken for code 0.
TEST(XmlFlow, AnUnknownTypeCodeIsNamedAsNoStepOfTheProgram)
{
    TestJob job;
    const QString path = job.Project.Write("Flows/Jobs/hand.xml", StepXml(9999, "").toUtf8());
    XmlFlow flow(&job.Console, job.Flow.Registry, path);
    EXPECT_FALSE(flow.ReadFlow());
    EXPECT_EQ(job.Console.Errors(),
              QStringList{"flow file " + path +
                          ", line 4: error occurred reading Gain 9999 step in flow file.\n"
                          "type code 9999 is not a step of this program."});

    QString word = StepXml(9999, "");
    // The quotes and the ID before them keep the replacement to the type code: the 9999 in the
    // step's name stays, and the message still shows it.
    word.replace(R"(ID="9999")", R"(ID="abc")");
    const QString wordPath = job.Project.Write("Flows/Jobs/word.xml", word.toUtf8());
    XmlFlow wordFlow(&job.Console, job.Flow.Registry, wordPath);
    EXPECT_FALSE(wordFlow.ReadFlow());
    // Both reads report to the same console, so the first flow's error is still in the list and
    // the last one is looked at.
    EXPECT_EQ(job.Console.Errors().last(),
              "flow file " + wordPath +
                  ", line 4: error occurred reading Gain 9999 step in flow file.\n"
                  "its ID \"abc\" is no type code, which is a whole number.");
}

// A dataset linked as cards are linked is refused with the way to link it, naming the step that it serves.
TEST(XmlFlow, AProcessingStepWrittenAsACardIsRefusedWithTheWayToLinkIt)
{
    TestJob job;
    job.Flow.Registry.Add<AwkwardStep>();
    XmlFlow flow(&job.Console, job.Flow.Registry, job.Project.Write("Flows/Jobs/hand.xml", R"(<StepBoard>
<ProcessingStep Name="Deconvolution" ID="1" UniqueID="1">
<ProcessNode X_Coordinate="100" Y_Coordinate="50" ProcessState="Primary" ProcessIndex="4"/>
</ProcessingStep>
<Auxiliary Name="Seismic File" ID="1" UniqueID="2">
<AuxiliaryNode X_Coordinate="250" Y_Coordinate="50"/>
<AuxiliaryLink ToIndex="4"/>
<FormatParameter Name="FileName" Type="String" Value="downgoing.sgy"/>
</Auxiliary>
</StepBoard>
)"));
    EXPECT_FALSE(flow.ReadFlow());
    ASSERT_EQ(job.Console.Errors().size(), 1);
    const QString error = job.Console.Errors()[0];
    EXPECT_THAT(error.toStdString(),
                HasSubstr(", line 9: error occurred reading Seismic File step in flow file.\n"
                          "'Seismic File' (type code 1) is a processing step"));
    EXPECT_THAT(error.toStdString(),
                HasSubstr(R"(a ProcessingStep whose ProcessNode has ProcessState="Auxiliary")"));
    // The index 4 is the one written in ProcessIndex, not the step's place in the file, where it
    // is the first.
    EXPECT_THAT(error.toStdString(), HasSubstr("here 'Deconvolution' (ProcessIndex 4)."));
}
