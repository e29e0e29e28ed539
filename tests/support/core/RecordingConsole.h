// A console that keeps what it is told, from any thread.
#pragma once

#include "base/VokConsole.h"
#include "support/core/Printers.h"

#include <QStringList>

#include <mutex>

class RecordingConsole : public VokConsole
{
public:
    void Message(const QString& text, const QColor& = Qt::black) override { Keep(m_messages, "", text); }
    void Error(const QString& text, bool = false) override { Keep(m_errors, "Error: ", text); }
    void Warning(const QString& text, bool = false) override { Keep(m_warnings, "Warning: ", text); }
    void Debug(const QString&) override {}
    void LowLevel(const QString&) override {}
    void InitProgress(const QString&, int, bool) override {}
    bool UpdateProgress(int) override { return true; }
    void ClearProgress() override {}

    QStringList Messages() const { return Copy(m_messages); }
    QStringList Errors() const { return Copy(m_errors); }
    QStringList Warnings() const { return Copy(m_warnings); }

    /// For HasSubstr: one line after the other.
    std::string Text() const { return Copy(m_all).join('\n').toStdString(); }
    std::string ErrorText() const { return Errors().join('\n').toStdString(); }
    std::string WarningText() const { return Warnings().join('\n').toStdString(); }
    /// The first error whose line after "Error: " says nothing, as when it starts with a line break; empty
    /// when every error speaks on its first line.
    std::string BlankError() const
    {
        for (const QString& error : Errors()) {
            if (error.section('\n', 0, 0).trimmed().isEmpty())
                return error.isEmpty() ? "(empty)" : error.toStdString();
        }
        return {};
    }

    void Clear()
    {
        const std::scoped_lock lock(m_mutex);
        m_all = m_messages = m_errors = m_warnings = QStringList();
    }

private:
    void Keep(QStringList& kind, const char* prefix, const QString& text)
    {
        const std::scoped_lock lock(m_mutex);
        kind << text;
        m_all << prefix + text;
    }

    QStringList Copy(const QStringList& lines) const
    {
        const std::scoped_lock lock(m_mutex);
        return lines;
    }

    mutable std::mutex m_mutex;
    QStringList m_all, m_messages, m_errors, m_warnings;
};
