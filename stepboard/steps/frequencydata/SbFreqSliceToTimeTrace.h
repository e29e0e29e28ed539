// Turns frequency slices back into time traces: the slices of a record, one for each frequency from 0 Hz
// in steps of the transform's bin spacing, are the spectra of the record's traces at the grid positions,
// and each is transformed back. With RestoreHeaders the traces are those of the original data, linked on a
// port, with their headers.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/FrequencySlices.h"
#include "steps/kit/LinkedDataset.h"
#include "voklib/containers/KAJmat.h"

#include <complex>

class SbFreqSliceToTimeTrace : public SbProcessingStep
{
public:
    bool DescribeGiven(DatasetDescription& data) const override;
    static const StepInfo Info;

    float MaxTime = 0; ///< ms; 0 or less with RestoreHeaders takes the original's trace length.
    AuxiliaryPort SeismicPort{AuxiliaryPort::Kind::Dataset, "Seismic File", SeismicFileCode, false,
                              AuxiliaryPort::Matching::LocationsOfLine};

    SbFreqSliceToTimeTrace() : SbProcessingStep(Info) {}

    bool CheckInputSortKeys(DataSortKeys keys, QString& message) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    QString InputObjection(const DatasetDescription& input) const override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    bool ReadLayout();
    bool ChooseLength();
    void Transform();

    FrequencySliceLayout m_layout;
    TraceHeaderKey m_recordKey = TraceHeaderKey::None;
    int m_transformLength = 0;
    int m_outputSamples = 0;
    LinkedDataset m_original;
    kaj::KAJmat<std::complex<float>> m_spectra; ///< A row for each grid position.
    kaj::KAJmat<float> m_traces;
    std::vector<std::complex<float>> m_slice;
};
