// The fourth example project, "Land": a small orthogonal 3-D land survey as the recorder writes it. Four
// receiver lines of 24 stations that every shot records, four source lines of six shots across them, one
// SEG-D file a shot, SPS 2.1 source, receiver and relation files with their format descriptions, and the
// survey description that a batch user writes; rising ground, a weathering layer that delays each station
// by 5 to 20 ms, a refracted first arrival, ground roll at 600 m/s, two flat reflectors, a dipping one and
// a point diffractor below a flat datum.
#pragma once

#include <QString>

namespace land {

/// The project's folders, its field files, SPS files, their format descriptions and the survey description.
void Make(const QString& root);
/// A shot's line of receivers as recorded, the stack and the migrated cube along the diffractor's line.
void Pictures(const QString& root);
/// Whether the flows' products hold to the model: every trace's stations, coordinates, elevations, offset
/// and bin, the fold of every bin, the datum statics of every station, the first-break picks, the residual
/// statics against the weathering delays, and the stack's and the migrated cube's reflector times. Prints
/// what it measured.
bool Check(const QString& root);

} // namespace land
