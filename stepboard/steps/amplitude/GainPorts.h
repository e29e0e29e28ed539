// The ports for the cards of gain corrections, which some steps write and another applies.
#pragma once

#include "engine/AuxiliaryPort.h"

namespace GainPorts {

inline AuxiliaryPort Source(const QString& label) { return AuxiliaryPort::Card(label, 308); }
inline AuxiliaryPort Receiver(const QString& label) { return AuxiliaryPort::Card(label, 301); }
inline AuxiliaryPort Offset(const QString& label) { return AuxiliaryPort::Card(label, 217); }

} // namespace GainPorts
