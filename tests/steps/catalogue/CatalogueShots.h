// The shot gathers that the catalogue's tests of single steps run their jobs on.
#pragma once

#include "steps/catalogue/Catalogue.h"
#include "support/flow/TestData.h"

#include <set>

/// Shot gathers of 24 traces 10 m apart, 1000 samples of 2 ms; two unless said.
inline TestData Shots(int records = 2, int traces = 24)
{
    TestData shots =
        MakeGathers({.Records = records, .Traces = traces, .Samples = 1000, .OffsetInterval = 10},
                    [](const TraceHeaderValues& header, double time) {
                        return Ricker(time - 200 - header.Offset / 2) +
                               0.1 * Noise(header.FieldFile, header.Channel, time);
                    });
    shots.UpdateDescription();
    return shots;
}

/// The decompositions, which take one trace a record.
inline const std::set<int> OneTraceARecord{1602, 1604, 1605, 1606, 1607, 1608};
/// The attributes of a decomposition, which take the Short-Time Fourier Transform's.
inline const std::set<int> OfDecompositions{1502, 1503, 1506, 1507, 1508, 1509,
                                            1510, 1511, 1512, 1513, 1514, 1515};
constexpr int Decomposition = 1604;

/// Records of one trace each, two unless said: the shots' first traces.
inline TestData OneTraceRecords(int records = 2)
{
    TestData traces = MakeGathers({.Records = records, .Traces = 1, .Samples = 1000},
                                  [](const TraceHeaderValues& header, double time) {
                                      return Ricker(time - 200) + 0.1 * Noise(header.FieldFile, 1, time);
                                  });
    traces.UpdateDescription();
    return traces;
}

/// Every processing step that runs between two others: the datasets' own steps read and write files, and
/// are held as the head of a flow.
inline std::vector<int> ProcessingSteps()
{
    std::vector<int> codes;
    for (const int code : BuiltInSteps().Codes()) {
        const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
        if (step->IsProcessingStep() && !step->GetInfo().Dataset)
            codes.push_back(code);
    }
    return codes;
}
