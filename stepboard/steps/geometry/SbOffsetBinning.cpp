#include "steps/geometry/SbOffsetBinning.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"

#include <cmath>

const StepInfo SbOffsetBinning::Info{
    .Code = 721,
    .Title = "Offset Binning",
    .Help = "GeometrySteps.html#OffsetBinning",
    .Summary = "Writes each trace's offset bin into its gather index, and can set its offset to the bin's.",
};

SbOffsetBinning::SbOffsetBinning() : SbProcessingStep(Info) {}

void SbOffsetBinning::Describe(ParameterTable& table)
{
    table.Add("offsetsBinSize", offsetsBinSize, "offset bin size; at 0 or below nothing is binned");
    table.Add("useSignedOffsetBins", useSignedOffsetBins,
              "separate bins for positive and negative offsets, else bins of the offset's magnitude");
    table.Add("ResetToBinCenterOffset", ResetToBinCenterOffset,
              "set each offset to the centre of its bin; without signed bins that is a distance, "
              "with no sign");
    table.Copy(BoundariesAtZero);
}

void SbOffsetBinning::RegisterOutputHeaders()
{
    Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderKey::GatherIndex);
    if (ResetToBinCenterOffset)
        Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderKey::Offset);
}

// With boundaries at zero, the inner edge of a bin lies a hundredth of a bin short of its multiple.
int SbOffsetBinning::BinOf(double offset) const
{
    const double size = offsetsBinSize;
    const double value = useSignedOffsetBins ? offset : std::abs(offset);
    double bin = 0;
    if (BoundariesAtZero)
        bin = value >= 0 ? value / size + 0.01 : (value - size) / size - 0.01;
    else
        bin = value >= 0 ? value / size + 0.5 : value / size - 0.5;
    return numerics::truncate_to<int>(bin);
}

// With boundaries at zero bin b reaches from b to b + 1 bin sizes (a negative one from its outer edge), so
// its centre lies half a bin beyond its number; with mid-points at zero the number is the centre.
double SbOffsetBinning::BinCentre(int bin) const
{
    return (BoundariesAtZero ? bin + 0.5 : bin) * offsetsBinSize;
}

bool SbOffsetBinning::ProcessRecord()
{
    if (!(offsetsBinSize > 0))
        return true;
    for (SeismicTrace& trace : Output()) {
        const int bin = BinOf(trace.Header.Offset);
        trace.Header.GatherIndex = bin;
        if (ResetToBinCenterOffset)
            trace.Header.Offset = BinCentre(bin);
    }
    return true;
}
