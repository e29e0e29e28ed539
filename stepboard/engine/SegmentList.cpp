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

using StepsByIndex = std::map<int, SbProcessingStep*>;

// By its name, and by its file where it has one, as a flow often holds several steps of one name.
QString Called(const KajStep& step)
{
    return step.FileName.isEmpty() ? QString("'%1'").arg(step.GetName())
                                   : QString("'%1' (%2)").arg(step.GetName(), Printable(step.FileName));
}

// "'A', 'B' and 'C'"
QString Listed(const std::vector<const KajStep*>& steps)
{
    QStringList names;
    for (const KajStep* step : steps)
        names << Called(*step);
    const QString last = names.takeLast();
    return names.isEmpty() ? last : names.join(", ") + " and " + last;
}

// The indices that output links lead to from `start`, `start` itself only along a loop.
std::set<int> ReachedFrom(int start, const StepsByIndex& steps)
{
    std::set<int> reached;
    std::queue<int> waiting({start});
    for (; !waiting.empty(); waiting.pop()) {
        for (const int index : steps.at(waiting.front())->GetOutputIndices()) {
            if (reached.insert(index).second)
                waiting.push(index);
        }
    }
    return reached;
}

// The steps that links lead to from step 0 and on to themselves, in the order of their indices.
std::vector<const KajStep*> StepsOnLoops(const StepsByIndex& steps)
{
    std::set<int> reached = ReachedFrom(0, steps);
    reached.insert(0);
    std::vector<const KajStep*> onLoops;
    for (const int index : reached) {
        if (ReachedFrom(index, steps).contains(index))
            onLoops.push_back(steps.at(index));
    }
    return onLoops;
}

QString WhyNothingRuns(const StepsByIndex& steps)
{
    if (const std::vector<const KajStep*> onLoops = StepsOnLoops(steps); !onLoops.empty())
        return QString("no step of the flow would run: the links of %1 make a loop.  Correct and resubmit.")
            .arg(onLoops.size() == 1 ? "step " + Called(*onLoops.front()) : "steps " + Listed(onLoops));
    return "no step of the flow would run: its branches never all end.  Each must end at a step linked to "
           "\"TailNode\" or at a dataset, and each step must name in FromIndex every step linked to it.  "
           "Correct and resubmit.";
}

// What a step would write when it ran, for a message; empty for nothing. A step that no link leads to, or
// that is bypassed, does nothing; a dataset step that would follow another step writes, and one that would
// begin a segment only reads.
QString WhatItWrites(const SbProcessingStep& step)
{
    if (step.IsBypassed() || step.GetInputIndices().isEmpty())
        return {};
    if (step.GetStateFlag() && !step.DatasetFiles().isEmpty())
        return "a dataset";
    return step.WritesFiles() ? "a card, a report or another file" : QString();
}

} // namespace

bool SegmentList::Build(const KajStep::StepList& steps, VokConsole* console, const QString& flowFile)
{
    Clear();
    if (const QString fault = FindFault(steps); !fault.isEmpty())
        return console->Fail(
            flowFile.isEmpty() ? fault : QString("flow file %1: %2").arg(Printable(flowFile), fault), true);

    StepsByIndex byIndex;
    for (KajStep* step : steps)
        byIndex[step->GetProcessIndex()] = static_cast<SbProcessingStep*>(step);
    Walk(byIndex);
    if (m_segments.empty())
        return console->Fail(WhyNothingRuns(byIndex), true);
    if (const QString leftOut = FindStepLeftOut(byIndex); !leftOut.isEmpty()) {
        Clear();
        return console->Fail(leftOut, true);
    }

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

// A step that would write a dataset or a file of its own, and belongs to no segment, fails the job before
// anything is written.
QString SegmentList::FindStepLeftOut(const StepsByIndex& steps) const
{
    for (const auto& [index, step] : steps) {
        const QString writes = Holds(step) ? QString() : WhatItWrites(*step);
        if (writes.isEmpty())
            continue;
        // The nearest step that runs and from which links lead to this one.
        const auto leadsHere = [&](const auto& entry) {
            return Holds(entry.second) && ReachedFrom(entry.first, steps).contains(index);
        };
        const auto last = std::ranges::find_if(steps.rbegin(), steps.rend(), leadsHere);
        if (last == steps.rend())
            return QString("%1 writes %2, but no link from the flow's first step leads to it, so it would "
                           "not run.  Correct and resubmit.")
                .arg(Called(*step), writes);
        const KajStep& end = *last->second;
        const QString why = QString("%1 writes %2, but belongs to no segment, so it would not run: nothing "
                                    "after %3 runs")
                                .arg(Called(*step), writes, Called(end));
        if (!end.GetStateFlag())
            return why + ".  The help page on flow files tells how a flow is cut into segments.  Correct and "
                         "resubmit.";
        return why + QString(", since a dataset that a link leads to ends its branch, and here its segment.  "
                             "To write it, end this flow at %1 and read that dataset in a flow of its own "
                             "that goes on with the steps after it; or let %1 feed a second segment, as the "
                             "help page on flow files shows.  Correct and resubmit.")
                         .arg(Called(end));
    }
    return {};
}

Segment SegmentList::NextSegment()
{
    const Segment& segment = m_segments.at(m_next++);
    for (SbProcessingStep* step : segment)
        step->SetDatasetRole(step == segment.front() ? DatasetRole::Read : DatasetRole::Write);
    return segment;
}
