/*
 * Sums the filtered traces of each record along constant-velocity diffraction curves, giving each
 * input trace a panel of NumberOfVelocities images below its CMP. InitializeJob fixes the run
 * values: time window, velocity card, wavelet filter and velocity series. ProcessRecord then
 * filters the record into m_filtered, sets m_traceSpacing and shares the input traces among
 * threads. For each trace it picks the times and the velocities near the card's and passes them to
 * MigrateTrace, which reads the step's fields and adds into the caller's buffer. WindowOn serves
 * both the run and DescribeGiven, so the described output matches the written one.
 */
#include "steps/migration/SbConstantVelocityPrestackMig.h"

#include "base/RecordBudget.h"
#include "steps/kit/TraceAxis.h"
#include "steps/migration/MigrationChecks.h"
#include "steps/migration/PreStackSummation.h"
#include "voklib/kernels/KirchhoffKernels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

const StepInfo SbConstantVelocityPrestackMig::Info{
    .Code = 912,
    .Title = "Constant Velocity PSKTM",
    .Help = "MigrationSteps.html#ConstantVelocityPSKTM",
    .Summary = "Migrates each pre-stack gather in time at a series of constant velocities around those of a "
               "velocity card, one output trace for each input trace and velocity.",
    .MultiThread = true,
    .Details =
        "<p>As Kirchhoff Pre-Stack Time Migration, each input trace is filtered by "
        "(-i&omega;)<sup>1/2</sup> before it is summed, or by -i&omega; in 3-D data where the record's "
        "receivers cover an area, so that a zero-phase reflector comes out near zero phase at its time in "
        "the panel of its velocity. The weight of each contribution falls with the receiver leg's time, "
        "which narrows the aperture: in the panel of 2000 m/s, under a shot in the middle of a line of 97 "
        "receivers every 25 m, a 25 Hz reflector at 400 ms in 2000 m/s keeps some 16 degrees at the CMPs "
        "within 50 m of the shot's, one at 700 ms some 9. The panels are weighted sums, not "
        "means, and are not scaled back; compare them with each other. Where the velocity rises from 1800 m/s "
        "at the surface by 0.5 m/s for every metre down, the panel of the RMS velocity at a level "
        "reflector's time (1924 m/s at 520 ms) alone (<code>FirstVelocity</code> 1924, "
        "<code>NumberOfVelocities</code> 1), of split-spread shots every 50 m into receivers every 25 m out "
        "to 750 m, its traces read back by CMP and stacked by CMP Stack, images a plane of 15 degrees through "
        "that reflector within 1.2 ms and 6 degrees of its place and phase, 0.99 to 1.02 as high; one of 30 "
        "degrees, from 406 to 576 ms, 0.85 to 1.21 as high and up to 4 ms from its place.</p>\n"
        "<p>As there too, a contribution is judged by the reflector that it would image (the plane through "
        "the image point whose normal halves the angle between the rays to the source and the receiver): "
        "<code>LimitDipValue</code> limits that plane's dip, and the anti-alias filter follows the "
        "operator's slope across the receivers less a level reflector's there, so that a level reflector "
        "keeps its contributions at every offset and in every band. The anti-alias filter takes the "
        "dataset's group interval, or, where the dataset gives none, the median distance from each "
        "receiver of a record to its nearest neighbour.</p>\n"
        "<p>Times are times on the traces' own axis: the output's first sample stands at the input's sample "
        "at the start of the window (by default the later of 0 and the first sample), each input trace is "
        "read from its own delay, and nothing is imaged at or before time 0.</p>\n"
        "<p>Headers read: the source, receiver and CMP easting and northing, the trace type, the keys that "
        "the velocity card is looked up by, and with <code>RuggedTopography</code> the CMP, source and "
        "receiver elevations.</p>",
};

/// The output sample of an output trace, with the velocities that are migrated there.
struct SbConstantVelocityPrestackMig::Window
{
    // Index into the output trace, not the input; the input sample is m_firstSample higher.
    int Sample = 0;
    int FirstVelocity = 0; ///< Index into the series.
    // Inclusive. The default of -1 lies below FirstVelocity, so an unfilled window holds no
    // velocity and the loops over it do nothing.
    int LastVelocity = -1;
    // Two-way time in seconds on the traces' axis; half of it is the vertical one-way time of each
    // leg.
    float Time = 0;
};

// Ties each parameter name to its field and its allowed range. Ranges that belong to a switch are
// checked only while the switch is on, so a stale value behind a switched-off limit does not stop
// a job.
void SbConstantVelocityPrestackMig::Describe(ParameterTable& table)
{
    table.AddPort(VelocityPort);
    DescribeTimeWindow(table,
                       {ConstantStartTime, ConstantEndTime, ConstantStartTimeValue, ConstantEndTimeValue},
                       "seconds on the trace's axis; at most the end of the traces is migrated");
    table.Add("MigrateZeros", MigrateZeros, "off: an output time whose input sample is exactly 0 stays 0");
    table.Add("LimitDip", LimitDip, "skip contributions steeper than LimitDipValue");
    DescribeDipLimit(table, LimitDip, LimitDipValue);
    table.Add("MinOffset", MinOffset, "skip receivers nearer the image point than MinOffsetValue");
    table.Add("MinOffsetValue", MinOffsetValue, "m")
        .Below("MaxOffsetValue")
        .CheckedIf(MinOffset && MaxOffset, "with MinOffset and MaxOffset on");
    table.Add("MaxOffset", MaxOffset, "skip receivers farther from the image point than MaxOffsetValue");
    table.Add("MaxOffsetValue", MaxOffsetValue, "m").Above(0).CheckedIf(MaxOffset, "with MaxOffset on");
    table.Add("FlatTopography", FlatTopography, "the dialog's choice");
    table.Add("RuggedTopography", RuggedTopography,
              "traveltimes from the CMP, source and receiver elevations");
    // The lower bound of 1 also protects InitializeJob, which divides by the square of each
    // velocity.
    table.Add("FirstVelocity", FirstVelocity, "first migration velocity, m/s")
        .AtLeast(1)
        .Otherwise(StepWords("First velocity value should be greater then zero", "FirstVelocity",
                             FirstVelocity, "at least 1"));
    // ProcessRecord divides by the increment to find the velocities of a window, so 0 must not get
    // through.
    table.Add("VelocityIncrement", VelocityIncrement, "m/s")
        .AtLeast(1)
        .Otherwise(StepWords("Velocity increment value should be greater then zero", "VelocityIncrement",
                             VelocityIncrement, "at least 1"));
    table.Add("NumberOfVelocities", NumberOfVelocities, "velocities of the series")
        .Count()
        .AtLeast(1)
        .Needs("with the input's traces, a record of images within the memory of one record");
    table
        .Add("VelocityWindow", VelocityWindow, "full width of the window around the card's RMS velocity, m/s")
        .AtLeast(0);
}

// A step that is already linked is refused first. A processing step is taken as the primary input
// while there is none; after that, only the two type codes in the last line can still connect. The
// const_cast is there for the lookup in a list of non-const pointers and changes nothing.
bool SbConstantVelocityPrestackMig::CanConnect(const KajStep& other) const
{
    if (GetInputSteps().contains(const_cast<KajStep*>(&other)))
        return false;
    if (other.IsProcessingStep() && !HasPrimaryInput())
        return true;
    return other.GetTypeCode() == 1317 || other.GetTypeCode() == VelocityPort.Code;
}

bool SbConstantVelocityPrestackMig::CheckParameters()
{
    // The last argument is the end of the traces in seconds on their own axis, start plus length.
    // m_recordLength must therefore be set before this is called, as InitializeJob does.
    if (!CheckTimeWindow(*this,
                         {ConstantStartTime, ConstantEndTime, ConstantStartTimeValue, ConstantEndTimeValue},
                         static_cast<float>(InputData().StartValue / 1000.0) + m_recordLength))
        return false;
    return true;
}

bool SbConstantVelocityPrestackMig::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_interval = SampleInterval() / 1000.0;
    // Sample count times interval: 500 samples of 4 ms give 2 s, which is one interval past the
    // time of the last sample.
    m_recordLength = static_cast<float>(SamplesPerTrace() * m_interval);
    const bool threeD = m_threeD = InputData().Dimension == 3;
    // Kept as a tangent so that the dip test in the inner loop can compare squares; 60 degrees
    // gives 1.732, squared 3.
    m_dipTangent = std::tan(LimitDipValue * std::numbers::pi / 180.0);
    // A copy of the step skips the parameter check and the messages but works out all the run
    // values below, because its own ProcessRecord reads them.
    if (!IsCopy() && !CheckParameters())
        return false;
    if (!IsCopy())
        Console()->Message(threeD ? "\n 3D Kirchhoff pre-stack time migration \n"
                                  : "\n 2D Kirchhoff pre-stack time migration \n");

    m_datasetStart = static_cast<float>(InputData().StartValue / 1000.0);
    const MigratedWindow window = WindowOn(InputData());
    m_start = window.Start;
    m_end = window.End;
    if (m_end < m_start)
        return Refuse(
            QString("the end time lies above the start time: the window from %1 to %2, held to the "
                    "traces, holds no time")
                .arg(ConstantStartTime ? QString("ConstantStartTimeValue %1 s").arg(ConstantStartTimeValue)
                                       : QString("the traces' start"))
                .arg(ConstantEndTime ? QString("ConstantEndTimeValue %1 s").arg(ConstantEndTimeValue)
                                     : QString("the traces' end")));

    if (!m_card.Initialize(*this, SwitchedOn(VelocityPort), 0, threeD ? 3 : 2,
                           "%1 file name is unassigned or invalid.\nCorrect and resubmit."))
        return false;
    // The card supplies the centre of the velocity window at each time, so a constant function in
    // its place counts as no card and fails the job.
    if (m_card.IsConstant()) {
        Console()->Error("No velocity card was detected!", true);
        return FailJob();
    }

    m_groupInterval = InputData().GroupInterval;
    m_nyquist = 1.0 / (2 * m_interval);
    m_filter = KirchhoffWaveletFilter(KirchhoffWaveletFilter::Shape::Full, SamplesPerTrace(), m_interval);
    if (!m_filter.Fits())
        return Refuse("the traces are too long for the wavelet filter");
    // The negated comparison catches zero, negative and NaN intervals alike. ProcessRecord makes
    // the same positive test for each record and then measures the spacing from the receivers.
    if (!IsCopy() && !(m_groupInterval > 0))
        Console()->Message(kirchhoff::SpacingFromReceivers);
    // Each input trace becomes a panel of one image for each velocity, all in one record.
    const qint64 panels = qint64{std::max(InputData().TracesPerRecord, 1)} * NumberOfVelocities;
    // Memory is checked before anything is allocated, since the output grows with the series: 97
    // traces at 150 velocities make 14550 output traces in one record. The product is taken in 64
    // bits so that large settings cannot wrap around, and a record size of 0 counts as one trace.
    if (const QString beyond =
            RecordBeyondBudget(panels, window.OutputCount,
                               QString("%1 traces of %2 samples").arg(panels).arg(window.OutputCount));
        !beyond.isEmpty())
        return Refuse(QString("with NumberOfVelocities %1, a record of %2 traces is %3")
                          .arg(NumberOfVelocities)
                          .arg(InputData().TracesPerRecord)
                          .arg(beyond));
    m_velocities.resize(static_cast<std::size_t>(NumberOfVelocities));
    m_slowness2.resize(m_velocities.size());
    for (int iv = 0; iv < NumberOfVelocities; ++iv) {
        // With the default values the series runs 1480, 1500 and so on up to 4460 m/s.
        // ProcessRecord inverts this formula to find a window's velocities and repeats it for the
        // Attribute header, so the three places must change together.
        m_velocities[iv] = iv * VelocityIncrement + FirstVelocity;
        m_slowness2[iv] = 1.0 / (m_velocities[iv] * m_velocities[iv]);
    }
    m_outputCount = window.OutputCount;
    m_firstSample = window.FirstSample;
    m_outputStart = window.OutputStart;
    // The members above and the description both come from WindowOn, so a change to the window's
    // rules belongs there and not here.
    DescribeOutput();
    SetOutputRule(OutputRule::Shaped);
    return true;
}

// The window is a run value; the parameters keep what the user gave. Beyond the traces there is nothing,
// and nothing is imaged before time 0. Times are on the traces' axis.
SbConstantVelocityPrestackMig::MigratedWindow
SbConstantVelocityPrestackMig::WindowOn(const DatasetDescription& input) const
{
    const TraceAxis axis = TraceAxis::Of(input);
    const auto traceStart = static_cast<float>(axis.Start / 1000.0);
    const float traceEnd =
        traceStart + static_cast<float>(input.SamplesPerTrace * (input.SampleInterval / 1000.0));
    MigratedWindow window;
    // Without a constant start the window opens at the later of 0 and the first sample. A given
    // start is held only to the first sample, so it may be negative; ProcessRecord then skips the
    // times up to 0.
    window.Start = std::max(ConstantStartTime ? ConstantStartTimeValue : 0.0F, traceStart);
    window.End = ConstantEndTime ? std::min(ConstantEndTimeValue, traceEnd) : traceEnd;
    // Returns with OutputCount 0 before the division by the sample interval. InitializeJob refuses
    // the job when the end lies above the start, and DescribeGiven rejects both conditions.
    if (window.End < window.Start || !(input.SampleInterval > 0))
        return window;
    // The interval is in milliseconds and a fraction of a sample is dropped. From 0.5 s to 2 s at
    // 4 ms this gives 375 samples, the last at 1.996 s, so the end time itself is not part of the
    // output.
    window.OutputCount = static_cast<int>((window.End - window.Start) * 1000.0F / input.SampleInterval);
    // A start between two samples moves back to the earlier one: 502 ms on traces that start at 0
    // with 4 ms sampling gives sample 125, and the output starts at 500 ms. The output thus keeps
    // the input's sample grid and needs no resampling.
    window.FirstSample = axis.SampleAtOrBefore(window.Start * 1000.0F);
    // The output's first sample stands where the input's sample does.
    window.OutputStart = axis.TimeOfSample(window.FirstSample);
    return window;
}

// Attribute carries the migration velocity of an output trace, and DescribeGiven sorts by it
// between the CMP location and the offset.
void SbConstantVelocityPrestackMig::RegisterOutputHeaders()
{
    using enum TraceHeaderKey;
    for (const TraceHeaderKey key : {CmpLine, CmpLocation, Cmp, SourceLine, SourceLocation, ReceiverLine,
                                     ReceiverLocation, Offset, Attribute})
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
}

// Input traces outer, then times, then the velocities of each time's window.
void SbConstantVelocityPrestackMig::MigrateTrace(const SeismicTrace& image, std::span<const Window> windows,
                                                 std::vector<double>& panels) const
{
    // The image point is the CMP of this trace, and the source position is taken from this trace
    // too. The source leg is therefore the same for all receivers summed below, which relies on
    // the record having one source.
    const TraceHeaderValues& point = image.Header;
    const double sourceEast = point.CmpEasting - point.SourceEasting;
    const double sourceNorth = point.CmpNorthing - point.SourceNorthing;
    const double sourceDistance2 = sourceEast * sourceEast + sourceNorth * sourceNorth;
    const double imageElevation = std::abs(static_cast<double>(point.CmpElevation));
    const double sourceElevation = std::abs(static_cast<double>(point.SourceElevation));
    const auto velocities = static_cast<std::size_t>(NumberOfVelocities);
    const kaj::SincTable& sinc = kaj::SincTable::Shared();

    // The source leg of each time and velocity, which every receiver shares, and the first of the two
    // weight terms: sqrt(cR·cS)·sqrt(tR·tS)/v with the cosines z/(v·tR) and z/(v·tS) is z/v².
    std::vector<double> depths(windows.size() * velocities), sourceTimes(depths.size()),
        sourceTimes2(depths.size()), verticalTerms(depths.size()), sourceRises(depths.size());
    for (std::size_t w = 0; w < windows.size(); ++w) {
        const Window& window = windows[w];
        const double vertical2 = static_cast<double>(window.Time * window.Time) * 0.25;
        for (int iv = window.FirstVelocity; iv <= window.LastVelocity; ++iv) {
            // One row of velocities for each window. Entries outside a window's velocity range
            // stay 0 and are not read, because the summation runs over the same range.
            const std::size_t at = w * velocities + static_cast<std::size_t>(iv);
            const double v = m_velocities[iv];
            double& z = depths[at];
            // Depth of the image point for a two-way time: 1 s at 2000 m/s is 1000 m. With rugged
            // topography the size of the CMP elevation is added, and the size of the source or
            // receiver elevation is subtracted later to get the height of each leg.
            z = window.Time * v * 0.5 + (RuggedTopography ? imageElevation : 0);
            const double rise = z - sourceElevation;
            sourceRises[at] = RuggedTopography ? rise : z;
            // On flat ground the leg is the hypotenuse of half the two-way time and the horizontal
            // travel time: at 2000 m/s, 1 s and a distance of 1000 m it is sqrt(0.25 + 0.25) =
            // 0.707 s. The rugged form uses the leg's own height instead of the half time.
            sourceTimes[at] = RuggedTopography ? std::sqrt((rise * rise + sourceDistance2) * m_slowness2[iv])
                                               : std::sqrt(sourceDistance2 * m_slowness2[iv] + vertical2);
            sourceTimes2[at] = sourceTimes[at] * sourceTimes[at];
            // The term z/v²: 1000 m at 2000 m/s gives 0.00025.
            verticalTerms[at] = std::abs(z / v) / v;
        }
    }

    for (int j = 0; j < Input().TraceCount(); ++j) {
        const SeismicTrace& trace = Input()[j];
        if (trace.IsDead())
            continue;
        const double east = point.CmpEasting - trace.Header.ReceiverEasting;
        const double north = point.CmpNorthing - trace.Header.ReceiverNorthing;
        const double distance2 = east * east + north * north, distance = std::sqrt(distance2);
        // The offset here is the horizontal distance from receiver to image point, not from source
        // to receiver. A distance exactly equal to either limit is kept.
        if ((MinOffset && MinOffsetValue > distance) || (MaxOffset && distance > MaxOffsetValue))
            continue;
        const double receiverElevation = std::abs(static_cast<double>(trace.Header.ReceiverElevation));
        const double samplesPerSecond = 1 / m_interval;
        // Each trace is read from its own first sample.
        const double first = trace.Header.StartTime / 1000.0;
        const double latest = first + m_recordLength;
        const kirchhoff::Legs legs = kirchhoff::Legs::Of(point, trace.Header);
        const double dipTangent2 = m_dipTangent * m_dipTangent;
        for (std::size_t w = 0; w < windows.size(); ++w) {
            const Window& window = windows[w];
            const double t = window.Time;
            const double vertical2 = static_cast<double>(window.Time * window.Time) * 0.25;
            for (int iv = window.FirstVelocity; iv <= window.LastVelocity; ++iv) {
                const std::size_t at = w * velocities + static_cast<std::size_t>(iv);
                const double rise = depths[at] - receiverElevation;
                const double receiverTime2 = RuggedTopography ? (rise * rise + distance2) * m_slowness2[iv]
                                                              : distance2 * m_slowness2[iv] + vertical2;
                const double receiverTime = std::sqrt(receiverTime2);
                const double sourceTime = sourceTimes[at];
                const double time = sourceTime + receiverTime;
                // The curve has run past the end of this trace, so there is nothing to read.
                // Another velocity or time may still fall inside it, hence continue and not break.
                if (time > latest)
                    continue;
                const double receiverRise = RuggedTopography ? rise : depths[at];
                // Tested before the interpolation, so that rejected contributions cost no read.
                // The heights passed are those the travel times were built from: leg heights with
                // rugged topography, plain depth without.
                if (LimitDip && kirchhoff::DipsBeyond(legs, sourceTime, receiverTime, sourceRises[at],
                                                      receiverRise, dipTangent2))
                    continue;
                // The share depends on the spacing of the current record, so ProcessRecord has to
                // set m_traceSpacing before it hands out work.
                const float ratio =
                    kirchhoff::AliasShare(legs, t, m_slowness2[iv], receiverTime, m_traceSpacing, m_interval);
                // The position is a fractional sample index counted from this trace's own delay:
                // 1.2 s on a trace that starts at 0.1 s, sampled at 4 ms, reads at 275.
                const double sample = sinc.ReadAt(
                    m_filtered[static_cast<std::size_t>(j)],
                    (static_cast<double>(static_cast<float>(time)) - first) * samplesPerSecond, ratio);
                // (tS/tR + tR/tS)(1/tR + 1/tS) is (tS² + tR²)(tS + tR) / (tS tR)².
                const double product2 = sourceTimes2[at] * receiverTime2;
                const double b = (sourceTimes2[at] + receiverTime2) * time;
                // Panels lie one after another, each m_outputCount long: velocity 2, sample 10 of
                // 500 is element 1010. The weight is 1 / (b / product2 + vertical term),
                // multiplied through by product2 so that no leg time is divided by. With both legs
                // 0.5 s, product2 is 0.0625 and b is 0.5, so the weight is about 0.125.
                panels[static_cast<std::size_t>(iv) * static_cast<std::size_t>(m_outputCount) +
                       static_cast<std::size_t>(window.Sample)] +=
                    sample * product2 / (b + verticalTerms[at] * product2);
            }
        }
    }
}

// The traces of a record among the job's threads: each input trace gives its own output traces.
bool SbConstantVelocityPrestackMig::ProcessRecord()
{
    const SeismicRecord& input = Input();
    const int count = SamplesPerTrace();
    const auto velocities = static_cast<std::size_t>(NumberOfVelocities);
    // Sized for the whole record before the threads start, because each of them fills its own
    // traces in place.
    Output().Reset(input.TraceCount() * NumberOfVelocities);
    m_traceSpacing = m_groupInterval > 0 ? m_groupInterval : kirchhoff::ReceiverSpacing(input);
    const KirchhoffWaveletFilter::Aperture aperture = kirchhoff::SummedOver(input, m_threeD);
    // The whole record is filtered before any trace is migrated, since each image sums over all
    // live traces of the record.
    kirchhoff::FilterRecord(input, m_filter, aperture, m_filtered,
                            [this](int count, const auto& work) { ShareWork(count, work, 1); });
    // Integer division: an odd width loses 1 m/s, so 75 reaches 37 on either side.
    const int half = VelocityWindow / 2;
    ShareWork(
        input.TraceCount(),
        [&](int first, int end) {
            // These buffers belong to one call of the worker and are reused from trace to trace;
            // that is why windows is cleared and panels is zeroed for each trace.
            std::vector<double> panels(velocities * static_cast<std::size_t>(m_outputCount));
            std::vector<float> rms(static_cast<std::size_t>(count));
            std::vector<Window> windows;
            for (int i = first; i < end; ++i) {
                const SeismicTrace& trace = input[i];
                m_card.ValuesAt(trace, rms);
                windows.clear();
                // The output's times are the dataset's; the trace's own sample at each, where its delay
                // differs, tells whether it is 0.
                const TraceAxis own = TraceAxis::Of(trace);
                // The trace's own sample at the dataset's start. A trace that begins 100 ms before
                // the dataset at 4 ms has a shift of 25, so dataset sample 10 is its sample 35.
                const int shift = own.NearestSample(m_datasetStart * 1000.0F);
                for (int it = 1; it < m_outputCount; ++it) {
                    const int sample = m_firstSample + it;
                    if (sample >= count)
                        break;
                    const auto t =
                        static_cast<float>(static_cast<double>(m_datasetStart) +
                                           static_cast<double>(static_cast<float>(sample)) * m_interval);
                    const int at = sample + shift;
                    // The first output sample can stand before m_start, so the window's limits are
                    // tested again by time. With MigrateZeros off, a time outside the trace is
                    // treated like a zero sample and skipped.
                    if (t <= 0 || t < m_start || t > m_end ||
                        (!MigrateZeros &&
                         (at < 0 || at >= count || trace.Samples()[static_cast<std::size_t>(at)] == 0)))
                        continue;
                    const float v = rms[static_cast<std::size_t>(sample)];
                    // For a card velocity of 2000 and a window of 100 the range is 1950 to 2050.
                    // With the default series the lower end is rounded up to index 24 (1960 m/s)
                    // and the upper end down to index 28 (2040 m/s), so only velocities inside the
                    // range are migrated.
                    const auto lowest = static_cast<int>(v - static_cast<float>(half));
                    const auto highest = static_cast<int>(static_cast<float>(half) + v);
                    // Velocity iv is FirstVelocity + iv * VelocityIncrement.
                    const int firstVelocity =
                        std::max(0, (lowest - FirstVelocity + VelocityIncrement - 1) / VelocityIncrement);
                    // A range wholly below the series needs its own case: integer division rounds
                    // toward zero, so (1470 - 1480) / 20 would give 0 and wrongly let in the first
                    // velocity.
                    const int lastVelocity = std::min(
                        NumberOfVelocities - 1,
                        highest < FirstVelocity ? -1 : (highest - FirstVelocity) / VelocityIncrement);
                    if (lowest > FirstVelocity + (NumberOfVelocities - 1) * VelocityIncrement ||
                        firstVelocity > lastVelocity)
                        continue;
                    // Times without a velocity in range get no window, and their samples stay 0 in
                    // all panels.
                    windows.push_back({it, firstVelocity, lastVelocity, t});
                }
                std::ranges::fill(panels, 0.0);
                MigrateTrace(trace, windows, panels);
                for (std::size_t iv = 0; iv < velocities; ++iv) {
                    // Input trace i owns the block of outputs from i * velocities on: with 150
                    // velocities, trace 2 at velocity 3 is output 303. Blocks do not overlap, so
                    // the threads write to separate traces.
                    SeismicTrace& out =
                        Output()[static_cast<int>(velocities * static_cast<std::size_t>(i) + iv)];
                    // Has to come before the next lines, which replace two of the copied values:
                    // the attribute and the start time.
                    out.CopyHeader(trace);
                    out.Header.Attribute =
                        static_cast<float>(static_cast<int>(iv) * VelocityIncrement + FirstVelocity);
                    out.Header.StartTime = m_outputStart;
                    out.SetSampleCount(m_outputCount);
                    out.SetSamplesDouble(
                        std::span<const double>(panels).subspan(iv * static_cast<std::size_t>(m_outputCount),
                                                                static_cast<std::size_t>(m_outputCount)));
                }
            }
        },
        1);
    return true;
}

// A panel of constant-velocity images for each input trace, over the migrated window.
bool SbConstantVelocityPrestackMig::DescribeGiven(DatasetDescription& data) const
{
    // Taken before data is changed, since the window is worked out from the input's start and
    // sample count, which are overwritten below.
    const MigratedWindow window = WindowOn(data);
    if (window.End < window.Start || !(data.SampleInterval > 0))
        return false;
    using enum TraceHeaderKey;
    data.SortKeys = {CmpLine, CmpLocation, Attribute, Offset, RecordFlag::OnSecondary};
    data.Kind = DatasetKind::ConstantVelocityMigration;
    data.TracesPerRecord *= NumberOfVelocities;
    data.TotalTraces *= NumberOfVelocities;
    data.AxisCount = NumberOfVelocities;
    data.PanelAxisFirst = static_cast<float>(FirstVelocity);
    data.PanelAxisLast = static_cast<float>(VelocityIncrement * NumberOfVelocities + FirstVelocity);
    // Datasets keep their start in milliseconds.
    data.StartValue = window.OutputStart;
    data.SamplesPerTrace = window.OutputCount;
    return true;
}
