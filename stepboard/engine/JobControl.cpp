#include "engine/JobControl.h"

void JobControl::RequestStop()
{
    State state = m_state;
    while (state == State::Running || state == State::Committed) {
        const State next = state == State::Running ? State::Stopped : State::CommittedStopHeld;
        if (m_state.compare_exchange_weak(state, next))
            return;
    }
}

bool JobControl::PassPointOfNoReturn()
{
    State state = State::Running;
    return m_state.compare_exchange_strong(state, State::Committed) || state == State::Committed ||
           state == State::CommittedStopHeld;
}

void JobControl::ResumeAfterSegment()
{
    State state = m_state;
    while (state == State::Committed || state == State::CommittedStopHeld) {
        const State next = state == State::Committed ? State::Running : State::Stopped;
        if (m_state.compare_exchange_weak(state, next))
            return;
    }
}

JobResult JobControl::Result() const
{
    switch (m_state.load()) {
    case State::Failed: return JobResult::Failed;
    case State::Stopped: return JobResult::Stopped;
    case State::Running:
    case State::Committed:
    case State::CommittedStopHeld: break;
    }
    return JobResult::Completed;
}

void JobControl::OutputPutInPlace(const QString& name)
{
    const std::scoped_lock lock(m_outputsMutex);
    if (!m_outputsPutInPlace.contains(name))
        m_outputsPutInPlace << name;
}

QStringList JobControl::TakeOutputsPutInPlace()
{
    const std::scoped_lock lock(m_outputsMutex);
    return std::exchange(m_outputsPutInPlace, {});
}
