/*
 * Cuts each record into runs of traces at one receiver position and shifts the traces of a run
 * onto its middle one. InitializeJob turns MaxStatic into a reach in samples and prepares the
 * buffers and the shifter, which ProcessRecord reuses for each record. RunStarts reads only
 * headers and gives the cuts; ProcessRecord then correlates the first samples of each trace with
 * the reference and shifts the whole trace by the lag found.
 */
#include "steps/statics/SbHorizontalAlignShots.h"

#include "numerics/CheckedConversion.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>

const StepInfo SbHorizontalAlignShots::Info{
    .Code = 1815,
    .Title = "Horizontal Shot Alignment",
    .Help = "StaticsSteps.html#HorizontalShotAlignment",
    .Summary = "Moves the traces recorded at one receiver position onto the middle one of them.",
    .Details =
        "<p>The lags are measured on the first 100 samples of each trace and of its reference, wherever "
        "the traces start, so the same traces padded with zeros before their first samples are "
        "measured on other samples: padded by 100 samples or more, the window holds only zeros "
        "and no trace moves. A trace moved by its own first samples then lies as far off the padded one "
        "as its move makes it: on records of 24 to 257 traces of 2 and 8 ms, of reflectors dipping up to 5 "
        "ms a trace through a 30 Hz Ricker wavelet, with noise at a tenth of the peak and a direct arrival "
        "three times as strong, padded with 250 samples of zeros, up to 1.56 of the padded record's largest "
        "output amplitude off in eighty draws of its settings, whether the traces start at -100, 0 or 1500 ms, "
        "and never more than 2, a trace less itself shifted.</p>",
};

void SbHorizontalAlignShots::Describe(ParameterTable& table)
{
    table.Add("WinMinOffset", WinMinOffset, "smallest offset of a trace that may start a new run");
    // A crossed range lets no trace start a run, and every record would be one run.
    table.Add("WinMaxOffset", WinMaxOffset, "largest offset of a trace that may start a new run")
        .AtLeast("WinMinOffset");
    // Below one sample interval no lag but 0 would be searched, and no trace would move.
    table.Add("MaxStatic", MaxStatic, "largest shift either way, ms")
        .Above(0)
        .Samples()
        .Needs("at least one sample interval");
}

bool SbHorizontalAlignShots::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // The fraction of a sample is dropped: 10 ms at an interval of 4 ms gives 2 samples, so lags
    // are searched up to 8 ms. The max keeps a negative quotient from becoming a negative reach.
    m_reach = std::max(numerics::truncate_to(MaxStatic / SampleInterval()), 0);
    if (!HoldsSamples("MaxStatic", MaxStatic, m_reach))
        return false;
    m_shifter.Prepare(SamplesPerTrace(), numerics::ShiftMode::Fractional, TraceShifter::Ends::AsTheyAre);
    m_reference.resize(SamplesPerTrace());
    m_samples.resize(SamplesPerTrace());
    return true;
}

// The largest static against the input's interval, which the description of the input already tells.
QString SbHorizontalAlignShots::InputObjection(const DatasetDescription& input) const
{
    // Truncates as InitializeJob does, so both judge the same reach: 3 ms at an interval of 4 ms
    // gives 0 and is objected to, 4 ms gives 1 and passes.
    if (numerics::truncate_to(MaxStatic / TraceAxis::Of(input).Interval) < 1)
        return QString("MaxStatic of %1 ms holds no samples").arg(static_cast<double>(MaxStatic));
    return {};
}

// Locations are compared as they stand, so that fractional ones form runs too.
std::vector<int> SbHorizontalAlignShots::RunStarts(const SeismicRecord& record) const
{
    std::vector<int> starts;
    if (record.IsEmpty())
        return starts;
    // The first trace opens a run whatever its offset.
    starts.push_back(0);
    int line = record[0].Header.ReceiverLine;
    float location = record[0].Header.ReceiverLocation;
    for (int index = 1; index < record.TraceCount(); ++index) {
        const TraceHeaderValues& header = record[index].Header;
        const bool mayStart = header.Offset >= WinMinOffset && header.Offset <= WinMaxOffset;
        // A trace outside the offset range stays in the current run even at another position, and
        // line and location keep those of the run's start. With locations 5, 5, 6, 6, 7 and the
        // third trace out of range, the runs start at 0, 3 and 4.
        if (!mayStart || (header.ReceiverLine == line && header.ReceiverLocation == location))
            continue;
        starts.push_back(index);
        line = header.ReceiverLine;
        location = header.ReceiverLocation;
    }
    return starts;
}

bool SbHorizontalAlignShots::ProcessRecord()
{
    const std::vector<int> starts = RunStarts(Input());
    const int correlated = std::min(CorrelatedSamples, SamplesPerTrace());
    for (std::size_t run = 0; run < starts.size(); ++run) {
        const int first = starts[run];
        const int last = run + 1 < starts.size() ? starts[run + 1] - 1 : Input().TraceCount() - 1;
        // Integer division picks the earlier of two middles: traces 0 to 3 take trace 1. The
        // reference is copied from Input before any trace of its run is written.
        Input()[(first + last) / 2].GetSamples(m_reference);
        for (int index = first; index <= last; ++index) {
            SeismicTrace& trace = Output()[index];
            trace.GetSamples(m_samples);
            const std::span<const float> window = std::span(m_samples).first(correlated);
            const numerics::CorrelationPeak peak =
                numerics::xcor_peak_lag(std::span(m_reference).first(correlated), window, m_reach, m_reach,
                                        true, numerics::CorrelationInput::Samples, m_buffers);
            // A peak beyond the reach is dropped, not cut back to it, so such a trace keeps its
            // samples.
            if (peak.Lag == 0 || std::abs(peak.Lag) > m_reach)
                continue;
            m_shifter.Shift(std::span(m_samples), peak.Lag);
            trace.SetSamples(m_samples);
        }
    }
    return true;
}
