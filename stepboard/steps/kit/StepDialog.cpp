#include "steps/kit/StepDialog.h"

#include "engine/SbProcessingStep.h"
#include "project/KajProject.h"

#include <QDir>

#include <cmath>

namespace {

// A control bound to a parameter's member shows what its row takes; one bound otherwise, under the
// parameter's name, reads typed text as the row's type.
Ui::RowRules RowsOf(const KajStep& step)
{
    Ui::RowRules rules;
    const ParameterTable table = step.Parameters();
    for (const ParameterTable::Entry& entry : table.Entries()) {
        const ParameterType type = entry.Type();
        if (type != ParameterType::Integer && type != ParameterType::Float && type != ParameterType::Double)
            continue;
        const bool whole = type == ParameterType::Integer;
        rules.WholeByName.insert(entry.Name(), whole);
        rules.SingleByName.insert(entry.Name(), type == ParameterType::Float);
        if (!entry.Member() || entry.IsRows() || entry.IsChoice() || !entry.Codes().empty())
            continue;
        Ui::RowRule rule{.Whole = whole, .Single = type == ParameterType::Float};
        if (entry.IsChecked()) {
            // A whole number above its least starts at the next one; a real there shows the least.
            rule.Least = whole && !entry.TakesLeast() ? std::floor(entry.Least()) + 1 : entry.Least();
            rule.Most = entry.Most();
        }
        rules.ByMember[entry.Member()] = rule;
    }
    return rules;
}

void AnnounceSwitch(SbProcessingStep& step, const AuxiliaryPort& port)
{
    if (port.Accepts == AuxiliaryPort::Kind::Display)
        port.InUse ? step.EmitAddDisplayStep(port.Label) : step.EmitRemoveDisplayStep(port.Label);
    else if (!port.InUse)
        step.EmitRemoveAuxiliaryFile(port.Label);
    else if (port.Accepts == AuxiliaryPort::Kind::Card || !step.LinkedDatasetStep(port))
        step.EmitAddAuxiliaryFile(port.Label);
}

} // namespace

StepDialog::StepDialog(KajStep& step, const Ui::Form& form)
    : FormDialog({.Title = step.GetInfo().Title, .Help = step.GetInfo().Help}, form,
                 qobject_cast<QWidget*>(step.ParentWindow()), RowsOf(step)),
      m_step(step), m_portsBefore(step.GetAuxiliaryPorts()), m_objectionBefore(JobObjection())
{
    step.GetParameters(m_parametersBefore);
}

void StepDialog::accept()
{
    auto* const step = dynamic_cast<SbProcessingStep*>(&m_step);
    for (const AuxiliaryPort& port : m_step.GetAuxiliaryPorts()) {
        if (step && !m_portsBefore.contains(port))
            AnnounceSwitch(*step, port);
    }
    FormDialog::accept();
}

bool StepDialog::NoneApplies(std::initializer_list<Objection> objections) const
{
    for (const Objection& objection : objections) {
        if (objection.Applies)
            m_step.Console()->Warning(objection.Text, true);
    }
    return std::ranges::none_of(objections, &Objection::Applies);
}

QString StepDialog::JobObjection() const
{
    return m_step.Parameters().Objection(nullptr, m_step.Misreading().Empty);
}

bool StepDialog::KeepStored()
{
    const QString objection = JobObjection();
    if (objection.isEmpty() || objection == m_objectionBefore)
        return true;
    m_step.SetParameters(m_parametersBefore);
    return Refuse(objection.endsWith('.') ? objection : objection + ".");
}

QString StepDialog::HelpPage() const
{
    const QString page = FormDialog::HelpPage();
    const QDir program(m_step.Project() ? m_step.Project()->GetProgramFolder() : QString());
    return program.exists("Docs/" + page.section('#', 0, 0)) ? page : "NoDocumentation.html";
}
