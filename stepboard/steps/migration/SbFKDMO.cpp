/*
 * Applies dip moveout to records of one offset by a phase shift for each wavenumber and frequency
 * on a logarithmically stretched time axis. InitializeJob sets the interval and trace spacing that
 * the other methods read. ProcessRecord checks a record, packs its live traces side by side on a
 * time grid from 0 ms and hands them to ApplyDmo. That transforms across the traces, takes the
 * stretched axis from MakeLogStretch, shifts each wavenumber on it and transforms back in place.
 * ProcessRecord then returns each row to the trace it came from.
 */
#include "steps/migration/SbFKDMO.h"

#include "numerics/LinearInterpolation.h"
#include "numerics/OrderStatistics.h"
#include "numerics/Pfa.h"
#include "numerics/PfaLengths.h"
#include "numerics/SincInterpolation.h"
#include "steps/kit/PanelExtension.h"
#include "steps/migration/MigrationChecks.h"
#include "steps/migration/TimeZeroGrid.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// The help text states values that the code holds elsewhere: the refusal at two CMP intervals, the
// extension by twice the offset and the eight zero samples are all in ProcessRecord. A change
// there changes what this text says, and the measured differences with it.
const StepInfo SbFKDMO::Info{
    .Code = 901,
    .Title = "FK Dip Moveout",
    .Help = "MigrationSteps.html#FKDipMoveout",
    .Summary = "Applies dip moveout to common-offset records by the log-stretch F-K method at one velocity.",
    .MultiThread = true,
    .TakesSection = true,
    .Details =
        "<p>Each record must hold the traces of one offset, after normal moveout, side by side along a "
        "line: the traces are taken as one line of CMPs the dataset's CMP interval apart, and a record whose "
        "offsets spread over more than two CMP intervals is refused. To make such records:</p>\n"
        "<ol><li>Offset Binning on the gathers, with <code>ResetToBinCenterOffset</code>, writes each "
        "trace's offset bin into its gather index and sets its offset to the bin's; Apply Normal Moveout "
        "follows; a Seismic File step writes the result.</li>\n"
        "<li>Along a 2-D line, read that dataset back sorted by gather index (primary) and CMP (secondary), "
        "with a new record at each change of the primary key: a record for each offset bin.</li>\n"
        "<li>In 3-D data, sort by gather index, CMP line and CMP location, with a new record at each change "
        "of the secondary key: a record for each offset bin and CMP line, since the step moves out along "
        "one line at a time.</li></ol>\n"
        "<p>Sort the output back by CMP line and CMP location, a record at each CMP, to stack it.</p>\n"
        "<p>The CMP interval is the dataset's, which a geometry step (Geometry Definition, the marine and "
        "UKOOA geometry steps) sets to half the group interval and every later dataset of the road "
        "carries on. Run the road above on data that has passed a geometry step; a dataset that none has "
        "passed, such as one imported from SEG-Y, has no CMP interval, and the step refuses it.</p>\n"
        "<p>Times are times on the traces' own axis: the first sample stands at the traces' delay, or, "
        "where their headers start at 0 ms, at <code>FirstTime</code>. The moveout works as if the traces "
        "held zeros from 0 ms to their first sample; samples before 0 ms lie above the surface, are not "
        "moved out and come out 0. The output keeps the input's delay, interval and length. A "
        "<code>FirstTime</code> other than 0 on traces whose headers give another delay is not taken, and "
        "the job says so when it starts.</p>\n"
        "<p>Before the transform across, each record is extended with as many zero traces as the offset "
        "spans CMP intervals, twice over, so that what the moveout moves beyond one end of the line does "
        "not come back at the other, and its traces with eight zero samples, so that an event near their "
        "end is stretched as in a longer record.</p>\n"
        "<p>The log stretch's interval is the least step that the record's own samples take, and shrinks "
        "as the record grows longer, so a record with zeros after it has its moveout sampled more finely, "
        "and its output differs a little from that of the record alone. On a record of one offset of 1000 "
        "m, 64 CMPs 12.5 m apart, of 1 s at 4 ms, with 25 Hz Ricker events flat at 600 ms and dipping 4 ms a "
        "CMP from 200 ms, at a <code>DMO_Velocity</code> of 2000, the output lies off that of the same "
        "record with 500 ms of zeros after it by about 0.0012 of the latter's largest output on the record's "
        "own times, and with 32 ms after it by about 0.0009, as much on the first 8 CMPs as on the middle "
        "ones and the last 8; each within 0.0005 at 2 ms, for wavelets of 20 and 30 Hz and with the events "
        "10 % later.</p>",
    .SpansPanel = true,
};

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
/// The stretch parameter of the log-stretch method, for the factor that the step passes.
constexpr float StretchParameter = 0.62F;

} // namespace

void SbFKDMO::Describe(ParameterTable& table)
{
    table
        .Add("DMO_Velocity", DMO_Velocity,
             "velocity of every sample after the first, offset units per second")
        .Above(0);
    table
        .Add("FirstTime", FirstTime,
             "time of the first sample, ms, of traces whose headers start at 0 ms; a trace's own delay "
             "stands in its place")
        .Needs("a time that puts traces whose headers start at 0 ms no more than 16777216 samples from 0 ms");
}

bool SbFKDMO::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // Seconds from here on, while the dataset's interval and delays are in ms: 4 ms gives an
    // interval of 0.004 and a Nyquist frequency of 500 / 4 = 125 Hz.
    m_interval = SampleInterval() / 1000;
    m_firstTime = 0;
    m_nyquist = 500 / SampleInterval();
    m_spacing = InputData().CmpInterval;
    // Written as a negation so that a spacing that is not a number is refused along with 0 and
    // negative ones. The wavenumber step and the number of extension traces both divide by it.
    if (!(m_spacing > 0))
        return Refuse("the trace spacing of the input must be above 0. " + CmpIntervalRemedy().chopped(1));
    // Only the case in which FirstTime takes the place of the headers can be judged for the whole
    // job. ProcessRecord tests the grid again with the delay of the record in hand.
    const float delay = InputData().StartValue;
    // Traces whose headers start at 0 ms start at FirstTime, from which the grid must be one that fits.
    if (const TimeZeroGrid grid(
            {.Start = FirstTime, .Interval = SampleInterval(), .Samples = SamplesPerTrace()});
        delay == 0 && SampleInterval() > 0 && SamplesPerTrace() > 0 && !grid.Fits())
        return Refuse(
            QString("FirstTime of %1 ms at an interval of %2 ms puts the traces more than %3 samples "
                    "from 0 ms, from which the moveout counts its times")
                .arg(static_cast<double>(FirstTime))
                .arg(static_cast<double>(SampleInterval()))
                .arg(static_cast<qint64>(TimeZeroGrid::MostSamples)));
    // A warning only, since the headers' delay wins and the job can run. A FirstTime that is 0 or
    // equals the delay contradicts nothing and says nothing.
    if (!IsCopy() && delay != 0 && FirstTime != 0 && FirstTime != delay) {
        Console()->Warning(QString("%1: the traces start at %2 ms by their headers, and the moveout works on "
                                   "that axis; FirstTime, %3 ms, stands only for traces whose headers start "
                                   "at 0 ms. Set FirstTime to 0 where the headers hold the delay.")
                               .arg(GetInfo().Title)
                               .arg(static_cast<double>(delay))
                               .arg(static_cast<double>(FirstTime)),
                           false);
    }
    return true;
}

// Builds u(t) one sample at a time, each value from the one before, takes the smallest step
// between neighbours as the even interval of u, and then inverts the table to get the time at each
// even u. ApplyDmo needs both directions: InputTimes to stretch and StretchedTimes to come back.
SbFKDMO::LogStretch SbFKDMO::MakeLogStretch(int first, float offset, std::span<const float> v) const
{
    const int count = static_cast<int>(v.size());
    const float dt = m_interval, ft = m_firstTime;
    // Bounds the length of the even axis. A logarithmic stretch that starts at the first sample
    // after 0 spans about ln(count) starts, and its last step is about 1 / (count - 1) of a start,
    // hence the product. For 251 samples it is 5.53 * 250 + 500, or 1881 points.
    const int most =
        static_cast<int>(std::log(static_cast<float>(count)) * static_cast<float>(count - 1) + 500);
    const float tmin = ft + static_cast<float>(first) * dt;
    const float tmax = ft + static_cast<float>(count - 1) * dt;
    // The stretch divides by time and takes its logarithm, so it starts one interval after 0 at
    // the earliest, even where the first sample that is not 0 lies at time 0.
    const float t1 = std::min(std::max(ft + dt, tmin), tmax);
    // The time at which the logarithmic part ends and a straight line takes over. With v[0] at 0,
    // as ProcessRecord passes it, the first term vanishes and the result is tmax, so the stretch
    // is logarithmic to the end of the trace. For offset 0 it equals the start, so there is no
    // logarithmic part at all.
    const float tcon =
        offset == 0 ? t1 : std::max(t1, 1 / (0.2F * dt * v[0] * v[0] / (offset * offset) + 1 / tmax));
    LogStretch stretch;
    stretch.Start = std::floor(t1 / dt) * dt + ft;
    const float tc = std::floor(tcon / dt) * dt + ft;

    std::vector<float>& tu = stretch.StretchedTimes;
    tu.resize(static_cast<std::size_t>(count));
    float vp = v[0], vc = v[0];
    // Running mean over time of the fourth power of the interval velocity. Together with the
    // squared RMS velocity it measures how far the velocity varies with depth.
    float m4 = vp * vp * vp * vp;
    float ap = 1;
    for (int it = 0; it < count; ++it) {
        const float t = ft + static_cast<float>(it) * dt;
        if (t > 0) {
            vc = v[static_cast<std::size_t>(it)];
            // The squared interval velocity of this sample, from the RMS velocities at its two
            // ends. With v[0] at 0 and a constant V after it, the first step gives (dt * V * V -
            // 0) / dt = V * V, so the 0 does not disturb the later samples.
            const float change = (t * vc * vc - (t - dt) * vp * vp) / dt;
            m4 = (change * change * dt + (t - dt) * m4) / t;
        }
        // The velocity's own terms; at a velocity of 0 they do not enter.
        const float a = vc > 0 ? 1.5F * m4 / (vc * vc * vc * vc) - ((vc - vp) / dt) * t / vc - 0.5F : 0;
        // Up to the start u runs at the rate of time and is 0 or below. As the start is at least
        // one interval, the first two samples fall here, which gives the branches below the
        // earlier values that they read.
        if (t <= stretch.Start) {
            tu[it] = t - stretch.Start;
        } else if (t <= tc) {
            // The step is split at the middle of the interval, each half weighted by the factor of
            // its own end. With both factors 1, as for a constant velocity, it is Start * ln(t /
            // (t - dt)): from 396 to 400 ms with a start of 200 ms, u grows by about 2 ms.
            const float half = t - dt / 2;
            const float step = (std::log(t / half) * a - std::log((t - dt) / half) * ap) * stretch.Start;
            // The lower bound, a tenth of the plain logarithmic step, keeps u growing where the
            // velocity terms would make it stand still or turn back. The inversion below needs a
            // table that increases.
            tu[it] = tu[it - 1] + std::max(0.1F * dt * stretch.Start / t, step);
        } else {
            // Goes on in a straight line at the last slope. For offset 0 that slope is one
            // interval a sample, so the whole stretch is a shift of time.
            tu[it] = 2 * tu[it - 1] - tu[it - 2];
        }
        ap = a;
        vp = vc;
    }

    float smallest = std::numeric_limits<float>::max();
    for (int it = 1; it < count; ++it)
        smallest = std::min(smallest, tu[it] - tu[it - 1]);
    // The finest step of u sets the interval, so that no part of the trace is sampled more
    // coarsely than it came. The divisor is 1 with the Nyquist frequency that InitializeJob sets:
    // 2 * 125 * 0.004 = 1.
    stretch.Interval = smallest / std::min(1.0F, 2 * m_nyquist * dt);
    int nu = static_cast<int>(tu.back() / stretch.Interval) + 1;
    // Beyond the bound the interval is widened, so that the same span of u fits into the points
    // allowed instead of being cut short.
    if (nu > most) {
        stretch.Interval = tu.back() / static_cast<float>(most - 1);
        nu = most;
    }
    stretch.InputTimes.resize(static_cast<std::size_t>(nu));
    // Reads the table the other way round, giving time as a function of u. The two times passed
    // before the output are the ends of the trace's own time range.
    numerics::interp_linear_uniform({.Interval = dt, .First = ft}, tu,
                                    {.Interval = stretch.Interval, .First = 0}, ft, tmax, stretch.InputTimes);
    return stretch;
}

bool SbFKDMO::ApplyDmo(float stretchFactor, std::span<const float> v, float offset, int live,
                       numerics::WorkArray<float, 2>& rows) const
{
    const int count = static_cast<int>(v.size());
    const int width = rows.view().rows();
    // The earliest sample that is not 0 on any live trace. One stretch serves the whole record, so
    // its start must not lie after the first event of any row.
    int first = count;
    for (int i = 0; i < live; ++i) {
        const auto row = rows[i];
        const auto found = std::ranges::find_if(row, [](float sample) { return sample != 0; });
        first = std::min(first, static_cast<int>(found - row.begin()));
    }
    // Rows that hold nothing but zeros have no start for the stretch, and moveout would leave them
    // 0, so they stay as they are.
    if (first >= count)
        return true;

    const LogStretch stretch = MakeLogStretch(first, offset, v);
    const int nu = static_cast<int>(stretch.InputTimes.size());
    const float du = stretch.Interval;
    const float s = StretchParameter * stretchFactor;
    // The stretched traces are extended by their own length at least: the moveout moves energy earlier,
    // and the periodic transform would bring what it moves before the first stretched sample back at the
    // last, which holds the record's end.
    const int length = ExtendedLength(nu, std::max(nu, static_cast<int>(1.5F * s * stretch.Start / du)),
                                      TransformParity::Any);
    if (length == 0)
        return false;
    const float dw = 2 * Pi / (static_cast<float>(length) * du);

    const int wavenumbers = width / 2 + 1;
    // Wavenumbers in radians per unit of distance. An even width of 224 gives 113 of them, from 0
    // to the highest that the spacing carries.
    const float dk = 2 * Pi / std::abs(static_cast<float>(width) * m_spacing);
    const int highestK = std::min(wavenumbers - 1, static_cast<int>((Pi / std::abs(m_spacing)) / dk));
    // The transforms there and back do not scale, so each axis leaves its own length as a factor,
    // which this takes out. The first quotient is 1 unless rounding leaves highestK below the last
    // wavenumber.
    const float scale = (static_cast<float>(wavenumbers) / static_cast<float>(highestK + 1)) /
                        (static_cast<float>(length) * static_cast<float>(width));

    numerics::WorkArray<numerics::complex, 2> spectra(count, wavenumbers);
    numerics::pfa_2d_r2c(-1, numerics::Along::Columns, rows.view(), spectra.span());
    // The last frequency that still has a separate negative partner. For a length of 2000 it is
    // 999, paired with 1001; element 1000 is its own mirror and is cleared with the rest above
    // highestW.
    const int halfLength = (length - 1) / 2;
    const int highestW = std::max(0, std::min(halfLength, static_cast<int>(std::abs(Pi / du) / dw)));
    // Summed up once before the work is shared, so that a wavenumber has the same value however
    // the threads cut the range.
    std::vector<float> wavenumber(static_cast<std::size_t>(highestK + 1));
    float next = 0;
    for (float& value : wavenumber) {
        value = next;
        next += dk;
    }
    // The wavenumbers are shared among the job's threads, each piece with a series of its own.
    ShareWork(highestK + 1, [&](int firstK, int endK) {
        numerics::WorkArray<numerics::complex> work(length);
        const std::span<numerics::complex> series = work.span();
        for (int ik = firstK; ik < endK; ++ik) {
            const float k = wavenumber[static_cast<std::size_t>(ik)];
            const std::span<numerics::complex> row(spectra[ik].begin(), spectra[ik].end());
            // The series is reused for the next wavenumber, and the interpolation fills only its
            // first nu elements. The rest must be 0 again, or the extension would hold the
            // previous result.
            std::ranges::fill(series, numerics::complex());
            numerics::sinc8_interp_complex(
                {.Samples = row, .Interval = m_interval, .FirstPosition = m_firstTime}, stretch.InputTimes,
                series.first(static_cast<std::size_t>(nu)));
            numerics::pfa_complex(1, series);

            // Frequencies below this one are cleared. With v[0] at 0 the limit is 1, so none are,
            // and only zero frequency is handled apart.
            const int lowestW =
                std::clamp(static_cast<int>(std::abs(0.5F * v[0] * k) / dw), 1, std::max(1, halfLength));
            // Grows with the wavenumber and the offset. At offset 0 or wavenumber 0, c is 0, and
            // the phase below is 0 and the amplitude is the bare scale, so the data come back
            // unmoved but for the interpolations.
            const float half = 0.5F * k * offset / stretch.Start;
            const float c = half * half / s;
            // Zero frequency takes the limit of the phase and amplitude below: dropped, it would leave the
            // negative of the stretched trace's mean on every sample, a shelf from an event near the start
            // to the record's end.
            const float limit = c > 0 ? (1 - s) * std::cos(std::sqrt(c) * s * stretch.Start) : 1.0F;
            series[0] *= limit * scale;
            for (int iw = 1; iw < lowestW; ++iw)
                series[static_cast<std::size_t>(iw)] = series[static_cast<std::size_t>(length - iw)] = {};
            // The phase of each frequency, and its conjugate for the negative one.
            float w = static_cast<float>(lowestW) * dw;
            for (int iw = lowestW; iw <= highestW; ++iw, w += dw) {
                // With c / (w * w) at 3, r is 2 and the amplitude before scaling is 0.31 + 0.38 =
                // 0.69. As w grows, r goes to 1 and the shift fades.
                const float r = std::sqrt(1 + c / (w * w));
                const float phase = w * s * stretch.Start * (r - 1);
                const float amplitude = (s / r + 1 - s) * scale;
                const numerics::complex turn(amplitude * std::cos(phase), amplitude * std::sin(phase));
                series[static_cast<std::size_t>(iw)] *= turn;
                series[static_cast<std::size_t>(length - iw)] *= std::conj(turn);
            }
            for (int iw = highestW + 1; iw <= length / 2; ++iw)
                series[static_cast<std::size_t>(iw)] = series[static_cast<std::size_t>(length - iw)] = {};
            numerics::pfa_complex(-1, series);
            // Reads only the first nu elements: what the shift moved before the first stretched
            // sample has come round into the extension after them and is left behind there. The
            // result overwrites the wavenumber's row in spectra, which no other piece touches.
            numerics::sinc8_interp_complex(
                {.Samples = std::span<const numerics::complex>(series).first(static_cast<std::size_t>(nu)),
                 .Interval = du,
                 .FirstPosition = 0},
                stretch.StretchedTimes, row);
        }
    });
    // Left alone, these rows would still hold the spectrum before moveout and would enter the
    // inverse transform with it.
    for (int ik = highestK + 1; ik < wavenumbers; ++ik)
        std::ranges::fill(spectra[ik], numerics::complex());
    numerics::pfa_2d_c2r(1, numerics::Along::Columns, spectra.span(), rows.view());
    return true;
}

// Records that Offset Binning has made, one bin each, but whose traces kept their own offsets need only
// that step's ResetToBinCenterOffset; other records need the binning itself.
QString SbFKDMO::OffsetSpreadRemedy(std::span<const int> live, float smallest, float largest) const
{
    const SeismicRecord& input = Input();
    const TraceHeaderKeyMap& keys = InputData().HeaderKeys;
    // The header key may have come with the input or have been added by a step of the job. Without
    // it the gather index says nothing about bins, so equal values do not count as one bin.
    const bool binned = keys.Contains(TraceHeaderKey::GatherIndex) ||
                        std::ranges::count(keys.AddedKeys(), TraceHeaderKey::GatherIndex) > 0;
    const int bin = input[live.front()].Header.GatherIndex;
    const bool oneBin = std::ranges::all_of(live, [&](int i) { return input[i].Header.GatherIndex == bin; });
    if (!binned || !oneBin)
        return "Deviation in offsets is too large.\n  Precede process with Offset Binning and re-submit.\n";
    return QString(
               "Deviation in offsets is too large.\n  The traces of record %1 lie in one offset bin, %2 (their "
               "gather index), but keep their own offsets, from %3 to %4, which spread over more than two CMP "
               "intervals (%5). Set ResetToBinCenterOffset in Offset Binning, which sets each trace's offset "
               "to its bin's centre, and re-submit.\n")
        .arg(input.RecordNumber)
        .arg(bin)
        .arg(static_cast<double>(smallest))
        .arg(static_cast<double>(largest))
        .arg(static_cast<double>(2 * m_spacing));
}

bool SbFKDMO::ProcessRecord()
{
    const SeismicRecord& input = Input();
    if (!OfOneDelay(*this, input))
        return false;
    const int count = SamplesPerTrace();
    std::vector<float> offsets;
    std::vector<int> live;
    for (int i = 0; i < input.TraceCount(); ++i) {
        if (!input[i].IsDead()) {
            live.push_back(i);
            offsets.push_back(input[i].Header.Offset);
        }
    }
    // Dead traces keep their own samples, and a record without live traces passes as it is.
    for (int i = 0; i < input.TraceCount(); ++i) {
        Output()[i].CopyHeader(input[i], true);
        Output()[i].SetSamplesDouble(input[i].Samples());
    }
    if (live.empty())
        return true;

    // The spread may equal two intervals: at 12.5 m, offsets from 1000 to 1025 m pass and 1026 m
    // fails the job.
    const auto [smallest, largest] = std::ranges::minmax(offsets);
    if (largest - smallest > 2 * m_spacing) {
        Console()->Warning(GetName() + ": " + OffsetSpreadRemedy(live, smallest, largest), true);
        return FailJob();
    }
    // One offset must stand for the record. The median is hardly moved by a few traces that lie
    // off the others.
    const float offset = numerics::vec_median(offsets);
    const int liveCount = static_cast<int>(live.size());
    // Extended across by the offset on each side: the operator reaches half the offset either way, and
    // what it spreads beyond a side dies away within as much again instead of coming round at the other.
    const int least = liveCount + static_cast<int>(2 * std::abs(offset / m_spacing));
    const int width = numerics::pfa_valid_length_even(least);
    // A length below the one asked for is how the lookup says that the transform has none long
    // enough.
    if (width < least)
        return Refuse(QString("a record of %1 traces is more than the transform takes").arg(liveCount));

    // The traces' first sample stands at their delay, or, where the headers give none, at FirstTime. The
    // moveout works on the grid from 0 ms, whose velocity and stretch start at 0 ms.
    const float delay = input[live.front()].Header.StartTime;
    const TimeZeroGrid grid(
        TraceAxis{.Start = delay != 0 ? delay : FirstTime, .Interval = SampleInterval(), .Samples = count});
    if (!grid.Fits())
        return Refuse(grid.FitFault());
    const int gridCount = grid.Samples();
    // The grid runs on over zeros after the traces' last sample, so that the eight-point interpolations
    // into the stretched times and back find samples beyond an event near the end, as in a longer record.
    constexpr int zerosAfter = 8;
    numerics::WorkArray<float, 2> rows(std::max(gridCount, 1) + zerosAfter, width);
    std::vector<float> own(static_cast<std::size_t>(count));
    for (int row = 0; const int i : live) {
        const std::span<const double> samples = input[i].Samples();
        // The buffer serves one trace after another, so a trace shorter than the record must not
        // keep the tail of the one before.
        std::ranges::fill(own, 0.0F);
        const std::size_t kept = std::min(samples.size(), own.size());
        for (std::size_t j = 0; j < kept; ++j)
            own[j] = static_cast<float>(samples[j]);
        grid.ToGrid(own, rows[row].first(static_cast<std::size_t>(gridCount)));
        ++row;
    }
    // Records of up to three live traces skip the moveout, and their samples go to the grid and
    // back unmoved.
    if (liveCount > 3 && gridCount > 1) {
        std::vector<float> v(static_cast<std::size_t>(gridCount + zerosAfter), DMO_Velocity);
        // Marks the velocity at 0 ms as unknown. MakeLogStretch then keeps the stretch logarithmic
        // to the trace's end, and ApplyDmo drops no low frequencies.
        v[0] = 0;
        if (!ApplyDmo(1, v, offset, liveCount, rows))
            return Refuse(
                QString("traces of %1 samples, stretched and extended by their length, are more than "
                        "the transform takes")
                    .arg(count));
    }
    // Walks the live traces in the order in which they were packed, so that row and trace match.
    // Each output takes as many samples as its input had, and the buffer grows back for the next
    // trace.
    for (int row = 0; const int i : live) {
        own.resize(std::min(input[i].Samples().size(), static_cast<std::size_t>(count)));
        grid.FromGrid(rows[row].first(static_cast<std::size_t>(gridCount)), own);
        Output()[i].SetSamples(std::span<const float>(own));
        own.resize(static_cast<std::size_t>(count));
        ++row;
    }
    return true;
}
