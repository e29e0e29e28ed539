/*
 * Smooths a record as one panel of traces by samples, by either of two methods. ProcessRecord
 * first refuses records whose traces do not share a time axis, then hands over to the structure
 * method or the Tukey method as UseTukey says. Both copy the input into a panel of their own,
 * filter it there in place and write the output only at the end, so a record given up midway
 * returns false with no filtered samples stored.
 */
#include "steps/multichannel/SbDiffusionFilter.h"

#include "numerics/Diffusion.h"
#include "numerics/WorkArray.h"
#include "steps/kit/TraceAxis.h"
#include "steps/multichannel/TukeyDiffusion.h"

namespace {

// Each iteration is an explicit step of a fraction of a sample's spread: a thousand smooth a record far past
// any structure that it holds.
constexpr int MostIterations = 1000;

} // namespace

const StepInfo SbDiffusionFilter::Info{
    .Code = 613,
    .Title = "Diffusion Filter",
    .Help = "FilteringSteps.html#DiffusionFilter",
    .Summary = "Smooths each record along its structure, or by edge-preserving Tukey diffusion.",
    .MultiThread = true,
    .Details = "<p>The diffusion does not reach beyond the record, as it would into zero traces and samples "
               "padded round it: the structure method leaves the first and last traces and samples as they "
               "are, and the Tukey method continues the panel with copies of its edges. </p>"
               "<p>With UseEdgePreservingFilter on, a point takes no step where its local and its smoothed "
               "structure strengths, each a sum of squared gradients in the data's own amplitude, multiply "
               "to 1e-6 or less: data whose gradients lie well below 0.03 a sample, as amplitudes scaled to "
               "fractions of a unit, pass unsmoothed, while amplitudes in counts are smoothed throughout. "
               "Without it the filter is linear in amplitude.</p>"
               "<p>Each iteration of the structure method takes a step of an eighth of StructureScale. A "
               "step longer than a half, from a StructureScale above 4, is taken as as many equal steps of "
               "at most a half as it needs, on the structure of that iteration: taken at once it would make "
               "the finest patterns grow at every iteration, without bound.</p>",
    .SpansPanel = true,
};

// Both methods' values stand in the table, but each numeric range is checked only for the method
// in use: a Sigma of 0 does not stop a job that runs the structure method. The conditions are
// worked out from UseTukey as it stands when this is called.
void SbDiffusionFilter::Describe(ParameterTable& table)
{
    table.Add("UseEdgePreservingFilter", UseEdgePreservingFilter,
              "structure method: slow the smoothing across edges");
    table.Add("GradientScale", GradientScale, "structure method: Gaussian sigma before the gradient, samples")
        .Between(1, 99)
        .CheckedIf(!UseTukey, "with UseTukey off");
    table
        .Add("StructureScale", StructureScale,
             "structure method: Gaussian sigma of the structure tensor, samples; an eighth is the time step")
        .Between(1, 99)
        .CheckedIf(!UseTukey, "with UseTukey off");
    table.Add("NumberOfIterations", NumberOfIterations, "structure method: diffusion steps")
        .Between(1, MostIterations)
        .Count()
        .CheckedIf(!UseTukey, "with UseTukey off");
    table.Add("UseTukey", UseTukey, "true: Tukey diffusion; false: structure-gradient diffusion");
    table.Add("Sigma", Sigma, "Tukey method: threshold, percent of the panel's largest magnitude")
        .Between(1, 99)
        .CheckedIf(UseTukey, "with UseTukey on");
    table.Add("Lambda", Lambda, "Tukey method: diffusion step, percent")
        .Between(1, 99)
        .CheckedIf(UseTukey, "with UseTukey on");
    table.Add("TukeyIterations", TukeyIterations, "Tukey method: iterations")
        .Between(1, MostIterations)
        .Count()
        .CheckedIf(UseTukey, "with UseTukey on");
}

// The table's ranges, which are the dialog's, are all that the job checks.
bool SbDiffusionFilter::InitializeJob(SeismicRecord*, SeismicRecord*) { return true; }

bool SbDiffusionFilter::ProcessRecord()
{
    // The filter combines the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    return UseTukey ? ProcessTukey() : ProcessStructureGradient();
}

// The panel is filtered in place, so each iteration, structure included, starts from the result of
// the one before.
bool SbDiffusionFilter::ProcessStructureGradient()
{
    const int traces = Input().TraceCount();
    const int samples = SamplesPerTrace();
    // The extents are given with samples first, while panel[trace] is the run of samples of one
    // trace.
    numerics::WorkArray<float, 2> panel(samples, traces);
    for (int trace = 0; trace < traces; ++trace)
        Input()[trace].GetSamples(panel[trace]);
    for (int iteration = 0; iteration < NumberOfIterations; ++iteration) {
        // A record of many iterations is long: a stop is felt between them.
        if (GivesUpRecord())
            return false;
        // The fourth argument is the time step: the default StructureScale of 3 gives 0.375. A
        // scale of 6 gives 0.75, which is over a half and is taken as two steps of 0.375.
        numerics::diffusion_filter_2d(panel, GradientScale, StructureScale, StructureScale * 0.125F,
                                      UseEdgePreservingFilter);
    }
    // Every trace is written back, with no test for dead ones, unlike in the Tukey method.
    for (int trace = 0; trace < traces; ++trace)
        Output()[trace].SetSamples(panel[trace]);
    return true;
}

// The panel is padded with four copies of its edges on every side. Dead traces are zero neighbours and
// keep their own samples.
bool SbDiffusionFilter::ProcessTukey()
{
    const int traces = Input().TraceCount();
    const int samples = SamplesPerTrace();
    // Only the first and the last trace are compared, so a record whose ends agree raises no
    // message whatever lies between. Both are read by index, which needs a record of at least one
    // trace.
    if (Input()[0].Header.Value(TraceHeaderKey::SliceNumber) !=
        Input()[traces - 1].Header.Value(TraceHeaderKey::SliceNumber))
        Console()->Error("The Record key must be the Slice Number key.\n", true);

    constexpr int pad = 4;
    // Starting from zeros is what makes a dead trace a zero neighbour, as its row is never filled.
    // With 10 traces the data lie in rows 4 to 13 of 18.
    kaj::KAJmat<float> panel(traces + 2 * pad, samples + 2 * pad, 0.0F);
    for (int trace = 0; trace < traces; ++trace) {
        if (!Input()[trace].IsDead())
            Input()[trace].GetSamples(std::span(panel.m[trace + pad] + pad, samples));
    }
    // Whole rows are copied: for 10 traces, rows 0 to 3 repeat row 4 and rows 14 to 17 repeat row
    // 13. A dead trace at the edge is repeated as zeros.
    for (int row = 0; row < pad; ++row) {
        std::copy_n(panel.m[pad], panel.cols, panel.m[row]);
        std::copy_n(panel.m[traces + pad - 1], panel.cols, panel.m[traces + pad + row]);
    }
    // The padding rows are included, so the corners take the value of the nearest corner sample.
    // With 100 samples the data lie in columns 4 to 103, and columns 104 to 107 repeat column 103.
    for (int row = 0; row < panel.rows; ++row) {
        std::fill_n(panel.m[row], pad, panel.m[row][pad]);
        std::fill_n(panel.m[row] + samples + pad, pad, panel.m[row][samples + pad - 1]);
    }

    // The percentages become fractions, 50 giving 0.5. The callback lets a stop reach into the
    // iterations, which run inside this one call.
    if (!TukeyDiffuse(panel, Sigma * 0.01F, Lambda * 0.01F, TukeyIterations,
                      [this] { return GivesUpRecord(); }))
        return false;
    for (int trace = 0; trace < traces; ++trace) {
        if (!Output()[trace].IsDead())
            Output()[trace].SetSamples(std::span(panel.m[trace + pad] + pad, samples));
    }
    return true;
}
