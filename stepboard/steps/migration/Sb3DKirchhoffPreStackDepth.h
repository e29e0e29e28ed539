// Migrates 3-D pre-stack gathers into depth with the first-arrival times of two cube tables that the 3-D
// ray tracing writes: from the gather's fixed end (the source of a shot gather, the receiver of an
// ocean-bottom receiver gather) down to the image point below each trace's CMP, and up to every trace's
// moving end. Output trace i is the depth image below the CMP of input trace i.
#pragma once

#include "steps/migration/KirchhoffDepthStep.h"
#include "steps/migration/KirchhoffWaveletFilter.h"

class Sb3DKirchhoffPreStackDepth : public KirchhoffDepthStep
{
public:
    static const StepInfo Info;

    float SpacialScale = 0.5F; ///< Of the group interval, for the anti-alias cut-off.

    Sb3DKirchhoffPreStackDepth() : KirchhoffDepthStep(Info) { ApplyAntiAlias = false; }

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool AcceptsAuxiliaryStep(int) const override { return false; }
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    struct Depths;
    struct Column;
    struct Nodes;

    std::optional<int> PositionRecord(int table, const TraceHeaderValues& header) const;
    bool MissingRecord(int table, const TraceHeaderValues& header);
    bool MissingNode(int table, int record, const TraceHeaderValues& header);
    std::optional<QString> PlaceFault(const TraceHeaderValues& point, const TraceHeaderValues& node,
                                      int record, int trace, int table) const;
    /// Where the table of a trace's moving end holds its position elsewhere than the trace's station.
    std::optional<QString> StationFault(const TraceHeaderValues& trace, const TraceHeaderValues& table,
                                        int record, int node) const;
    bool FindNodes(int fixedRecord, Nodes& nodes);
    Depths DepthAxis() const;
    void PrepareColumn(const SeismicTrace& image, const SeismicTrace& fixedTimes, const Depths& depths,
                       Column& column) const;
    void AddTrace(const SeismicTrace& image, const SeismicTrace& trace, std::span<const double> samples,
                  const SeismicTrace& movingTimes, const Depths& depths, Column& column) const;

    float m_spatialSampling = 0;
    /// The summation over the gather's traces weighs each frequency by (-iω)^-1 where their moving ends
    /// cover an area, by (-iω)^-1/2 where they lie along a line; each trace is first filtered by its
    /// inverse, so that a reflector comes out zero phase at its depth.
    KirchhoffWaveletFilter m_filter;
    std::vector<std::vector<double>> m_filtered; ///< The gather's traces, filtered.
};
