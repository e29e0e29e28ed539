// Turns time slices back into traces: each record of slices (one CMP line, a trace for each slice) becomes
// a trace for each CMP location, whose samples are the slices at that location. With RestoreHeaders the
// traces are those of the original data, linked on a port, with their headers.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/FrequencySlices.h"
#include "steps/kit/LinkedDataset.h"
#include "voklib/containers/KAJmat.h"

class SbTimeSliceToTrace : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    AuxiliaryPort SeismicPort{AuxiliaryPort::Kind::Dataset, "Seismic File", SeismicFileCode, false,
                              AuxiliaryPort::Matching::LocationsOfLine};

    SbTimeSliceToTrace() : SbProcessingStep(Info) {}

    bool CheckInputSortKeys(DataSortKeys keys, QString& message) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    static int SliceCount(const DatasetDescription& input);
    /// The sample interval of the traces: the slices' spacing.
    static float TraceInterval(const DatasetDescription& input);
    bool IncrementsAgree();
    void Transpose();

    int m_slices = 0; ///< The last slice number.
    int m_rows = 0;   ///< Samples of a slice: one for each location.
    SliceGrid m_grid;
    LinkedDataset m_original;
    std::vector<float> m_samples;
    kaj::KAJmat<float> m_traces; ///< A row for each location.
};
