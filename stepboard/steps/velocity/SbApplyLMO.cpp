/*
 * Shifts each trace in place by a time proportional to its distance and inversely proportional to
 * a velocity. Job setup loads the optional velocity card and settles which header word serves as
 * the distance. For each record a list with one velocity per trace is filled first, from the card
 * or the constant, and a single pass then pairs that list with the traces.
 */
#include "steps/velocity/SbApplyLMO.h"

#include "project/KajProject.h"
#include "steps/kit/LinkedCard.h"
#include "steps/kit/PortWarnings.h"

#include <algorithm>

const StepInfo SbApplyLMO::Info{
    .Code = 2001,
    .Title = "Apply Linear Moveout",
    .Help = "VelocitiesSteps.html#ApplyLinearMoveout",
    .Summary = "Moves every trace up by its offset over a velocity, and down by a bulk shift.",
    .MultiThread = true,
};

void SbApplyLMO::Describe(ParameterTable& table)
{
    table
        .Add("UsingLinearVelocityCard", VelocityPort,
             "take velocities from the linked card; a linked card is used even without this")
        .RecordsLink();
    table.Add("UsingConstantVelocity", UsingConstantVelocity, "the dialog's choice; no effect");
    table
        .Add("LinearMoveoutVelocity", LinearMoveoutVelocity,
             "velocity without a card, offset units per second")
        .Above(0)
        .CheckedIf(!LinkedCardStep(VelocityPort), "without a linked velocity card");
    DescribeShift(table);
}

bool SbApplyLMO::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!LoadCard())
        return false;
    // The test must follow LoadCard, since m_card is set only there; without a card, 3-D data
    // passes.
    if (m_card && InputData().Is3D())
        return Refuse("a linear velocity card cannot be used on 3-D data");

    // With no project at hand the distance stays the offset.
    const bool isVsp = Project() && Project()->SurveyDimension == SurveyType::Vsp;
    m_distanceKey = isVsp ? TraceHeaderKey::VspTrueDepth : TraceHeaderKey::Offset;
    return true;
}

bool SbApplyLMO::LoadCard()
{
    WarnIfUnlinked(*this, VelocityPort);
    if (!m_card.Load(*this, SwitchedOn(VelocityPort),
                     {.NoFile = "%1 file name is unassigned or invalid.\nCorrect and resubmit."}))
        return false;
    WarnIfEmpty(*this, VelocityPort, m_card.Get());
    return true;
}

bool SbApplyLMO::ProcessRecord()
{
    if (!FindVelocities())
        return false;

    // The iterator keeps step with the traces, so it must advance for dead ones too: they hold an
    // entry in the list, and skipping it would give later traces their neighbour's velocity. This
    // counts on the traces being visited in record order.
    auto velocity = m_velocities.begin();
    return MapTraces<float>(DeadTraces::Process, [&](std::span<float> samples, SeismicTrace& trace) {
        if (trace.IsDead())
            std::ranges::fill(samples, 0.0F);
        else
            Shift(samples, trace.HeaderValue(m_distanceKey), *velocity);
        ++velocity;
        if (trace.Header.TraceType == 0)
            trace.Header.TraceType = LiveTraceType;
    });
}

bool SbApplyLMO::FindVelocities()
{
    if (!m_card) {
        m_velocities.assign(Input().TraceCount(), LinearMoveoutVelocity);
        return true;
    }
    // The velocity is a divisor, so one zero in the card's values refuses the record. The constant
    // needs no such test here, because its parameter is checked to be above 0 when no card is
    // linked.
    return (m_card->MoveoutAtTrace(Input(), InputData().Dimension, m_velocities) &&
            std::ranges::count(m_velocities, 0.0F) == 0) ||
           Refuse(QString("the card gives a velocity of 0 in record %1").arg(CurrentRecordNumber()));
}
