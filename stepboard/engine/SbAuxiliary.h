// The base of the auxiliary-data steps. Such a step names a card file and serves it to the processing
// steps that are linked to it; no worker runs it.
#pragma once

#include "engine/KajStep.h"

#include <QObject>

class SbAuxiliary : public QObject, public KajStep
{
    Q_OBJECT

public:
    /// Reads the step's file into its card.
    virtual bool LoadCard() { return false; }

    /// Absolute; a relative name counts from the project's Auxiliary folder.
    QString GetFileName() const override;
    bool CanConnect(const KajStep&) const override { return false; }
    bool CheckConnections(QString& message) const override;

    // What the card editor shows.

    virtual QString GetFileTitle() const { return {}; }
    virtual QString GetFileNameLabel() const { return {}; }
    /// The kind of card in lower case, for messages.
    virtual QString GetCardName() const { return {}; }
    virtual QStringList GetFileFormats() const { return {}; }
    virtual QString GetLineLabel() const { return "Line"; }
    virtual QString GetLocationLabel() const { return "Location"; }
    virtual int GetHorizontalCode() const { return 0; }
    virtual int GetVerticalCode() const { return 0; }
    virtual QString GetHorizontalLabel() const { return {}; }
    virtual QString GetVerticalLabel() const { return {}; }
    /// The distance between grid lines on an axis with this range.
    virtual double GetHorizontalStep(double minimum, double maximum) const;
    double GetVerticalStep(double minimum, double maximum) const;
    virtual bool VerticalAxisDown() const { return true; }

    void EmitGetProjectInformation() { emit GetProjectInformation(); }

    /// The card is written by the step before it, so it needs an input link instead of an output link.
    /// Set when CanConnect accepts such a step.
    mutable bool InputOnly = false;

public slots:
    void SetProjectInformation(KajProject* project) { SetProject(project); }

signals:
    void GetProjectInformation();

protected:
    explicit SbAuxiliary(const StepInfo& info) : KajStep(StepKind::Auxiliary, info) {}
};
