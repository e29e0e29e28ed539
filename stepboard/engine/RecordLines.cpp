#include "engine/RecordLines.h"

namespace {

struct Context
{
    RecordLines* Lines = nullptr;
    int Number = 0;
};

thread_local Context InHand;

// What a record held is said at once, by no record, so that none of it is held again.
template <typename Held>
void SayAtOnce(const Held& held)
{
    const RecordLines::InRecord outside(nullptr, 0);
    if (!held.empty()) {
        for (const std::function<void()>& said : held.mapped())
            said();
    }
}

} // namespace

RecordLines::InRecord::InRecord(RecordLines* lines, int number)
    : m_lines(InHand.Lines), m_number(InHand.Number)
{
    InHand = {lines, lines ? number : 0};
}

RecordLines::InRecord::~InRecord() { InHand = {m_lines, m_number}; }

RecordLines* RecordLines::LinesInHand() { return InHand.Lines; }

int RecordLines::RecordInHand() { return InHand.Number; }

void RecordLines::InOrder(std::function<void()> said)
{
    if (InHand.Lines && InHand.Number > 0)
        InHand.Lines->Hold(InHand.Number, std::move(said));
    else
        said();
}

// The first record that has yet to speak speaks at once, after what it held, so that a long record's lines
// come as it works, and a job of one worker says everything at once.
void RecordLines::Hold(int number, std::function<void()> said)
{
    std::unique_lock lock(m_mutex);
    if (m_closed)
        return;
    if (number > m_spokenUpTo + 1 || m_speaking) {
        m_held[number].push_back(std::move(said));
        return;
    }
    const auto held = m_held.extract(number);
    lock.unlock();
    SayAtOnce(held);
    const InRecord outside(nullptr, 0);
    said();
}

// One thread at a time says what the records held, in their order and outside the lock; a record that
// leaves meanwhile is taken up by that thread.
void RecordLines::Leave(int number)
{
    std::unique_lock lock(m_mutex);
    if (m_closed)
        return;
    m_left.insert(number);
    if (m_speaking)
        return;
    m_speaking = true;
    while (!m_closed && m_left.erase(m_spokenUpTo + 1) > 0) {
        const int speaking = ++m_spokenUpTo;
        const auto held = m_held.extract(speaking);
        lock.unlock();
        SayAtOnce(held);
        const bool failed = m_job.FailedRecord() == speaking;
        if (failed)
            m_job.Fail();
        lock.lock();
        if (failed) {
            m_closed = true;
            m_held.clear();
            m_left.clear();
        }
    }
    m_speaking = false;
}

void RecordConsole::Message(const QString& text, const QColor& color)
{
    RecordLines::InOrder([console = m_console, text, color] { console->Message(text, color); });
}

void RecordConsole::Error(const QString& text, bool show)
{
    RecordLines::InOrder([console = m_console, text, show] { console->Error(text, show); });
}

void RecordConsole::Warning(const QString& text, bool show)
{
    RecordLines::InOrder([console = m_console, text, show] { console->Warning(text, show); });
}

void RecordConsole::Debug(const QString& text)
{
    RecordLines::InOrder([console = m_console, text] { console->Debug(text); });
}

void RecordConsole::LowLevel(const QString& text)
{
    RecordLines::InOrder([console = m_console, text] { console->LowLevel(text); });
}
