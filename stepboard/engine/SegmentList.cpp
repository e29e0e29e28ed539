#include "engine/SegmentList.h"

#include <queue>

#include <algorithm>
#include <set>

namespace {

// Empty when every process index and UniqueID is used once and every link leads to a step.
QString FindFault(const KajStep::StepList& steps)
{
    std::map<int, const KajStep*> byIndex, byUniqueId;
    for (const KajStep* step : steps) {
        const QString clash = "steps '%1' and '%2' have the same %3.  Correct and resubmit.";
        if (const auto [first, isNew] = byIndex.emplace(step->GetProcessIndex(), step); !isNew)
            return clash.arg(first->second->GetName(), step->GetName(), "ProcessIndex");
        if (const auto [first, isNew] = byUniqueId.emplace(step->GetNode().UniqueID, step); !isNew)
            return clash.arg(first->second->GetName(), step->GetName(), "UniqueID");
    }
    if (!byIndex.contains(0))
        return "the flow has no first step (ProcessIndex 0).  Correct and resubmit.";

    const auto exists = [&](int index) { return byIndex.contains(index); };
    for (const KajStep* step : steps) {
        if (!std::ranges::all_of(step->GetOutputIndices(), exists))
            return QString("output link not found for process: %1").arg(step->GetName());
        if (!std::ranges::all_of(step->GetInputIndices(), exists))
            return QString("input link not found for process: %1").arg(step->GetName());
    }
    return {};
}

} // namespace

bool SegmentList::Build(const KajStep::StepList& steps, VokConsole* console)
{
    Clear();
    if (const QString fault = FindFault(steps); !fault.isEmpty())
        return console->Fail(fault, true);

    StepsByIndex byIndex;
    for (KajStep* step : steps)
        byIndex[step->GetProcessIndex()] = static_cast<SbProcessingStep*>(step);
    Walk(byIndex);

    for (const KajStep* step : steps) {
        if (!Holds(step))
            console->Warning(
                QString("step '%1' belongs to no segment and will not be run.").arg(step->GetName()));
    }
    return true;
}

// Breadth first from step 0. A step opens a branch for each output and ends one for each input; a
// dataset that is reached through a link ends one branch whatever its own links. A segment closes
// when all its branches have ended.
void SegmentList::Walk(const StepsByIndex& steps)
{
    std::queue<int> waiting({0});
    std::set<int> visited, joins;
    int openBranches = 0;

    for (; !waiting.empty(); waiting.pop()) {
        if (!visited.insert(waiting.front()).second)
            continue;
        SbProcessingStep* const step = steps.at(waiting.front());
        m_open.push_back(step);
        openBranches += joins.contains(waiting.front())
                            ? -1
                            : step->GetOutputIndices().size() - step->GetInputIndices().size();
        if (openBranches == 0) {
            CloseSegment();
            continue;
        }

        for (const int index : step->GetOutputIndices()) {
            SbProcessingStep* const successor = steps.at(index);
            step->AddOutputStep(successor);
            successor->AddInputStep(step);
            waiting.push(index);
            if (successor->GetNode().IconType == FlowNode::DatasetIcon)
                joins.insert(index);
        }
    }
    m_open.clear();
}

bool SegmentList::Holds(const KajStep* step) const
{
    return std::ranges::any_of(
        m_segments, [step](const Segment& segment) { return std::ranges::count(segment, step) > 0; });
}

Segment SegmentList::NextSegment()
{
    const Segment& segment = m_segments.at(m_next++);
    for (SbProcessingStep* step : segment)
        step->SetDatasetRole(step == segment.front() ? DatasetRole::Read : DatasetRole::Write);
    return segment;
}
