#include "steps/catalogue/Catalogue.h"

#include "support/core/Printers.h"

#include <gtest/gtest.h>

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
