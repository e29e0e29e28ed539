/*
 * Migrates stacked traces in time by summing, for each output trace, the record's traces along
 * diffraction curves. InitializeJob fixes what holds for the whole job: trace spacing, time axis,
 * velocities, wavelet filter and summation. ProcessRecord lays out the samples to be summed,
 * either the input's own or those of a first F-K migration with extra traces at the sides, and
 * lists the traces that may contribute. MigrateTrace then runs on several threads, each with its
 * own TraceWork, and reads the shared samples. Image rows begin m_lead samples above the traces'
 * first sample, and the output drops these again.
 */
#include "steps/migration/SbKirchhoffPostStack.h"

#include "base/RecordBudget.h"
#include "base/Undefined.h"
#include "numerics/Pfa.h"
#include "project/KajProject.h"
#include "project/SurveyDescriptionXml.h"
#include "steps/kit/PanelExtension.h"
#include "steps/kit/SurveyBinGrid.h"
#include "steps/migration/MigrationChecks.h"
#include "steps/migration/TimeZeroGrid.h"
#include "voklib/kernels/KirchhoffKernels.h"
#include "voklib/kernels/StoltKernels.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>

// The help text repeats values that the code holds: the 0.97 of the record length is LatestShare,
// and the sides of the F-K stage follow ResidualReach. A change to either changes what this text
// says.
const StepInfo SbKirchhoffPostStack::Info{
    .Code = 906,
    .Title = "Kirchhoff Post Stack-Time Migration",
    .Help = "MigrationSteps.html#PostStackKirchhoffTimeMigration",
    .Summary = "Migrates each record of stacked traces in time by summation along diffraction hyperbolas, "
               "optionally after a constant-velocity F-K migration.",
    .MultiThread = false,
    .SharesRecordWork = true,
    .Details =
        "<p>Each record is migrated by itself: an output trace sums the traces of its own record only. Read "
        "a 2-D stack with a record for each line (a record at each change of CMP line), and a 3-D stack as "
        "one record (a record with the last trace, <code>RecordKey</code> 5), so that every trace sums the "
        "traces of all lines around it; a 3-D stack read a line to a record is migrated along each line "
        "alone, and the job says so once. A 3-D record sums each pair of its traces, so its time grows with the square of its "
        "traces.</p>\n"
        "<p>Times are times on the traces' own axis: sample i stands for its delay plus i intervals, and "
        "<code>ConstantStartTime</code> is such a time. Nothing is imaged at or before time 0 (those "
        "samples are 0). A record that starts later is imaged with what the wavelet filter gives above its "
        "first sample, as the record with zeros in front. The traces of a record are summed on one axis, "
        "that of the dataset; a record whose live traces start at another delay is refused. The F-K stage of "
        "<code>ApplyResidualMigration</code> migrates on the same axis, as if the traces held zeros from 0 ms "
        "to their first sample. It extends the record at each side by the traces that its velocity can reach, "
        "and moves what lies near the record's sides into them; its Kirchhoff stage sums those traces too, "
        "continuing the line beyond its first and last traces as its CMP coordinates stand, so that a record "
        "migrates as the record with zero traces added at each side. The output keeps the record's own "
        "traces.</p>\n"
        "<p>The distance between two traces is that of their CMP coordinates (CMP easting and northing). The "
        "trace spacing, by which the wavelet is filtered against aliasing and the F-K stage lays its traces, "
        "is the survey's <code>MidpointDimension</code> along a 2-D line and the larger of its "
        "bin sizes in a cube: a 2-D job whose survey does not assign <code>MidpointDimension</code> is "
        "refused, naming it, whatever the CMP coordinates hold, unless <code>SpecifyTraceGeometry</code> "
        "gives the spacing in <code>TraceSpacingValue</code>. With "
        "<code>SpecifyTraceGeometry</code> the distance is taken from their numbers instead: along a 2-D line the "
        "difference of their CMP numbers times <code>TraceSpacingValue</code>; in a 3-D cube, where CMP "
        "holds the location alone, the difference of their CMP lines times the survey's "
        "<code>CrosslineBinSize</code> and of their CMP locations times its <code>InlineBinSize</code>, "
        "each over the survey's increment of those numbers (<code>InlineIncrement</code> and "
        "<code>CrosslineIncrement</code>). A 3-D job with <code>SpecifyTraceGeometry</code> is refused when "
        "the survey gives no crossline bin size.</p>\n"
        "<p>The output is the weighted sum of the contributing traces, not their mean, and is not scaled "
        "back: its amplitudes grow with the number of traces within an event's aperture, so with the time "
        "and the velocity, and fall with the trace spacing. A flat 25 Hz Ricker reflector at 400 ms in "
        "2000 m/s comes out with an envelope that peaks about 16 times the stack's height at the middle of a "
        "line of 201 CMPs 12.5 m apart, of 1 s at 4 ms, a figure that holds within 0.05 at 2 ms and with the "
        "reflector at 440 ms and goes as one over the square root of the wavelet's frequency, and much "
        "higher in a cube, whose traces sum those of every line around them. "
        "Scale the output with a gain step where its level must compare with the stack's.</p>\n"
        "<p>Diffraction times beyond 0.97 of the record length contribute nothing, so that an event in "
        "the record's last samples is not imaged, nor is its part of the smiles that rise from it: "
        "a flat 25 Hz Ricker event at 1990 ms, 10 ms before the end of a line of 51 CMPs 12.5 m apart, of 2 "
        "s at 4 ms, migrated in 2000 m/s, keeps within 6 ms of its time less than 0.0001 of what the line "
        "with 1 s of zeros appended images there, on the middle CMP and the first, the same at 2 ms and for "
        "wavelets of 20 and 30 Hz: a figure that holds while the event lies in the record's last 3 %. "
        "Append zero samples to the traces to image their last samples.</p>",
    .SurveyReads = STEPBOARD_SURVEY_LINE_READS " " STEPBOARD_SURVEY_GRID_AGREEMENT_READS,
    .SpansPanel = true,
};

/// A live input trace within the line and location limits, with the samples that it contributes.
struct SbKirchhoffPostStack::Contributor
{
    // Both members only refer to data held elsewhere: the trace in the input record or the
    // extension, the samples in a row of the source array. ProcessRecord keeps all three until the
    // last thread is done.
    const SeismicTrace* Trace;
    std::span<const float> Samples;
};

namespace {

/// Beyond this share of the record length a diffraction contributes nothing.
constexpr double LatestShare = 0.97;
/// Samples of this magnitude or more are taken for overflowed data.
constexpr double Overflow = 1e37;
/// A row of the F-K stage's extension whose samples are all within this share of the stage's peak holds
/// nothing but the transforms' rounding.
constexpr float ExtensionRounding = 1e-5F;

// The coordinates are subtracted before the result is narrowed. A float near 5,000,000 resolves
// only 0.5, so northings narrowed first would lose the part that tells close traces apart.
float traceDistance(const SeismicTrace& a, const SeismicTrace& b)
{
    return static_cast<float>(
        std::hypot(a.Header.CmpNorthing - b.Header.CmpNorthing, a.Header.CmpEasting - b.Header.CmpEasting));
}

} // namespace

void SbKirchhoffPostStack::Describe(ParameterTable& table)
{
    table.Add("LimitDip", LimitDip, "skip contributions whose ray is steeper than the dip limit");
    // Makes the refusal text with the value as it stands when the table is described, such as
    // "DipLimitValue must be from 0 to 90 degrees, not 95".
    const auto says = [](const char* words, const char* name, double value, const char* takes) {
        return QString("%1: %2 must be %3, not %4").arg(words, name, takes).arg(value);
    };
    table.Add("DipLimitValue", DipLimitValue, "degrees from the vertical, 0 to 90")
        .Between(0, 90)
        .Otherwise(
            says("Dip limit value not acceptable", "DipLimitValue", DipLimitValue, "from 0 to 90 degrees"));
    table.Add("ApplyDirectivity", ApplyDirectivity, "weight by the cosine of the ray's angle");
    table.Add("ApplySpreading", ApplySpreading, "weight by 1/sqrt(t) in 2-D, 1/t in 3-D");
    table.Add("ApplyAntiAlias", ApplyAntiAlias,
              "band-limit each contribution to what the trace spacing carries");
    table.Add("UseFileVelocity", VelocityPort, "RMS velocities from the linked card");
    table.Add("UsePolygonDefinition", PolygonPort, "a linked window definition, which is loaded only");
    table.Add("UseConstantVelocity", UseConstantVelocity, "the dialog's choice; a linked card wins");
    // The value counts only where no velocity card is linked, so with a card it may hold anything
    // without stopping the job.
    table.Add("ConstantVelocityValue", ConstantVelocityValue, "without a card, offset units per second")
        .Above(0)
        .CheckedIf(!HasCard(VelocityPort), "without a linked velocity card")
        .Otherwise(says("Constant velocity value is lower or equal to zero", "ConstantVelocityValue",
                        ConstantVelocityValue, "above 0 without a velocity card"));
    table.Add("VelocityScalar", VelocityScalar, "factor on every velocity")
        .Above(0)
        .Otherwise(
            says("Velocity scalar must be greater than 0", "VelocityScalar", VelocityScalar, "above 0"));
    table.Add("LimitInputTime", LimitInputTime, "pass samples unmigrated down to the start time");
    table.Add("UseConstantStartTime", UseConstantStartTime, "the start time is ConstantStartTime");
    table.Add("ConstantStartTime", ConstantStartTime, "ms on the trace's axis")
        .Needs("at most the end of the traces");
    table.Add("UseHorizonStartTime", HorizonPort, "a linked horizon; stored only");
    table.Add("HorizonTimeMultiplier", HorizonTimeMultiplier,
              "stored only; it has no effect on the migration");
    table.Add("LimitLines", LimitLines, "sum only traces of CMP lines MinimumLine to MaximumLine");
    table.Add("LimitLocations", LimitLocations,
              "sum only traces of CMP locations MinimumLocation to MaximumLocation");
    // Sets the dialog's choice and the port's InUse flag together, so that the two cannot drift
    // apart when the value is set through the table.
    table.AddComputed<bool>(
        "UsePolygonDefinition", [this] { return PolygonChoice; },
        [this](bool on) { PolygonChoice = PolygonPort.InUse = on; },
        "the dialog's polygon choice; stored only");
    // A maximum below 0 is refused as itself, not as the minimum above it.
    table.Add("MinimumLine", MinimumLine, "lowest CMP line summed")
        .AtLeast(0)
        .AtMost("MaximumLine")
        .CheckedIf(LimitLines, "with LimitLines on")
        .CheckedIf(MaximumLine >= 0)
        .Otherwise(says("Minimum line value not acceptable", "MinimumLine", MinimumLine,
                        "at least 0 and at most MaximumLine"));
    table.Add("MaximumLine", MaximumLine, "highest CMP line summed")
        .AtLeast(0)
        .CheckedIf(LimitLines, "with LimitLines on")
        .Otherwise(says("Maximum line value not acceptable", "MaximumLine", MaximumLine, "at least 0"));
    table.Add("MinimumLocation", MinimumLocation, "lowest CMP location summed")
        .AtLeast(0)
        .AtMost("MaximumLocation")
        .CheckedIf(LimitLocations, "with LimitLocations on")
        .CheckedIf(MaximumLocation >= 0)
        .Otherwise(says("Minimum location value not acceptable", "MinimumLocation", MinimumLocation,
                        "at least 0 and at most MaximumLocation"));
    table.Add("MaximumLocation", MaximumLocation, "highest CMP location summed")
        .AtLeast(0)
        .CheckedIf(LimitLocations, "with LimitLocations on")
        .Otherwise(
            says("Maximum location value not acceptable", "MaximumLocation", MaximumLocation, "at least 0"));
    table.Add("MigrateZeros", MigrateZeros, "off: an input sample of exactly 0 stays 0");
    table.Add("SpecifyTraceGeometry", SpecifyTraceGeometry,
              "distances from CMP numbers and TraceSpacingValue, not from CMP coordinates");
    table.Add("TraceSpacingValue", TraceSpacingValue, "distance between adjacent CMPs")
        .Needs("above 0 where it stands in for a spacing that the input or the survey lacks");
    table.Add("ApplyResidualMigration", ApplyResidualMigration,
              "F-K migrate at InitialMigrationVelocityValue first, then sum at the residual velocity");
    table
        .Add("InitialMigrationVelocityValue", InitialMigrationVelocityValue,
             "velocity of the F-K stage, offset units per second")
        .Above(0)
        .CheckedIf(ApplyResidualMigration, "with ApplyResidualMigration on")
        .Otherwise(says("Initial migration velocity value is lower or equal to zero",
                        "InitialMigrationVelocityValue", InitialMigrationVelocityValue, "above 0"));
    table.Copy(ApplyFrequencyBoost);
    table.Copy(HorizonStartChoice);
}

// A step that is already linked is refused first. After that one processing step may be the input,
// and cards are told apart by the type codes of the three ports.
bool SbKirchhoffPostStack::CanConnect(const KajStep& other) const
{
    if (GetInputSteps().contains(const_cast<KajStep*>(&other)))
        return false;
    if (other.IsProcessingStep())
        return !HasPrimaryInput();
    const int code = other.GetTypeCode();
    return code == VelocityPort.Code || code == PolygonPort.Code || code == HorizonPort.Code;
}

bool SbKirchhoffPostStack::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    using enum TraceHeaderKey;
    // The line must be the primary key, while either the location or the CMP number will do as the
    // secondary. The message is written only when the keys are refused.
    if (keys.Primary == CmpLine && (keys.Secondary == CmpLocation || keys.Secondary == Cmp))
        return true;
    message =
        "Kirchhoff post-stack time migration requires primary sort key CMP Line, secondary sort key CMP "
        "Location, and a new record at each change in the secondary key.";
    return false;
}

// Sets m_traceSpacing and m_aperture, and for a cube placed by its numbers also the two steps that
// Distance uses. It reads m_threeD, so InitializeJob must have set that before.
bool SbKirchhoffPostStack::SetTraceSpacing()
{
    const SurveyRecord survey = Survey();
    if (!m_threeD) {
        Console()->Message("\n 2D Kirchhoff post-stack time migration \n");
        if (SpecifyTraceGeometry) {
            m_traceSpacing = TraceSpacingValue;
        } else {
            const std::optional<BinGrid> grid = SurveyBinGrid(survey, SurveyType::TwoD);
            m_traceSpacing = grid ? std::abs(grid->LocationSpacing) : 0;
        }
        // The negation also refuses a spacing that is not a number. The anti-alias filter and the
        // F-K stage both depend on this value, and ResidualReach divides by it.
        if (!(m_traceSpacing > 0))
            return Fail("\n ERROR: The input group interval is bad. Specify group interval manually \n " +
                        StandInFault(SpecifyTraceGeometry, "TraceSpacingValue", "SpecifyTraceGeometry",
                                     {"MidpointDimension"}) +
                        "\n");
        m_aperture = KirchhoffWaveletFilter::Aperture::Line;
        return true;
    }
    Console()->Message("\n 3D Kirchhoff post-stack time migration \n");
    // A size that the survey does not define becomes 0, so that the single test for a value above
    // 0 covers both cases.
    const auto size = [](double binSize) {
        return IsDefinedDouble(binSize) ? static_cast<float>(binSize) : 0.0F;
    };
    const float inlineSize = size(survey.InlineBinSize), crosslineSize = size(survey.CrosslineBinSize);
    if (!(inlineSize > 0 && (crosslineSize > 0 || TraceSpacingValue > 0))) {
        QStringList lacking =
            UnassignedOrNotPositive({{"InlineBinSize", inlineSize}, {"CrosslineBinSize", crosslineSize}});
        // With a TraceSpacingValue above 0 the crossline size is not what stops the job, so the
        // message names the inline size alone.
        if (TraceSpacingValue > 0)
            lacking.removeAll("CrosslineBinSize");
        const bool standsIn = lacking == QStringList{"CrosslineBinSize"};
        return Fail("\n ERROR: The input group interval is bad \n " +
                    SurveyParameterFault(lacking, standsIn ? "TraceSpacingValue" : "") + "\n");
    }
    // The coarser of the two directions decides what the traces can carry without aliasing: bins
    // of 12.5 and 25 count as 25.
    m_traceSpacing = std::max(inlineSize, crosslineSize);
    m_aperture = KirchhoffWaveletFilter::Aperture::Area;
    if (!SpecifyTraceGeometry)
        return true;
    // A cube's traces are placed by their CMP line and location, a step of each numbering a bin apart.
    if (!(crosslineSize > 0))
        return Refuse("SpecifyTraceGeometry places the traces of 3-D data by their CMP line and location, "
                      "lines one crossline bin apart, and the survey gives no crossline bin size "
                      "(CrosslineBinSize)");
    // Survey numbers may run downwards or have no increment set. Only distances are wanted, so the
    // sign goes, and 0 or undefined counts as 1, which also keeps the divisions below from
    // dividing by 0.
    const auto step = [](int increment) {
        return increment == 0 || !IsDefinedInt(increment) ? 1 : std::abs(increment);
    };
    // Distance for a difference of 1 in the line number. Neighbouring lines lie a crossline bin
    // apart and their numbers differ by InlineIncrement: bins of 25 with lines numbered by twos
    // give 12.5. The location step crosses over in the same way.
    m_lineStep = crosslineSize / step(survey.InlineIncrement);
    m_locationStep = inlineSize / step(survey.CrosslineIncrement);
    return true;
}

bool SbKirchhoffPostStack::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_gridAgreement.Begin(*this);
    // The order matters from here on: the spacing depends on m_threeD, ImageAxis on m_axis and
    // m_lead, and the summation at the end on nearly all that is set before it.
    m_threeD = HoldsThreeDData(*this);
    m_interval = SampleInterval() / 1000.0;
    // Counts a full interval for each sample: 251 samples at 4 ms make 1.004 s, one interval past
    // the time of the last sample.
    m_recordLength = static_cast<float>(SamplesPerTrace()) * static_cast<float>(m_interval);
    m_axis = TraceAxis::Of(InputData());
    // The wavelet filter reaches up from the traces' first sample into the image above it, which is formed
    // as far as the filter's tail matters there, down from time 0: as on the traces with zeros in front.
    const double start = m_axis.Start / 1000.0;
    // The number of samples between time 0 and the first sample, time 0 itself left out. A start
    // of 10 ms at 4 ms gives ceil(2.5) - 1 = 2, so the image begins at 2 ms. A start at or before
    // 0 gives 0, and late starts are held to 64 samples or half the trace.
    m_lead = std::clamp(static_cast<int>(std::ceil(start / m_interval)) - 1, 0,
                        std::min(SamplesPerTrace() / 2, 64));
    if (!SetTraceSpacing())
        return false;
    // Only the F-K stage works on the grid from 0 ms. Without it, a delay too far from 0 ms for
    // that grid does not stop the job.
    if (const TimeZeroGrid grid(ImageAxis()); ApplyResidualMigration && !grid.Fits())
        return Refuse(grid.FitFault());
    m_nyquist = static_cast<float>(1 / (2 * m_interval));
    // The limit as a cosine: 60 degrees gives 0.5, and a steeper ray has a smaller cosine.
    m_dipCosine = std::cos(DipLimitValue * std::numbers::pi_v<float> / 180);

    if (!m_velocity.Initialize(*this, VelocityPort, ConstantVelocityValue, m_threeD ? 3 : 2))
        return false;
    if (!m_polygon.Load(*this, PolygonPort))
        return false;
    // Images are formed at times above 0 only, so with -1 no sample lies at or before the start
    // time and none is passed through unmigrated on its account.
    m_startTime = -1;
    if (LimitInputTime && UseConstantStartTime) {
        m_startTime = ConstantStartTime / 1000;
        const float end = m_axis.Start + m_recordLength * 1000;
        if (ConstantStartTime > end)
            return Refuse(
                QString("Starting time is greater than recording length: ConstantStartTime is %1 ms, "
                        "but the traces end at %2 ms")
                    .arg(ConstantStartTime)
                    .arg(end));
    }
    if (ApplyResidualMigration) {
        // The F-K stage treats a record as one line of evenly spaced traces, which a cube is not.
        if (m_threeD)
            return Refuse(
                "Residual Migration only for 2D seismic data: ApplyResidualMigration must be off for 3-D "
                "data");
    }

    // The length shared by the filter, the summation, the source rows and each thread's buffers:
    // the trace's samples with the m_lead samples above them. An array sized by SamplesPerTrace
    // alone would be too short for the summation.
    const int rows = SamplesPerTrace() + m_lead;
    m_filter = KirchhoffWaveletFilter(KirchhoffWaveletFilter::Shape::Phase, rows, m_interval);
    if (!m_filter.Fits())
        return Refuse("the traces are too long for the phase filter");
    m_fftLength = m_filter.TransformLength();
    std::vector<float> spreading(static_cast<std::size_t>(rows), 0.0F);
    // Entries at or before time 0 keep the weight 0, since 1/t and 1/sqrt(t) have no value there.
    for (int j = 0; j < rows; ++j)
        if (const float t = ImageTime(j - m_lead); t > 0)
            spreading[j] = kaj::spreadingWeight(t, ApplySpreading, m_threeD);
    // Built anew for each job, with times in seconds on the traces' axis. With a start of 10 ms, a
    // lead of 2 at 4 ms and a length of 1 s, the rows begin at 0.002 s and the latest diffraction
    // time is 0.01 + 0.97 = 0.98 s.
    m_summation.emplace(kaj::KirchhoffSummation::Settings{.Samples = rows,
                                                          .Interval = m_interval,
                                                          .Start = start - m_lead * m_interval,
                                                          .Nyquist = m_nyquist,
                                                          .TraceSpacing = m_traceSpacing,
                                                          .Latest = start + LatestShare * m_recordLength,
                                                          .LimitDip = LimitDip,
                                                          .DipCosine = m_dipCosine,
                                                          .ApplyDirectivity = ApplyDirectivity,
                                                          .ApplyAntiAlias = ApplyAntiAlias,
                                                          .ThreeD = m_threeD,
                                                          .Spreading = std::move(spreading)});
    return true;
}

bool SbKirchhoffPostStack::WithinLimits(const SeismicTrace& trace) const
{
    const auto line = static_cast<float>(trace.Header.CmpLine);
    const auto location = static_cast<float>(trace.Header.CmpLocation);
    if (LimitLines && (static_cast<float>(MinimumLine) > line || line > static_cast<float>(MaximumLine)))
        return false;
    return !LimitLocations || (static_cast<float>(MinimumLocation) <= location &&
                               location <= static_cast<float>(MaximumLocation));
}

// Lists what each output trace will sum: the live traces within the limits, then the extension
// traces whose rows hold real signal. Rows and traces go by position, the record's first and the
// extension after them, so both must keep the order of ExtensionTraces.
std::vector<SbKirchhoffPostStack::Contributor>
SbKirchhoffPostStack::Contributors(const numerics::WorkArray<float, 2>& inputs,
                                   std::span<const SeismicTrace> extension) const
{
    std::vector<Contributor> contributors;
    const int traces = Input().TraceCount();
    for (int k = 0; k < traces; ++k) {
        const SeismicTrace& trace = Input()[k];
        if (!trace.IsDead() && WithinLimits(trace))
            contributors.push_back({&trace, std::span<const float>(inputs[k].begin(), inputs[k].end())});
    }
    // The F-K stage's rows beyond the record hold what it moved out of the record; a row that holds no more
    // than the transforms' rounding adds nothing.
    float peak = 0;
    // The peak is taken over all rows, extension included. With a peak of 2000 the threshold is
    // 0.02, and an extension row needs at least one sample above it to count, which spares each
    // output trace a useless summation.
    for (const float sample : inputs)
        peak = std::max(peak, std::abs(sample));
    const float rounding = peak * ExtensionRounding;
    for (std::size_t e = 0; e < extension.size(); ++e) {
        const auto row = inputs[traces + static_cast<std::ptrdiff_t>(e)];
        const bool holds =
            std::ranges::any_of(row, [rounding](float sample) { return std::abs(sample) > rounding; });
        if (holds && WithinLimits(extension[e]))
            contributors.push_back({&extension[e], std::span<const float>(row.begin(), row.end())});
    }
    return contributors;
}

// The F-K stage's extension is periodic: its first half continues the line after the record's last trace,
// its second half comes before the record's first. Its traces stand along the line at the trace spacing,
// in the direction from the record's first live trace to its last, and number on from theirs.
std::vector<SeismicTrace> SbKirchhoffPostStack::ExtensionTraces(const SeismicRecord& record, int count) const
{
    std::vector<SeismicTrace> extension;
    const SeismicTrace* first = nullptr;
    const SeismicTrace* last = nullptr;
    int firstAt = 0, lastAt = 0;
    // Finds the two ends of the live part and their places in the record. Dead traces between them
    // still count as places, since the F-K stage leaves a row for each.
    for (int k = 0; k < record.TraceCount(); ++k)
        if (!record[k].IsDead()) {
            if (!first) {
                first = &record[k];
                firstAt = k;
            }
            last = &record[k];
            lastAt = k;
        }
    if (!first || count <= 0)
        return extension;
    // The line's direction comes from its two live ends alone. With a single live trace, or both
    // ends at one point, there is no direction, so the extension runs east at the trace spacing.
    const double east = last->Header.CmpEasting - first->Header.CmpEasting;
    const double north = last->Header.CmpNorthing - first->Header.CmpNorthing;
    const double length = std::hypot(east, north);
    const double unitEast = length > 0 ? east / length : 1;
    const double unitNorth = length > 0 ? north / length : 0;
    const auto numberStep = [&](double from, double to) {
        return lastAt > firstAt ? (to - from) / (lastAt - firstAt) : 0;
    };
    // The Kirchhoff stage takes distances from the CMP coordinates: the line goes on as they stand, which
    // the trace spacing of the F-K stage, a value of the user's, need not match.
    const double spacing = lastAt > firstAt && length > 0 ? length / (lastAt - firstAt) : m_traceSpacing;
    const double cmpStep = numberStep(first->Header.Cmp, last->Header.Cmp);
    const double locationStep = numberStep(first->Header.CmpLocation, last->Header.CmpLocation);
    // An odd count gives the extra trace to the side after the record: of 5, three follow the last
    // trace and two come before the first.
    const int after = count - count / 2;
    extension.reserve(static_cast<std::size_t>(count));
    for (int e = 0; e < count; ++e) {
        const bool beyondLast = e < after;
        const SeismicTrace& edge = beyondLast ? *last : *first;
        const int edgeAt = beyondLast ? lastAt : firstAt;
        // The extension trace's place counted from the record's first trace, and its steps from the edge.
        const int place = beyondLast ? record.TraceCount() + e : e - count;
        // Steps are counted from the live trace at that side, not from the record's end. If the
        // last live trace stands at place 48 of 51 traces, the first extension trace is three
        // steps beyond it.
        const double steps = place - edgeAt;
        // Carries a header only. Its samples stay in the F-K rows, and Contributors brings the two
        // together.
        SeismicTrace trace;
        trace.Header = edge.Header;
        trace.Header.CmpEasting = edge.Header.CmpEasting + steps * spacing * unitEast;
        trace.Header.CmpNorthing = edge.Header.CmpNorthing + steps * spacing * unitNorth;
        trace.Header.Cmp = static_cast<float>(edge.Header.Cmp + steps * cmpStep);
        trace.Header.CmpLocation = static_cast<float>(edge.Header.CmpLocation + steps * locationStep);
        extension.push_back(std::move(trace));
    }
    return extension;
}

/// What one thread needs for the output traces that it migrates.
struct SbKirchhoffPostStack::TraceWork
{
    // The first three buffers have the length of an image row. Filtered has the transform's
    // length, which leaves room for zeros after the row.
    explicit TraceWork(int samples, int fftLength)
        : Summation(samples), Velocities(static_cast<std::size_t>(samples)),
          Sums(static_cast<std::size_t>(samples)), Filtered(static_cast<std::size_t>(fftLength))
    {}

    kaj::KirchhoffSummation::Trace Summation;
    std::vector<float> Velocities;
    std::vector<float> Sums;
    std::vector<float> Filtered;
};

// In the residual mode the distance is always that of the CMP coordinates. Along a line the CMP number
// places a trace; in a cube, where it holds the location alone, the CMP line and location do.
float SbKirchhoffPostStack::Distance(const SeismicTrace& output, const SeismicTrace& input) const
{
    if (ApplyResidualMigration || !SpecifyTraceGeometry)
        return traceDistance(output, input);
    const TraceHeaderValues &to = output.Header, &from = input.Header;
    if (m_threeD) {
        const double lines = (double(to.CmpLine) - double(from.CmpLine)) * m_lineStep;
        const double locations = (double(to.CmpLocation) - double(from.CmpLocation)) * m_locationStep;
        return static_cast<float>(std::hypot(lines, locations));
    }
    // CMPs 101 and 105 at a spacing of 12.5 are 50 apart. The order of the two does not matter.
    return static_cast<float>(std::abs(double(to.Cmp) - double(from.Cmp))) * TraceSpacingValue;
}

// Each output trace asks for its own velocities, so that nothing of one record or trace is kept for the next.
void SbKirchhoffPostStack::Velocities(const SeismicTrace& trace, std::span<float> velocities) const
{
    // Starts m_lead intervals above the trace's delay, so that element j is the velocity at the
    // time of image row j. Without the shift the velocities would come m_lead samples too early.
    m_velocity.ValuesFrom(trace, trace.Header.StartTime - static_cast<float>(m_lead) * SampleInterval(),
                          velocities);
    const float initial = InitialMigrationVelocityValue;
    for (float& velocity : velocities) {
        // The scalar is applied before the F-K velocity is taken out: a scaled 2500 after a first
        // stage at 2000 leaves sqrt(6250000 - 4000000) = 1500. A result of 0 tells MigrateTrace to
        // keep the F-K migrated sample.
        const float v = velocity * VelocityScalar;
        // Migrations cascade as v² = v0² + vr²; at or below the F-K velocity nothing remains.
        velocity = ApplyResidualMigration ? (v > initial ? std::sqrt(v * v - initial * initial) : 0) : v;
    }
}

// Runs on any thread of the work team: it reads the record and writes only output trace `index`.
void SbKirchhoffPostStack::MigrateTrace(int index, const std::vector<Contributor>& inputs,
                                        const numerics::WorkArray<float, 2>& sources, TraceWork& work)
{
    const SeismicTrace& trace = Input()[index];
    const int count = SamplesPerTrace() + m_lead;
    Velocities(trace, work.Velocities);
    // Prepares this thread's summation state from the trace's velocities. The calls to Add below
    // read that state, so this must come before them.
    m_summation->SetVelocities(work.Velocities, work.Summation);
    std::vector<float>& sums = work.Sums;
    // The buffers serve each trace of a thread's piece in turn, and Add builds up its sums in
    // them, so they must start from 0.
    std::ranges::fill(sums, 0.0F);
    for (const Contributor& input : inputs)
        m_summation->Add(Distance(trace, *input.Trace), input.Samples, work.Summation, sums);

    // The zero test looks at the sample as it came, in double precision, or at the F-K migrated one.
    const auto own = sources[index];
    const std::span<const double> came = trace.Samples();
    const auto isZero = [&](int j) {
        // The samples above the trace's first one count as zeros. That test stands first because
        // the index j - m_lead is negative there.
        return ApplyResidualMigration ? own[j] == 0 : j < m_lead || came[j - m_lead] == 0;
    };
    for (int j = 0; j < count; ++j) {
        const float t = ImageTime(j - m_lead);
        if (!(t > 0)) {
            sums[j] = 0;
            continue;
        }
        // Two kinds of sample keep their source value: those at or above the start time, and in
        // the residual mode those whose F-K velocity already met or exceeded the wanted one, so
        // that nothing is left to migrate.
        const bool passes = t <= m_startTime || (ApplyResidualMigration && !(work.Velocities[j] > 0));
        if (passes)
            sums[j] = own[j];
        else if (!MigrateZeros && isZero(j))
            sums[j] = 0;
    }

    // The filter works in place on a buffer longer than the image, which still holds the previous
    // trace's result. The part after the copied sums must be 0.
    std::ranges::fill(work.Filtered, 0.0F);
    std::ranges::copy(sums, work.Filtered.begin());
    m_filter.Apply(m_aperture, work.Filtered);
    SeismicTrace& out = Output()[index];
    out.CopyHeader(trace, true);
    // Drops the m_lead samples at the top. They were needed only so that the filter could draw on
    // the image above the first sample.
    out.SetSamples(
        std::span<const float>(work.Filtered)
            .subspan(static_cast<std::size_t>(m_lead), static_cast<std::size_t>(SamplesPerTrace())));
}

// A record of one line of a cube is a 2-D section of it: each trace sums only the traces of its own line.
void SbKirchhoffPostStack::WarnOfLines(const SeismicRecord& record)
{
    if (!m_threeD || record.IsEmpty())
        return;
    // Each trace is compared with the first one, and a single trace on another line ends the
    // check. A record of one trace counts as one line.
    const double line = record[0].Header.CmpLine;
    for (const SeismicTrace& trace : record)
        if (trace.Header.CmpLine != line)
            return;
    WarnOnce(
        "a line a record",
        QString("%1: record %2 of this 3-D data holds CMP line %3 alone, and is migrated as a 2-D section "
                "of the cube: each of its traces sums only the traces of CMP line %3, as the records of "
                "the other lines do theirs. Read the whole cube as one record (RecordKey 5, a record "
                "with the last trace) to migrate it in 3-D.")
            .arg(GetInfo().Title)
            .arg(record.RecordNumber)
            .arg(line));
}

// In seconds on the traces' axis, as the migration has always taken them: sample j is j intervals after
// the delay.
float SbKirchhoffPostStack::ImageTime(int sample) const
{
    // Takes negative samples for the rows above the trace's first one: with a start of 10 ms at 4
    // ms, sample -2 stands at 0.002 s. The sum is made in double precision and narrowed at the
    // end.
    return static_cast<float>(m_axis.Start / 1000.0 + sample * m_interval);
}

TraceAxis SbKirchhoffPostStack::ImageAxis() const
{
    // The same axis with the lead put in front: a start of 10 ms with 251 samples and a lead of 2
    // becomes 2 ms with 253 samples. The start and the length must change together, or the axis
    // would end elsewhere.
    TraceAxis axis = m_axis;
    axis.Start -= static_cast<float>(m_lead) * axis.Interval;
    axis.Samples += m_lead;
    return axis;
}

bool SbKirchhoffPostStack::ProcessRecord()
{
    const SeismicRecord& input = Input();
    const int traces = input.TraceCount();
    const int count = SamplesPerTrace();
    if (traces == 0)
        return true;
    if (m_threeD && !m_gridAgreement.Check(*this, [this] { return WaitForTurn(); }))
        return false;
    // The summation stands on the dataset's axis.
    if (!OfOneDelay(*this, input, m_axis.Start))
        return false;
    WarnOfLines(input);

    // The samples that are summed, in single precision: the input traces, or in the residual mode the F-K
    // migrated rows.
    numerics::WorkArray<float, 2> sources;
    if (ApplyResidualMigration) {
        // The F-K stage extends the record at each side by the traces that its velocity can reach, so that
        // what it moves beyond one side does not come round onto what it moves beyond the other: held to
        // what the transform takes and to the budget of one record before anything is allocated.
        const int reach = ResidualReach();
        const int width = ExtendedLength(traces, 2 * reach, TransformParity::Even);
        const int rows = std::max(TimeZeroGrid(ImageAxis()).Samples(), 1);
        // A width of 0 means that no transform is long enough, which gets its own message.
        // Otherwise the text from the budget check is passed on, and an empty one lets the record
        // through.
        if (const QString beyond = RecordBeyondBudget(
                width, rows,
                QString("a record of %1 traces and the %2 beyond them that its F-K stage can reach at "
                        "InitialMigrationVelocityValue %3")
                    .arg(traces)
                    .arg(reach)
                    .arg(static_cast<double>(InitialMigrationVelocityValue)));
            width == 0 || !beyond.isEmpty()) {
            return Refuse(width == 0
                              ? QString("a record of %1 traces and the %2 beyond them that its F-K stage "
                                        "can reach at InitialMigrationVelocityValue %3 are more than "
                                        "the transform takes")
                                    .arg(traces)
                                    .arg(reach)
                                    .arg(static_cast<double>(InitialMigrationVelocityValue))
                              : beyond);
        }
        Console()->Message("\n 1st STEP: 2D FK migration \n");
        // Returns more rows than the record has traces; the rows after the first ones are the
        // extension. The test that follows leaves before the Kirchhoff stage if the record is to
        // be given up.
        sources = StoltMigrateRecord(input, InitialMigrationVelocityValue, width);
        if (GivesUpRecord())
            return false;
        Console()->Message("\n 1st STEP: 2D Kirchhoff migration \n");
    } else {
        // Each row begins with m_lead elements that no trace fills, so that the rows start at the
        // same time as the image.
        sources = numerics::WorkArray<float, 2>(count + m_lead, traces);
        for (int i = 0; i < traces; ++i)
            input[i].GetSamples(sources[i].subspan(static_cast<std::size_t>(m_lead)));
    }
    // The number of extension traces follows from the rows that came back, so it fits the width
    // that was chosen. The contributors hold pointers into this vector, so it must live at least
    // as long as they do.
    const std::vector<SeismicTrace> extension = ApplyResidualMigration
                                                    ? ExtensionTraces(input, sources.rows() - traces)
                                                    : std::vector<SeismicTrace>{};
    const std::vector<Contributor> contributors = Contributors(sources, extension);

    // The output traces are shared among the job's threads in one go, so that no thread waits for the
    // others before the record ends. The worker that shares them says the progress, a line for each
    // hundred traces done, as its own pieces end, and the lines that are left once all have run.
    constexpr int ProgressStep = 100;
    // Traces differ in cost (those near the ends of a line sum fewer traces): the team's small pieces even
    // it out.
    std::atomic<int> done = 0;
    int said = 0;
    const auto sayProgress = [&](int finished) {
        // Says a line for each full hundred and remembers how far it got: with 250 done it says
        // 100 and 200, and the next call goes on from 300.
        for (; said + ProgressStep <= finished; said += ProgressStep)
            Console()->Message(QString("Migrating trace %1 of %2").arg(said + ProgressStep).arg(traces));
    };
    const std::thread::id sharer = std::this_thread::get_id();
    // Each trace of the record gets an output, dead ones included. A piece makes one set of
    // buffers and uses it for its traces in turn, while the contributors and sources are only
    // read.
    ShareWork(traces, [&](int begin, int stop) {
        TraceWork work(count + m_lead, m_fftLength);
        for (int i = begin; i < stop; ++i)
            MigrateTrace(i, contributors, sources, work);
        // The atomic sum gives back the total with this piece included, so the figure holds even
        // if other threads add to it meanwhile.
        const int finished = done += stop - begin;
        // Only the sharing thread speaks, so the counter of what has been said needs no lock.
        if (std::this_thread::get_id() == sharer)
            sayProgress(finished);
    });
    sayProgress(traces);
    return true;
}

// The farthest that the F-K stage can move energy sideways, in traces: half the velocity, since
// times are two-way, times the length of the grid. At 2000 m/s, 251 samples of 4 ms and 12.5 m it
// is 1000 * 1.004 / 12.5 = 80.3, cut to 80.
int SbKirchhoffPostStack::ResidualReach() const
{
    const int count = std::max(TimeZeroGrid(ImageAxis()).Samples(), 1);
    const double reach =
        0.5 * static_cast<double>(InitialMigrationVelocityValue) * count * m_interval / m_traceSpacing;
    if (!(reach > 0))
        return 0;
    // Held to the longest transform while still a double. A huge velocity or a tiny spacing would
    // otherwise give a number that does not fit an int.
    return reach < numerics::LongestPfaLength ? static_cast<int>(reach) : numerics::LongestPfaLength;
}

// Transforms across the traces, migrates each wavenumber by itself and transforms back. The result
// has a row for each of the width traces, extension included, on the axis that begins m_lead
// samples above the first sample.
numerics::WorkArray<float, 2> SbKirchhoffPostStack::StoltMigrateRecord(const SeismicRecord& record,
                                                                       float velocity, int width) const
{
    // The F-K stage images times from 0 ms: it works on the grid from 0 ms, and gives the rows back on the
    // traces' axis.
    const int traces = record.TraceCount();
    const int samples = SamplesPerTrace();
    const TimeZeroGrid grid(ImageAxis());
    const int count = std::max(grid.Samples(), 1);
    const int wavenumbers = width / 2 + 1;
    const float step = 2 * std::numbers::pi_v<float> / (static_cast<float>(width) * m_traceSpacing);

    numerics::WorkArray<float, 2> rows(count, width);
    std::vector<double> own(static_cast<std::size_t>(samples));
    // Its first m_lead elements stay 0 for all traces; each live trace overwrites only what
    // follows them.
    std::vector<float> single(own.size() + static_cast<std::size_t>(m_lead), 0.0F);
    for (int i = 0; i < traces; ++i) {
        const SeismicTrace& trace = record[i];
        // A dead trace leaves its row unfilled but keeps its place. Closing the gap would put the
        // traces after it at wrong positions along the line.
        if (trace.IsDead())
            continue;
        trace.GetSamplesDouble(own);
        const double largest = std::ranges::max(own, {}, [](double value) { return std::abs(value); });
        // One overflowed sample would spread over the whole record through the transform, so a
        // trace that holds one is left out entirely.
        if (std::abs(largest) < Overflow) {
            std::ranges::transform(own, single.begin() + m_lead,
                                   [](double value) { return static_cast<float>(value); });
            grid.ToGrid(single, rows[i].first(static_cast<std::size_t>(grid.Samples())));
        }
    }

    numerics::WorkArray<numerics::complex, 2> spectra(count, wavenumbers);
    numerics::pfa_2d_r2c(-1, numerics::Along::Columns, rows.view(), spectra.span());
    kaj::StoltColumnWork work(count, static_cast<float>(m_interval));
    const float highest = 1000 / (2 * SampleInterval());
    float wavenumber = 0;
    // Starts at 1 because wavenumber 0 is the part that is equal on all traces, a flat event,
    // which migration leaves where it is.
    for (int k = 1; k < wavenumbers; ++k) {
        wavenumber += step;
        const std::span<numerics::complex> column(spectra[k].begin(), spectra[k].end());
        // Reads and writes the same column, so each spectrum is replaced in place. The work
        // buffers serve one column after another, which ties this loop to a single thread.
        kaj::stoltMigrateColumn(work, wavenumber, velocity, 1, highest, column, column);
    }
    numerics::pfa_2d_c2r(1, numerics::Along::Columns, spectra.span(), rows.view());
    numerics::WorkArray<float, 2> migrated(samples + m_lead, width);
    for (int i = 0; i < width; ++i) {
        // The transform across the traces and back multiplies the samples by its length, which
        // this division takes out.
        for (float& sample : rows[i])
            sample /= static_cast<float>(width);
        // Brings each row from the grid that begins at 0 ms back to the image axis, so that its
        // elements line up with the velocities and the output rows.
        grid.FromGrid(rows[i].first(static_cast<std::size_t>(grid.Samples())), migrated[i]);
    }
    return migrated;
}
