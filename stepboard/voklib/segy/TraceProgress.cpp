/*
 * Turns a running trace count into console progress, with Reach advancing a stored percentage and
 * reporting each step it passes.
 */
#include "voklib/segy/TraceProgress.h"

#include <QCoreApplication>

namespace {

constexpr int Whole = 100;

} // namespace

TraceProgress::TraceProgress(VokConsole* console, const QString& text, int totalTraces, const QString& line)
    : m_console(console), m_line(line), m_totalTraces(totalTraces)
{
    m_console->InitProgress(text, Whole, false);
}

void TraceProgress::Reach(int tracesDone)
{
    while (m_totalTraces > 0 && m_percent < Whole) {
        // Rounds up to the first trace that completes the next hundredth: of 250 traces, trace 3
        // gives 1%; of 30, trace 1 gives 3%.
        const qint64 nextTrace = ((m_percent + 1) * m_totalTraces + Whole - 1) / Whole;
        if (nextTrace > tracesDone)
            return;
        m_percent = nextTrace * Whole / m_totalTraces;
        QCoreApplication::processEvents();
        m_console->UpdateProgress(static_cast<int>(m_percent));
        if (!m_line.isEmpty())
            m_console->Message(m_line.arg(nextTrace));
    }
}
