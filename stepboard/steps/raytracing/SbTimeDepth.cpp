#include "steps/raytracing/SbTimeDepth.h"

#include "voklib/containers/Interpolation.h"

#include <algorithm>
#include <cmath>

const StepInfo SbTimeDepth::Info{
    .Code = 902,
    .Title = "Convert Time to Depth",
    .Help = "MigrationSteps.html#ConvertTimetoDepth",
    .Summary = "Resamples traces from two-way time to depth, or back, with a constant velocity or a velocity "
               "card.",
    .MultiThread = true,
    .Details =
        "<p>A card's velocities are taken in one of two ways. The smooth mode (<code>UseBlockyVelocities</code> "
        "off) takes the card's average velocity at each of its knees and runs it in a straight line between "
        "them; a sample's depth is its one-way time times that velocity. Inside a layer whose interval "
        "velocity is higher than that above it, the true average velocity rises fastest near the top of the "
        "layer and lies above the straight line, so that a reflector in the middle of the layer comes out "
        "too shallow. In three layers of 2000, 3000 and 4000 m/s, 400 ms (two-way) each, given by an RMS "
        "card with a knee at each boundary, 25 Hz Ricker reflectors half-way through the second and third "
        "layers, at 600 and 1000 ms on a trace of 1.6 s at 4 ms, at 700 and 1400 m, come out (where the "
        "output's largest magnitude lies near each, at an Increment of 5 m with InterpolationType 102, to "
        "the output's sample at 2 ms and for wavelets of 20 and 30 Hz) at 675 and 1375 m: 3.6 % and 1.8 % "
        "shallow. Depths at the knees themselves are right.</p>\n"
        "<p>The blocky mode (<code>UseBlockyVelocities</code> on) takes the card's interval velocities at "
        "every sample, smoothed over 10 samples, and sums them down, sample by sample, so that each sample "
        "lies at the foot of its own layer, the first one sample's layer deep. In the same model the two "
        "reflectors come out within 10 m of their depths, about one input sample, at 2 ms too and for "
        "wavelets of 20 and 30 Hz.</p>\n"
        "<p>Use the blocky mode where the card's knees are layer boundaries, as in a card of interval "
        "velocities from a well or from a layered model, and wherever the depths of reflectors between "
        "knees matter. The smooth mode suits a card whose knees lie close together on a velocity that "
        "changes smoothly, where the straight line between knees is near the average velocity itself. "
        "Without a card the constant velocity holds at every sample.</p>\n"
        "<p>Every time is one of the trace's own axis: input sample i stands at the trace's delay plus i "
        "intervals, and a card's velocities are taken from 0 ms through it. The output's axis starts at 0, "
        "in depth or in time, whatever the input's delay; above the depth or time of a trace's first sample it "
        "holds zeros, as the trace padded with zeros in front gives.</p>",
};

namespace {

/// From two-way milliseconds and distance units per second to distance units.
constexpr float HalfPerThousand = 0.0005F;

} // namespace

void SbTimeDepth::Describe(ParameterTable& table)
{
    table.Add("UseCardVelocity", VelocityPort, "take the velocities from the linked card");
    table.Add("UseConstantVelocity", UseConstantVelocity,
              "the dialog's choice; without a card the constant holds");
    table.Add("UseBlockyVelocities", UseBlockyVelocities,
              "the card's interval velocities, smoothed over 10 samples; else its average velocities");
    table.Add("ConstantVelocity", ConstantVelocity, "without a card, distance units per second")
        .Above(0)
        .CheckedIf(!HasCard(VelocityPort), "without a linked velocity card");
    table.Add("VelocityScalar", VelocityScalar, "percent; not applied");
    table.Add("DepthToTime", DepthToTime, "from depth to two-way time; else from time to depth");
    table.Add("Increment", Increment, "output sample interval: a depth step, or ms").Above(0);
    table.Add("NumberOutputSamples", NumberOutputSamples, "samples of each output trace")
        .Count()
        .AtLeast(1)
        .AtMost(ParameterTable::MostTraceSamples);
    table.Add("InterpolationType", InterpolationType, "102 quadratic, else linear");
}

bool SbTimeDepth::CanConnect(const KajStep& other) const
{
    if (GetInputSteps().contains(const_cast<KajStep*>(&other)))
        return false;
    if (other.IsProcessingStep() && !HasPrimaryInput())
        return true;
    return other.GetTypeCode() == VelocityPort.Code;
}

// The files of the linked velocity cards are written too, but never read back.
void SbTimeDepth::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    for (const KajStep* linked : GetAuxiliarySteps()) {
        if (linked->GetTypeCode() == VelocityPort.Code)
            parameters.push_back(
                {.Name = "VelocityFunction", .Value = linked->GetFileName(), .Type = ParameterType::String});
    }
}

bool SbTimeDepth::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_dimension = InputData().Dimension;
    if (m_dimension == 0) {
        WarnOnce("Time to Depth Conversion: Input data is dimensionless! the step will assume it to be 2D.");
        m_dimension = 2;
    }
    const LinkedCard<VelocityFunction>::Options options{
        .NoFile = "%1 file name is unassigned, invalid, or does not exist.  Correct and resubmit.",
        .Prepare = [this](VelocityFunction& card) {
            if (UseBlockyVelocities)
                card.SetSmoothingLength(10);
            return true;
        }};
    if (!m_card.Load(*this, VelocityPort, options))
        return false;

    // A velocity so large or so small that the depths overflow, or all fall on one, leaves no sample.
    m_unheld.Start(*this, "%1 samples were converted from depths or times beyond single precision, and were "
                          "written as 0.");
    DescribeOutput();
    return true;
}

// The card's velocities stand on an axis from 0 ms, and in the blocky mode a depth sums every layer above
// it: they are taken from 0 ms through the latest time, and each time takes its depth there, linearly
// between the axis's samples where it falls between them, and along the first layer before 0 ms.
void SbTimeDepth::DepthsAt(const SeismicTrace& trace, double firstPosition, float interval,
                           KAJvec<float>& depths) const
{
    const int count = depths.size();
    if (!m_card) {
        for (int j = 0; j < count; ++j)
            depths[j] =
                static_cast<float>((firstPosition + j) * interval) * ConstantVelocity * HalfPerThousand;
        return;
    }
    const double lastPosition = firstPosition + std::max(count - 1, 0);
    const int axisCount = std::max(static_cast<int>(std::ceil(lastPosition)) + 1, 2);
    std::vector<float> velocities(static_cast<std::size_t>(axisCount));
    const VelocityKind kind = UseBlockyVelocities ? VelocityKind::Interval : VelocityKind::Average;
    m_card->FunctionAtTrace(trace, m_dimension, {kind, interval}, velocities);
    std::vector<float> axis(static_cast<std::size_t>(axisCount));
    if (UseBlockyVelocities) {
        // Each sample lies at the foot of its own layer, so the first is one layer deep.
        float depth = 0;
        for (std::size_t k = 0; k < axis.size(); ++k)
            axis[k] = depth += velocities[k] * interval * HalfPerThousand;
    } else {
        for (std::size_t k = 0; k < axis.size(); ++k)
            axis[k] = static_cast<float>(k) * interval * velocities[k] * HalfPerThousand;
    }
    for (int j = 0; j < count; ++j) {
        const double position = firstPosition + j;
        const auto below = static_cast<int>(std::clamp(std::floor(position), 0.0, axisCount - 2.0));
        const double fraction = position - below;
        const auto at = static_cast<std::size_t>(below);
        depths[j] = fraction == 0
                        ? axis[at]
                        : static_cast<float>(axis[at] + fraction * (double{axis[at + 1]} - axis[at]));
    }
}

// Every time and depth is one of the trace's own axis: an input sample stands at the trace's delay plus its
// intervals. The output's axis starts at 0, in depth or in time.
bool SbTimeDepth::ProcessRecord()
{
    // Four zero samples before the first and four after the last, which output beyond the input's ends
    // takes, as from the trace padded with zeros.
    constexpr int lead = 4;
    const int inputCount = lead + SamplesPerTrace() + 4;
    const float inputInterval = SampleInterval();
    const std::string_view method = InterpolationType == Interpolation::Quadratic ? "quad" : "linear";

    KAJvec<float> samples(inputCount, 0.0F);
    KAJvec<float> abscissae(inputCount, 0.0F);
    KAJvec<float> points(NumberOutputSamples, 0.0F);
    KAJvec<float> output;
    const float timeInterval = DepthToTime ? Increment : inputInterval;
    KAJvec<float>& depths = DepthToTime ? points : abscissae;
    KAJvec<float>& fixedAxis = DepthToTime ? abscissae : points;
    const float fixedInterval = DepthToTime ? inputInterval : Increment;

    for (int index = 0; index < Input().TraceCount(); ++index) {
        const SeismicTrace& input = Input()[index];
        const double start = input.Header.StartTime;
        input.GetSamples(std::span<float>(&samples[lead], static_cast<std::size_t>(SamplesPerTrace())));
        // The first of the input's axis, zeros before the trace included, in its own intervals from 0.
        const double inputPosition = start / inputInterval - lead;
        DepthsAt(input, DepthToTime ? 0 : inputPosition, timeInterval, depths);
        const double fixedPosition = DepthToTime ? inputPosition : 0;
        for (int j = 0; j < fixedAxis.size(); ++j)
            fixedAxis[j] = static_cast<float>((fixedPosition + j) * fixedInterval);
        kaj::interp(samples, abscissae, points, output, method);

        SeismicTrace& trace = Output()[index];
        trace.CopyHeader(input);
        trace.Header.SampleInterval = Increment;
        trace.Header.StartTime = 0;
        trace.SetSampleCount(NumberOutputSamples);
        const std::span<float> converted(&output[0], static_cast<std::size_t>(NumberOutputSamples));
        m_unheld.Replace(converted);
        trace.SetSamples(std::span<const float>(converted));
    }
    return true;
}

// Samples of Increment, in depth or in time, NumberOutputSamples of them.
bool SbTimeDepth::DescribeGiven(DatasetDescription& data) const
{
    data.SampleInterval = Increment;
    data.SamplesPerTrace = NumberOutputSamples;
    data.StartValue = 0;
    return true;
}
