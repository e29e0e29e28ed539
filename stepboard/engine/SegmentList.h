// A flow cut into segments: groups of linked steps that records pass through together.
#pragma once

#include "engine/SbProcessingStep.h"

#include <vector>

/// In the order in which a record passes through them.
using Segment = std::vector<SbProcessingStep*>;

class SegmentList
{
public:
    /// Resolves the links between a flow's primary steps and cuts them into segments. False, with the
    /// message given, when the steps do not form a flow, when no step would run, or when a step that would
    /// write a dataset belongs to no segment.
    /// `flowFile` names the flow in what is wrong with it.
    bool Build(const KajStep::StepList& steps, VokConsole* console, const QString& flowFile = {});

    int Count() const { return static_cast<int>(m_segments.size()); }
    /// In the order in which they run; the first step of each reads, the others write.
    const std::vector<Segment>& All() const { return m_segments; }
    /// Also tells the segment's steps whether they read or write.
    Segment NextSegment();
    void Clear() { *this = {}; }

private:
    using StepsByIndex = std::map<int, SbProcessingStep*>;

    void Walk(const StepsByIndex& steps);
    void CloseSegment() { m_segments.push_back(std::exchange(m_open, {})); }
    bool Holds(const KajStep* step) const;
    QString FindStepLeftOut(const StepsByIndex& steps) const;

    std::vector<Segment> m_segments;
    Segment m_open;
    size_t m_next = 0;
};
