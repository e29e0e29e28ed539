// Migrates 2-D pre-stack records into depth with the traveltimes of two tables that the ray tracing steps
// wrote: from the record's common end (the source of a shot gather, the receiver of an ocean-bottom receiver
// gather) down to the image point below each trace's CMP, and up to every trace's other end. Each record is
// the whole aperture; output trace i is the depth image below the CMP of input trace i.
#pragma once

#include "steps/migration/KirchhoffDepthStep.h"
#include "steps/migration/KirchhoffWaveletFilter.h"

class SbKirchhoffPreStackDepth : public KirchhoffDepthStep
{
public:
    static const StepInfo Info;

    bool MigrateZeros = false; ///< Stored only.

    SbKirchhoffPreStackDepth() : KirchhoffDepthStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    struct Depths;
    struct Column;

    void Describe(ParameterTable& table) override;
    Depths DepthAxis() const;
    /// The CMP locations under which the tables hold the image points of the record's traces; false, with
    /// the job refused, where the tables' CMPs lie elsewhere.
    bool TableCmps(const SeismicRecord& common, int record, std::vector<std::optional<double>>& cmps);
    /// Warns of the image points that the tables do not reach, and of the traces whose other end they lack;
    /// false, with the job refused, where that leaves the record no image.
    bool SayUnpaired(const SeismicRecord& common, int commonRecord,
                     const std::vector<std::optional<double>>& cmps);
    /// False, with the job refused, where the common end's table lies elsewhere than the record's.
    bool CommonEndMatches(const TraceHeaderValues& first, const SeismicRecord& common, int record);
    /// Why the other table's record of a common-end table's CMP node does not serve it, if it does not.
    std::optional<QString> OtherTableFault(const TraceHeaderValues& node,
                                           const std::optional<TraceHeaderValues>& other, int record) const;
    void MigrateTrace(int image, const SeismicTrace& common, const SeismicRecord& tables, int tablesRecord,
                      const Depths& depths, Column& column) const;
    void AddTrace(std::span<const double> samples, const SeismicTrace& table, float distance,
                  const Depths& depths, Column& column) const;

    float m_traceSpacing = 0;
    /// The summation along the line weighs each frequency by (-iω)^-1/2; each trace is first filtered by
    /// its inverse, so that a reflector comes out zero phase at its depth.
    KirchhoffWaveletFilter m_filter;
    std::vector<std::vector<double>> m_filtered; ///< The record's traces, filtered.
};
