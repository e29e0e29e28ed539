// A console's progress over a dataset's traces, told once a hundredth.
#pragma once

#include "base/VokConsole.h"

#include <QString>

class TraceProgress
{
public:
    /// `line`, if given, is also printed each time, with the trace's number for its "%1".
    TraceProgress(VokConsole* console, const QString& text, int totalTraces, const QString& line = {});
    ~TraceProgress() { m_console->ClearProgress(); }
    Q_DISABLE_COPY_MOVE(TraceProgress)

    void Reach(int tracesDone);

private:
    VokConsole* m_console;
    QString m_line;
    qint64 m_totalTraces;
    qint64 m_percent = 0;
};
