// Puts a record's traces into groups and combines each group into one trace. That trace has the unchanged
// header of the group's first trace or, for sequential groups, of its last.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/stack/TraceSums.h"

#include <map>
#include <utility>
#include <vector>

class SbHorizTraceSum : public SbProcessingStep
{
public:
    enum class Grouping {
        Sequential = 101,
        OffsetBin = 102,
        Receiver = 103,
        HeaderValue = 104,
        Source = 105
    };
    enum class Method { Average = 0, DiversityWeighted = 1, DiversityEdit = 2 };

    static const StepInfo Info;

    Grouping SumType = Grouping::Sequential;
    int NumberOfTraces = 3;
    float OffsetSize = 20;
    TraceHeaderKey HeaderWord = TraceHeaderKey::None;
    Method SumMethod = Method::Average;
    int DiversityPercentage = 50;

    SbHorizTraceSum() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EditParameters() override;

private:
    using GroupKey = std::pair<int, int>;
    using TraceSumGroup = std::vector<const SeismicTrace*>;

    void Describe(ParameterTable& table) override;
    int TracesToGroup();
    GroupKey KeyOf(int index) const;
    void AddTraceToGroups(int index) { m_groups[KeyOf(index)].push_back(&Input()[index]); }

    /// `sum` comes as zeros.
    void Combine(TraceGroup group, std::span<double> sum) const;
    static void CombineAverage(TraceGroup group, std::span<double> sum);
    static void CombineDiversityWeighted(TraceGroup group, std::span<double> sum);
    void CombineDiversityEdit(TraceGroup group, std::span<double> sum) const;

    std::map<GroupKey, TraceSumGroup> m_groups;
};
