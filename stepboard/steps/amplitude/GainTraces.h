// A linked dataset whose samples are gain factors. It has a record for each record of the step's input, and
// in it a trace for each input trace: its records pair with the input's by their number and must lie at
// their keys, and its traces, paired by place or by the key that runs across the record, at theirs.
#pragma once

#include "steps/kit/DatasetAgreement.h"
#include "steps/kit/LinkedDataset.h"

class GainTraces
{
public:
    /// As LinkedDataset::Open. The dataset must be sampled, sorted and limited as the step's input is.
    bool Open(SbProcessingStep& step, const AuxiliaryPort& port);
    explicit operator bool() const { return static_cast<bool>(m_dataset); }

    // Either of these fails the job when it gives false or null.

    /// The gains of the step's input record.
    bool ReadRecord(SbProcessingStep& step);
    /// The gains of that record's trace `index`; ask in ascending order. Records of equal size are paired by
    /// position. In a larger one the partner is found by the sort key that runs across the record.
    const SeismicTrace* PartnerOf(SbProcessingStep& step, int index);

private:
    /// Fails the job naming the port, the record and `trace` (from 1) and what differs, when `linked` does
    /// not lie at `input`'s `keys`.
    bool LiesAt(SbProcessingStep& step, const SeismicTrace& linked, const SeismicTrace& input,
                std::span<const TraceHeaderKey> keys, int trace);

    LinkedDataset m_dataset;
    QString m_label;
    PairingKeys m_pairing;
    TraceHeaderKey m_matchingKey = TraceHeaderKey::None;
    const SeismicRecord* m_record = nullptr;
    int m_nextCandidate = 0;
};
