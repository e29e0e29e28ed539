#include "SpsSurvey.h"
#include "steps/geometry/GeometrySteps.h"
#include "support/contract/StepContract.h"

namespace {

void LinkLine(TestJob& job) { SpsLine{.Shots = 20}.Link(job); }

} // namespace

STEP_CONTRACT(RegisterGeometrySteps, {.Code = 709, .Complete = LinkLine}, {.Code = 724, .Complete = LinkLine},
              {.Code = 717, .Complete = LinkLine}, {.Code = 718, .Complete = LinkLine},
              {.Code = 705,
               .Complete =
                   [](TestJob& job) {
                       LinkLineDefinition(job, {{0, 0}, {2000, 0}});
                   }},
              {.Code = 721, .Parameters = {{"offsetsBinSize", 25}, {"useSignedOffsetBins", true}}},
              {.Code = 707,
               .Parameters = {{"UseSourceSPS", true}, {"UseReceiverSPS", true}},
               .Complete = LinkLine,
               .Products = {"Survey/line.s", "Survey/line.r"}},
              {.Code = 713}, {.Code = 719}, {.Code = 716, .Complete = LinkNavigation}, {.Code = 725},
              {.Code = 720, .Parameters = {{"FirstArrivalsHeaderValue", 10}}});
