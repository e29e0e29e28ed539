/*
 * Scans each CMP gather that falls into an analysis window over a range of trial gammas, and
 * places the resulting stacks as a panel. InitializeJob sets up the windows, the P velocity, the
 * scan design and the time table, which ProcessRecord then reuses from gather to gather. For each
 * gather ProcessRecord finds the window, brings the table's start and velocities in line with the
 * lead trace, and only then starts the scan, because the scan works on copies of that table.
 */
#include "steps/multicomponent/SbConstantGammaStacks.h"

const StepInfo SbConstantGammaStacks::Info{
    .Code = 1008,
    .Title = "Constant Gamma Stacks",
    .Help = "MulticomponentSteps.html#ConstantGammaStacks",
    .Summary = "Stacks the converted-wave CMP gathers of each analysis window once for every trial gamma.",
    .SharesRecordWork = true,
    .Links = RequiredLinks::Output,
    .Details =
        "<p>Each panel trace carries its gamma in Attribute (key 37) and in User defined 1 (key 40), its "
        "analysis window in Gather index (key 74), the number of live traces that it stacks in Fold "
        "(key 16), and the distance of its CMP from the input's first CMP in Offset (key 10). A SEG-Y "
        "file keeps Attribute as a whole number only, so that gammas such as 1.8 and 2.2 are told "
        "apart there by User defined 1, which keeps the value in full.</p>",
};

void SbConstantGammaStacks::Describe(ParameterTable& table)
{
    // Gamma is a ratio of velocities; at -1 the depth of conversion would divide by zero.
    table.Add("FirstGamma", FirstGamma, "gamma of the first panel").Above(0);
    table.Add("LastGamma", LastGamma, "upper end of the trial gammas")
        .AtLeast("FirstGamma")
        .Needs(TrialValues::MostTrialsNeeds);
    table.Add("GammaIncrement", GammaIncrement, "step between trial gammas")
        .Above(0)
        .Needs(TrialValues::MostTrialsNeeds);
    table.Add("UseFileVelocity", VelocityPort, "take RMS P velocities from the linked card");
    table.Add("UseSeismicVelocity", UseSeismicVelocity, "the dialog's choice; no effect");
    table.Add("UseConstantVelocity", UseConstantVelocity, "the dialog's choice; no effect");
    // A velocity of 0 or below gives no moveout time, and the stacks would be zeros.
    table.Add("ConstantVelocity", ConstantVelocity, "RMS P velocity without a card, offset units per second")
        .Above(0)
        .CheckedIf(!HasCard(VelocityPort), "without a linked velocity card");
    table.Add("VelocityScalar", VelocityScalar, "not applied");
    table.Add("FirstLine", FirstLine, "first CMP line analysed");
    table.Add("LastLine", LastLine, "last CMP line analysed").AtLeast("FirstLine");
    table.Add("LineIncrement", LineIncrement, "step between analysed lines").Above(0);
    table
        .Add("FirstLocation", FirstLocation,
             "centre of the first window on a line: a CMP location in 3-D data, else a CMP number")
        .Needs(AnalysisWindows::MostWindowsNeeds);
    table.Add("LastLocation", LastLocation, "upper end of the windows' centres")
        .AtLeast("FirstLocation")
        .Needs(AnalysisWindows::MostWindowsNeeds);
    table.Add("LocationIncrement", LocationIncrement, "step between the windows' centres")
        .Above(0)
        .Needs(AnalysisWindows::MostWindowsNeeds);
    // Because of the halving, 4 and 5 both reach two locations to either side of the centre, five
    // in all.
    table
        .Add("LocationsPerAnalysis", LocationsPerAnalysis,
             "a window reaches half as many locations, rounded down, to either side")
        .Count()
        .AtLeast(0);
    Moveout.DescribeSwitch(table);
    table.Add("ApplyFileMute", MutePort, "apply the linked early-mute card, if the stretch mute is off");
    Moveout.DescribeValues(table);
    table
        .Add("AmplitudeType", AmplitudeType,
             "101 each trace scaled to a peak of 32768 before stacking, 102 true amplitudes")
        .OneOf({ScanAmplitudes::Relative, ScanAmplitudes::True});
    table.Add("NormalizationExponent", NormalizationExponent,
              "not applied: stacks are divided by the number of gammas");
}

bool SbConstantGammaStacks::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const AnalysisGrid grid{.FirstLine = FirstLine,
                            .LastLine = LastLine,
                            .LineIncrement = LineIncrement,
                            .FirstLocation = FirstLocation,
                            .LastLocation = LastLocation,
                            .LocationIncrement = LocationIncrement,
                            .LocationsPerAnalysis = LocationsPerAnalysis};
    const Design design{.Kind = DatasetKind::ConstantGammaStacks,
                        .Trials = {FirstGamma,
                                   LastGamma,
                                   GammaIncrement,
                                   TrialValues::Counting::TruncatedThenOneMore,
                                   {"FirstGamma", "LastGamma", "GammaIncrement"}},
                        .TrialName = "gamma",
                        .Amplitudes = AmplitudeType,
                        .Moveout = Moveout,
                        .FullValueWord = TraceHeaderKey::UserDefined1};
    // Evaluation stops at the first part that fails, and the time table below is then not built.
    if (!m_windows.Initialize(*this, grid) ||
        !m_velocity.Initialize(*this, VelocityPort, ConstantVelocity, InputData().Dimension) ||
        !InitializeScan(design, MutePort))
        return false;
    // Built for the dataset's start; ProcessRecord restarts it for a lead trace that begins
    // elsewhere. With 1,001 samples at 2 ms from 0 ms it asks for 2,001 velocities, through 4,000
    // ms; from 100 ms it asks for 2,101, through 4,200 ms.
    m_times = ConvertedWaveTimes(SamplesPerTrace(), SampleInterval(), Moveout.InterpolationType,
                                 InputData().StartValue);
    m_pVelocities.assign(m_times.VelocitySamples(), 0);
    return true;
}

bool SbConstantGammaStacks::ProcessRecord()
{
    const TraceHeaderValues& lead = LeadTrace().Header;
    // A gather outside the windows is no error: the job goes on and no panel is placed for it.
    const std::optional<AnalysisLocation> window = m_windows.Find(lead.CmpLine, LeadLocation());
    if (!window)
        return true;

    // On the lead trace's axis; the P velocities from 0 ms, since P-P times come before PS times.
    if (m_times.Restart(LeadTrace().Header.StartTime)) {
        // The restarted table holds zero velocities and may want a different number of them, so
        // the buffer is sized anew. Forget drops the velocity function's place, so that MoveTo
        // does not take an unchanged position as a reason to skip the refill.
        m_pVelocities.assign(m_times.VelocitySamples(), 0);
        m_velocity.Forget();
    }
    // When nothing has changed, the table keeps the velocities of the gather before, and its
    // prepared depths with them.
    if (m_velocity.MoveTo(LeadTrace())) {
        m_velocity.ValuesFrom(LeadTrace(), 0, m_pVelocities);
        m_times.SetVelocities(m_pVelocities);
    }
    // The outer function makes a scanning function that owns a copy of the table, velocities
    // included. Setting a gamma there disturbs neither m_times nor another copy, which matters as
    // the step shares out a record's work.
    if (!ScanGather([this] {
            return [times = m_times](float offset, float gamma) mutable {
                // Costs little when the gamma is the one already prepared: the depths are kept and
                // only the offset's part is worked out again.
                times.SetGamma(gamma);
                // Times has to run before TimesFromZero, which returns what the last Times left.
                // Both results point into this copy's own buffers, and its next call overwrites
                // them.
                const std::span<const float> onTheAxis = times.Times(offset);
                return TrialTimes(onTheAxis, times.TimesFromZero());
            };
        }))
        return false;

    // Reached only after a scan that succeeded. Windows are numbered as their gathers arrive, and
    // the lead trace's header goes along with the panel.
    PlacePanel(m_windows.NumberByArrival(*window), lead);
    return true;
}

bool SbConstantGammaStacks::DescribeGiven(DatasetDescription& data) const
{
    // Matches the kind in the scan design of InitializeJob; a change to one needs the same change
    // to the other.
    data.Kind = DatasetKind::ConstantGammaStacks;
    return true;
}
