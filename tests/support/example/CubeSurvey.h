// The third example project, "Cube": a small synthetic 3-D land survey as it comes from the recorder. Six
// receiver lines of 48 stations that every shot records, three source lines of ten shots across them, one
// SEG-D file a shot, SPS source, receiver and relation files and the survey's bin grid; two flat
// reflectors, a dipping one and a point diffractor in a medium of one velocity.
#pragma once

#include <QString>

namespace cube {

/// The project's folders, its field files, SPS files and survey description.
void Make(const QString& root);
/// A time slice of the stack and of the migrated cube through the diffractor, and a line of each.
void Pictures(const QString& root);
/// Whether the flows' products hold to the model: every binned trace's line, location, midpoint and
/// offset, the coverage file, the stack's bins, their fold and their reflectors' times and amplitudes, the
/// migrated diffractor at its point, in time and in the depth image of the shots migrated before stack.
/// Prints what it measured.
bool Check(const QString& root);

} // namespace cube
