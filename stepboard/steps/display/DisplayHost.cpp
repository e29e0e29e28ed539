/*
 * Carries display links from the thread that processes records to the thread of the host that
 * shows them. OpenFeed makes a link and wraps it in a StepDisplay, whose calls fold records into
 * the link and pass news to DisplayHost::Tell. That queues the news under a mutex and posts an
 * event, and the host's event loop later hands each item to the matching slot. A link is announced
 * by Open before any fold, and its end is told once, by Close or the destructor.
 */
#include "steps/display/DisplayHost.h"

#include "base/HandOff.h"
#include "base/VokConsole.h"
#include "engine/SbDisplay.h"
#include "engine/SbProcessingStep.h"

DisplayLinkPtr StepDisplay::MakeLink(const SbProcessingStep& step, VokConsole* console)
{
    const SeismicData* source = step.GetDisplaySource();
    if (!source) {
        auto* const output = const_cast<SbProcessingStep&>(step).GetOutputRecord();
        source = output ? output->Dataset : nullptr;
    }
    DisplayLinkPtr link;
    const KajStep* shown = nullptr;
    for (const KajStep* display : step.GetDisplaySteps()) {
        if (link) {
            console->Warning(QString("%1: the display %2 is not shown, as the display %3 shows this step.")
                                 .arg(step.GetName(), display->GetName(), shown->GetName()));
            continue;
        }
        // A display that cannot set up gives null here, and the loop goes on to the next; `shown`
        // therefore ends as the display that made the link.
        link = static_cast<const SbDisplay*>(display)->MakeLink(source);
        shown = display;
    }
    return link;
}

std::unique_ptr<DisplayFeed> DisplayHost::OpenFeed(const SbProcessingStep& step, VokConsole* console)
{
    DisplayLinkPtr link = StepDisplay::MakeLink(step, console);
    if (!link)
        return nullptr;
    auto display = std::make_unique<StepDisplay>(std::move(link), this);
    display->Open();
    return display;
}

namespace {

/// News of links waits for the host's thread.
QEvent::Type NewsEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace

// Only the call that finds the queue empty posts an event: three calls before the host's loop runs
// give one event that delivers all three in order.
void DisplayHost::Tell(LinkNews news, DisplayLinkPtr link)
{
    std::unique_lock lock(m_newsMutex);
    const bool first = m_news.empty();
    m_news.emplace_back(news, std::move(link));
    lock.unlock();
    if (first)
        HandOff::PostEvent(this, NewsEvent());
}

bool DisplayHost::event(QEvent* event)
{
    HandOff::Acquire(event);
    if (event->type() != NewsEvent())
        return QObject::event(event);
    std::unique_lock lock(m_newsMutex);
    // Takes the whole queue and leaves it empty, so the slots run without the mutex, and news that
    // comes meanwhile posts an event of its own.
    std::deque<std::pair<LinkNews, DisplayLinkPtr>> news = std::exchange(m_news, {});
    lock.unlock();
    for (auto& [kind, link] : news) {
        switch (kind) {
        case LinkNews::Initialized: on_InitializeDisplayLink(std::move(link)); break;
        case LinkNews::Updated: on_UpdateDisplayLink(std::move(link)); break;
        case LinkNews::Finalized: on_FinalizeDisplayLink(std::move(link)); break;
        }
    }
    return true;
}

StepDisplay::StepDisplay(DisplayLinkPtr link, DisplayHost* host) : m_link(std::move(link)), m_host(host) {}

// May still call the host, which is held by a plain pointer and so must outlive an unclosed
// StepDisplay.
StepDisplay::~StepDisplay() { Close(); }

void StepDisplay::Tell(DisplayHost::LinkNews news)
{
    if (m_host)
        m_host->Tell(news, m_link);
}

void StepDisplay::Open()
{
    if (m_link)
        Tell(DisplayHost::LinkNews::Initialized);
}

void StepDisplay::Fold(const SeismicRecord& record)
{
    if (m_link && m_link->Update(record))
        Tell(DisplayHost::LinkNews::Updated);
}

void StepDisplay::EndOfData()
{
    if (m_link && m_link->Finish())
        Tell(DisplayHost::LinkNews::Updated);
}

void StepDisplay::Close()
{
    if (m_link && !m_closed)
        Tell(DisplayHost::LinkNews::Finalized);
    m_closed = true;
}
