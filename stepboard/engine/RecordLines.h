// What a segment's steps say while they work on a record reaches the console in the order of the records,
// whatever worker worked on which: the lines of record n are held until every earlier record has left
// the segment and said its own; those of the first record that has yet to speak are said at once. A record
// that fails says its lines and fails the job (JobControl::Fail); what later records would have said is
// dropped, as one worker would never have come to them. So the first error is that of the first record that
// fails, and the warnings of a job come in the same order at any worker count.
//
// The work of a record is known by the thread that does it: a worker marks it with an InRecord while it
// passes the record through its steps, and so do the threads that work for that record.
#pragma once

#include "base/VokConsole.h"
#include "engine/JobControl.h"

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

class RecordLines
{
public:
    explicit RecordLines(JobControl& job) : m_job(job) {}
    RecordLines(const RecordLines&) = delete;
    RecordLines& operator=(const RecordLines&) = delete;

    /// While it lives, the thread works for record `number` (from 1) of `lines`; none for null.
    class InRecord
    {
    public:
        InRecord(RecordLines* lines, int number);
        ~InRecord();
        InRecord(const InRecord&) = delete;
        InRecord& operator=(const InRecord&) = delete;

    private:
        RecordLines* m_lines;
        int m_number;
    };

    /// The lines and the record that the calling thread works for; null and 0 outside a record.
    static RecordLines* LinesInHand();
    static int RecordInHand();
    /// The record that the calling thread works for, if it is one of these lines' records; else 0.
    int RecordInHandHere() const { return LinesInHand() == this ? RecordInHand() : 0; }

    /// Runs `said` now, outside a record; in a record, when the record's turn to speak comes, on whatever
    /// thread, or never where an earlier record fails. It must not throw.
    static void InOrder(std::function<void()> said);

    /// The record has left the segment and says no more. What it and the records after it that have left
    /// hold is said, once the records before it have spoken.
    void Leave(int number);

private:
    void Hold(int number, std::function<void()> said);

    JobControl& m_job;
    std::mutex m_mutex;
    std::map<int, std::vector<std::function<void()>>> m_held;
    std::set<int> m_left; ///< Left, and not yet spoken.
    int m_spokenUpTo = 0;
    bool m_speaking = false; ///< A thread says what the records held, outside the lock.
    bool m_closed = false;   ///< A record failed and spoke: nothing more is said.
};

/// The console that the steps of a job speak to: what it is told for a record is held in the record's
/// lines, anything else goes straight to the console it stands for.
class RecordConsole : public VokConsole
{
public:
    explicit RecordConsole(VokConsole* console) : m_console(console) {}

    void Message(const QString& text, const QColor& color = Qt::black) override;
    void Error(const QString& text, bool show = false) override;
    void Warning(const QString& text, bool show = false) override;
    void Debug(const QString& text) override;
    void LowLevel(const QString& text) override;
    bool ShowsDebug() const override { return m_console->ShowsDebug(); }
    bool ShowsLowLevel() const override { return m_console->ShowsLowLevel(); }
    void InitProgress(const QString& text, int total, bool dialog) override
    {
        m_console->InitProgress(text, total, dialog);
    }
    bool UpdateProgress(int done) override { return m_console->UpdateProgress(done); }
    void ClearProgress() override { m_console->ClearProgress(); }

private:
    VokConsole* const m_console;
};
