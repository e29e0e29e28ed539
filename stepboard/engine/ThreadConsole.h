// The console of a job's threads. Any thread may call it, and none ever waits for the GUI: what it is
// told is queued in order and handed to an AppConsole in batches, with one event for each batch.
#pragma once

#include "base/VokConsole.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <mutex>

class AppConsole;

/// Make it and destroy it in the receiver's thread. Calls from that thread arrive at once. Errors and
/// warnings open no box, and a progress has no dialog and is never cancelled.
class ThreadConsole : public QObject, public VokConsole
{
    Q_OBJECT
    Q_INTERFACES(VokConsole)

public:
    /// The receiver must outlive this console. Without one, everything is lost.
    explicit ThreadConsole(AppConsole* receiver);
    ~ThreadConsole() override;

    void Message(const QString& text, const QColor& color = Qt::black) override;
    void Error(const QString& text, bool show = false) override;
    void Warning(const QString& text, bool show = false) override;
    void Debug(const QString& text) override;
    void LowLevel(const QString& text) override;
    bool ShowsDebug() const override;
    bool ShowsLowLevel() const override;

    void InitProgress(const QString& text, int total, bool dialog) override;
    bool UpdateProgress(int done) override;
    void ClearProgress() override;

    /// In overwrite mode every line replaces the one before it.
    void SetMsgMode(bool mode);
    void StepDlgMsg(const QString& step, const QString& message);

    /// Hands over what is queued now, without the event loop. Only in the receiver's thread.
    void Deliver();

    bool event(QEvent* event) override;

signals:
    void ThreadMsg(const QString& message, int type, const QColor& color = Qt::black);
    void ThreadMsgMode(bool mode);
    void ThreadDlgMsg(const QString& message, int type);
    void ThreadStepDlgMsg(const QString& step, const QString& message);
    void ThreadInitProgressBar(const QString& text, int nTraces);
    void ThreadUpdateProgressBar(int trace);
    void ThreadClearProgressBar();

private:
    template <typename Signal, typename... Arguments>
    void Queue(Signal signal, Arguments... arguments);
    void QueueProblem(const QString& text, int type, bool show);

    AppConsole* const m_receiver;
    QTimer m_timer;

    std::mutex m_mutex;
    std::deque<std::function<void()>> m_queued;
    std::deque<std::function<void()>> m_batch; ///< Being delivered; only the receiver's thread sees it.
};
