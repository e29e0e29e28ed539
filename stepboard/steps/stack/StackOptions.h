// The settings that the stacks' dialogs have in common. Each stack names them in its own way in a flow.
#pragma once

struct StackOptions
{
    enum class Amplitudes { Relative = 101, True = 102 };

    static constexpr const char* ExponentMeaning =
        "the sum is divided by the fold to this power: 1 gives the mean, 0 the sum";
    /// Beyond it the power of a fold of 2 is out of a sample's reach, and every stack is 0 or beyond.
    static constexpr float MostExponent = 126;
    static constexpr const char* AmplitudesMeaning = "no effect; 101 relative, 102 true amplitudes";

    float NormalizationExponent = 1;

    // These are stored and edited, but change no stack.
    Amplitudes AmplitudeType = Amplitudes::True;
    bool ReapplyEarlyMute = true;
    bool OverrideFormat = false;
    bool RemoveMeanAfterStack = false;
};
