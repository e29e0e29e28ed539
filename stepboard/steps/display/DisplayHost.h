// How a host receives display links. A processing step's displays give it one link, for the first that
// sets up; StepDisplay makes it for the flow's own step, shares it with the step's copies, folds records
// in and tells the host, whose thread hears of it in order through its event loop. The host reads a link
// only through its copies.
#pragma once

#include "engine/DisplayFeed.h"
#include "steps/display/DisplayLink.h"

#include <QObject>

#include <deque>
#include <mutex>

class SbProcessingStep;
class VokConsole;

using DisplayLinkPtr = std::shared_ptr<DisplayLink>;
Q_DECLARE_METATYPE(DisplayLinkPtr)

/// What shows links: a window of a host outside this system, or a tests' host. A job that names it as
/// its display host gives it one link for each processing step that has displays.
class DisplayHost : public QObject, public DisplayHandOver
{
    Q_OBJECT

public:
    std::unique_ptr<DisplayFeed> OpenFeed(const SbProcessingStep& step, VokConsole* console) override;

    enum class LinkNews { Initialized, Updated, Finalized };
    /// From any thread: the host's thread is told, in the order of the calls, and never waited for.
    void Tell(LinkNews news, DisplayLinkPtr link);

    bool event(QEvent* event) override;

public slots:
    /// The link is set up; a host that takes it on sets its Receiver.
    virtual void on_InitializeDisplayLink(DisplayLinkPtr link) = 0;
    /// The product changed; the host may take a copy, now or later.
    virtual void on_UpdateDisplayLink(DisplayLinkPtr link) = 0;
    /// No more records will come.
    virtual void on_FinalizeDisplayLink(DisplayLinkPtr link) = 0;

private:
    std::mutex m_newsMutex;
    std::deque<std::pair<LinkNews, DisplayLinkPtr>> m_news;
};

/// The link of one processing step, and the signals that carry it to a host.
class StepDisplay : public QObject, public DisplayFeed
{
    Q_OBJECT

public:
    /// Tries the step's display steps in order, with the step's display source or, when it has none,
    /// the dataset of its output record; none when no display sets up. Each display step that comes
    /// after the one linked is named in a warning, as it is not shown.
    static DisplayLinkPtr MakeLink(const SbProcessingStep& step, VokConsole* console);

    /// Tells `host`, when there is one, which is never waited for.
    StepDisplay(DisplayLinkPtr link, DisplayHost* host);
    ~StepDisplay() override;

    const DisplayLinkPtr& Link() const { return m_link; }

    /// Announces the link.
    void Open();
    /// For the worker that holds the step's gate: folds `record` in, and tells the host.
    void Fold(const SeismicRecord& record) override;
    /// Brings the product up to date with the step's last record.
    void EndOfData() override;
    /// Tells the host that the job has ended.
    void Close();

private:
    void Tell(DisplayHost::LinkNews news);

    DisplayLinkPtr m_link;
    DisplayHost* m_host;
    bool m_closed = false;
};
