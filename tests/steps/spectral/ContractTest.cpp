#include "steps/spectral/SpectralSteps.h"
#include "support/contract/StepContract.h"

namespace {

/// The decompositions make a record of frequency traces from a record of one trace.
const Settings ShortDecomposition{
    {"ProcessingEndTime", 400}, {"LastOutputFrequency", 60}, {"OutputFrequencyIncrement", 5}};

/// A trace a CMP.
void Stacked(TestData& data)
{
    for (SeismicRecord& record : data.Records)
        record.Resize(std::min(record.TraceCount(), 1));
}

StepNotes Decomposition(int code)
{
    return {.Code = code, .Parameters = ShortDecomposition, .Input = Stacked};
}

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
              Attribute(1513), Attribute(1514), Attribute(1515), Decomposition(1602), Decomposition(1604),
              Decomposition(1605),
              {.Code = 1603, .NoOddInput = "refuses every job", .NoThreads = "refuses every job"},
              Decomposition(1606), Decomposition(1607), Decomposition(1608), {.Code = 427});
