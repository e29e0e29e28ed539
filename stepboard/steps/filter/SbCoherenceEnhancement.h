// Strengthens a record's coherent events by raising the amplitudes of its FK spectrum to a power. The
// filter is circular on both axes, and the level of the result is not restored.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/Complex.h"
#include "numerics/WorkArray.h"
#include "steps/kit/UnheldSamples.h"

class SbCoherenceEnhancement : public SbProcessingStep
{
public:
    static const StepInfo Info;

    float CoherenceExponent = 1.2F;

    SbCoherenceEnhancement() : SbProcessingStep(Info) {}

    QString InputObjection(const DatasetDescription& input) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EndOfData() override { m_unheld.Report(*this); }
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    void LoadPanel(int rows);
    void RaiseAmplitudes();

    int m_paddedSamples = 0;
    numerics::WorkArray<numerics::complex, 2> m_panel; ///< A row for each trace.
    UnheldSamples m_unheld;
};
