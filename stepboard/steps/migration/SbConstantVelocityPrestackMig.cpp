#include "steps/migration/SbConstantVelocityPrestackMig.h"

#include "steps/migration/MigrationChecks.h"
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
};

/// The output sample of an output trace, with the velocities that are migrated there.
struct SbConstantVelocityPrestackMig::Window
{
    int Sample = 0;
    int FirstVelocity = 0; ///< Index into the series.
    int LastVelocity = -1;
    float Time = 0;
};

void SbConstantVelocityPrestackMig::Describe(ParameterTable& table)
{
    table.AddPort(VelocityPort);
    table.Add("ConstantStartTime", ConstantStartTime, "migrate from ConstantStartTimeValue down");
    table.Add("ConstantEndTime", ConstantEndTime, "migrate down to ConstantEndTimeValue");
    table.Add("ConstantStartTimeValue", ConstantStartTimeValue, "seconds");
    table.Add("ConstantEndTimeValue", ConstantEndTimeValue, "seconds; at most the record length is migrated");
    table.Add("MigrateZeros", MigrateZeros, "off: an output time whose input sample is exactly 0 stays 0");
    table.Add("LimitDip", LimitDip, "skip contributions steeper than LimitDipValue");
    table.Add("LimitDipValue", LimitDipValue, "degrees, 0 to 90");
    table.Add("MinOffset", MinOffset, "skip receivers nearer the image point than MinOffsetValue");
    table.Add("MinOffsetValue", MinOffsetValue, "m");
    table.Add("MaxOffset", MaxOffset, "skip receivers farther from the image point than MaxOffsetValue");
    table.Add("MaxOffsetValue", MaxOffsetValue, "m");
    table.Add("FlatTopography", FlatTopography, "the dialog's choice");
    table.Add("RuggedTopography", RuggedTopography,
              "traveltimes from the CMP, source and receiver elevations");
    table.Add("FirstVelocity", FirstVelocity, "first migration velocity, m/s");
    table.Add("VelocityIncrement", VelocityIncrement, "m/s");
    table.Add("NumberOfVelocities", NumberOfVelocities, "velocities of the series");
    table.Add("VelocityWindow", VelocityWindow,
              "full width of the window around the card's RMS velocity, m/s");
}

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
    if (!CheckTimeWindow(*this, ConstantStartTime, ConstantStartTimeValue, ConstantEndTime,
                         ConstantEndTimeValue, m_recordLength))
        return false;
    if (LimitDip && (LimitDipValue < 0 || LimitDipValue > 90))
        return Fail("\n ERROR: The dip limit value sould be between 0 and 90 degrees\n");
    if (FirstVelocity < 1)
        return Fail("\n ERROR: First velocity value should be greater then zero \n");
    if (VelocityIncrement < 1)
        return Fail("\n ERROR: Velocity increment value should be greater then zero \n");
    return IsAtLeast("NumberOfVelocities", NumberOfVelocities, 1);
}

bool SbConstantVelocityPrestackMig::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_interval = SampleInterval() / 1000.0;
    m_recordLength = static_cast<float>(SamplesPerTrace() * m_interval);
    const bool threeD = InputData().Dimension == 3;
    m_dipTangent = std::tan(LimitDipValue * std::numbers::pi / 180.0);
    if (!IsCopy() && !CheckParameters())
        return false;
    if (!IsCopy())
        Console()->Message(threeD ? "\n 3D Kirchhoff pre-stack time migration \n"
                                  : "\n 2D Kirchhoff pre-stack time migration \n");

    // The window is a run value; the parameters keep what the user gave. Beyond the record there is nothing.
    m_start = ConstantStartTime ? ConstantStartTimeValue : 0.0F;
    m_end = ConstantEndTime ? std::min(ConstantEndTimeValue, m_recordLength) : m_recordLength;
    if (m_end < m_start)
        return Refuse("the end time lies above the start time");

    if (!m_card.Initialize(*this, SwitchedOn(VelocityPort), 0, threeD ? 3 : 2,
                           "%1 file name is unassigned or invalid.\nCorrect and resubmit."))
        return false;
    if (m_card.IsConstant()) {
        Console()->Error("No velocity card was detected!", true);
        return FailJob();
    }

    m_groupInterval = InputData().GroupInterval;
    m_nyquist = 1.0 / (2 * m_interval);
    m_velocities.resize(static_cast<std::size_t>(NumberOfVelocities));
    m_slowness2.resize(m_velocities.size());
    for (int iv = 0; iv < NumberOfVelocities; ++iv) {
        m_velocities[iv] = iv * VelocityIncrement + FirstVelocity;
        m_slowness2[iv] = 1.0 / (m_velocities[iv] * m_velocities[iv]);
    }
    const float interval = SampleInterval();
    m_outputCount = static_cast<int>((m_end - m_start) * 1000.0F / interval);
    m_firstSample = static_cast<int>(m_start * 1000.0F / interval);

    using enum TraceHeaderKey;
    SeismicData& output = DescribeOutput();
    output.SortKeys = {CmpLine, CmpLocation, Attribute, Offset, RecordFlag::OnSecondary};
    output.Kind = DatasetKind::ConstantVelocityMigration;
    output.TracesPerRecord = InputData().TracesPerRecord * NumberOfVelocities;
    output.TotalTraces = InputData().TotalTraces * NumberOfVelocities;
    output.AxisCount = NumberOfVelocities;
    output.PanelAxisFirst = static_cast<float>(FirstVelocity);
    output.PanelAxisLast = static_cast<float>(VelocityIncrement * NumberOfVelocities + FirstVelocity);
    // Datasets keep their start in milliseconds.
    output.StartValue = m_start * 1000;
    output.SamplesPerTrace = m_outputCount;
    SetOutputRule(OutputRule::Shaped);
    return true;
}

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
    const TraceHeaderValues& point = image.Header;
    const double sourceEast = point.CmpEasting - point.SourceEasting;
    const double sourceNorth = point.CmpNorthing - point.SourceNorthing;
    const double sourceDistance2 = sourceEast * sourceEast + sourceNorth * sourceNorth;
    const double imageElevation = std::abs(static_cast<double>(point.CmpElevation));
    const double sourceElevation = std::abs(static_cast<double>(point.SourceElevation));
    const auto velocities = static_cast<std::size_t>(NumberOfVelocities);

    // The source leg of each time and velocity, which every receiver shares.
    std::vector<double> depths(windows.size() * velocities), sourceTimes(depths.size());
    for (std::size_t w = 0; w < windows.size(); ++w) {
        const Window& window = windows[w];
        const double vertical2 = static_cast<double>(window.Time * window.Time) * 0.25;
        for (int iv = window.FirstVelocity; iv <= window.LastVelocity; ++iv) {
            const double v = m_velocities[iv];
            double& z = depths[w * velocities + iv];
            z = window.Time * v * 0.5 + (RuggedTopography ? imageElevation : 0);
            const double rise = z - sourceElevation;
            sourceTimes[w * velocities + iv] =
                RuggedTopography ? std::sqrt((rise * rise + sourceDistance2) * m_slowness2[iv])
                                 : std::sqrt(sourceDistance2 * m_slowness2[iv] + vertical2);
        }
    }

    for (const SeismicTrace& trace : Input()) {
        if (trace.IsDead())
            continue;
        const double east = point.CmpEasting - trace.Header.ReceiverEasting;
        const double north = point.CmpNorthing - trace.Header.ReceiverNorthing;
        const double distance2 = east * east + north * north, distance = std::sqrt(distance2);
        if ((MinOffset && MinOffsetValue > distance) || (MaxOffset && distance > MaxOffsetValue))
            continue;
        const double receiverElevation = std::abs(static_cast<double>(trace.Header.ReceiverElevation));
        for (std::size_t w = 0; w < windows.size(); ++w) {
            const Window& window = windows[w];
            const double t = window.Time;
            const double vertical2 = static_cast<double>(window.Time * window.Time) * 0.25;
            for (int iv = window.FirstVelocity; iv <= window.LastVelocity; ++iv) {
                const double v = m_velocities[iv];
                const double z = depths[w * velocities + iv];
                const double sourceTime = sourceTimes[w * velocities + iv];
                const double rise = z - receiverElevation;
                const double receiverTime = RuggedTopography
                                                ? std::sqrt((rise * rise + distance2) * m_slowness2[iv])
                                                : std::sqrt(distance2 * m_slowness2[iv] + vertical2);
                const double time = sourceTime + receiverTime;
                if (time > m_recordLength)
                    continue;
                if (LimitDip && (time - t) * v / distance > m_dipTangent)
                    continue;
                const float cutoff = kaj::antiAliasFrequency(
                    static_cast<float>(time), static_cast<float>(distance), static_cast<float>(v),
                    static_cast<float>(m_nyquist), m_groupInterval);
                const double sample =
                    kaj::sincTraceValue(trace.Samples(), m_interval, static_cast<float>(time), cutoff,
                                        static_cast<float>(m_nyquist));
                const double vertical = z / v;
                const double receiverCosine = vertical / receiverTime, sourceCosine = vertical / sourceTime;
                const double a =
                    std::sqrt(receiverCosine * sourceCosine) * std::sqrt(receiverTime * sourceTime) / v;
                const double b = (sourceTime / receiverTime + receiverTime / sourceTime) *
                                 (1 / receiverTime + 1 / sourceTime);
                panels[static_cast<std::size_t>(iv) * static_cast<std::size_t>(m_outputCount) +
                       static_cast<std::size_t>(window.Sample)] += sample / (b + a);
            }
        }
    }
}

bool SbConstantVelocityPrestackMig::ProcessRecord()
{
    const SeismicRecord& input = Input();
    const int count = SamplesPerTrace();
    const auto velocities = static_cast<std::size_t>(NumberOfVelocities);
    Output().Reset(input.TraceCount() * NumberOfVelocities);
    std::vector<double> panels(velocities * static_cast<std::size_t>(m_outputCount));
    std::vector<Window> windows;
    const int half = VelocityWindow / 2;
    for (int i = 0; i < input.TraceCount(); ++i) {
        const SeismicTrace& trace = input[i];
        m_card.MoveTo(trace);
        const std::span<const float> rms = m_card.Values();
        windows.clear();
        for (int it = 1; it < m_outputCount; ++it) {
            const int sample = m_firstSample + it;
            if (sample >= count)
                break;
            const auto t = static_cast<float>(static_cast<double>(static_cast<float>(sample)) * m_interval);
            if (t < m_start || t > m_end ||
                (!MigrateZeros && trace.Samples()[static_cast<std::size_t>(sample)] == 0))
                continue;
            const float v = rms[static_cast<std::size_t>(sample)];
            const auto lowest = static_cast<int>(v - static_cast<float>(half));
            const auto highest = static_cast<int>(static_cast<float>(half) + v);
            // Velocity iv is FirstVelocity + iv * VelocityIncrement.
            const int first =
                std::max(0, (lowest - FirstVelocity + VelocityIncrement - 1) / VelocityIncrement);
            const int last =
                std::min(NumberOfVelocities - 1,
                         highest < FirstVelocity ? -1 : (highest - FirstVelocity) / VelocityIncrement);
            if (lowest > FirstVelocity + (NumberOfVelocities - 1) * VelocityIncrement || first > last)
                continue;
            windows.push_back({it, first, last, t});
        }
        std::ranges::fill(panels, 0.0);
        MigrateTrace(trace, windows, panels);
        for (std::size_t iv = 0; iv < velocities; ++iv) {
            SeismicTrace& out = Output()[static_cast<int>(velocities * static_cast<std::size_t>(i) + iv)];
            out.CopyHeader(trace);
            out.Header.Attribute =
                static_cast<float>(static_cast<int>(iv) * VelocityIncrement + FirstVelocity);
            out.Header.StartTime = m_start * 1000;
            out.SetSampleCount(m_outputCount);
            out.SetSamplesDouble(std::span<const double>(panels).subspan(
                iv * static_cast<std::size_t>(m_outputCount), static_cast<std::size_t>(m_outputCount)));
        }
    }
    return true;
}
