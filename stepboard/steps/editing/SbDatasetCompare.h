// Compares every record with the record of the same number of a second dataset, trace by trace: the RMS of
// the difference as a percentage of the input trace's RMS, and all headers or one chosen header. Each
// discrepancy is a warning; the job ends with a count of the records that had any. The output holds the
// input headers with the difference input minus second dataset.
#pragma once

#include "steps/editing/AuxiliaryDatasetStep.h"

class SbDatasetCompare : public AuxiliaryDatasetStep
{
public:
    static const StepInfo Info;

    float MaxPcentChange = 0.1F;
    int MaxRecords = 0;
    bool CheckAllHeaders = false;
    bool CheckHeader = false;
    TraceHeaderKey CheckedHeader = TraceHeaderKey::None;

    SbDatasetCompare() : AuxiliaryDatasetStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EndOfData() override;
    void EditParameters() override;

private:
    struct Discrepancies;

    void Describe(ParameterTable& table) override;
    /// Whether the trace was reported.
    /// `placeMismatch`, where it is not empty, says how the two traces lie at other places.
    bool Compare(int index, const SeismicTrace& input, const SeismicTrace& auxiliary,
                 const QString& placeMismatch);
    QString Prefix(int index, const SeismicTrace& trace) const;

    int m_lastRecord = 0; ///< The records after it are not compared.
    Discrepancies* m_discrepancies = nullptr;
};
