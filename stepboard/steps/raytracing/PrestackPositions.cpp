/*
 * Names the header keys that make up a source or receiver position and refuses a job whose
 * prestack index lacks one of them. A step passes the keys from PositionKeys to
 * IndexHoldsPositions before it reads headers from the index.
 */
#include "steps/raytracing/PrestackPositions.h"

#include "steps/seismicfile/IndexFlags.h"
#include "steps/seismicfile/SbSegyImport.h"

std::vector<TraceHeaderKey> PositionKeys(bool sources)
{
    using enum TraceHeaderKey;
    if (sources)
        return {SourceLine, SourceLocation, SourceEasting, SourceNorthing};
    return {ReceiverLine, ReceiverLocation, ReceiverEasting, ReceiverNorthing};
}

bool IndexHoldsPositions(SbProcessingStep& step, const SegyData& prestack,
                         const std::vector<TraceHeaderKey>& keys, const QString& positions)
{
    QStringList lacked, flags;
    for (const TraceHeaderKey key : keys) {
        // A key name already in the list is skipped, so it is told once. Both lists grow together,
        // which keeps the n-th flag the one that adds the n-th lacking key.
        if (prestack.HeaderKeys.Contains(key) || lacked.contains(TraceHeaderKeyName(key)))
            continue;
        lacked << TraceHeaderKeyName(key);
        flags << IndexFlagName(key, IndexFlagNames::Import);
    }
    if (lacked.isEmpty())
        return true;
    return step.Refuse(QString("the index of %1 does not hold %2, which give the %3 positions: every one "
                               "would read as 0. Read the file once with a %4 step that sets %5 on: it "
                               "rebuilds the index with them")
                           .arg(Printable(prestack.DataFileName()), lacked.join(", "), positions,
                                QString(SbSegyImport::Info.Title), flags.join(", ")));
}
