// How far a panel of traces and samples is extended with zeros before a transform across its traces or
// along its samples. The transforms are periodic: on a panel padded only to the next length that they
// take, what a migration or a filter moves beyond one side of the panel comes back at the other, as an
// event that is not there. Each axis is therefore extended by what the work can move beyond it, and the
// transform takes the next length from there; the output keeps the panel's own traces and samples.
#pragma once

enum class TransformParity { Any, Even };

/// The shortest length that the prime-factor transforms take for `count` values and at least `extension`
/// zeros after them, an even one with `Even` (a transform of reals, or of pairs), or 0 where they take none
/// so long.
int ExtendedLength(int count, int extension, TransformParity parity);

/// The traces across which a zero-offset time migration can move an event: half the highest velocity
/// times the record's time, over the trace spacing, the distance that a vertical reflector reaches. The
/// velocity in distance units per second, the time in seconds; at most the longest transform.
int MigrationReach(double highestVelocity, double recordTime, double spacing);
