// The base of the steps that pair each record with the record of the same number of a second dataset, and
// each trace with the trace of the same place. The second dataset must be sampled, sorted and limited as
// the input is.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/LinkedDataset.h"

class AuxiliaryDatasetStep : public SbProcessingStep
{
public:
    AuxiliaryPort SeismicPort{AuxiliaryPort::Kind::Dataset, "Seismic File", SeismicFileCode, true};

protected:
    using SbProcessingStep::SbProcessingStep;

    void Describe(ParameterTable& table) override;

    /// In InitializeJob. False, with the job failed, when no dataset is linked or it does not suit.
    bool OpenAuxiliary();
    /// The record of the input's number, with at least as many traces. Null, with the job failed, without.
    const SeismicRecord* ReadAuxiliary();

private:
    LinkedDataset m_auxiliary;
};
