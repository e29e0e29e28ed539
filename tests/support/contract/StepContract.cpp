/*
 * Checks the contract that a step keeps whatever its code: its parameters survive flow files,
 * copies and dialogs, and its jobs end in output or a stated reason. StepsUnderTest pairs the
 * codes of a registry with their StepNotes, and the parameterized tests take one pair at a time
 * from GetParam(). MakeStep builds a lone step for the tests of parameters and dialogs, while
 * BuildFlow puts the step into a whole job for the tests that run one. Flags in the notes skip or
 * loosen the checks that a step is exempt from. Values are mostly compared as the text that a flow
 * file would hold.
 */
#include "support/contract/StepContract.h"

#include "engine/SbProcessingStep.h"
#include "engine/XmlFlow.h"
#include "project/KajProject.h"
#include "project/SurveyDescriptionXml.h"
#include "project/SurveyRecord.h"
#include "support/core/Pictures.h"
#include "support/core/ScriptedPrompts.h"
#include "support/flow/SyntheticSurvey.h"
#include "support/widgets/Driver.h"
#include "widgets/form/Controls.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QRegularExpression>

#include <gmock/gmock.h>

namespace {

// Both tests rest on the order of the enumerators: Integer and what follows it count as numbers,
// Float and what follows it as reals. A type inserted into ParameterType must keep that order, or
// Disturb and the odd values below would treat it as the wrong kind.
bool IsNumber(const StepParameter& parameter) { return parameter.Type >= ParameterType::Integer; }
bool IsReal(const StepParameter& parameter) { return parameter.Type >= ParameterType::Float; }

/// The length, start or end of a window, gate or operator, or a count of them.
bool IsWindowLike(const StepParameter& parameter)
{
    // The match is unanchored and case-sensitive, so a word anywhere in the name is enough:
    // "MaxShiftTime" fits by "Max.*Time". "Len$" must end the name. A match makes the odd-input
    // test demand that a bad value does not silence the output unannounced, so a new word here
    // tightens that test for the steps whose names contain it.
    static const QRegularExpression windowLike(
        "Window|Win[A-Z]|Length|Len$|Gate|Operator|Aperture|Smooth|Taper|Width|Span|Lag|Traces|Samples|Points|"
        "End|Stop|Max.*Time");
    return IsNumber(parameter) && windowLike.match(parameter.Name).hasMatch();
}

/// Where a window or gate starts, which may lie beyond the trace.
bool IsStartLike(const StepParameter& parameter)
{
    // Integers are left out, unlike in IsWindowLike. A name such as "GateStart" on a real fits
    // both patterns, and the odd-input test then goes by the window rule, which covers more
    // values.
    static const QRegularExpression startLike("Start|Begin|First.*Time|Top");
    return IsReal(parameter) && startLike.match(parameter.Name).hasMatch();
}

bool HasLiveSamples(const TestData& output)
{
    // One sample other than 0 in one trace is enough. Output without records or traces gives
    // false, since any_of over an empty range is false. A NaN counts as live because it differs
    // from 0; the finite check in ExpectResultOrClearError is what catches it.
    return std::ranges::any_of(output.Records, [](const SeismicRecord& record) {
        return std::ranges::any_of(record, [](const SeismicTrace& trace) {
            return std::ranges::any_of(trace.Samples(), [](double sample) { return sample != 0; });
        });
    });
}

StepParameterList ParametersOf(const KajStep& step)
{
    // GetParameters fills a list that the caller supplies; this wrapper starts from an empty one,
    // so a result holds nothing from an earlier call.
    StepParameterList parameters;
    step.GetParameters(parameters);
    return parameters;
}

std::vector<std::string> Listed(const KajStep& step)
{
    // Values become text through XmlFlow, the form a flow file uses, so two steps compare equal
    // when their files would say the same. Plain strings also let gmock print the differing line
    // by its name.
    std::vector<std::string> lines;
    for (const StepParameter& parameter : ParametersOf(step))
        lines.push_back((parameter.Name + '=' + XmlFlow::ParameterValueText(parameter)).toStdString());
    return lines;
}

// Reals get more digits than any field shows; with `all`, everything else changes too.
void Disturb(KajStep& step, bool all)
{
    // Works on a copy of the list, so the changes reach the step only through SetParameters at the
    // end.
    StepParameterList parameters = ParametersOf(step);
    for (StepParameter& parameter : parameters) {
        QVariant& value = parameter.Value;
        // Reals are tested first because they change in both modes: 0.5 becomes 0.5012345678, and
        // a field that shows fewer digits and writes its own text back would give itself away.
        if (IsReal(parameter))
            value = value.toDouble() + 0.0012345678;
        else if (all && parameter.Type == ParameterType::Integer)
            value = value.toInt() + 1;
        else if (all && parameter.Type == ParameterType::Boolean)
            value = !value.toBool();
        else if (all)
            value = "a <name> & more.txt";
    }
    step.SetParameters(parameters);
}

std::unique_ptr<KajStep> MakeStep(const StepUnderTest& tested, TestJob& job)
{
    // Goes through StepFactory, as opposed to the bare Registry.Make in IsProcessingStep, so the
    // step has the job's console. The project and position are set before a caller sees the step.
    // The step uses the job's console and project, so the job must outlive it.
    auto step =
        StepFactory(&job.Console, tested.Registry).CreateFromNode({.Name = "Step", .ID = tested.Notes.Code});
    step->SetProject(job.Project.Get());
    step->SetPosition(1, 1);
    return step;
}

bool IsProcessingStep(const StepUnderTest& tested)
{
    // Makes a throwaway step just to ask it, without a project or a console.
    return tested.Registry.Make(tested.Notes.Code)->IsProcessingStep();
}

TestData StandardInput(const StepNotes& notes)
{
    // The synthetic gathers are computed once and shared by the steps under test; callers get a
    // copy, so a step's own Input hook cannot alter what the next step receives.
    static const TestData gathers = SyntheticSurvey{.Shots = 5, .Channels = 6, .NoiseRms = 0.05}.CmpGathers();
    TestData input = gathers;
    if (notes.Input)
        notes.Input(input);
    // Has to follow the hook, which may change the records that the description is drawn from.
    input.UpdateDescription();
    return input;
}

void BuildFlow(const StepUnderTest& tested, TestJob& job, TestData input)
{
    // The calls below depend on their order: the step codes are registered, the input is given, a
    // flow that must come first is laid down, then the step under test is added, and Complete runs
    // last so that it finds the step in place.
    const StepNotes& notes = tested.Notes;
    for (const int code : tested.Registry.Codes())
        job.Flow.Registry.Add(code, [&tested, code] { return tested.Registry.Make(code); });

    job.Input(std::move(input));
    // For a step that begins its flow, the hook uses the job's current flow first, and NewFlow
    // then separates it from the one that the step opens.
    if (notes.BeginsFlow) {
        notes.BeginsFlow(job);
        job.NewFlow();
    }
    job.Flow.Then(notes.Code, notes.Parameters);
    if (notes.Complete)
        notes.Complete(job);
}

// The warning of a name that a step does not have.
QStringList UnknownNames(const RecordingConsole& console)
{
    return console.Warnings().filter(QRegularExpression("there is no parameter .*; it is ignored"));
}

// The step's flow as the program writes it, with its cards and datasets linked, read back.
void ExpectLinkedFlowReadsBackWithoutUnknownNames(const StepUnderTest& tested)
{
    // There are two readings: `built` reads the flow that the test composed, and `reader` reads
    // what the program wrote from those steps. Both report to the same console, so the last check
    // also catches an unknown name in the notes' own parameters, not just one that the writer made
    // up.
    TestJob job;
    BuildFlow(tested, job, StandardInput(tested.Notes));
    XmlFlow built(&job.Console, job.Flow.Registry, job.Project.Write("Flows/Jobs/built.xml", job.Flow.Xml()));
    // The project is set before ReadFlow here and on the reader below, so that links to cards and
    // datasets can be resolved while the steps are read.
    built.ItsProject = job.Project.Get();
    ASSERT_TRUE(built.ReadFlow()) << job.Console.Text();

    const QString path = job.Project.Path("Flows/Jobs/written.xml");
    XmlFlow writer(path);
    writer.ItsProject = job.Project.Get();
    ASSERT_TRUE(writer.WriteFlow(built.GetSteps()));
    XmlFlow reader(&job.Console, job.Flow.Registry, path);
    reader.ItsProject = job.Project.Get();
    ASSERT_TRUE(reader.ReadFlow()) << job.Console.Text();
    EXPECT_THAT(UnknownNames(job.Console), testing::IsEmpty())
        << job.Project.Read("Flows/Jobs/written.xml").toStdString();
}

/// With `parameter`, a failure must name it. The errors that the console heard, where the job failed.
QStringList ExpectResultOrClearError(TestJob& job, const QString& parameter = {})
{
    // These lines say merely where a job stopped. They do not count as a reason, so a failure
    // needs at least one complaint beyond them: a lone "record 3 failed" gives 1 > 1, which is
    // false, and the check fails.
    static const QRegularExpression fromTheEngine("^(job initialization|record \\d+) failed");

    const JobOutput output = job.Run(2);
    const QStringList complaints =
        job.Console.Errors() + job.Console.Warnings() + job.Console.Messages().filter("ERROR");
    // Warnings count as a reason here, although the list returned at the end leaves them out.
    EXPECT_TRUE(!output.Failed() || complaints.size() > complaints.filter(fromTheEngine).size())
        << "a failure without a reason:\n"
        << output.Console;
    EXPECT_TRUE(!output.Failed() || parameter.isEmpty() || !complaints.filter(parameter).isEmpty())
        << "a failure that does not name " << parameter.toStdString() << ":\n"
        << output.Console;
    // Records are checked even after a failure, since those finished before it are still in the
    // output. The Rms stands for the whole trace, so that one number per trace is tested.
    for (const SeismicRecord& record : output.Records) {
        const auto finite = [](const SeismicTrace& trace) { return std::isfinite(Rms(trace.Samples())); };
        EXPECT_TRUE(std::ranges::all_of(record, finite)) << "in record " << record.RecordNumber;
    }
    // An empty list means that the job did not fail, or that it failed with nothing but warnings.
    // The caller takes it as no refusal to look into.
    return output.Failed() ? job.Console.Errors() + job.Console.Messages().filter("ERROR") : QStringList();
}

const ParameterTable::Entry* EntryReading(const ParameterTable& table, const QString& name)
{
    // An exact name matches any row, and the number pattern applies only to entries that stand for
    // rows of a table. "Gate%1Start" becomes "^Gate\d+Start$", which takes "Gate12Start" but not
    // "GateStart". The result points to an entry of `table`, so a caller keeps the table in a
    // variable for as long as it uses the pointer.
    for (const ParameterTable::Entry& entry : table.Entries()) {
        // The row's number stands where the name has "%1"; the rest is read as written.
        QStringList parts = entry.Name().split("%1");
        // Escaping is done on the parts, before the join, because afterwards it would also turn
        // the inserted \d+ into literal text.
        for (QString& part : parts)
            part = QRegularExpression::escape(part);
        const QString pattern = parts.join("\\d+");
        if (entry.Name() == name ||
            (entry.IsRows() && QRegularExpression("^" + pattern + "$").match(name).hasMatch()))
            return &entry;
    }
    return nullptr;
}

// A refusal that names a parameter is the one that its row declares, so that its page shows it: the table
// takes the flow's values, `name` at `value` among them, and the job still refused by the name. A row that
// says what only the input's data can tell declares such refusals.
void ExpectRefusalDeclared(const StepUnderTest& tested, TestJob& job, const DatasetDescription* input,
                           const QString& name, const QVariant& value, const QStringList& complaints)
{
    // The word boundaries keep a parameter from being blamed for a longer name: a complaint about
    // "GateLength" does not name "Gate".
    const QStringList naming =
        complaints.filter(QRegularExpression("\\b" + QRegularExpression::escape(name) + "\\b"));
    if (naming.isEmpty())
        return;
    const auto step = MakeStep(tested, job);
    // As the flow gives them: each setting as its text.
    StepParameterList given;
    for (const Setting& setting : tested.Notes.Parameters)
        given.push_back({setting.Name, setting.Value.toString()});
    // The flow's settings go in first so that ParametersOf then returns the complete list,
    // defaults included, in which the one odd value replaces its entry. Given in one go, a
    // parameter absent from the notes would have no entry to replace.
    step->SetParameters(given);
    StepParameterList parameters = ParametersOf(*step);
    for (StepParameter& parameter : parameters) {
        if (parameter.Name == name)
            parameter = {name, value.toString()};
    }
    step->SetParameters(parameters);
    // ParameterObjection belongs to SbProcessingStep, so another kind of step has no table check
    // to compare with and is let through.
    const auto* processing = dynamic_cast<const SbProcessingStep*>(step.get());
    if (!processing)
        return;
    // The zeros are never seen by the step: without an input the pointer passed below is null,
    // which tells it that the trace is unknown.
    const ParameterTable::Trace trace{input ? input->SampleInterval : 0.0, input ? input->SamplesPerTrace : 0,
                                      input ? input->StartValue : 0.0};
    // An objection means that the table refuses the values too, so the refusal is declared and
    // there is nothing to report.
    if (!processing->ParameterObjection(input ? &trace : nullptr).isEmpty())
        return;
    const ParameterTable table = step->Parameters();
    const ParameterTable::Entry* entry = EntryReading(table, name);
    if (entry && !entry->DataCheck().isEmpty())
        return;
    ADD_FAILURE() << "step " << tested.Notes.Code << " refuses " << name.toStdString() << " = \""
                  << value.toString().toStdString()
                  << "\" in its own code, which its row takes: " << naming.join(" / ").toStdString();
}

// A window, gate or operator of no length gives a refusal, a word, or samples: never zeros alone.
void ExpectNoSilentZeros(TestJob& job)
{
    // Runs the flow again as it now stands, so the caller must have set the odd value first. It
    // makes sense only where the step gives live samples with its standard settings, which the
    // caller checks; otherwise zeros would prove nothing.
    const JobOutput output = job.Run(2);
    const bool saidSomething = !(job.Console.Errors() + job.Console.Warnings()).isEmpty();
    EXPECT_TRUE(!output.Completed() || saidSomething || HasLiveSamples(output))
        << "every sample became 0, without a word";
}

void ExpectSameRecords(const TestData& expected, const TestData& actual, double tolerance)
{
    // The sizes are asserted before the loops because the indexing relies on them. An ASSERT
    // leaves this function at the first difference, so one failure is reported and not one per
    // trace.
    ASSERT_EQ(actual.Records.size(), expected.Records.size());
    for (int record = 0; record < std::ssize(expected.Records); ++record) {
        ASSERT_EQ(actual.Records[record].TraceCount(), expected.Records[record].TraceCount());
        for (int index = 0; const SeismicTrace& trace : expected.Records[record]) {
            // The index goes up here, so the messages below show trace numbers that start at 1.
            const SeismicTrace& other = actual.Trace(record, index++);
            const double peak = std::abs(trace.Samples()[PeakIndex(trace.Samples())]);
            ASSERT_TRUE(other.Header == trace.Header) << "record " << record + 1 << ", trace " << index;
            // The tolerance is relative to the peak of the expected trace: with 0.001 and a peak
            // of 2, samples may differ by 0.002. A trace of zeros has a peak of 0 and must
            // therefore match exactly, as must every trace when the tolerance is 0.
            ASSERT_LE(LargestDifference(other.Samples(), trace.Samples()), tolerance * peak)
                << "record " << record + 1;
        }
    }
}

} // namespace

std::vector<StepUnderTest> StepsUnderTest(void (*registerFamily)(StepRegistry&),
                                          const std::vector<StepNotes>& notes)
{
    // The registry decides what is tested: a code without notes still gets an entry, with default
    // notes that carry just its code, so a newly registered step falls under the contract by
    // itself. If two notes have the same code, the first is used.
    StepRegistry registry;
    registerFamily(registry);

    std::vector<StepUnderTest> steps;
    for (const int code : registry.Codes()) {
        const auto own = std::ranges::find(notes, code, &StepNotes::Code);
        steps.push_back({registry, own == notes.end() ? StepNotes{.Code = code} : *own});
    }
    return steps;
}

// GoogleTest finds this overload by argument-dependent lookup and prints the step's code for the
// test parameter. It must stay outside the unnamed namespace, where other translation units could
// not use it.
void PrintTo(const StepUnderTest& step, std::ostream* out) { *out << step.Notes.Code; }

TEST_P(StepContract, ParametersSurviveAFlowFileAndAWorkerCopy)
{
    if (GetParam().Notes.NoRoundTrip)
        return;
    TestJob job;
    const auto step = MakeStep(GetParam(), job);
    const auto defaults = Listed(*step);
    Disturb(*step, true);
    // Guards the comparisons that follow: if Disturb changed nothing, a reader that dropped every
    // value would still give equal lists. A step without parameters has nothing to disturb and
    // passes.
    EXPECT_TRUE(defaults.empty() || Listed(*step) != defaults);

    const QString path = job.Project.Path("flow.xml");
    ASSERT_TRUE(XmlFlow(path).WriteFlow({step.get()}));
    XmlFlow reader(&job.Console, GetParam().Registry, path);
    reader.ItsProject = job.Project.Get();
    ASSERT_TRUE(reader.ReadFlow()) << job.Console.Text();
    // ReadFlow yields the steps in a list, and the file was written with this one step, so the
    // front one is its counterpart.
    EXPECT_THAT(Listed(*reader.GetSteps().front()), testing::ContainerEq(Listed(*step)));
    EXPECT_THAT(UnknownNames(job.Console), testing::IsEmpty());
    if (IsProcessingStep(GetParam()))
        ExpectLinkedFlowReadsBackWithoutUnknownNames(GetParam());

    // The copy is taken from the disturbed step, so a parameter that cloning misses would show its
    // default.
    const auto copy = StepFactory(&job.Console, GetParam().Registry).CloneStep(*step, 1);
    ASSERT_TRUE(copy);
    EXPECT_THAT(Listed(*copy), testing::ContainerEq(Listed(*step)));
}

namespace {

/// Values that no field shows whole: reals with many digits or very small, counts beyond what a table
/// shows, and each minimum above its maximum.
std::vector<std::pair<const char*, StepParameterList>> OddValues(const KajStep& step)
{
    // The four sets start from the same defaults and differ from them in one respect, so a failure
    // points to one kind of value.
    const StepParameterList plain = ParametersOf(step);
    const ParameterTable table = step.Parameters();
    // A count, as told from a code or a header key by its name: an Integer of no list that is positive
    // at its default.
    static const QRegularExpression countLike("Number|Count|Pixels|Windows|Traces|Samples|Points|Iterations|"
                                              "Rows|Layers");
    static const QRegularExpression codeLike("Key|Header|Type|Method|Mode|System|Option");
    // The odd count goes just to integers whose row has no list of codes, because a code that
    // large would be an invalid choice instead of a long number. The second pattern overrules the
    // first: "HeaderSamples" contains "Samples" but is taken for a key.
    const auto isCount = [&](const StepParameter& parameter) {
        const ParameterTable::Entry* const entry = EntryReading(table, parameter.Name);
        return parameter.Type == ParameterType::Integer && parameter.Value.toInt() > 0 && entry &&
               !entry->IsChoice() && entry->Codes().empty() && countLike.match(parameter.Name).hasMatch() &&
               !codeLike.match(parameter.Name).hasMatch();
    };
    std::vector<std::pair<const char*, StepParameterList>> sets;
    // A 0 in the tuple means that this kind of value is left at its default: "many digits" touches
    // the reals alone, "large counts" the counts alone.
    for (const auto& [what, real, count] : {std::tuple{"many digits", 12.3456789, 0},
                                            {"small reals", 0.000123, 0},
                                            {"large counts", 0.0, 123456789}}) {
        StepParameterList parameters = plain;
        for (StepParameter& parameter : parameters) {
            if (real != 0 && IsReal(parameter))
                parameter.Value = real;
            else if (count != 0 && isCount(parameter))
                parameter.Value = count;
        }
        sets.emplace_back(what, parameters);
    }
    StepParameterList swapped = plain;
    static const std::pair<const char*, const char*> bounds[] = {
        {"Minimum", "Maximum"}, {"Min", "Max"}, {"min", "max"}, {"Low", "High"}};
    for (StepParameter& low : swapped) {
        for (const auto& [lowWord, highWord] : bounds) {
            // The second name test skips a name that holds both words, where replacing one would
            // not give the partner's name.
            if (!IsNumber(low) || !low.Name.contains(lowWord) || low.Name.contains(highWord))
                continue;
            const QString highName = QString(low.Name).replace(lowWord, highWord);
            const auto high = std::ranges::find(swapped, highName, &StepParameter::Name);
            // Pairs that are missing a partner, equal or already reversed stay as they are.
            // Minimum 10 and maximum 80 become 80 and 10; swapping a reversed pair would put it in
            // order and test nothing.
            if (high == swapped.end() || low.Value.toDouble() >= high->Value.toDouble())
                continue;
            std::swap(low.Value, high->Value);
            // A parameter is swapped at most once. "MinimumOffset" also fits the pair "Min" and
            // "Max", which leads to the same partner.
            break;
        }
    }
    sets.emplace_back("minimum above maximum", swapped);
    return sets;
}

/// Opens the dialog, lets `act` work in it and says whether it appeared and whether it then closed.
struct DialogRun
{
    bool Opened = false;
    bool Closed = false;
};

DialogRun RunDialog(KajStep& step, const std::function<void(const Driver&)>& act)
{
    DialogRun run;
    // Closed is read inside the callback, straight after `act`, because it must tell whether the
    // click itself closed the dialog and not whether the dialog is gone by the end. If no dialog
    // appears, `act` does not run and both flags stay false.
    run.Opened = InModalDialog([&] { step.EditParameters(); },
                               [&](const Driver& dialog) {
                                   act(dialog);
                                   run.Closed = !dialog.Window().isVisible();
                               });
    return run;
}

/// Whether the dialog has the button.
bool Click(const Driver& dialog, const char* button)
{
    // Looks the button up by object name, not by its caption. The result says that the button
    // exists, not that the click was accepted; RunDialog's Closed tells that.
    auto* const found = dialog.Window().findChild<QAbstractButton*>(button);
    if (found)
        found->click();
    return found;
}

std::vector<std::string> ListedExcept(const KajStep& step, const QStringList& names)
{
    // The same lines as Listed, minus the parameters that the dialog is allowed to set itself.
    std::vector<std::string> lines;
    for (const StepParameter& parameter : ParametersOf(step)) {
        if (!names.contains(parameter.Name))
            lines.push_back((parameter.Name + '=' + XmlFlow::ParameterValueText(parameter)).toStdString());
    }
    return lines;
}

/// The number fields and spin boxes of an open dialog that a user can type into, by the parameter that
/// each shows.
QStringList TypableFields(const Driver& dialog, const StepParameterList& parameters)
{
    QStringList names;
    for (const QWidget* const field : dialog.Window().findChildren<QWidget*>()) {
        // A field is tied to its parameter by its object name, so the line edit that Qt places
        // inside a spin box finds no parameter and is not listed twice.
        if (!qobject_cast<const QLineEdit*>(field) && !qobject_cast<const QAbstractSpinBox*>(field))
            continue;
        const auto parameter = std::ranges::find(parameters, field->objectName(), &StepParameter::Name);
        // Visibility is asked relative to the window, which leaves out fields on hidden pages. The
        // readOnly property is read by name because line edits and spin boxes both have it but
        // share no class that declares it.
        if (parameter != parameters.end() && IsNumber(*parameter) && field->isEnabled() &&
            field->isVisibleTo(&dialog.Window()) && !field->property("readOnly").toBool())
            names << field->objectName();
    }
    return names;
}

/// A count, as told from a code or a header key by its name.
bool IsCountLike(const QString& name)
{
    // Judges by the name alone. The caller has already made sure that the parameter is an integer
    // without a list of codes.
    static const QRegularExpression countLike("Number|Count|Pixels|Windows|Traces|Samples|Points|Iterations|"
                                              "Rows|Layers|Bands|Operators|Ops$");
    static const QRegularExpression codeLike("Key|Header|Type|Method|Mode|System|Option");
    return countLike.match(name).hasMatch() && !codeLike.match(name).hasMatch();
}

/// Sets of values that the step's rows take, each from its defaults: every flag flipped, every choice at
/// each code of its list, every number at each end of its range, and every count beyond what a control of
/// its own would show.
std::vector<std::pair<std::string, StepParameterList>> ValuesTheRowsTake(const KajStep& step)
{
    const StepParameterList plain = ParametersOf(step);
    const ParameterTable table = step.Parameters();
    std::vector<std::pair<std::string, StepParameterList>> sets;
    // Adds a set that differs from the defaults in one parameter. A value equal to the default is
    // skipped, as it would repeat the untouched case, and so is a row whose name is not among the
    // step's parameters.
    const auto add = [&](const QString& name, const QVariant& value) {
        StepParameterList parameters = plain;
        const auto found = std::ranges::find(parameters, name, &StepParameter::Name);
        if (found == parameters.end() || found->Value == value)
            return;
        found->Value = value;
        sets.emplace_back((name + " = " + value.toString()).toStdString(), parameters);
    };
    for (const ParameterTable::Entry& entry : table.Entries()) {
        // A row that needs what only the step can tell may be refused at an end of its range.
        if (entry.IsRows() || !entry.DataCheck().isEmpty())
            continue;
        const ParameterType type = entry.Type();
        if (type == ParameterType::Boolean) {
            const auto found = std::ranges::find(plain, entry.Name(), &StepParameter::Name);
            if (found != plain.end())
                add(entry.Name(), !found->Value.toBool());
        } else if (!entry.Codes().empty()) {
            for (const int code : entry.Codes())
                add(entry.Name(), code);
        } else if (type == ParameterType::Integer && !entry.IsChoice() && entry.Member()) {
            // A bound that is not itself allowed moves to the next integer: above 0 the least is
            // 1, and above 0.5 it is floor(0.5) + 1 = 1. An infinite bound stays infinite and is
            // dropped by the isfinite test below, before it is converted to an integer.
            const double least = entry.TakesLeast() ? entry.Least() : std::floor(entry.Least()) + 1;
            for (const double end : {least, entry.Most()}) {
                if (std::isfinite(end))
                    add(entry.Name(), numerics::truncate_to(end));
            }
            // Covers counts with no upper bound, whose infinite end was skipped above, as well as
            // those with a large one. The bounds are compared strictly, so the added value lies
            // inside the range.
            if (IsCountLike(entry.Name()) && entry.Most() > 99999 && entry.Least() < 99999)
                add(entry.Name(), 99999);
        } else if ((type == ParameterType::Float || type == ParameterType::Double) && entry.Member()) {
            // For a real there is no next value as with integers, so a small step is added to an
            // excluded bound: above 0 the value tried is 0.015625, which binary floating point
            // holds exactly.
            if (std::isfinite(entry.Least()))
                add(entry.Name(), entry.TakesLeast() ? entry.Least() : entry.Least() + 0.015625);
            if (std::isfinite(entry.Most()))
                add(entry.Name(), entry.Most());
        }
    }
    return sets;
}

} // namespace

TEST_P(StepContract, AnUntouchedDialogChangesNothing)
{
    const StepNotes& notes = GetParam().Notes;
    TestJob job;
    const ScriptedPrompts prompts;
    // Parameters that the notes allow the dialog to set are left out of the comparison. If the
    // notes say that it changes values but do not name them, nothing can be compared, and
    // `checked` turns the comparison off while the dialog is still opened and clicked.
    const QStringList exempt = notes.DialogChangesValues ? notes.DialogSets : QStringList();
    const bool checked = !notes.DialogChangesValues || !notes.DialogSets.isEmpty();
    for (const char* button : {"Cancel", "Ok"}) {
        const auto step = MakeStep(GetParam(), job);
        // Only the reals are disturbed, so integers, choices and texts keep values that the dialog
        // can show.
        Disturb(*step, false);
        const auto before = ListedExcept(*step, exempt);

        QStringList ownLimits;
        const DialogRun run = RunDialog(*step, [&](const Driver& dialog) {
            SavePicture(dialog.Window(), QString("step-%1").arg(step->GetTypeCode()));
            // For a window that is not a Ui::Controls the list stays empty and the check below
            // passes.
            if (const auto* const controls = dynamic_cast<const Ui::Controls*>(&dialog.Window()))
                ownLimits = controls->OwnLimits();
            Click(dialog, button);
        });
        // What a parameter's control shows and reads comes from its row alone.
        EXPECT_THAT(ownLimits, testing::IsEmpty())
            << "controls of step " << step->GetTypeCode()
            << " that declare a range or decimals of their own: " << ownLimits.join(", ").toStdString();
        // Works both ways: a step whose notes say NoDialog must not open one either. The loop
        // still runs for such a step, which shows that EditParameters leaves its values alone.
        EXPECT_EQ(run.Opened, !notes.NoDialog);
        if (checked) {
            EXPECT_THAT(ListedExcept(*step, exempt), testing::ContainerEq(before)) << button;
        }
    }
    if (notes.NoDialog)
        return;

    // At its defaults, the dialog closes on Ok, unless the job would refuse them too.
    {
        const auto step = MakeStep(GetParam(), job);
        bool hasOk = false;
        const DialogRun run = RunDialog(*step, [&](const Driver& dialog) { hasOk = Click(dialog, "Ok"); });
        // A dialog without an Ok button is not judged. Otherwise staying open is accepted only if
        // the table objects to the defaults as well.
        if (hasOk && !run.Closed && !notes.DialogAsksAtDefaults) {
            EXPECT_THAT(step->Parameters().Objection(nullptr).toStdString(), testing::Not(testing::IsEmpty()))
                << "Ok is refused at the defaults, which a job takes: " << prompts.ShownText()
                << job.Console.Text();
        }
    }

    const auto model = MakeStep(GetParam(), job);
    for (const auto& [what, parameters] : OddValues(*model)) {
        // A fresh step for each set keeps what one dialog run changed out of the next.
        const auto step = MakeStep(GetParam(), job);
        step->SetParameters(parameters);
        const auto before = ListedExcept(*step, exempt);
        RunDialog(*step, [](const Driver& dialog) { Click(dialog, "Ok"); });
        if (checked) {
            EXPECT_THAT(ListedExcept(*step, exempt), testing::ContainerEq(before)) << what;
        }
    }
}

// Each value that a row takes is one that its control shows and that Ok alone keeps and takes.
TEST_P(StepContract, OkAloneKeepsAndTakesEveryValueThatTheRowsTake)
{
    const StepNotes& notes = GetParam().Notes;
    if (notes.NoDialog || notes.DialogJoinsValues)
        return;
    TestJob job;
    const ScriptedPrompts prompts;
    const QStringList exempt = notes.DialogChangesValues ? notes.DialogSets : QStringList();
    const bool checked = !notes.DialogChangesValues || !notes.DialogSets.isEmpty();
    const auto model = MakeStep(GetParam(), job);
    // Some steps object to their own defaults, for instance where a value has to be filled in
    // first. The objection is kept so that the loop can tell one caused by the changed value from
    // one that was there before.
    const QString objectionAtDefaults = model->Parameters().Objection(nullptr);
    for (const auto& [what, parameters] : ValuesTheRowsTake(*model)) {
        SCOPED_TRACE(what);
        const auto step = MakeStep(GetParam(), job);
        step->SetParameters(parameters);
        // A value may fit its own row and still clash with the other defaults, such as a lower
        // limit raised above the default upper one. The objection then differs from that at the
        // defaults, and the set is no test of the dialog.
        if (step->Parameters().Objection(nullptr) != objectionAtDefaults)
            continue;
        const auto before = ListedExcept(*step, exempt);
        // The prompts and the console gather messages over the whole loop, so the counts taken
        // here mark where this run's messages begin.
        const size_t boxesBefore = prompts.Shown.size();
        const QStringList warningsBefore = job.Console.Warnings();
        bool hasOk = false;
        const DialogRun run = RunDialog(*step, [&](const Driver& dialog) { hasOk = Click(dialog, "Ok"); });
        if (checked) {
            EXPECT_THAT(ListedExcept(*step, exempt), testing::ContainerEq(before));
        }
        // Closing is demanded only where the defaults raise no objection; with one standing, the
        // dialog may rightly stay open for a reason that has nothing to do with the value tried.
        if (hasOk && !notes.DialogAsksAtDefaults && objectionAtDefaults.isEmpty()) {
            QStringList said;
            for (size_t box = boxesBefore; box < prompts.Shown.size(); ++box)
                said << prompts.Shown[box].Text;
            said << job.Console.Warnings().mid(warningsBefore.size());
            EXPECT_TRUE(run.Closed) << "Ok refuses values that the job takes: "
                                    << said.join('\n').toStdString();
        }
    }
}

TEST_P(StepContract, ANumberTypedIntoTheDialogIsReadAsTheFlowReadsIt)
{
    const StepNotes& notes = GetParam().Notes;
    if (notes.NoDialog || (notes.DialogReadsOtherwise && notes.DialogEmptiedFields.isEmpty()))
        return;
    TestJob job;
    const ScriptedPrompts prompts;
    const auto model = MakeStep(GetParam(), job);
    Disturb(*model, false);
    // The disturbed values are kept as the common start, so that each typed text below is tried on
    // a step that differs from `model` in nothing else.
    const StepParameterList start = ParametersOf(*model);

    QStringList fields;
    // The first run just collects the fields; typing happens in new dialogs, so one text cannot
    // influence the next.
    RunDialog(*model, [&](const Driver& dialog) { fields = TypableFields(dialog, start); });
    for (const QString& field : fields) {
        for (const char* typed :
             {"12.3456789", "1E1", "987.654321", "2E2", ".5", "5.", "abc", "", "1e39", "-1e39"}) {
            // A field listed in the notes may be left empty with a meaning of its own in the
            // dialog, so the empty text is not held against the flow's reading there.
            if (*typed == '\0' && notes.DialogEmptiedFields.contains(field))
                continue;
            SCOPED_TRACE(testing::Message() << field.toStdString() << " typed as " << typed);
            const auto step = MakeStep(GetParam(), job);
            step->SetParameters(start);
            const size_t boxesBefore = prompts.Shown.size();
            const std::string consoleBefore = job.Console.Text();
            QString shown;
            bool retyped = false; // the text that the field showed: an untouched field keeps its value
            const DialogRun run = RunDialog(*step, [&](const Driver& dialog) {
                // Must be asked before typing. A field may show 12.3456789 for a value with more
                // digits; typing the same text leaves the field unchanged, and the step then keeps
                // the longer value, which reading the shown text would lose.
                retyped = dialog.Text(field) == typed;
                dialog.Type(field, typed);
                // The field may reject or alter characters, so the flow is given what the field
                // shows after typing and not what was typed.
                shown = dialog.Text(field);
                Click(dialog, "Ok");
            });

            // The same text in a flow, read by the same row.
            StepParameterList written = start;
            for (StepParameter& parameter : written) {
                if (parameter.Name == field)
                    parameter.Value = shown;
            }
            const auto read = MakeStep(GetParam(), job);
            read->SetParameters(written);
            // A disturbed default may lie beyond its row's range, which a typed value then mends.
            const QString readObjection = read->Parameters().Objection(nullptr);
            // The job refuses if the text cannot be read, or if the table raises an objection that
            // the disturbed start did not raise already.
            const bool jobRefuses =
                !read->Misreading().Refused.isEmpty() ||
                (!readObjection.isEmpty() && readObjection != model->Parameters().Objection(nullptr));
            const auto valueOf = [&](const KajStep& of) {
                const StepParameterList list = ParametersOf(of);
                const auto found = std::ranges::find(list, field, &StepParameter::Name);
                return found == list.end() ? std::string()
                                           : XmlFlow::ParameterValueText(*found).toStdString();
            };
            if (run.Closed) {
                if (retyped) {
                    // The value must be the model's, with its full digits, and not the one read
                    // from the shown text.
                    EXPECT_EQ(valueOf(*step), valueOf(*model));
                } else {
                    EXPECT_FALSE(jobRefuses) << "the dialog took a text that the job refuses";
                    EXPECT_EQ(valueOf(*step), valueOf(*read));
                }
            } else {
                // The dialog's own checks of the values together may refuse more than the rows declare, but
                // they say why, and the text itself is read as the flow reads it.
                QStringList said;
                for (size_t box = boxesBefore; box < prompts.Shown.size(); ++box)
                    said << prompts.Shown[box].Text;
                EXPECT_TRUE(!said.isEmpty() || job.Console.Text() != consoleBefore)
                    << "the dialog refused a text without a word";
                // If the job can read the text, the dialog may still refuse the combination of
                // values, but not with the wording for an unreadable one, which quotes the text
                // followed by "which".
                if (!jobRefuses) {
                    EXPECT_THAT(
                        said.join('\n').toStdString(),
                        testing::Not(testing::HasSubstr(QString("\"%1\", which").arg(shown).toStdString())))
                        << "the dialog misread a text that the job reads";
                }
            }
        }
    }
}

TEST_P(StepContract, OddInputGivesAResultOrAClearError)
{
    if (GetParam().Notes.NoOddInput || !IsProcessingStep(GetParam()))
        return;
    const TestData standard = StandardInput(GetParam().Notes);
    const std::pair<const char*, void (*)(SeismicRecord&)> oddities[] = {
        {"no traces", [](SeismicRecord& record) { record.Clear(); }},
        {"one trace", [](SeismicRecord& record) { record.Resize(std::min(record.TraceCount(), 1)); }},
        {"dead traces",
         [](SeismicRecord& record) {
             for (SeismicTrace& trace : record)
                 trace.Header.TraceType = DeadTraceType;
         }},
        {"zero traces",
         [](SeismicRecord& record) { std::ranges::for_each(record, &SeismicTrace::ZeroSamples); }},
    };
    // Every record is made odd in the first round; in the second, records 0, 2, 4 and so on, so
    // that the step meets odd and ordinary records in one job. The copy of the standard input
    // keeps the cases apart.
    for (const auto& [name, makeOdd] : oddities) {
        for (const size_t every : {1, 2}) {
            SCOPED_TRACE(testing::Message() << name << " in one record of " << every);
            TestData input = standard;
            for (size_t record = 0; record < input.Records.size(); record += every)
                makeOdd(input.Records[record]);
            TestJob job;
            BuildFlow(GetParam(), job, input);
            ExpectResultOrClearError(job);
        }
    }

    TestJob job;
    BuildFlow(GetParam(), job, standard);
    // The flow is kept as built and put back before each Set, so one odd value is tried at a time
    // and earlier ones do not pile up.
    const FlowBuilder flow = job.Flow;
    const JobOutput standardOutput = job.Run(2);
    // The baseline for the silent-zeros check: a step that gives no live samples from the standard
    // input cannot be blamed for zeros later.
    const bool givesSamples = standardOutput.Completed() && HasLiveSamples(standardOutput);
    const auto step = MakeStep(GetParam(), job);
    const ParameterTable table = step->Parameters();
    for (const StepParameter& parameter : ParametersOf(*step)) {
        // Numbers at the ends of what a real holds, and none at all.
        const std::vector<QVariant> values{0, -1, 1e30, -1e30, 1e-30, ""};
        for (const QVariant& value : IsNumber(parameter) ? values : std::vector<QVariant>()) {
            // Picks out 1e30 and -1e30: 0 and -1 are stored as integers, 1e-30 is not above 1, and
            // the empty text is a string.
            const bool isEnd = value.userType() == QMetaType::Double && std::abs(value.toDouble()) > 1;
            SCOPED_TRACE(testing::Message()
                         << parameter.Name.toStdString() << " = \"" << value.toString().toStdString() << '"');
            (job.Flow = flow).Set(GetParam().Notes.Code, {{parameter.Name, value}});
            // An empty number is warned of by name; a far one may be refused in the words of what it
            // becomes, such as "the velocity range".
            const QStringList complaints =
                ExpectResultOrClearError(job, value.toString().isEmpty() ? parameter.Name : QString());
            // The input's description is passed so that the table can judge against the trace
            // length, as the job did. A step that begins its flow has no input trace, hence the
            // null.
            if (!complaints.isEmpty())
                ExpectRefusalDeclared(GetParam(), job,
                                      GetParam().Notes.BeginsFlow ? nullptr : &standard.Description,
                                      parameter.Name, value, complaints);
            // A start far outside the trace can leave nothing to process, so it falls under the
            // same rule as a window. Ordinary values of a start, such as 0 or -1, are not held to
            // it unless the name is also window-like.
            const bool mayLieBeyond = IsStartLike(parameter) && isEnd;
            if ((IsWindowLike(parameter) || mayLieBeyond) && givesSamples)
                ExpectNoSilentZeros(job);
        }
        // Needs a standard job that completes, since a job that failed for another reason might
        // stop before it reads the value.
        if (IsWindowLike(parameter) && IsReal(parameter) && standardOutput.Completed()) {
            SCOPED_TRACE(testing::Message() << parameter.Name.toStdString() << " = nan");
            (job.Flow = flow).Set(GetParam().Notes.Code, {{parameter.Name, "nan"}});
            EXPECT_THAT(job.Run(2).Console, testing::HasSubstr("which is not a finite number"));
        }
    }

    // A code from outside a choice's list.
    for (const ParameterTable::Entry& entry : table.Entries()) {
        if (entry.Codes().empty() || entry.IsRows())
            continue;
        // One above the largest code is certain to be outside the list, even if the list has gaps:
        // codes 0, 1 and 5 give 6. Entries for table rows are skipped because their name holds a
        // placeholder and not a parameter's name.
        const int outside = std::ranges::max(entry.Codes()) + 1;
        SCOPED_TRACE(testing::Message() << entry.Name().toStdString() << " = " << outside);
        (job.Flow = flow).Set(GetParam().Notes.Code, {{entry.Name(), outside}});
        ExpectResultOrClearError(job, entry.Name());
    }
}

TEST_P(StepContract, OneWorkerAndEightGiveTheSameOutput)
{
    const StepNotes& notes = GetParam().Notes;
    if (notes.NoThreads || !IsProcessingStep(GetParam()))
        return;
    // Two jobs with projects of their own, so that neither run reads or overwrites files of the
    // other.
    TestJob one, eight;
    BuildFlow(GetParam(), one, StandardInput(notes));
    BuildFlow(GetParam(), eight, StandardInput(notes));

    // A copy of the survey, taken before the run, since the job may write into the project's own.
    const SurveyRecord before = one.Project.Get()->Survey();
    // RequireCompleted comes first in both, so two jobs that fail alike do not pass as equal.
    ExpectSameRecords(RequireCompleted(one.Run(1)), RequireCompleted(eight.Run(8)), notes.Tolerance);
    // What a step writes into the survey, its Info declares: the help pages tell it from there.
    const QStringList declared = GetParam().Registry.Make(notes.Code)->SurveyWrites();
    for (const QString& changed : ChangedSurveyParameters(before, one.Project.Get()->Survey()))
        EXPECT_TRUE(declared.contains(changed)) << "the job changed the survey's " << changed.toStdString();
    for (const QString& product : notes.Products) {
        // Two absent or empty products would compare equal, so the first job must have written
        // something before the comparison means anything.
        EXPECT_FALSE(one.Project.Read(product).isEmpty()) << product;
        const auto comparable = [&](const TestJob& job) {
            const QByteArray bytes = job.Project.Read(product);
            return product.endsWith(".indx") ? ComparableIndex(bytes) : bytes;
        };
        EXPECT_TRUE(comparable(eight) == comparable(one)) << product;
    }
}
