// The dialog of a step: its form, under the step's title, with the step's help page. A dialog with
// behaviour of its own derives from it and has named slots.
#pragma once

#include "engine/KajStep.h"
#include "widgets/form/FormDialog.h"

class StepDialog : public FormDialog
{
public:
    StepDialog(KajStep& step, const Ui::Form& form);

    /// On Ok, asks the flow editor for the nodes of the ports that were switched on, and to remove those
    /// of the ports that were switched off.
    void accept() override;

protected:
    struct Objection
    {
        bool Applies;
        QString Text;
    };

    /// For CheckValues: true when none applies. Each one that does is a shown warning on the step's console.
    bool NoneApplies(std::initializer_list<Objection> objections) const;

    /// "NoDocumentation.html" when the installation lacks the step's page.
    QString HelpPage() const override;
    /// Refuses a number that the user typed where a job would refuse it, and puts the step's values back.
    bool KeepStored() override;

private:
    QString JobObjection() const;

    KajStep& m_step;
    const QList<AuxiliaryPort> m_portsBefore;
    StepParameterList m_parametersBefore;
    /// A value of the flow that the job refuses does not keep Ok from closing, where the user left it.
    const QString m_objectionBefore;
};
