#include "steps/geometry/SbOffsetBinning.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"

#include <algorithm>
#include <climits>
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
    table.Add("offsetsBinSize", offsetsBinSize, "offset bin size; at 0 or below nothing is binned")
        .Needs("wide enough that the gather index holds the bin of the largest offset");
    table.Add("useSignedOffsetBins", useSignedOffsetBins,
              "separate bins for positive and negative offsets, else bins of the offset's magnitude");
    table.Add("ResetToBinCenterOffset", ResetToBinCenterOffset,
              "set each offset to the centre of its bin; without signed bins that is a distance, "
              "with no sign");
    table.Copy(BoundariesAtZero);
}

bool SbOffsetBinning::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!(offsetsBinSize > 0))
        return true;
    const double largest = std::max(std::abs(InputData().MinHeaderValue(TraceHeaderKey::Offset)),
                                    std::abs(InputData().MaxHeaderValue(TraceHeaderKey::Offset)));
    return !std::isfinite(largest) || FitsGatherIndex(largest);
}

// The bin of every offset up to `largest` either way must fit the gather index.
bool SbOffsetBinning::FitsGatherIndex(double largest)
{
    const double bins = largest / offsetsBinSize + 1;
    if (numerics::fits_integer(bins) && numerics::fits_integer(-bins))
        return true;
    return Refuse(QString("an offsetsBinSize of %1 gives too many offset bins: the offset %2 falls into bin "
                          "%3, beyond the %4 that the gather index holds")
                      .arg(offsetsBinSize)
                      .arg(largest)
                      .arg(bins - 1, 0, 'g', 6)
                      .arg(INT_MAX));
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
        // An offset beyond those that the input declared.
        if (!FitsGatherIndex(std::abs(trace.Header.Offset)))
            return false;
        const int bin = BinOf(trace.Header.Offset);
        trace.Header.GatherIndex = bin;
        if (ResetToBinCenterOffset)
            trace.Header.Offset = BinCentre(bin);
    }
    return true;
}
