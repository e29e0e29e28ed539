// The offsets that a stack takes.
#pragma once

class SbProcessingStep;

struct OffsetRange
{
    enum class Kind { All = 0, Near = 1, Mid = 2, Far = 3, Signed = 4, Unsigned = 5 };

    static constexpr const char* TypeMeaning =
        "0 all offsets; 1, 2, 3 the near, middle or far third of the dataset's absolute offsets; "
        "4 signed, 5 absolute offsets between the two bounds";

    Kind Type = Kind::All; ///< A code that is not listed counts as Signed.
    float Minimum = -10000;
    float Maximum = 10000;

    /// The range with the bounds that its type means for the step's input. Warns if the user's are reversed.
    OffsetRange PrepareOffsetRange(const SbProcessingStep& step) const;
    /// Of a prepared range. Both bounds belong to it.
    bool Contains(float offset) const;
};
