/*
 * Fits a straight line of amplitude against the squared sine of the incidence angle, sample by
 * sample across a gather, and writes the intercepts and the gradients as two traces. InitializeJob
 * fixes the angle range and the shape of the output. For each record, ProcessRecord clears the
 * sums, lets AddToFit add the live traces, and has FitInterceptGradient solve for the line. The
 * sums in m_sums are all that passes between these two, so no trace has to be kept for the fit.
 */
#include "steps/amplitude/SbAmpVsAngle.h"

#include "steps/kit/StackedOutput.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>
#include <cmath>

const StepInfo SbAmpVsAngle::Info{
    .Code = 102,
    .Title = "Amplitude Versus Angle",
    .Help = "AmplitudeAdjustmentSteps.html#AmplitudeVersusAngle",
    .Summary = "Fits amplitude against angle, and gives an intercept and a gradient trace for each gather.",
    .MultiThread = true,
};

void SbAmpVsAngle::Describe(ParameterTable& table)
{
    table.Add("ZoeppritzApproximation", ZoeppritzApproximation, "0 Shuey, 1 Aki and Richards; has no effect");
    DescribeAngles(table, true);
}

// The files of the linked velocity cards are written too, but never read back.
void SbAmpVsAngle::GetParameters(StepParameterList& parameters) const
{
    SbAngleAnalysis::GetParameters(parameters);
    for (const KajStep* linked : GetAuxiliarySteps()) {
        // Other linked steps are passed over: only those with the velocity port's type code add a
        // file name.
        if (linked->GetTypeCode() == VelocityPort.Code)
            parameters.push_back(
                {.Name = "VelocityFunction", .Value = linked->GetFileName(), .Type = ParameterType::String});
    }
}

bool SbAmpVsAngle::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!InitializeAngles())
        return false;

    constexpr float radiansPerDegree = 0.017453292F;
    // The limits may be given in either order. Angles of 30 and 5 degrees become a range from
    // about 0.087 to 0.524 radians.
    m_smallestAngle = std::min(MinAngle, MaxAngle) * radiansPerDegree;
    m_largestAngle = std::max(MinAngle, MaxAngle) * radiansPerDegree;
    // Incidence angles are not below 0: a range that ends there, or has no width, holds at most one angle,
    // through which no line can be fitted, and every sample would be 0.
    if (!(m_largestAngle > std::max(m_smallestAngle, 0.0F)))
        return Refuse(QString("the angles from MinAngle %1 to MaxAngle %2 degrees hold no range above 0 to "
                              "fit a gradient over")
                          .arg(MinAngle)
                          .arg(MaxAngle));
    // One set of sums for each sample index, reused from record to record.
    m_sums = numerics::WorkArray<FitSums>(SamplesPerTrace());

    DataSortKeys order = SectionKeys();
    // The component number tells the two traces of an output record apart, so it becomes the key
    // below those of the section.
    order.Tertiary = TraceHeaderKey::AvaComponent;
    DescribeAsStack(DescribeOutput(), order, DatasetKind::InterceptGradient).TracesPerRecord = 2;
    SetOutputRule(OutputRule::Shaped);
    return true;
}

void SbAmpVsAngle::RegisterOutputHeaders()
{
    // ProcessRecord writes this key into the output headers, so the output dataset has to declare
    // it.
    Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderKey::AvaComponent);
}

bool SbAmpVsAngle::ProcessRecord()
{
    // The fit combines the traces' samples at the same index, which must stand at the same time.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    // Has to precede AddToFit, which computes incidence angles for the record at hand.
    PrepareVelocities();
    // Without this the fit would also contain the amplitudes of earlier gathers.
    m_sums.fill({});
    for (const SeismicTrace& trace : Input()) {
        if (!trace.IsDead())
            AddToFit(trace);
    }

    // The output takes its header from a live trace if there is one. In a gather of dead traces
    // the first trace serves, and both outputs stay 0.
    const SeismicTrace* const firstLive = std::ranges::find(Input(), false, &SeismicTrace::IsDead);
    // Component 0 is the intercept and 1 the gradient, in the order in which the fit below takes
    // the two traces.
    for (const int component : {0, 1}) {
        SeismicTrace& trace = Output().AddTrace();
        trace.CopyHeader(firstLive != Input().end() ? *firstLive : Input()[0]);
        trace.Header.AvaComponent = component;
    }
    FitInterceptGradient(Output()[0].Samples(), Output()[1].Samples());
    return true;
}

void SbAmpVsAngle::AddToFit(const SeismicTrace& trace)
{
    const std::span<const float> angles = ComputeIncidenceAngles(trace);
    const std::span<const double> amplitudes = trace.Samples();
    for (int sample = FirstTimedSample(); sample < std::ssize(angles); ++sample) {
        // Both limits belong to the range. A trace can thus count at some samples and not at
        // others, which is why the number of points is kept for each sample.
        if (angles[sample] < m_smallestAngle || angles[sample] > m_largestAngle)
            continue;
        const double sine = std::sin(angles[sample]);
        const double squaredSine = sine * sine;
        FitSums& sums = m_sums[sample];
        sums.Count += 1;
        sums.SquaredSines += squaredSine;
        sums.SquaredSineSquares += squaredSine * squaredSine;
        sums.Amplitudes += amplitudes[sample];
        sums.Products += amplitudes[sample] * squaredSine;
    }
}

// Both stay 0 where there are too few points, or where these all have one angle to within rounding.
void SbAmpVsAngle::FitInterceptGradient(std::span<double> intercepts, std::span<double> gradients) const
{
    constexpr int fewestPoints = 3;
    constexpr double rounding = 1e-12;
    for (int sample = 0; sample < std::ssize(intercepts); ++sample) {
        const FitSums& sums = m_sums[sample];
        // Zero when the points share one squared sine. For squared sines 0, 0.25 and 0.5 with
        // amplitudes 1, 0.9 and 0.8 it is 3 * 0.3125 - 0.75 * 0.75 = 0.375, and the lines below
        // give the intercept 1 and the gradient -0.4.
        const double determinant =
            sums.Count * sums.SquaredSineSquares - sums.SquaredSines * sums.SquaredSines;
        // The limit scales with the first product of the determinant, so it works alike for small
        // and large angles. Equality must count as failure: if all angles are 0, both sides are 0
        // and the division would be 0/0.
        if (sums.Count < fewestPoints || determinant <= rounding * sums.Count * sums.SquaredSineSquares)
            continue;
        intercepts[sample] =
            (sums.Amplitudes * sums.SquaredSineSquares - sums.Products * sums.SquaredSines) / determinant;
        gradients[sample] = (sums.Count * sums.Products - sums.Amplitudes * sums.SquaredSines) / determinant;
    }
}

// Changes the kind alone, to the one that InitializeJob gives the output, and leaves the rest of
// the description as it came.
bool SbAmpVsAngle::DescribeGiven(DatasetDescription& data) const
{
    data.Kind = DatasetKind::InterceptGradient;
    return true;
}
