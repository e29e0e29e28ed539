// The base of the display steps. Such a step only holds the settings of a window that shows the
// output of the processing step before it; no worker runs it.
#pragma once

#include "engine/KajStep.h"

#include <QObject>

#include <memory>

class DisplayLink;
class SeismicData;

class SbDisplay : public QObject, public KajStep
{
    Q_OBJECT

public:
    virtual QString GetDisplayTitle() const { return m_displayTitle; }

    /// A display has one source, so a new link replaces the old.
    void AddInputLink(int index) override
    {
        ClearInputLinks();
        KajStep::AddInputLink(index);
    }
    bool CanConnect(const KajStep&) const override { return GetInputSteps().isEmpty(); }
    bool CheckConnections(QString& message) const override { return RequireInputLink(message); }

    /// What a host shows of the processing step that this display is attached to: a link that the
    /// worker folds each record into, or none when this display cannot show `source`, the dataset that
    /// the step passes on. The engine only hands it over; the display steps make it.
    virtual std::shared_ptr<DisplayLink> MakeLink(const SeismicData* /*source*/) const { return nullptr; }
    /// Whether the display is to save pictures of itself, which only the window of a host draws.
    virtual bool CapturesImages() const { return false; }

    void EmitGetProjectInformation() { emit GetProjectInformation(); }

public slots:
    void SetProjectInformation(KajProject* project) { SetProject(project); }

signals:
    void GetProjectInformation();

protected:
    explicit SbDisplay(const StepInfo& info) : KajStep(StepKind::Display, info) {}

    QString m_displayTitle;
};
