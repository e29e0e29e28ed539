#include "steps/filter/SbNotchFilter.h"

#include "numerics/FilterSpectra.h"

#include <algorithm>
#include <cmath>
#include <vector>

const StepInfo SbNotchFilter::Info{
    .Code = 620,
    .Title = "Notch Filter",
    .Help = "FilteringSteps.html#NotchFilter",
    .Summary = "Removes a narrow band around one frequency and around each of its harmonics.",
    .MultiThread = true,
    .SpansPanel = true,
};

void SbNotchFilter::Describe(ParameterTable& table)
{
    table.Add("UseHeaderFlag", UseHeaderFlag, "filter only the traces whose flag field has FlagValue");
    table.Add("FlagHeader", FlagHeader, "header key of the flag field");
    table.Add("FlagValue", FlagValue, "flag value that selects a trace");
    table.Add("UseHeaderNotch", UseHeaderNotch, "take each trace's notch frequency from its header");
    table.Add("NotchHeader", NotchHeader, "header key of the notch frequency");
    table.Add("NotchFrequency", NotchFrequency, "whole Hz")
        .As(ParameterType::Integer)
        .Above(0)
        .CheckedIf(!NotchComesFromHeader(), "with UseHeaderNotch off");
    // Below 0 the sides of neighbouring bands overlap, and their gains add up to twice the input.
    table.Add("NotchWidth", NotchWidth, "width of each side of a notch, whole Hz")
        .As(ParameterType::Integer)
        .AtLeast(0);
}

bool SbNotchFilter::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_designedFor = 0;
    // Each side of a notch falls over NotchWidth, and over no width nothing falls.
    if (NotchWidth == 0 && !IsCopy())
        Console()->Warning(QString("NotchWidth of %1 Hz gives the notches no width: no frequency is removed "
                                   "but those below 1 Hz")
                               .arg(static_cast<double>(NotchWidth)));
    return true;
}

bool SbNotchFilter::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Process, [this](std::span<float> samples, const SeismicTrace& trace) {
        if (UseHeaderFlag && trace.HeaderValueInt(FlagHeader) != FlagValue)
            return;
        const float frequency = NotchComesFromHeader() ? trace.HeaderValue(NotchHeader) : NotchFrequency;
        if (frequency > 0)
            Filter(samples, frequency);
        else
            WarnOnce(GetName() + ": traces whose header gives no notch frequency above 0 pass unfiltered.");
    });
}

void SbNotchFilter::Filter(std::span<float> samples, float frequency)
{
    if (std::exchange(m_designedFor, frequency) != frequency)
        Design(frequency);
    m_filter.Apply(m_gains, samples);
}

// The comb rings for as long as the inverse of its notches' width and of their spacing, longer where their
// sides overlap, and often longer than the trace. Its gains are laid over a fine grid, far longer than the
// trace, whose bins lie a few thousandths of a hertz apart, and applied as the operator in time of the lags
// that the trace meets, as on the trace padded with zeros.
void SbNotchFilter::Design(float frequency)
{
    const std::ptrdiff_t samples = SamplesPerTrace();
    SpectralFilter grid(FineGridLength(samples, SampleInterval(), DesignSpanMs));
    numerics::WorkArray<float> gains(grid.BinCount());
    numerics::notch_filter(gains, grid.Length(), SampleInterval(), frequency, NotchWidth);
    m_filter = SpectralFilter(2 * samples);
    m_gains = GainsOfTheTracesLags(grid, gains, m_filter, samples);
}
