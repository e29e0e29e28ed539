#include "steps/velocity/SbConstantEtaStacks.h"

const StepInfo SbConstantEtaStacks::Info{
    .Code = 2008,
    .Title = "Constant eta stacks",
    .Help = "Velocityteps.html#ConstantEtaStacks",
    .Summary = "Stacks the CMP gathers of each analysis window once for every trial eta.",
    .Links = RequiredLinks::Output,
    .Details =
        "<p>Each panel trace carries its eta in Attribute (key 37) and in User defined 1 (key 40), its "
        "analysis window in Gather index (key 74), the number of live traces that it stacks in Fold "
        "(key 16), and the distance of its CMP from the input's first CMP in Offset (key 10). A SEG-Y "
        "file keeps Attribute as a whole number only, so that etas such as 0.1 and 0.2 are told apart "
        "there by User defined 1, which keeps the value in full.</p>",
};

SbConstantEtaStacks::SbConstantEtaStacks() : EtaScanStep(Info, "Constant Eta Stacks")
{
    TaperLength = 14;
    UseLinearInterpolation = true;
    UseQuadraticInterpolation = false;
}

void SbConstantEtaStacks::Describe(ParameterTable& table)
{
    DescribePorts(table);
    table.Add("EtaIncrementValue", EtaIncrement, "step between trial etas");
    DescribeEtaLimits(table);
    DescribeVelocity(table);
    table.Add("FirstCMPLineValue", FirstCMPLineValue, "first CMP line analysed");
    table.Add("LastCMPLineValue", LastCMPLineValue, "last CMP line analysed");
    table.Add("CMPLineIncrementValue", CMPLineIncrementValue, "step between analysed lines");
    table.Add("FirstCMPLocValue", FirstCMPLocValue,
              "centre of the first window on a line: a CMP location in 3-D data, else a CMP number");
    table.Add("LastCMPLocValue", LastCMPLocValue, "upper end of the windows' centres");
    table.Add("CMPLocIncrementValue", CMPLocIncrementValue, "step between the windows' centres");
    table.Add("LocationsPerAnalysisValue", LocationsPerAnalysisValue,
              "a window reaches half as many locations, rounded down, to either side");
    table.Add("ApplyStretchMuteDataFile", MutePort.InUse,
              "apply the linked early-mute card, if the stretch mute is off");
    DescribeStretchMute(table, "MutePercentageValue", "TaperLengthSamples");
    DescribeInterpolation(table);
    table.Add("UseRelativeAmplitudes", UseRelativeAmplitude, "scale each trace to a peak of 32768");
    table.Add("UseTrueAmplitudes", UseTrueAmplitude, "the dialog's choice; no effect");
    table.Add("ExponentNormValue", ExponentNormValue,
              "not applied: stacks are divided by the number of etas");
}

bool SbConstantEtaStacks::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const AnalysisGrid grid{.FirstLine = FirstCMPLineValue,
                            .LastLine = LastCMPLineValue,
                            .LineIncrement = CMPLineIncrementValue,
                            .FirstLocation = static_cast<float>(FirstCMPLocValue),
                            .LastLocation = static_cast<float>(LastCMPLocValue),
                            .LocationIncrement = static_cast<float>(CMPLocIncrementValue),
                            .LocationsPerAnalysis = LocationsPerAnalysisValue};
    return CheckEtaRange() && CheckParameters() && CheckStretchMute() && m_windows.Initialize(*this, grid) &&
           InitializeEtaScan(
               {.Kind = DatasetKind::ConstantEtaStacks, .FullValueWord = TraceHeaderKey::UserDefined1});
}

bool SbConstantEtaStacks::CheckParameters()
{
    return Meets({
        {LastCMPLineValue >= FirstCMPLineValue,
         "\n ERROR: The first CMP Line must be smaller than the last CMP Line \n"},
        {CMPLineIncrementValue > 0, "\n ERROR: CMP Line increment value must be greater than zero \n"},
        {LastCMPLocValue >= FirstCMPLocValue,
         "\n ERROR: The first CMP Location must be smaller than the last CMP Location \n"},
        {CMPLocIncrementValue > 0, "\n ERROR: CMP Location increment value must be greater than zero \n"},
        {LocationsPerAnalysisValue > 0,
         "\n ERROR: Number of locations per analysis must be greater than zero \n"},
        {VelocityPort.InUse || ConstantVelocityValue > 0,
         "\n ERROR: Constant velocity value must be greater than zero \n"},
        {VelocityScalarValue > 0, "\n ERROR: Velocity scalar value must be greater than zero \n"},
        {ExponentNormValue > 0,
         "\n ERROR: Exponenent normalization value value must be greater than zero \n"},
    });
}

bool SbConstantEtaStacks::ProcessRecord()
{
    const TraceHeaderValues& lead = LeadTrace().Header;
    const std::optional<AnalysisLocation> window = m_windows.Find(lead.CmpLine, LeadLocation());
    if (!window)
        return true;

    ScanEtas();
    const int gatherIndex = m_windows.NumberByArrival(*window);
    const float distance =
        (lead.Cmp - InputData().MinHeaderValue(TraceHeaderKey::Cmp)) * InputData().GroupInterval;
    for (SeismicTrace& trace : Output()) {
        trace.Header.GatherIndex = gatherIndex;
        trace.Header.Offset = distance;
    }
    return true;
}
