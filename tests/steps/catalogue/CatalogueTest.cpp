#include "steps/catalogue/Catalogue.h"

#include "engine/SbProcessingStep.h"
#include "engine/XmlFlow.h"
#include "support/core/Files.h"
#include "support/core/Printers.h"
#include "support/core/RecordingConsole.h"
#include "support/project/TemporaryProject.h"

#include <QDir>

#include <gmock/gmock.h>

#include <map>
#include <set>

TEST(Catalogue, EveryStepDescribesItselfAndItsParameters)
{
    for (const int code : BuiltInSteps().Codes()) {
        SCOPED_TRACE(code);
        const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
        EXPECT_STRNE(step->GetInfo().Title, "");
        EXPECT_STRNE(step->GetInfo().Summary, "");
        EXPECT_TRUE(QString(step->GetInfo().Help).contains(".html"));

        for (const ParameterTable table = step->Parameters(); const auto& entry : table.Entries())
            EXPECT_FALSE(entry.Meaning().isEmpty()) << entry.Name();
    }
}

// A choice lists its codes, so that the job refuses another, unless the step reads another code as one of
// its own, refuses it in its own words, or its help says that it has no effect. Every default is a value
// that its row takes, but for those that a flow must give.
TEST(Catalogue, EveryChoiceListsItsCodesAndEveryDefaultIsTaken)
{
    const std::set<std::pair<int, QString>> readingEveryCode{
        {607, "PhaseType"},
        {1204, "ScaleType"},
        {1813, "PhaseType"},
        {902, "InterpolationType"},
        {2208, "SubtractionMethod"},
        {2208, "FilterMethod"},
        {634, "PhaseType"},
        // Codes outside the list that the step reads as one of them, or refuses in its own words.
        {108, "Type"},
        {114, "Method"},
        {116, "ReferenceType"},
        {118, "AttributeType"},
        {504, "OperatorType"},
        {519, "OperationType"},
        {520, "PilotType"},
        {702, "CoordinateDefinition"},
        {1005, "CoordinateDefinition"},
        {1006, "CoordinateDefinition"},
        {1203, "AnalysisType"},
        {1209, "AnalysisType"},
        {1330, "PilotType"},
        {1701, "stackRangeType"},
        {1708, "stackRangeType"},
        {1709, "stackRangeType"},
        {2201, "CorrectionType"},
    };
    // Defaults that hold no value a step could run with: the refusal, as the page, says that a flow must
    // give one.
    const std::map<int, QString> mustBeGiven{
        {913, "MaxTime must be given"},
        {916, "MaxTime must be given"},
        {2017, "MaxOffset must be given"},
        {2310, "OffsetBin must be given"},
    };
    std::set<std::pair<int, QString>> unlisted;
    for (const int code : BuiltInSteps().Codes()) {
        SCOPED_TRACE(code);
        const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
        const ParameterTable table = step->Parameters();
        const auto given = mustBeGiven.find(code);
        if (given == mustBeGiven.end())
            EXPECT_EQ(table.Objection(nullptr), "");
        else
            EXPECT_TRUE(table.Objection(nullptr).startsWith(given->second))
                << table.Objection(nullptr).toStdString();
        for (const ParameterTable::Entry& entry : table.Entries()) {
            const bool saysSo =
                entry.Meaning().contains("no effect") || entry.Meaning().contains("not applied");
            if (entry.IsChoice() && entry.Codes().empty() && !saysSo)
                unlisted.insert({code, entry.Name()});
        }
    }
    EXPECT_THAT(unlisted, testing::IsSubsetOf(readingEveryCode));
}

// A row of a header key takes the codes of keys: a code that is none is refused naming the row and the
// code, where a step would read it as no key, and the key that the row held before is still taken.
TEST(Catalogue, EveryHeaderKeyRowRefusesACodeThatIsNoKey)
{
    int keyRows = 0;
    for (const int code : BuiltInSteps().Codes()) {
        SCOPED_TRACE(code);
        const std::unique_ptr<KajStep> defaults = BuiltInSteps().Make(code);
        const ParameterTable table = defaults->Parameters();
        for (const ParameterTable::Entry& entry : table.Entries()) {
            if (!entry.IsKey() || entry.IsRows() || !entry.IsChecked())
                continue;
            ++keyRows;
            for (const int key : {999, -1}) {
                const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
                step->SetParameters({{entry.Name(), key}});
                EXPECT_EQ(step->Parameters().Objection(nullptr),
                          QString("%1 must be the code of a header key, from 0 to 74, not %2")
                              .arg(entry.Name())
                              .arg(key));
            }
            const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
            step->SetParameters({{entry.Name(), entry.Values().value(0)}});
            EXPECT_EQ(step->Parameters().Objection(nullptr), "") << entry.Name();
        }
    }
    EXPECT_GT(keyRows, 40);
}

// A row that the defaults leave unread, such as one that only a mode or a flag reads, is held to its range
// only where it is read, and its page says when that is.
TEST(Catalogue, EveryRowThatTheDefaultsLeaveUnreadSaysWhenItsRangeHolds)
{
    int unread = 0;
    for (const int code : BuiltInSteps().Codes()) {
        SCOPED_TRACE(code);
        const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
        const ParameterTable table = step->Parameters();
        for (const ParameterTable::Entry& entry : table.Entries()) {
            const QString takes = entry.Takes();
            if (entry.IsChecked() || takes.isEmpty())
                continue;
            ++unread;
            const bool saysWhen = std::ranges::any_of(
                std::initializer_list<const char*>{", with ", ", without ", ", where ", ", in a ", ", but "},
                [&](const char* words) { return takes.contains(words); });
            EXPECT_TRUE(saysWhen) << entry.Name() << ": " << takes;
        }
    }
    EXPECT_GT(unread, 100);
}

namespace {

// The step's parameters as a flow that leaves out every row holds them.
StepParameterList WithoutRows(const KajStep& step)
{
    StepParameterList parameters;
    step.GetParameters(parameters);
    const ParameterTable table = step.Parameters();
    std::erase_if(parameters, [&](const StepParameter& parameter) {
        return std::ranges::any_of(table.Entries(), [&](const ParameterTable::Entry& entry) {
            for (int row = entry.FirstNumber(); entry.IsRows() && row < entry.FirstNumber() + 1000; ++row) {
                if (parameter.Name == entry.Name().arg(row))
                    return true;
            }
            return false;
        });
    });
    return parameters;
}

} // namespace

TEST(Catalogue, RowsThatAFlowLeavesOutTakeTheDefaultsThatTheHelpPageGives)
{
    for (const int code : BuiltInSteps().Codes()) {
        // Against the flow that states the rows at their defaults.
        const std::unique_ptr<KajStep> defaults = BuiltInSteps().Make(code);
        StepParameterList stated;
        defaults->GetParameters(stated);
        const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
        step->SetParameters(WithoutRows(*defaults));
        defaults->SetParameters(stated);

        const ParameterTable expected = defaults->Parameters();
        const ParameterTable read = step->Parameters();
        for (size_t index = 0; index < expected.Entries().size(); ++index) {
            const ParameterTable::Entry& entry = expected.Entries()[index];
            if (!entry.IsRows())
                continue;
            EXPECT_EQ(read.Entries()[index].Values(), entry.Values()) << code << ' ' << entry.Name();
            // A row that a flow must give has no default for the help page to list.
            if (entry.IsRequired()) {
                EXPECT_EQ(entry.Values(), QVariantList()) << code << ' ' << entry.Name();
            }
        }
    }
}

TEST(Catalogue, TheExampleFlowsNameOnlyParametersThatTheirStepsHave)
{
    int flows = 0;
    for (const char* folder : {"examples", "examples/road", "examples/cube", "examples/well"}) {
        const QDir examples(SourcePath(folder));
        for (const QString& name : examples.entryList({"*.xml"}, QDir::Files)) {
            SCOPED_TRACE(examples.filePath(name).toStdString());
            const TemporaryProject project;
            RecordingConsole console;
            XmlFlow flow(&console, BuiltInSteps(), examples.filePath(name));
            flow.ItsProject = project.Get();
            ASSERT_TRUE(flow.ReadFlow()) << console.Text();
            EXPECT_THAT(console.Warnings().filter("there is no parameter"), testing::IsEmpty());
            ++flows;
        }
    }
    EXPECT_GE(flows, 16);
}

// A job fails at its start when a step that writes a file of its own would be left out of every segment,
// so every such step must say that it writes one: a card, a report, a log, an exported table, a map or the
// survey. A step that only stands for a dataset is not among them. A code that joins or leaves this list
// is a step whose outputs have changed. With nothing linked to its ports, a step that writes only through
// card ports, or only when asked, writes nothing.
TEST(Catalogue, EveryStepThatWritesAFileOfItsOwnSaysSo)
{
    enum Writes { Always, WhenLinkedOrAsked };
    const std::map<int, Writes> writers = {
        {112, WhenLinkedOrAsked},
        {117, WhenLinkedOrAsked}, // gain cards
        {521, Always},
        {522, Always},
        {525, Always},
        {526, Always}, // edit reports
        {1203, Always},
        {1213, Always},
        {1214, Always},
        {1217, Always},
        {1218, Always},           // reports
        {638, WhenLinkedOrAsked}, // exported traveltime tables
        {702, Always},            // binning and coverage files
        {703, Always},            // fold map
        {707, WhenLinkedOrAsked}, // point cards and a navigation file
        {709, Always},
        {713, Always},
        {716, Always},
        {719, Always}, // the survey
        {1011, WhenLinkedOrAsked},
        {1806, WhenLinkedOrAsked},
        {1808, WhenLinkedOrAsked},
        {1811, WhenLinkedOrAsked},
        {1813, WhenLinkedOrAsked},
        {1814, WhenLinkedOrAsked},
        {1816, WhenLinkedOrAsked}, // statics and first-break cards
        {1323, Always},
        {1326, Always},
        {1328, Always}, // logs, tape copies and exported field files
        {2009, Always}, // a velocity card, which the step cannot run without
        {2017, Always}, // the moveout report
    };
    for (const int code : BuiltInSteps().Codes()) {
        const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
        const auto writer = writers.find(code);
        EXPECT_EQ(step->GetInfo().WritesFiles, writer != writers.end())
            << code << " " << step->GetInfo().Title;
        if (const auto* processing = dynamic_cast<const SbProcessingStep*>(step.get())) {
            EXPECT_EQ(processing->WritesFiles(), writer != writers.end() && writer->second == Always) << code;
        }
    }
    for (const auto& [code, writes] : writers)
        EXPECT_EQ(std::ranges::count(BuiltInSteps().Codes(), code), 1) << code;
}

namespace {

// Numeric rows that declare nothing that they take, and whose every value means something to the step.
const std::set<std::pair<int, QString>> TakingEveryNumber{
#include "RowsTakingEveryNumber.inc"
};

} // namespace

// Every numeric row says what it takes, by a range, a relation, a count or what only the data can tell, so
// that the job refuses a value that means nothing before it runs; an empty "Takes" only where every value
// means something.
TEST(Catalogue, EveryNumericRowDeclaresWhatItTakes)
{
    std::set<std::pair<int, QString>> undeclared;
    for (const int code : BuiltInSteps().Codes()) {
        const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
        const ParameterTable table = step->Parameters();
        for (const ParameterTable::Entry& entry : table.Entries()) {
            const ParameterType type = entry.Type();
            const bool numeric = type == ParameterType::Integer || type == ParameterType::Float ||
                                 type == ParameterType::Double;
            if (!numeric || entry.IsChoice() || entry.IsKey() || !entry.Codes().empty() || !entry.Member())
                continue;
            const bool saysSo = entry.Meaning().contains("no effect") ||
                                entry.Meaning().contains("not applied") ||
                                entry.Meaning().contains("without effect");
            if (entry.Takes().isEmpty() && entry.DataCheck().isEmpty() && !saysSo)
                undeclared.insert({code, entry.Name()});
        }
    }
    for (const auto& [code, name] : undeclared)
        if (!TakingEveryNumber.contains({code, name}))
            ADD_FAILURE() << code << " " << name.toStdString()
                          << " declares nothing that it takes: give it its range, or add {" << code << ", \""
                          << name.toStdString() << "\"} to the rows that take every number";
    // The list says only what is true: each of its rows is a numeric row that declares nothing.
    for (const auto& [code, name] : TakingEveryNumber)
        if (!undeclared.contains({code, name}))
            ADD_FAILURE() << code << " " << name.toStdString()
                          << " declares what it takes, or is no numeric row: take it off the list";
}
