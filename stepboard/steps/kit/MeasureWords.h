// Where a measure computed from the samples (an energy, an amplitude) goes into a trace header key: a key
// whose integer word of the standard layout cannot hold it, as the energy of field amplitudes in counts,
// is left as the trace brought it, and the job is warned once, naming the word, so that the record can
// still be written.
#pragma once

#include "voklib/seismic/TraceHeaderKey.h"

#include <QString>

class SbProcessingStep;
struct SegyKeyWordInfo;

/// The word of the standard layout that holds the key; null for a key that no word holds.
const SegyKeyWordInfo* StandardWord(TraceHeaderKey key);

/// Whether the key's word of the standard layout can hold the value, less the fraction that it drops; a
/// key that no word holds takes any value.
bool StandardWordHolds(TraceHeaderKey key, double value);

/// The warning of a measure that the key's word cannot hold: "%step: %measure, %value, is beyond what
/// the 4-byte integer word of "%word" at byte %byte holds", followed by `what`.
QString UnheldMeasure(const QString& step, const QString& measure, double value, TraceHeaderKey key,
                      const QString& what);

/// The warning of a measure that is not written because the key's word cannot hold it: the warning of
/// `UnheldMeasure`, followed by ": "%word" is left as the trace brought it, here and wherever its measure
/// is beyond it".
QString UnwrittenMeasure(const QString& step, const QString& measure, double value, TraceHeaderKey key);

/// Warns once a job of the step that the key's word cannot hold the `measure` of `value`, with
/// `UnwrittenMeasure`.
void WarnUnheld(SbProcessingStep& step, TraceHeaderKey key, double value, const QString& measure);

/// Whether the key's word can hold `value`; where it cannot, the step warns once a job of the measure that
/// `measure()` names, and the caller leaves the key as the trace brought it. The name is made only then.
template <class Measure>
bool HoldsOrWarns(SbProcessingStep& step, TraceHeaderKey key, double value, const Measure& measure)
{
    if (StandardWordHolds(key, value))
        return true;
    WarnUnheld(step, key, value, measure());
    return false;
}
