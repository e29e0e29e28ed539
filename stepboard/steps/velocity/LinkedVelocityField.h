// The velocity field behind a port: a dataset with a record for each CMP line and a trace of RMS velocities
// for each CMP. A CMP between two of its line in the field takes, at each time, the velocity that runs
// linearly between theirs; one past the line's last, or on a line between those of the field, takes the one
// before it. A dead trace is left out, as if its CMP were not in the field.
#pragma once

#include "steps/kit/LinkedDataset.h"

#include <optional>
#include <utility>

class LinkedVelocityField
{
public:
    /// In InitializeJob. A linked field is opened even if the port is off. False when it is not usable: not
    /// sorted by line and location, sampled at another interval, or ending before the data's last sample.
    bool Open(SbProcessingStep& step, const AuxiliaryPort& port);
    /// False without a link.
    explicit operator bool() const { return m_field != nullptr; }

    /// Whether Values are those of this trace's CMP and delay.
    bool IsAt(const SeismicTrace& trace) const
    {
        return m_cmp == CmpOf(trace) && m_start == trace.Header.StartTime;
    }
    /// False, with the job failed, when the field has nothing at or before the trace's CMP.
    bool MoveTo(SbProcessingStep& step, const SeismicTrace& trace);
    /// One for each sample of the step's input, at its time on the trace's own axis; 0 where the field's
    /// trace has no sample.
    std::span<const float> Values() const { return m_values; }

private:
    struct Field;
    using LineAndLocation = std::pair<float, float>;

    static LineAndLocation CmpOf(const SeismicTrace& trace)
    {
        return {trace.Header.CmpLine, trace.Header.CmpLocation};
    }

    static bool ValuesOf(SbProcessingStep& step, const SeismicTrace& velocities, const SeismicTrace& trace,
                         std::vector<float>& values);

    Field* m_field = nullptr;
    std::optional<LineAndLocation> m_cmp;
    float m_start = 0; ///< The delay of the trace that Values are for.
    std::vector<float> m_values;
    std::vector<float> m_next; ///< Of the field's next CMP, while the trace lies between two.
};
