/*
 * Declares the eta semblance step and its parameters, and hands the scan itself to EtaScanStep.
 * InitializeJob sets the scan up with the semblance window and the kind of the output, after which
 * ProcessRecord runs ScanEtas for a record.
 */
#include "steps/velocity/SbEtaSemblance.h"

#include "steps/velocity/SemblancePage.h"

const StepInfo SbEtaSemblance::Info{
    .Code = 2016,
    .Title = "Eta Semblance",
    .Help = "etasemblance.html",
    .Summary = "Turns each CMP gather into a semblance panel, with the trial etas in Attribute.",
    .SharesRecordWork = true,
    .Links = RequiredLinks::Output,
    .Details = SemblancePage,
};

void SbEtaSemblance::Describe(ParameterTable& table)
{
    DescribePorts(table);
    DescribeEtaLimits(table);
    // The trial etas advance by this step, and a step of zero would never get from the first eta
    // to the last.
    table.Add("EtaIncrement", EtaIncrement, "step between trial etas")
        .Above(0)
        .Needs(TrialValues::MostTrialsNeeds)
        .Otherwise(Refusal("Eta increment value must be greater than zero", "EtaIncrement", EtaIncrement));
    // The parameter is stored in the port's own InUse flag, so the dialog's mute switch and the
    // parameter table work on the same value.
    table.Add("ApplyMuteFromFile", MutePort.InUse,
              "apply the linked early-mute card instead of the stretch mute");
    DescribeStretchMute(table, "PercentStretchValue", "MuteTaperLengthValue");
    DescribeInterpolation(table);
    table.Add("UseTrueAmplitude", UseTrueAmplitude, "the dialog's choice; no effect");
    table.Add("UseRelativeAmplitude", UseRelativeAmplitude, "scale each trace to a peak of 32768");
    table.Add("UseRmsBalancedAmplitude", UseRmsBalancedAmplitude, "the dialog's choice; no effect");
    table.Add("SemblanceLength", SemblanceLength, "length of the semblance window, ms")
        .Above(0)
        .Needs("at most a million samples at the input's interval")
        .Otherwise(Refusal("Semblance length must be greater than zero", "SemblanceLength", SemblanceLength));
    DescribeVelocity(table, VelocityChecks::Velocity);
}

bool SbEtaSemblance::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    return InitializeEtaScan(
        {.Kind = DatasetKind::EtaSemblance, .SemblanceLength = SemblanceLength, .UnusedSamples = 2});
}

bool SbEtaSemblance::ProcessRecord() { return ScanEtas(); }

// Gives the same kind that InitializeJob passes to the scan; the two have to change together.
bool SbEtaSemblance::DescribeGiven(DatasetDescription& data) const
{
    data.Kind = DatasetKind::EtaSemblance;
    return true;
}
