#include "steps/auxiliary/SbFlexLocations.h"
#include "steps/geometry/GeometrySteps.h"
#include "support/cards/FlexFixture.h"
#include "support/cards/GainCards.h"
#include "support/contract/StepContract.h"
#include "support/sps/SpsSurvey.h"

namespace {

void LinkLine(TestJob& job) { SpsLine{.Shots = 20}.Link(job); }

} // namespace

STEP_CONTRACT(
    RegisterGeometrySteps,
    {.Code = 702,
     .Parameters = {{"X1", 0},
                    {"Y1", 0},
                    {"X2", 0},
                    {"Y2", 5000},
                    {"X3", 5000},
                    {"Y3", 0},
                    {"OutputAsciiCoverageFile", true}}},
    {.Code = 703,
     .Parameters = {{"FileName", "fold.bsf"}},
     .Complete = DescribeGrid,
     .Products = {"Survey/fold.bsf"},
     .DialogJoinsValues = "Ok refuses an azimuth range whose ends are equal"},
    {.Code = 722,
     .Complete =
         [](TestJob& job) {
             FlexEveryTrace(job);
             job.Flow.Link<SbFlexLocations>({{"FileName", "flex.dat"}});
         },
     .NoThreads = "the copies take trace numbers from the process-wide counter, which goes on from one "
                  "run to the next; CmpBinLimitTest compares 1 and 8 workers but for those"},
    {.Code = 709, .Complete = LinkLine}, {.Code = 724, .Complete = LinkLine},
    {.Code = 717, .Complete = LinkLine}, {.Code = 718, .Complete = LinkLine},
    {.Code = 705,
     .Complete =
         [](TestJob& job) {
             LinkLineDefinition(job, {{0, 0}, {2000, 0}});
         }},
    {.Code = 721,
     .Parameters = {{"offsetsBinSize", 25}, {"useSignedOffsetBins", true}},
     .DialogAsksAtDefaults = "an offset bin size above 0: at the default a job bins nothing"},
    {.Code = 707,
     .Parameters = {{"UseSourceSPS", true}, {"UseReceiverSPS", true}},
     .Complete = LinkLine,
     .Products = {"Survey/line.s", "Survey/line.r"}},
    {.Code = 713}, {.Code = 719}, {.Code = 716, .Complete = LinkNavigation}, {.Code = 725},
    {.Code = 720, .Parameters = {{"FirstArrivalsHeaderValue", 10}}});
