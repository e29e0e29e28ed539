#include "steps/spectral/SpectralSteps.h"
#include "support/contract/StepContract.h"

namespace {

/// The decompositions make a record of frequency traces from a record's first trace.
const Settings ShortDecomposition{
    {"ProcessingEndTime", 400}, {"LastOutputFrequency", 60}, {"OutputFrequencyIncrement", 5}};

/// Gathers whose traces stand for frequencies of 10, 20, 30 ... Hz.
void AsFrequencies(TestData& data)
{
    data.Change([](SeismicTrace& trace) { trace.Header.Attribute = 10.0F * trace.Header.Channel; });
}

StepNotes Attribute(int code)
{
    return {
        .Code = code, .Parameters = {{"StartFrequency", 0}, {"EndFrequency", 500}}, .Input = AsFrequencies};
}

} // namespace

STEP_CONTRACT(RegisterSpectralSteps, Attribute(1502), Attribute(1503), Attribute(1506), Attribute(1507),
              Attribute(1508), Attribute(1509), Attribute(1510), Attribute(1511), Attribute(1512),
              Attribute(1513), Attribute(1514), Attribute(1515),
              {.Code = 1602, .Parameters = ShortDecomposition},
              {.Code = 1604, .Parameters = ShortDecomposition},
              {.Code = 1605, .Parameters = ShortDecomposition},
              {.Code = 1603, .NoOddInput = "refuses every job", .NoThreads = "refuses every job"},
              {.Code = 1606, .Parameters = ShortDecomposition},
              {.Code = 1607, .Parameters = ShortDecomposition},
              {.Code = 1608, .Parameters = ShortDecomposition}, {.Code = 427});
