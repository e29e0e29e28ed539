// The velocities, etas or gammas that a scan tries: from the first in equal steps, not past the last.
#pragma once

class SbProcessingStep;
class QString;

struct TrialValues
{
    /// How the count is rounded in single precision. It matters only where the steps just miss the last.
    enum class Counting { TruncatedThenOneMore, OneMoreThenTruncated };

    float First = 0;
    float Last = 0;
    float Increment = 0;
    Counting Rule = Counting::TruncatedThenOneMore;

    int Count() const;
    float operator[](int trial) const { return static_cast<float>(trial) * Increment + First; }

    /// Whether Check would take the range.
    bool IsSound() const;
    /// Refuses an empty or an endless range. `what` is such as "velocity".
    bool Check(SbProcessingStep& step, const QString& what) const;
};
