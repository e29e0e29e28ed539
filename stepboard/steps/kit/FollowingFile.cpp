/*
 * Looks through the running segment for a step fed directly by the given one that offers a
 * replaceable file, and refuses one that keeps earlier records.
 */
#include "steps/kit/FollowingFile.h"

#include "engine/SegmentRun.h"

bool FollowingFile::Find(SbProcessingStep& step)
{
    // When FindIfAny returns false it has already refused, so the second refusal is skipped.
    return FindIfAny(step) &&
           (m_output || step.Refuse("a seismic file must follow this step, to take its result"));
}

bool FollowingFile::FindIfAny(SbProcessingStep& step)
{
    const SegmentRun& segment = *step.RunningSegment();
    m_output = nullptr;
    // A fed step that is no ReplaceableOutput casts to null, and the search goes on.
    for (size_t position = 0; position < segment.Steps.size() && !m_output; ++position) {
        const std::optional<size_t> source = segment.Sources[position];
        if (source && segment.Steps[*source]->GetProcessIndex() == step.GetProcessIndex())
            m_output = dynamic_cast<ReplaceableOutput*>(segment.Steps[position]);
    }
    return !m_output || !m_output->KeepsEarlierRecords() ||
           step.Refuse("its result replaces the seismic file that follows, which is set to be appended to");
}
