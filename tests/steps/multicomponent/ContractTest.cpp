/*
 * Registers seven multicomponent steps by code with the step contract, giving those that need them
 * the settings and a Complete callback. The callbacks link the cards that the chosen settings call
 * for, so a switch such as UseFileVelocity goes together with LinkVelocities.
 */
#include "ConvertedWaves.h"
#include "steps/multicomponent/MulticomponentSteps.h"
#include "support/contract/StepContract.h"

STEP_CONTRACT(RegisterMulticomponentSteps, {.Code = 1009}, {.Code = 1005},
              {.Code = 1011,
               .Complete =
                   [](TestJob& job) {
                       // The path written here is the one listed in Products, so the two have to
                       // change together.
                       job.Flow.Link<SbRcvStatic>(
                           {{"FileName", job.Project.Write("Auxiliary/303.txt",
                                                           "2 KAJ 3.0 Receiver Statics File\n0\n")}});
                   },
               .Products = {"Auxiliary/303.txt"}},
              {.Code = 1006, .Complete = [](TestJob& job) { LinkGammas(job, 2); }},
              {.Code = 1002,
               .Parameters = {{"UseFileVelocity", true}, {"UseFileGamma", true}},
               .Complete =
                   [](TestJob& job) {
                       LinkVelocities(job, 2500);
                       LinkGammas(job, 2);
                   }},
              {.Code = 1008,
               .Parameters = {{"FirstLocation", 1},
                              {"LastLocation", 4},
                              {"LocationIncrement", 1},
                              {"UseFileVelocity", true}},
               .Complete = [](TestJob& job) { LinkVelocities(job, 2500); }},
              {.Code = 1010,
               .Complete =
                   [](TestJob& job) {
                       // LinkLine writes the number of points, here 2, and then each point with
                       // its number counted from 1.
                       LinkLine(job, {{0, 0}, {1000, 0}});
                   }},
              {.Code = 1012, .Parameters = {{"UseVelocityFile", true}}, .Complete = [](TestJob& job) {
                   LinkLine(job, {{0, 0}, {1000, 0}});
                   LinkVelocities(job, 2500);
               }});
