/*
 * Carries out the state changes of a job without a lock: a change reads the state, decides, and is
 * written only if no other thread has moved the state meanwhile. The lowest failed record is kept
 * in the same way in a value of its own, while the list of outputs is guarded by a mutex.
 */
#include "engine/JobControl.h"

#include <optional>

namespace {

/// Moves the state on to what `next` makes of it, against any other thread that moves it; `next` gives
/// nothing for a state that stays as it is.
template <class State, class Next>
void Move(std::atomic<State>& state, Next next)
{
    // A failed exchange, even a spurious one, loads the current state into `seen`, so `next`
    // decides afresh.
    State seen = state;
    for (std::optional<State> to = next(seen); to; to = next(seen)) {
        if (state.compare_exchange_weak(seen, *to))
            return;
    }
}

} // namespace

void JobControl::RequestStop()
{
    Move(m_state, [](State state) -> std::optional<State> {
        if (state == State::Running)
            return State::Stopped;
        if (state == State::Committed)
            return State::CommittedStopHeld;
        return std::nullopt;
    });
}

void JobControl::FailRecord(int number)
{
    // Keeps the minimum: reports of 7, 4 and 9 leave 4. As 0 stands for none, record numbers must
    // be positive.
    int failed = m_failedRecord;
    while ((failed == 0 || number < failed) && !m_failedRecord.compare_exchange_weak(failed, number)) {
    }
}

bool JobControl::PassPointOfNoReturn()
{
    // Without a loop the exchange must be the strong one, or a spurious failure would refuse a
    // running job.
    State state = State::Running;
    return m_state.compare_exchange_strong(state, State::Committed) || state == State::Committed ||
           state == State::CommittedStopHeld;
}

void JobControl::ResumeAfterSegment()
{
    Move(m_state, [](State state) -> std::optional<State> {
        if (state == State::Committed)
            return State::Running;
        if (state == State::CommittedStopHeld)
            return State::Stopped;
        return std::nullopt;
    });
}

bool JobControl::TakeStopAsEndOfInput()
{
    State state = State::Stopped;
    return m_state.compare_exchange_strong(state, State::Running);
}

JobResult JobControl::Result() const
{
    // A commit counts as completed even with a stop held; a failed record counts only once Fail is
    // called.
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
