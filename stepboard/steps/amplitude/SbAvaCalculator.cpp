/*
 * Pairs the traces of each input record by CMP and turns each accepted pair into one output trace.
 * ProcessRecord groups the traces, checks a pair and its time axes, and hands it to CombinePair,
 * which applies AttributeOf sample by sample. InitializeJob must run first, as it prepares the
 * rotation factors and clears the two flags that EndOfData reads. Pairs are sought within one
 * record only, so a CMP whose two traces lie in different records yields nothing.
 */
#include "steps/amplitude/SbAvaCalculator.h"

#include "numerics/CheckedConversion.h"
#include "steps/kit/Amplitudes.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

const StepInfo SbAvaCalculator::Info{
    .Code = 118,
    .Title = "AVA Calculator",
    .Help = "AmplitudeAdjustmentSteps.html#AVACalculator",
    .Summary = "Combines the intercept and gradient traces of each CMP into one attribute.",
    .Details = "<p>The intercept and the gradient of a CMP are combined sample by sample, and so must start "
               "at the same time and share one sample interval; a record that holds a pair of which they do "
               "not is refused.</p>",
};

void SbAvaCalculator::Describe(ParameterTable& table)
{
    table.Add("AttributeType", AttributeType,
              "0 A, 1 B, 2 A * B, 3 B / A, 4 B * sgn(A), 5 (A + B) / 2, 6 (A - B) / 2, 7 rotation");
    table.Add("RotationAngleInDegrees", RotationAngleInDegrees,
              "the rotation gives A at 0 and B at 90; any angle, by its direction");
}

bool SbAvaCalculator::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // The angle is the same for the whole job, so its cosine and sine are found once here. At 45
    // degrees both are about 0.707, and A = 1 with B = 1 gives about 1.414.
    const double radians = RotationAngleInDegrees * std::numbers::pi / 180;
    m_cosine = static_cast<float>(std::cos(radians));
    m_sine = static_cast<float>(std::sin(radians));
    SetOutputRule(OutputRule::Shaped);
    // Both flags gather over all records of a job, so a new job has to start them afresh.
    m_metTraces = m_madeTrace = false;
    return true;
}

bool SbAvaCalculator::ProcessRecord()
{
    // The groups hold pointers to the traces of the current input record. They must be emptied
    // before the next record is grouped, or they would mix its traces with those of an earlier
    // one.
    m_groups.clear();
    for (const SeismicTrace& trace : Input())
        AddToGroup(trace);
    // The map is ordered by CMP line, then location, and the output traces come in that order,
    // whatever the order of the input.
    for (const auto& [cmp, group] : m_groups) {
        // A group of any other size, or whose components do not add up to 1, is passed over
        // without a message. The sum is formed in 64 bits so that large header values cannot
        // overflow it.
        if (group.size() != 2 || qint64{group[0]->Header.AvaComponent} + group[1]->Header.AvaComponent != 1)
            continue;
        // CombinePair matches samples by index alone, so the two axes have to agree before it is
        // called.
        if (const QString objection = GroupAxisObjection(Input().RecordNumber, group); !objection.isEmpty())
            return Refuse(QString("the intercept and gradient of CMP line %1, location %2: %3")
                              .arg(cmp.first)
                              .arg(cmp.second)
                              .arg(objection));
        CombinePair(*group[0], *group[1]);
    }
    m_metTraces = m_metTraces || !Input().IsEmpty();
    m_madeTrace = m_madeTrace || !Output().IsEmpty();
    return true;
}

// Every trace was dropped: the output holds none, and the reason is the step's own.
void SbAvaCalculator::EndOfData()
{
    if (m_metTraces && !m_madeTrace)
        Console()->Warning(QString("%1: no CMP of the input held one intercept and one gradient trace (\"AVA "
                                   "component\" 0 and 1), so the step gave no trace.")
                               .arg(GetName()));
}

void SbAvaCalculator::AddToGroup(const SeismicTrace& trace)
{
    // The keys are whole numbers, so header values that differ only in their fraction fall into
    // one group.
    m_groups[{numerics::truncate_to(trace.Header.CmpLine), numerics::truncate_to(trace.Header.CmpLocation)}]
        .push_back(&trace);
}

// The result has the header of the first trace, whichever component that is.
void SbAvaCalculator::CombinePair(const SeismicTrace& first, const SeismicTrace& second)
{
    // The trace with the lower component is the intercept, so the pair may come in either order.
    // This matters for the quotient, the signed gradient, the half difference and the rotation,
    // which change when A and B are swapped.
    const bool interceptIsFirst = first.Header.AvaComponent < second.Header.AvaComponent;
    SeismicTrace& result = Output().AddTrace();
    result.CopyHeader(first);
    std::ranges::transform(
        (interceptIsFirst ? first : second).Samples(), (interceptIsFirst ? second : first).Samples(),
        result.Samples().begin(), [this](double intercept, double gradient) {
            return AttributeOf(static_cast<float>(intercept), static_cast<float>(gradient));
        });
}

float SbAvaCalculator::AttributeOf(float intercept, float gradient) const
{
    switch (AttributeType) {
    case Attribute::Intercept: return intercept;
    case Attribute::Gradient: return gradient;
    case Attribute::Product: return intercept * gradient;
    // An intercept of 0 makes the division infinite or not a number, hence the pass through
    // FiniteOrZero.
    case Attribute::Quotient: return FiniteOrZero(gradient / intercept);
    case Attribute::SignedGradient: return GradientBySignOfIntercept(intercept, gradient);
    case Attribute::HalfSum: return (intercept + gradient) / 2;
    case Attribute::HalfDifference: return (intercept - gradient) / 2;
    case Attribute::Rotation: return RotateInterceptGradient(intercept, gradient);
    }
    // Reached only if AttributeType holds a number that is none of the enumerators.
    return 0;
}

// An intercept of 0 counts as positive.
float SbAvaCalculator::GradientBySignOfIntercept(float intercept, float gradient)
{
    return intercept < 0 ? -gradient : gradient;
}

float SbAvaCalculator::RotateInterceptGradient(float intercept, float gradient) const
{
    return m_cosine * intercept + m_sine * gradient;
}
