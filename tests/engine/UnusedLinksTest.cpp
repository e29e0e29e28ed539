// A card or dataset linked to a port that the step's parameters leave unused is warned of when the job
// starts, by the step's name, the linked step's and what leaves the port unused, and the job goes on.
#include "engine/SbAuxiliary.h"
#include "engine/SbDisplay.h"
#include "engine/SbExec.h"
#include "support/flow/ProbeStep.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

// A port for each way in which a table says whether it is used.
class PortedStep : public SbProcessingStep
{
public:
    // The numbers matter: a warning gives the mode by its number, so Table shows up as "WindowMode
    // is 0".
    enum class Mode { Table = 0, Card = 1 };
    static constexpr StepInfo Info{.Code = 9400, .Title = "Ported", .MultiThread = true};

    PortedStep() : SbProcessingStep(Info) {}

    // The number is the code by which a linked step finds its port: a card of code 319 goes here.
    AuxiliaryPort Velocity = AuxiliaryPort::Card("Velocity Function", 319);
    AuxiliaryPort Mute = AuxiliaryPort::Card("Early Mute", 203);
    AuxiliaryPort Window = AuxiliaryPort::Card("Window", 206);
    AuxiliaryPort Field = AuxiliaryPort::Dataset("Velocity Field", 1316);
    AuxiliaryPort Pilot = AuxiliaryPort::Dataset("Pilot", 1317);
    AuxiliaryPort Statics = AuxiliaryPort::Card("Statics", 305);
    // Source and Receiver share code 309, so the code alone does not settle which of them a card
    // belongs to. The flags decide too: a port in use is served first.
    AuxiliaryPort Source = AuxiliaryPort::Card("Source", 309);
    AuxiliaryPort Receiver = AuxiliaryPort::Card("Receiver", 309);
    AuxiliaryPort Display = AuxiliaryPort::Display("Display", 419);
    Mode WindowMode = Mode::Card;

    bool InitializeJob(SeismicRecord*, SeismicRecord*) override { return true; }
    bool ProcessRecord() override { return true; }
    void EditParameters() override {}

    void Describe(ParameterTable& table) override
    {
        // Here the flag and the port are one entry, so a warning about the port can name the flag,
        // UseVelocity.
        table.Add("UseVelocity", Velocity, "");
        table.AddPort(Mute);
        // The port was added above without a flag. This entry is bound to the port's own InUse
        // member, and the warning must still find its way from the port to the name UseMute.
        table.Add("UseMute", Mute.InUse, "");
        // The condition is worked out each time the table is described, so a test may change
        // WindowMode after the step is made and still get the right answer.
        table.Add("WindowMode", WindowMode, "").Chooses(Window, WindowMode == Mode::Card);
        table.Add("UseWindow", Window, "");
        table.Add("UseField", Field, "");
        // This flag notes whether a dataset is linked instead of choosing whether to use one.
        // Being off is therefore no reason for a warning when something is linked.
        table.Add("HasPilot", Pilot, "").RecordsLink();
        // With no flag and no mode in the table, nothing can leave this port unused.
        table.AddPort(Statics);
        table.Add("UseSource", Source, "");
        table.Add("UseReceiver", Receiver, "");
        // The flag is off by default here too, yet a linked display is expected to give no
        // warning.
        table.Add("HasDisplay", Display, "");
    }
};

// Serves for the cards of all codes in the cases, not only 319, as WarningsOf gives each one its
// own ID.
class BareCard : public SbAuxiliary
{
public:
    static constexpr StepInfo Info{.Code = 319, .Title = "Velocity Function"};

    BareCard() : SbAuxiliary(Info) {}
    void EditParameters() override {}

private:
    // The job test sets the file name through this entry, and the warning repeats it in brackets.
    void Describe(ParameterTable& table) override { table.Add("FileName", FileName, ""); }
};

class BareDataset : public SbProcessingStep
{
public:
    static constexpr StepInfo Info{.Code = 1316, .Title = "Seismic File"};

    BareDataset() : SbProcessingStep(Info) {}
    bool InitializeJob(SeismicRecord*, SeismicRecord*) override { return true; }
    bool ProcessRecord() override { return true; }
    void EditParameters() override {}

private:
    void Describe(ParameterTable& table) override { table.Add("FileName", FileName, ""); }
};

class BareDisplay : public SbDisplay
{
public:
    static constexpr StepInfo Info{.Code = 419, .Title = "Display"};

    BareDisplay() : SbDisplay(Info) {}
    void EditParameters() override {}

private:
    void Describe(ParameterTable&) override {}
};

// One step to link. Code picks the class and the port, Name is what the warning calls the step,
// and an empty File leaves the brackets out of the warning.
struct Linked
{
    int Code;
    QString Name, File;
};

// The warnings of a step set up by `change`, linked to a serving step for each of `links`.
QStringList WarningsOf(const std::function<void(PortedStep&)>& change, const std::vector<Linked>& links)
{
    PortedStep step;
    change(step);
    // Owns the linked steps, since the step under test is handed plain pointers. They have to live
    // until UnusedLinks has run.
    std::vector<std::unique_ptr<KajStep>> serving;
    for (const Linked& link : links) {
        std::unique_ptr<KajStep>& linked = serving.emplace_back();
        if (link.Code == BareDisplay::Info.Code)
            linked = std::make_unique<BareDisplay>();
        else if (link.Code == BareDataset::Info.Code || link.Code == 1317)
            linked = std::make_unique<BareDataset>();
        else
            linked = std::make_unique<BareCard>();
        // The ID takes the place of the class's own code: a BareCard given 309 is a card for
        // Source or Receiver, not for Velocity.
        linked->SetDefaults(VokConsole::Silent(), {.Name = link.Name, .ID = link.Code});
        linked->FileName = link.File;
        step.AttachServingStep(linked.get());
    }
    return step.UnusedLinks();
}

} // namespace

TEST(UnusedLinks, AreThoseOfAPortThatItsFlagOrItsModeLeavesUnused)
{
    const auto unchanged = [](PortedStep&) {};
    const struct
    {
        const char* Case;
        std::function<void(PortedStep&)> Change;
        std::vector<Linked> Links;
        std::vector<const char*> Warned; ///< What the one warning holds; nothing for none.
    } cases[] = {
        {"flag off", unchanged, {{319, "Velocity Function", "v.txt"}}, {"UseVelocity is off"}},
        {"flag on",
         [](PortedStep& step) { step.Velocity.InUse = true; },
         {{319, "Velocity Function", "v.txt"}},
         {}},
        {"flag off, nothing linked", unchanged, {}, {}},
        {"flag as the port's member", unchanged, {{203, "Early Mute", "mute.txt"}}, {"UseMute is off"}},
        {"mode that leaves it unused",
         [](PortedStep& step) {
             // The flag is on, so the mode is the only thing left that can make the port unused,
             // and the warning has to name the mode and not UseWindow.
             step.Window.InUse = true;
             step.WindowMode = PortedStep::Mode::Table;
         },
         {{206, "Window", "w.txt"}},
         {"WindowMode is 0"}},
        {"mode that uses it",
         [](PortedStep& step) { step.Window.InUse = true; },
         {{206, "Window", "w.txt"}},
         {}},
        {"dataset",
         unchanged,
         {{1316, "Seismic File", "field.sgy"}},
         {"the dataset 'Seismic File' (field.sgy)", "UseField is off"}},
        {"flag that records the link", unchanged, {{1317, "Seismic File", "pilot.sgy"}}, {}},
        {"port without a flag", unchanged, {{305, "Statics", "s.txt"}}, {}},
        {"display", unchanged, {{419, "Display", ""}}, {}},
        {"ports of one code, the one in use takes the card",
         [](PortedStep& step) { step.Source.InUse = true; },
         {{309, "Receiver", "r.txt"}},
         {}},
        {"ports of one code, a card left over",
         [](PortedStep& step) { step.Source.InUse = true; },
         {{309, "Source", "s.txt"}, {309, "Receiver", "r.txt"}},
         {"the card 'Receiver' (r.txt) is linked to the Receiver input", "UseReceiver is off"}},
    };
    for (const auto& [name, change, links, warned] : cases) {
        SCOPED_TRACE(name);
        const QStringList warnings = WarningsOf(change, links);
        // An empty list asks for no warning at all; otherwise there must be exactly one, holding
        // every part listed.
        if (warned.empty()) {
            EXPECT_THAT(warnings, IsEmpty());
            continue;
        }
        // An assertion, not an expectation, because the loop below reads the first warning and
        // must not run on an empty list.
        ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
        for (const char* part : warned)
            EXPECT_THAT(warnings[0].toStdString(), HasSubstr(part));
    }

    // Checks the full wording, with two ports warned of in one call. The mute card has no file, so
    // its name stands without brackets.
    EXPECT_THAT(WarningsOf(unchanged, {{319, "Velocity Function", "v.txt"}, {203, "Early Mute", ""}}),
                ElementsAre("Ported: the card 'Velocity Function' (v.txt) is linked to the Velocity Function "
                            "input, but UseVelocity is off.  The card is not used.",
                            "Ported: the card 'Early Mute' is linked to the Early Mute input, but UseMute is "
                            "off.  The card is not used."));
}

// Once, before the first segment runs, for a step of the second segment that runs on four workers.
TEST(UnusedLinks, AreWarnedOfOnceAtTheJobsStartAndTheJobGoesOn)
{
    // The run with the flag on is the counterpart: the same flow and the same card, but no
    // warning.
    for (const bool inUse : {false, true}) {
        SCOPED_TRACE(inUse ? "in use" : "unused");
        TestJob job;
        Probe probe(job);
        job.Flow.Registry.Add<PortedStep>();
        job.NewFlow()
            .Then(Probe::Code)
            .Named("A")
            .Then(Probe::DatasetCode)
            .Named("D")
            .From(0)
            .Then(Probe::Code)
            .Named("B");
        job.Flow.From(1)
            .Then(Probe::Code)
            .Named("C")
            .Then<PortedStep>({{"UseVelocity", inUse}})
            .Link<BareCard>({{"FileName", "v.txt"}});
        // Changes the start of the second segment in the XML text itself. The pattern must match
        // what Xml() writes to the letter, or the replacement does nothing and the flow runs with
        // its old link.
        const QByteArray xml = job.Flow.Xml().replace(R"(FromIndex="1")", R"(FromIndex="HeadNode")");
        SbExec executor(
            {job.Project.Get(), &job.Console, &job.Flow.Registry, job.Project.Write("flow.xml", xml), 4});
        ASSERT_TRUE(executor.IsLoaded()) << job.Console.Text();
        executor.start();
        // The job runs on a thread of its own. The console and the result are read only after it
        // has ended, so that the text is complete.
        executor.wait();
        const std::string console = job.Console.Text();
        EXPECT_EQ(executor.Result(), JobResult::Completed) << console;
        EXPECT_THAT(console, HasSubstr("Execution of segment 2 complete"));

        const QString warning = "Ported: the card 'Velocity Function' (v.txt) is linked to the Velocity "
                                "Function input, but UseVelocity is off.  The card is not used.";
        if (inUse) {
            EXPECT_THAT(job.Console.Warnings(), Not(testing::Contains(warning)));
            continue;
        }
        // Exactly one, although the step may run on four workers: a warning given per worker or
        // per record would be counted more often.
        EXPECT_EQ(job.Console.Warnings().count(warning), 1) << console;
        // Places in the console text stand for order in time. The step belongs to segment 2, but
        // its warning must come before anything is said of segment 1.
        EXPECT_LT(console.find(warning.toStdString()), console.find("Execution of segment 1"));
    }
}
