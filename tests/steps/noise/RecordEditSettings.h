// Settings under which the record edits by signal to noise, dominant frequency and frequency range run on any
// gathers, each with a report and one window, its measure written into User defined 2 (and 3).
#pragma once

#include "support/flow/FlowBuilder.h"
#include "voklib/seismic/TraceHeaderKey.h"

/// The signal in the first 400 ms, the noise in the next 400.
inline const Settings SignalToNoise{{"FileName", "sn.txt"},
                                    {"SignalWindowStart1", 0},
                                    {"SignalWindowEnd1", 400},
                                    {"SignalOffsetStart1", 0},
                                    {"SignalOffsetEnd1", 100000},
                                    {"NoiseWindowStart1", 400},
                                    {"NoiseWindowEnd1", 800},
                                    {"NoiseOffsetStart1", 0},
                                    {"NoiseOffsetEnd1", 100000},
                                    {"SNRatioMinimum1", 2},
                                    {"OutputHeader1", UserDefinedKey(2)},
                                    {"MinLiveTraceForAnalysis", 1}};

/// One window over the whole trace, from 5 to 100 Hz.
inline const Settings DominantFrequency{{"FileName", "dominant.txt"}, {"SignalWindowStart1", 0},
                                        {"SignalWindowEnd1", 0},      {"SignalOffsetStart1", 0},
                                        {"SignalOffsetEnd1", 0},      {"MinDomFrequency1", 5},
                                        {"MaxDomFrequency1", 100},    {"OutputHeader1", UserDefinedKey(2)}};

/// One window of the first 400 ms, from 5 to 100 Hz.
inline const Settings FrequencyRange{{"FileName", "range.txt"},
                                     {"SignalWindowStart1", 0},
                                     {"SignalWindowEnd1", 400},
                                     {"SignalOffsetStart1", 0},
                                     {"SignalOffsetEnd1", 1e6},
                                     {"MinFrequency1", 5},
                                     {"MaxFrequency1", 100},
                                     {"MinOutputHeader1", UserDefinedKey(2)},
                                     {"MaxOutputHeader1", UserDefinedKey(3)}};
