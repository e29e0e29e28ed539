// The three card ports of the steps that turn cards into fields and fields into cards: velocity, eta and
// gamma functions. The first port in use decides which card the step works on.
#pragma once

#include "steps/kit/LinkedCard.h"
#include "voklib/cards/VelocityFunction.h"
#include "widgets/form/Form.h"

class ParameterTable;

struct FieldCardPorts
{
    AuxiliaryPort Velocity = InUse(AuxiliaryPort::Card("Velocity Function", 319));
    AuxiliaryPort Eta = AuxiliaryPort::Card("Eta Function", 211);
    AuxiliaryPort Gamma = AuxiliaryPort::Card("Gamma Function", 212);

    static AuxiliaryPort InUse(AuxiliaryPort port)
    {
        port.InUse = true;
        return port;
    }

    /// The three in-use flags, as "UseFileVelocity", "UseFileEta" and "UseFileGamma".
    void Describe(ParameterTable& table);
    /// After the other parameters: the file of each linked card step of the three kinds, which flows keep
    /// for their readers but do not read back.
    void AppendFileNames(const KajStep& step, StepParameterList& parameters) const;

    /// The first port in use, in the order velocity, eta, gamma; null when none is.
    const AuxiliaryPort* Chosen() const;
    bool IsVelocityChosen() const { return Chosen() == &Velocity; }
    /// Eta and gamma cards keep their values, which are no velocities.
    VelocityKind ChosenContents() const;
    /// The message for a card step whose file is missing.
    QString NoFile() const;
    /// A card step of the three kinds, or while `step` has none, a processing step that feeds it.
    bool CanConnect(const SbProcessingStep& step, const KajStep& other) const;
    /// A step with a port in use but no card step of its kind linked cannot work: it refuses, naming the
    /// port, with `missing` after.
    bool CheckLinked(SbProcessingStep& step, const char* missing) const;
};

namespace Ui {

/// The three ports as exclusive buttons.
Form CardTypeGroup(Words title, FieldCardPorts& ports);

} // namespace Ui
