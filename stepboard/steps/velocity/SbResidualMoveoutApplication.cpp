/*
 * Corrects CMP gathers by resampling each live trace along the time-varying shift of a linked
 * function. InitializeJob opens the function dataset and sizes the coefficient buffer. For each
 * gather ProcessRecord calls ReadFunction, which fills m_function and m_law from the function
 * record of the same number, and then ShiftTrace, which reads them for each trace. ReadFunction
 * must therefore succeed before any trace is shifted.
 */
#include "steps/velocity/SbResidualMoveoutApplication.h"

#include "steps/kit/DatasetAgreement.h"
#include "steps/velocity/ResidualMoveoutOrder.h"

#include <algorithm>
#include <cmath>

namespace {

// Offsets go to the law in kilometres, to match coefficients in ms/km² and a reference offset in
// km.
constexpr float KilometresPerMetre = 0.001F;

// The three-point interpolation at a position counted in samples, from the sample at or before it and its
// two neighbours, with zeros beyond either end of the trace: as the trace padded with zeros gives.
double Quadratic(std::span<const double> samples, float position)
{
    const auto count = static_cast<std::ptrdiff_t>(samples.size());
    // Outside these bounds all three samples lie beyond the trace. The negated test also sends NaN
    // here, and it keeps huge positions away from the integer conversion below.
    if (!(position > -2.0F && position < static_cast<float>(count + 1)))
        return 0;
    // Floor, not truncation, keeps f from 0 up to 1 before the trace start too: -0.5 gives centre
    // -1 and f 0.5.
    const auto centre = static_cast<std::ptrdiff_t>(std::floor(position));
    const double f = position - static_cast<float>(centre);
    const auto at = [&](std::ptrdiff_t index) {
        return index >= 0 && index < count ? samples[static_cast<std::size_t>(index)] : 0.0;
    };
    // The weights of the parabola through three samples, which sum to 1. For f = 0 they are 0, 1,
    // 0, so a whole position returns the sample itself; for f = 0.5 they are -0.125, 0.75 and
    // 0.375.
    return 0.5 * (f * f - f) * at(centre - 1) + (1 - f * f) * at(centre) + 0.5 * (f * f + f) * at(centre + 1);
}

} // namespace

const StepInfo SbResidualMoveoutApplication::Info{
    .Code = 2018,
    .Title = "Residual Moveout Application",
    .Help = "VelocitiesSteps.html#ResidualMoveoutApplications",
    .Summary =
        "Removes the residual moveout of each CMP gather, as the linked functions of the analysis give it.",
    .MultiThread = true,
    .Details = "<p>Each output sample takes the trace at the time that the function's moveout gives for its "
               "offset, interpolated through three samples; beyond either end of the trace it reads zeros, "
               "so that the same gather with zeros around it by hand gives the same samples.</p>",
};

void SbResidualMoveoutApplication::Describe(ParameterTable& table) { table.AddPort(FunctionsPort); }

bool SbResidualMoveoutApplication::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    // A copy skips the order check altogether.
    return IsCopy() ||
           CheckCmpGatherOrder(keys, "Residual Moveout Application", ResidualMoveoutOrder, message);
}

bool SbResidualMoveoutApplication::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const auto fitsInput = [this](const SegyData& functions) {
        const QString objection = LinkedDatasetObjection(
            functions, InputData(), NamedOnPort(functions.DataFileName(), FunctionsPort.Label),
            {.SortLevels = 2, .DimensionWhenKnown = true, .KeyRanges = true});
        return objection.isEmpty() || Fail(objection);
    };
    if (!m_functions.Open(*this, FunctionsPort,
                          {.Records = LinkedRecords::AsSelected,
                           .NoFile = "%1 file name is unassigned or invalid.  Correct and resubmit.",
                           .Check = fitsInput}))
        return false;
    // Open can succeed with nothing linked, so the dataset itself is tested as well.
    if (!m_functions)
        return Refuse(
            "it needs the dataset of residual moveout functions, linked through a Seismic File step");
    m_function.assign(static_cast<std::size_t>(SamplesPerTrace()), 0.0F);
    return true;
}

bool SbResidualMoveoutApplication::ProcessRecord()
{
    const auto isOffLine = [](const SeismicTrace& trace) {
        return !trace.IsDead() && trace.Header.CmpLine <= 0;
    };
    // One live trace off the lines is enough to pass the whole gather, before any function is read
    // for it. Dead traces do not count.
    if (std::ranges::any_of(Input(), isOffLine)) {
        WarnOnce(QString("%1: gathers on a CMP line of 0 or less pass unchanged.").arg(GetName()));
        return true;
    }
    if (!ReadFunction())
        return false;

    for (int index = 0; const SeismicTrace& trace : Input()) {
        // The index advances before the dead-trace test, so input and output stay paired when a
        // trace is skipped.
        SeismicTrace& corrected = Output()[index++];
        if (trace.IsDead())
            continue;
        const float offset = trace.Header.Offset * KilometresPerMetre;
        // Dividing by the sample interval turns the shift per coefficient from time into samples,
        // the unit of ShiftTrace. It depends on the offset alone within a gather, so once per
        // trace is enough.
        ShiftTrace(trace.Samples(), m_law.TraceFactor(offset) / SampleInterval(), corrected.Samples());
    }
    return true;
}

bool SbResidualMoveoutApplication::ReadFunction()
{
    const int number = Input().RecordNumber;
    const SeismicRecord* const functions = m_functions.Read(*this, number);
    if (!functions)
        return false;
    if (functions->IsEmpty())
        return Fail(
            QString("The Auxiliary Residual Moveout Functions file record %1 is empty. Please check input "
                    "parameters and files and resubmit.")
                .arg(number));
    // Empty records were refused above, so a wrong count means at least two traces, and trace 2 is
    // the first one too many.
    if (functions->TraceCount() != 1)
        return Fail(PortMismatch{
            .Words = QString("The Auxiliary Residual Moveout Functions file record %1 "
                             "should contain one trace. Please check input file sort order and resubmit.")
                         .arg(number),
            .Named = m_functions.Named(),
            .Record = number,
            .Trace = 2,
            .Differences = {{"traces", QString::number(functions->TraceCount()), "1", "the step takes"}}}
                        .Told());
    const SeismicTrace& function = (*functions)[0];
    // The functions pair with the gathers by their number, so that one of another CMP would be applied.
    std::vector<TraceHeaderKey> keys = PairingKeys::Of(InputData().SortKeys).Records;
    // The CMP is compared even when the sort keys do not include it.
    keys.push_back(TraceHeaderKey::Cmp);
    if (const auto difference = KeyDifference(function, *Input().FirstTrace(), keys))
        return Refuse(PortMismatch{.Named = m_functions.Named(),
                                   .Record = number,
                                   .Differences = {*difference},
                                   .Why = "the functions are paired with the gathers by their number"}
                          .Told());
    // Clears the previous gather's coefficients. Where GetSamples writes nothing the coefficient
    // stays 0, which means no shift.
    std::ranges::fill(m_function, 0.0F);
    function.GetSamples(m_function);
    m_law = ResidualMoveoutLaw::FromHeader(function.Header.UserDefined4);
    return true;
}

// Output sample j takes the input at j - a(j) * factor: a positive coefficient moves data to later times.
void SbResidualMoveoutApplication::ShiftTrace(std::span<const double> input, float shiftPerCoefficient,
                                              std::span<double> output) const
{
    // Input and output must not overlap, since a later output sample may still need an input
    // sample at an earlier index. The output may be no longer than m_function.
    for (std::size_t sample = 0; sample < output.size(); ++sample) {
        // With a coefficient of 4 and a factor of 0.5 the shift is 2 samples, so output sample 100
        // takes input sample 98.
        const float position = static_cast<float>(sample) - m_function[sample] * shiftPerCoefficient;
        output[sample] = Quadratic(input, position);
    }
}
