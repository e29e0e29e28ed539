// The velocities, etas or gammas that a scan tries: from the first in equal steps, not past the last.
#pragma once

#include <array>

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
    /// The rows of the flow that give the first, the last and the increment, for refusals.
    std::array<const char*, 3> Rows{"First", "Last", "Increment"};

    int Count() const;
    float operator[](int trial) const { return static_cast<float>(trial) * Increment + First; }

    /// What the rows of the first, the last and the increment take beside their own ranges, as the help
    /// page shows it.
    static constexpr const char* MostTrialsNeeds = "with the other two, no more than 100000 trial values";

    /// Whether Check would take the range.
    bool IsSound() const;
    /// Refuses an empty or an endless range. `what` is such as "velocity".
    bool Check(SbProcessingStep& step, const QString& what) const;
};
