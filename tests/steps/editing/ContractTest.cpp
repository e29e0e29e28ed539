#include "steps/editing/EditingSteps.h"
#include "support/contract/StepContract.h"
#include "support/core/Files.h"

namespace {

void WriteTextHeader(TestJob& job)
{
    WriteFileBytes(job.Project.Path("Seismic/header.txt"), "C 1 A TEXT HEADER\n");
}

} // namespace

STEP_CONTRACT(RegisterEditingSteps, {.Code = 512},
              {.Code = 1331, .Parameters = {{"FileName", "header.txt"}}, .Complete = WriteTextHeader});
