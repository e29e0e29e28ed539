// Bins the traces of a 2-D line shot along a crooked path: each live trace whose source-receiver midpoint
// lies in a bin of the resampled line definition takes that bin's number, and with flex binning goes
// into the neighbouring bins as well. Traces in no bin are left out.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/CrookedLine.h"

class SbCrookedLineBinning : public SbProcessingStep
{
public:
    static const StepInfo Info;

    CrookedLineParameters Line;
    bool FlexBin = false;
    float InlineFlexPcent = 100; ///< How much longer along the line a neighbouring bin becomes, percent.

    SbCrookedLineBinning();

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void RegisterOutputHeaders() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    void AddBinned(const SeismicTrace& trace, QPointF midpoint, const LineBin& bin);

    CrookedLine m_line;
};
