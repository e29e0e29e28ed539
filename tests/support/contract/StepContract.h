// Four tests that every step must pass, so that no step's own tests repeat them:
//
//   1. its parameters survive a flow file and a worker copy;
//   2. its dialog opens, and both Ok untouched and Cancel leave its values as they were, also values with
//      more digits than a field shows, counts beyond what a table shows and a minimum above its maximum;
//      Ok alone keeps and takes every flag flipped, every listed code, every number at an end of its
//      range and every count beyond what a control of its own would show; no control bound to a
//      parameter declares a range or decimals of its own;
//      at its defaults, Ok closes it unless the job refuses them too; and a number typed into a field
//      reaches the step as a flow's reading of the same text does, or the dialog refuses it, with a word,
//      as the job would: a real beyond single precision in the field of a float among them;
//   3. odd records, each number set to 0, -1, 1e30, -1e30, 1e-30 or "", and each choice set to a code
//      outside its list, give finite samples or a clear error, which names the parameter where the value
//      is far out, empty or not listed; a window, gate or operator length set so, a start set far out, or
//      either set to "nan", gives no output of zeros without a word;
//   4. one worker and eight give the same output.
//
// A family puts all its registered steps under them, with notes for those that need more than their
// defaults and a few CMP gathers:
//
//     STEP_CONTRACT(RegisterStackSteps, {.Code = 1710, .Parameters = {{"NumberOfTraces", 3}}});
#pragma once

#include "support/flow/TestJob.h"

#include <gtest/gtest.h>

struct StepNotes
{
    int Code = 0;

    // How to run the step.

    Settings Parameters;
    /// Changes or replaces the standard input.
    std::function<void(TestData&)> Input;
    /// Called when the step is the last of job.Flow: writes files, links cards and datasets, adds steps.
    std::function<void(TestJob& job)> Complete;
    /// For a step that begins a flow: called first, with job.InputData ready, to make what the step reads.
    std::function<void(TestJob& job)> BeginsFlow;
    /// Files in the project that must also be the same at any thread count.
    QStringList Products;
    /// As a share of a trace's peak, for a step that sums across workers.
    double Tolerance = 0;

    // Why one of the tests is not meant to hold.

    const char* NoRoundTrip = nullptr;
    const char* NoDialog = nullptr;
    const char* DialogChangesValues = nullptr; ///< It must still open.
    /// The parameters that DialogChangesValues is about; none for all of them.
    QStringList DialogSets;
    /// What the dialog asks to be given where Ok refuses the step's defaults, which a job's first check
    /// takes.
    const char* DialogAsksAtDefaults = nullptr;
    /// Why a number typed into the dialog does not reach the step as a flow's reading of it does.
    const char* DialogReadsOtherwise = nullptr;
    /// The fields that DialogReadsOtherwise is about, and of them only an emptied one; none for every text
    /// in every field.
    QStringList DialogEmptiedFields;
    /// Why Ok alone joins or refuses values of which one was set alone, although the job takes them.
    const char* DialogJoinsValues = nullptr;
    const char* NoOddInput = nullptr;
    const char* NoThreads = nullptr;
};

struct StepUnderTest
{
    StepRegistry Registry;
    StepNotes Notes;
};

class StepContract : public testing::TestWithParam<StepUnderTest>
{};

std::vector<StepUnderTest> StepsUnderTest(void (*registerFamily)(StepRegistry&),
                                          const std::vector<StepNotes>& notes);
void PrintTo(const StepUnderTest& step, std::ostream* out);

#define STEP_CONTRACT(registerFamily, ...)                                                                   \
    INSTANTIATE_TEST_SUITE_P(, StepContract,                                                                 \
                             testing::ValuesIn(StepsUnderTest(registerFamily, {__VA_ARGS__})),               \
                             testing::PrintToStringParamName())
