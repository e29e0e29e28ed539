// Sorts every trace into an offset bin: its number goes into the gather index, and the offset can become
// that of the bin.
#pragma once

#include "engine/SbProcessingStep.h"

class SbOffsetBinning : public SbProcessingStep
{
public:
    static const StepInfo Info;

    double offsetsBinSize = 0; ///< In the units of the offset; nothing is binned unless it is above 0.
    bool useSignedOffsetBins = false;
    bool ResetToBinCenterOffset = false;
    /// Where whole multiples of the bin size lie. Only the dialog sets it.
    bool BoundariesAtZero = true;

    SbOffsetBinning();

    bool ProcessRecord() override;
    bool InitializeJob(SeismicRecord*, SeismicRecord*) override;
    void RegisterOutputHeaders() override;
    void EditParameters() override;

    /// The bin of an offset, counted outward from zero; on the negative side from -1 with signed bins.
    int BinOf(double offset) const;
    double BinCentre(int bin) const;

private:
    void Describe(ParameterTable& table) override;
    bool FitsGatherIndex(double largest);
};
