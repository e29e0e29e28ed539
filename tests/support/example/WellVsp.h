// The fourth example project, "Well": a small synthetic zero-offset VSP as SEG-Y with its point files. One
// source 50 m from the well, 40 receivers from 125 to 1100 m down, three flat reflectors below the well, in
// a medium of one velocity; a minimum-phase wavelet.
#pragma once

#include <QString>

namespace well {

/// The project's folders, the recorded traces and the surface, downhole and observer files.
void Make(const QString& root);
/// The VSP first-arrival card from the first-break picks of the autopicker, as they would be pasted into the
/// card's editor: no step writes that card.
void Arrivals(const QString& root);
/// The upgoing wave and the corridor stack.
void Pictures(const QString& root);
/// Whether the flows' products hold to the model: the first arrivals, the separated downgoing and upgoing
/// waves, the reflectors of the corridor stack and of the CMP transform. Prints what it measured.
bool Check(const QString& root);

} // namespace well
