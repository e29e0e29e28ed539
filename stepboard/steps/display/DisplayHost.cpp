#include "steps/display/DisplayHost.h"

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
    for (const KajStep* display : step.GetDisplaySteps()) {
        if (link) {
            console->Warning(QString("%1: the display %2 is not shown, as %3 shows this step.")
                                 .arg(step.GetName(), display->GetName(), link->Title));
            continue;
        }
        link = static_cast<const SbDisplay*>(display)->MakeLink(source);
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

StepDisplay::StepDisplay(DisplayLinkPtr link, DisplayHost* host) : m_link(std::move(link))
{
    qRegisterMetaType<DisplayLinkPtr>();
    if (!host)
        return;
    connect(this, &StepDisplay::InitializeDisplayLink, host, &DisplayHost::on_InitializeDisplayLink,
            Qt::QueuedConnection);
    connect(this, &StepDisplay::UpdateDisplayLink, host, &DisplayHost::on_UpdateDisplayLink,
            Qt::QueuedConnection);
    connect(this, &StepDisplay::FinalizeDisplayLink, host, &DisplayHost::on_FinalizeDisplayLink,
            Qt::QueuedConnection);
}

StepDisplay::~StepDisplay() { Close(); }

void StepDisplay::Open()
{
    if (m_link)
        emit InitializeDisplayLink(m_link);
}

void StepDisplay::Fold(const SeismicRecord& record)
{
    if (m_link && m_link->Update(record))
        emit UpdateDisplayLink(m_link);
}

void StepDisplay::EndOfData()
{
    if (m_link && m_link->Finish())
        emit UpdateDisplayLink(m_link);
}

void StepDisplay::Close()
{
    if (m_link && !m_closed)
        emit FinalizeDisplayLink(m_link);
    m_closed = true;
}
