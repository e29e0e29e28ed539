/*
 * Stacks a CMP gather once per trial eta, for gathers within the analysis windows. Describe ties
 * the parameters to their limits and refusal messages. InitializeJob gathers the separate line and
 * location parameters into one AnalysisGrid and prepares first the windows, then the eta scan.
 * ProcessRecord finds the gather's window, scans, and places the panel under the window's number,
 * so the windows must be ready before records arrive.
 */
#include "steps/velocity/SbConstantEtaStacks.h"

const StepInfo SbConstantEtaStacks::Info{
    .Code = 2008,
    .Title = "Constant eta stacks",
    .Help = "Velocityteps.html#ConstantEtaStacks",
    .Summary = "Stacks the CMP gathers of each analysis window once for every trial eta.",
    .SharesRecordWork = true,
    .Links = RequiredLinks::Output,
    .Details =
        "<p>Each panel trace carries its eta in Attribute (key 37) and in User defined 1 (key 40), its "
        "analysis window in Gather index (key 74), the number of live traces that it stacks in Fold "
        "(key 16), and the distance of its CMP from the input's first CMP in Offset (key 10). A SEG-Y "
        "file keeps Attribute as a whole number only, so that etas such as 0.1 and 0.2 are told apart "
        "there by User defined 1, which keeps the value in full.</p>"
        "<p>The moveout counts each sample's time on the gather's own axis, which all its live traces "
        "must share. Samples before 0 ms have no moveout and stay at 0.</p>",
};

SbConstantEtaStacks::SbConstantEtaStacks() : EtaScanStep(Info, "Constant Eta Stacks")
{
    // These members belong to the base class, so the constructor's body sets this step's starting
    // values for them. The two interpolation flags are a pair: whoever sets one has to clear the
    // other.
    TaperLength = 14;
    UseLinearInterpolation = true;
    UseQuadraticInterpolation = false;
}

void SbConstantEtaStacks::Describe(ParameterTable& table)
{
    DescribePorts(table);
    // The refusal's text takes EtaIncrement as it stands when Describe runs, so the table must be
    // described from the values that are being judged.
    table.Add("EtaIncrementValue", EtaIncrement, "step between trial etas")
        .Above(0)
        .Otherwise(
            Refusal("Eta increment value must be greater than zero", "EtaIncrementValue", EtaIncrement));
    DescribeEtaLimits(table);
    DescribeVelocity(table, VelocityChecks::Scalar);
    // The first line may equal the last: the defaults of 1 and 1 analyse a single line.
    table.Add("FirstCMPLineValue", FirstCMPLineValue, "first CMP line analysed")
        .AtMost("LastCMPLineValue")
        .Otherwise(
            QString("The first CMP Line must be smaller than the last CMP Line: FirstCMPLineValue is %1 "
                    "and LastCMPLineValue %2")
                .arg(FirstCMPLineValue)
                .arg(LastCMPLineValue));
    table.Add("LastCMPLineValue", LastCMPLineValue, "last CMP line analysed");
    table.Add("CMPLineIncrementValue", CMPLineIncrementValue, "step between analysed lines")
        .Above(0)
        .Otherwise(Refusal("CMP Line increment value must be greater than zero", "CMPLineIncrementValue",
                           CMPLineIncrementValue));
    table
        .Add("FirstCMPLocValue", FirstCMPLocValue,
             "centre of the first window on a line: a CMP location in 3-D data, else a CMP number")
        .AtMost("LastCMPLocValue")
        .Otherwise(
            QString("The first CMP Location must be smaller than the last CMP Location: FirstCMPLocValue "
                    "is %1 and LastCMPLocValue %2")
                .arg(FirstCMPLocValue)
                .arg(LastCMPLocValue));
    table.Add("LastCMPLocValue", LastCMPLocValue, "upper end of the windows' centres");
    // Centres run from the first location by this step up to the last: 1 to 10 by 4 gives 1, 5 and
    // 9.
    table.Add("CMPLocIncrementValue", CMPLocIncrementValue, "step between the windows' centres")
        .Above(0)
        .Otherwise(Refusal("CMP Location increment value must be greater than zero", "CMPLocIncrementValue",
                           CMPLocIncrementValue));
    // The default of 7 reaches 3 locations to either side of the centre, and 1 takes the centre
    // alone.
    table
        .Add("LocationsPerAnalysisValue", LocationsPerAnalysisValue,
             "a window reaches half as many locations, rounded down, to either side")
        .Count()
        .Above(0)
        .Otherwise(Refusal("Number of locations per analysis must be greater than zero",
                           "LocationsPerAnalysisValue", LocationsPerAnalysisValue));
    table.Add("ApplyStretchMuteDataFile", MutePort.InUse,
              "apply the linked early-mute card, if the stretch mute is off");
    DescribeStretchMute(table, "MutePercentageValue", "TaperLengthSamples");
    DescribeInterpolation(table);
    table.Add("UseRelativeAmplitudes", UseRelativeAmplitude, "scale each trace to a peak of 32768");
    table.Add("UseTrueAmplitudes", UseTrueAmplitude, "the dialog's choice; no effect");
    table.Add("ExponentNormValue", ExponentNormValue, "not applied: stacks are divided by the number of etas")
        .Above(0)
        .Otherwise(Refusal("Exponenent normalization value value must be greater than zero",
                           "ExponentNormValue", ExponentNormValue));
}

bool SbConstantEtaStacks::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // The locations become floats because the grid holds them so; whole numbers up to 16777216
    // convert exactly. Rows carries the names under which Describe lists these parameters, since
    // they differ from the grid's own field names. A parameter renamed there must be renamed here.
    const AnalysisGrid grid{.FirstLine = FirstCMPLineValue,
                            .LastLine = LastCMPLineValue,
                            .LineIncrement = CMPLineIncrementValue,
                            .FirstLocation = static_cast<float>(FirstCMPLocValue),
                            .LastLocation = static_cast<float>(LastCMPLocValue),
                            .LocationIncrement = static_cast<float>(CMPLocIncrementValue),
                            .LocationsPerAnalysis = LocationsPerAnalysisValue,
                            .Rows = {.FirstLine = "FirstCMPLineValue",
                                     .LastLine = "LastCMPLineValue",
                                     .LineIncrement = "CMPLineIncrementValue",
                                     .FirstLocation = "FirstCMPLocValue",
                                     .LastLocation = "LastCMPLocValue",
                                     .LocationIncrement = "CMPLocIncrementValue",
                                     .LocationsPerAnalysis = "LocationsPerAnalysisValue"}};
    // If the windows fail, the eta scan is not set up at all. FullValueWord names a second header
    // word for the eta, because a whole-number Attribute would turn both 0.1 and 0.2 into 0.
    return m_windows.Initialize(*this, grid) &&
           InitializeEtaScan(
               {.Kind = DatasetKind::ConstantEtaStacks, .FullValueWord = TraceHeaderKey::UserDefined1});
}

bool SbConstantEtaStacks::ProcessRecord()
{
    const TraceHeaderValues& lead = LeadTrace().Header;
    const std::optional<AnalysisLocation> window = m_windows.Find(lead.CmpLine, LeadLocation());
    // A gather outside the windows gets no panel, and true keeps the job running.
    if (!window)
        return true;

    if (!ScanEtas())
        return false;
    // Has to follow the scan, whose panel it places. Since lead still refers to the header of the
    // lead trace, ScanEtas must leave that header intact.
    PlacePanel(m_windows.NumberByArrival(*window), lead);
    return true;
}

bool SbConstantEtaStacks::DescribeGiven(DatasetDescription& data) const
{
    data.Kind = DatasetKind::ConstantEtaStacks;
    return true;
}
