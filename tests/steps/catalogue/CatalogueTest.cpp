#include "steps/catalogue/Catalogue.h"

#include "engine/XmlFlow.h"
#include "support/core/Files.h"
#include "support/core/Printers.h"
#include "support/core/RecordingConsole.h"
#include "support/project/TemporaryProject.h"

#include <QDir>

#include <gmock/gmock.h>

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
    for (const char* folder : {"examples", "examples/road"}) {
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
    EXPECT_GE(flows, 12);
}
