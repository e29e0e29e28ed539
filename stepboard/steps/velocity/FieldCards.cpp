/*
 * Decides which of three card ports a step works on, and helps it link, check and list the cards.
 * The kind of contents, the missing-file message and the link check all rest on Chosen, which
 * reads the in-use flags. Connecting and listing go by type code instead, so they also take cards
 * whose port is off. The dialog's buttons and the parameter table are bound to the same flags.
 */
#include "steps/velocity/FieldCards.h"

#include "engine/ParameterTable.h"

#include <algorithm>
#include <array>

void FieldCardPorts::Describe(ParameterTable& table)
{
    // The first port that is on is the one that is used.
    table.Add("UseFileVelocity", Velocity, "velocity functions")
        .Chooses(Eta, !Velocity.InUse)
        .Chooses(Gamma, !Velocity.InUse);
    // Gamma thus carries two conditions, one from each port ahead of it.
    table.Add("UseFileEta", Eta, "eta functions, when the velocity port is off").Chooses(Gamma, !Eta.InUse);
    table.Add("UseFileGamma", Gamma, "gamma functions, when the other two are off");
}

void FieldCardPorts::AppendFileNames(const KajStep& step, StepParameterList& parameters) const
{
    const std::pair<const AuxiliaryPort*, const char*> names[] = {
        {&Velocity, "VelocityFunction"}, {&Eta, "EtaFunction"}, {&Gamma, "GammaFunction"}};
    // Two linked cards of one kind give two entries of the same name, in the order of the linked
    // steps.
    for (const KajStep* cardStep : step.GetAuxiliarySteps()) {
        for (const auto& [port, name] : names) {
            if (cardStep->GetTypeCode() == port->Code)
                parameters.push_back({name, cardStep->GetFileName(), ParameterType::String});
        }
    }
}

const AuxiliaryPort* FieldCardPorts::Chosen() const
{
    // With velocity and gamma both on, velocity is returned. The pointer is to a member of this
    // object, and callers tell the ports apart by address, so it must not be compared with a
    // copy's ports.
    for (const AuxiliaryPort* port : {&Velocity, &Eta, &Gamma}) {
        if (port->InUse)
            return port;
    }
    return nullptr;
}

VelocityKind FieldCardPorts::ChosenContents() const
{
    const AuxiliaryPort* const port = Chosen();
    // Rms also stands for no port in use, as Chosen then gives null.
    return port == &Eta ? VelocityKind::Eta : port == &Gamma ? VelocityKind::Gamma : VelocityKind::Rms;
}

QString FieldCardPorts::NoFile() const
{
    return IsVelocityChosen()
               ? "%1 file name is unassigned, invalid, or does not exist.  Correct and resubmit."
               : CardLink::NoFile;
}

bool FieldCardPorts::CanConnect(const SbProcessingStep& step, const KajStep& other) const
{
    // A step that is already an input is not connected twice. The cast only suits the type of the
    // list; the step is not changed.
    if (step.GetInputSteps().contains(const_cast<KajStep*>(&other)))
        return false;
    if (!other.IsProcessingStep())
        return std::ranges::any_of(std::array{&Velocity, &Eta, &Gamma}, [&](const AuxiliaryPort* port) {
            return other.GetTypeCode() == port->Code;
        });
    return !step.HasPrimaryInput();
}

bool FieldCardPorts::CheckLinked(SbProcessingStep& step, const char* missing) const
{
    const AuxiliaryPort* const port = Chosen();
    if (port && step.LinkedCardStep(*port))
        return true;
    // The refusal names the port to link, as the flow editor shows it, or the three that are all off.
    const QString where =
        port ? QString("the \"%1\" port is switched on, but no card is linked to it").arg(port->Label)
             : QString("the \"%1\", \"%2\" and \"%3\" ports are all off")
                   .arg(Velocity.Label, Eta.Label, Gamma.Label);
    // Both texts go in by one call, so that a percent marker inside the first is not filled with
    // the second.
    return step.Refuse(QString("%1.  %2").arg(where, QString(missing).trimmed()));
}

namespace Ui {

// The buttons carry the names under which Describe enters the flags, and the two must stay alike.
Form CardTypeGroup(Words title, FieldCardPorts& ports)
{
    return Group{title, FlagRadio("UseFileVelocity", "Velocity", ports.Velocity.InUse),
                 FlagRadio("UseFileEta", "Eta", ports.Eta.InUse),
                 FlagRadio("UseFileGamma", "Gamma", ports.Gamma.InUse)}
        .Named("CardTypeBox");
}

} // namespace Ui
