/*
 * Lists the velocity steps for the shared step contract, one row to a step code, with the settings
 * and inputs each needs to run. Rows whose steps read velocities or gammas name a Complete
 * function that links a card to the job. The cards come from TwoFunctions, with level functions at
 * CMPs 1 and 3.
 */
#include "Gathers.h"
#include "steps/velocity/VelocitySteps.h"
#include "support/contract/StepContract.h"
#include "support/flow/ResidualFunctions.h"

namespace {

void WithVelocities(TestJob& job) { LinkVelocities(job, TwoFunctions(1800, 2400)); }

// Stands in for WithVelocities where a row turns the velocity port off and the gamma port on, as
// 2020 does; the card's kind has to fit the port in use.
void WithGammas(TestJob& job)
{
    LinkCard<SbGammaFunction>(job, "15 KAJ 3.0 Gamma File", TwoFunctions(1.8, 2.4));
}

} // namespace

// Fields left out of a row keep their defaults. The texts in DialogChangesValues and
// DialogAsksAtDefaults give the reason for an exception, so they should stay true when a dialog
// changes. Row 2017 replaces the input with gathers whose offsets reach 1100 m, the same as its
// MaxOffset.
STEP_CONTRACT(
    RegisterVelocitySteps,
    {.Code = 2002, .Parameters = {{"UseCardVelocity", true}}, .Complete = WithVelocities},
    {.Code = 2003, .Parameters = {{"UseFileVelocity", true}}, .Complete = WithVelocities},
    {.Code = 2005,
     .Parameters = {{"VelocityIncrement", 1000},
                    {"FirstLocation", 4},
                    {"LastLocation", 12},
                    {"LocationIncrement", 4},
                    {"LocationsPerAnalysis", 3}}},
    {.Code = 2008, .Parameters = {{"EtaIncrementValue", 0.5}, {"LastCMPLocValue", 8}}},
    {.Code = 2011, .Parameters = {{"VelocityIncrement", 1000}, {"AmplitudeType", 101}}},
    {.Code = 2013,
     .Parameters = {{"OffsetStart1", 0}, {"OffsetStop1", 100}, {"Velocity1", 1500}},
     .DialogChangesValues = "a new step has no window, and Ok stores the row of zeros that it shows"},
    {.Code = 2014, .Parameters = {{"MaxFrequency", 20}, {"VelocityIncrement", 100}, {"Coherencyfactor", 1}}},
    {.Code = 2016,
     .Parameters = {{"EtaIncrement", 0.5}, {"UseCardVelocity", true}},
     .Complete = WithVelocities},
    {.Code = 2017,
     .Parameters = {{"MaxOffset", 1100}, {"MaxShift", 30}},
     .Input = [](TestData& data) { data = Reflection({.Records = 3, .Traces = 12, .Samples = 1000}, 2000); },
     .DialogChangesValues = "opening the dialog names the default report file when there is none",
     .DialogAsksAtDefaults = "a maximum offset and a maximum moveout shift above 0: the defaults have none"},
    {.Code = 2018, .Complete = [](TestJob& job) { LinkFunctions(job); }},
    {.Code = 2015,
     .Parameters = {{"NbrOfLateralSamples", 30}, {"NbrOfDepthSamples", 200}},
     .Complete = WithVelocities,
     .BeginsFlow = [](TestJob&) {}},
    {.Code = 2009,
     .Parameters = {{"FirstLocation", 2}, {"LastLocation", 12}, {"LocationIncrement", 2}},
     .Complete = WithVelocities,
     .Products = {"Auxiliary/319.txt"}},
    {.Code = 2020,
     .Parameters = {{"UseFileVelocity", false}, {"UseFileGamma", true}},
     .Complete = WithGammas});
