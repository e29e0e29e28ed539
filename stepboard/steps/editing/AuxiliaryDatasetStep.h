// The base of the steps that pair each record with the record of the same number of a second dataset, and
// each trace with the trace of the same place. The second dataset must be sampled, sorted and limited as
// the input is, and its records and traces lie on the input's keys.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/DatasetAgreement.h"
#include "steps/kit/LinkedDataset.h"

class AuxiliaryDatasetStep : public SbProcessingStep
{
public:
    AuxiliaryPort SeismicPort{AuxiliaryPort::Kind::Dataset, "Seismic File", SeismicFileCode, true,
                              AuxiliaryPort::Matching::RecordsByNumber};

protected:
    using SbProcessingStep::SbProcessingStep;

    void Describe(ParameterTable& table) override;

    /// In InitializeJob. False, with the job failed, when no dataset is linked or it does not suit.
    bool OpenAuxiliary();
    /// The record of the input's number, with at least as many traces, on the input record's keys. Null,
    /// with the job failed, without.
    const SeismicRecord* ReadAuxiliary();
    /// Empty when trace `index` of the auxiliary record lies at the input trace's place; otherwise what
    /// differs, as the user is told.
    QString TraceMismatch(int index, const SeismicRecord& auxiliary) const;

private:
    LinkedDataset m_auxiliary;
    PairingKeys m_pairing;
};
