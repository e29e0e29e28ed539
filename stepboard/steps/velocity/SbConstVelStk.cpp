/*
 * Turns a CMP gather into one stacked trace per trial velocity, for gathers that fall within an
 * analysis window. InitializeJob checks the grid against the input, prepares the windows and the
 * distance scale, and leaves the velocities to the base class. ProcessRecord looks up the gather's
 * window, lets ScanVelocities make the panel and then stamps the window and the distance on its
 * traces. A flag shared by the job's workers tells EndOfData whether a record was analysed.
 */
#include "steps/velocity/SbConstVelStk.h"

const StepInfo SbConstVelStk::Info{
    .Code = 2005,
    .Title = "Constant Velocity Stacks",
    .Help = "VelocitySteps.html#ConstantVelocityStacks",
    .Summary = "Stacks the CMP gathers of each analysis window once for every trial velocity.",
    .MultiThread = true,
    .Details =
        "<p>Each panel trace carries its velocity in Attribute (key 37), its analysis window in Gather "
        "index (key 74) and the window's centre in User defined 1 (key 40), and the number of live "
        "traces that it stacks in Fold (key 16). Offset (key 10) holds no distance from a source: it "
        "is the position of the CMP along the line, its distance from the input's first CMP, so that "
        "the panels of a window lie side by side as a small section.</p>"
        "<p>The moveout counts each sample's time on the gather's own axis, which all its live traces "
        "must share. Samples before 0 ms have no moveout and stay at 0.</p>",
};

namespace {

// A limit that keeps some of the data out must let in all that is to be analysed.
bool Admits(const RangeLimit& limit, const HeaderRange& data, double first, double last)
{
    // A limit counts here if it removes data. With data from 50 to 300, limits of 100 to 200 cut
    // it, so a grid from 120 to 180 passes and one from 90 to 180 does not. Limits of 0 to 500 cut
    // nothing and pass whatever the grid is.
    const bool cutsData = limit.Limited && (limit.Minimum > data.Minimum || data.Maximum > limit.Maximum);
    return !cutsData || (first >= limit.Minimum && last <= limit.Maximum);
}

} // namespace

void SbConstVelStk::Describe(ParameterTable& table)
{
    DescribeVelocities(table);
    table.Add("FirstLine", Grid.FirstLine, "first CMP line analysed");
    table.Add("LastLine", Grid.LastLine, "last CMP line analysed").AtLeast("FirstLine");
    table.Add("LineIncrement", Grid.LineIncrement, "step between analysed lines").Above(0);
    table
        .Add("FirstLocation", Grid.FirstLocation,
             "centre of the first window on a line: a CMP location in 3-D data, else a CMP number")
        .Needs(AnalysisWindows::MostWindowsNeeds);
    table.Add("LastLocation", Grid.LastLocation, "upper end of the windows' centres")
        .AtLeast("FirstLocation")
        .Needs(AnalysisWindows::MostWindowsNeeds);
    table.Add("LocationIncrement", Grid.LocationIncrement, "step between the windows' centres")
        .Above(0)
        .Needs(AnalysisWindows::MostWindowsNeeds);
    table
        .Add("LocationsPerAnalysis", Grid.LocationsPerAnalysis,
             "a window reaches half as many locations, rounded down, to either side")
        .AtLeast(0);
    DescribeMoveout(table, "apply the linked early-mute card, if the stretch mute is off");
    table.Add("NormalizationExponent", NormalizationExponent,
              "not applied: stacks are divided by the number of velocities");
}

bool SbConstVelStk::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!CheckRangeLimits() || !m_windows.Initialize(*this, Grid))
        return false;
    // ProcessRecord and EndOfData use this pointer without testing it, so it has to be set before
    // either runs.
    m_analysed = &Shared<Analysed>();
    ChooseDistanceScale();
    return InitializeVelocityScan(DatasetKind::ConstantVelocityStacks,
                                  TrialValues::Counting::TruncatedThenOneMore);
}

bool SbConstVelStk::CheckRangeLimits()
{
    const SeismicData& data = InputData();
    if (!Admits(data.RangeLimits[0], data.Ranges[TraceHeaderKey::CmpLine], Grid.FirstLine, Grid.LastLine))
        return Fail("The range of input data lines input is insufficient for the data to be processed - "
                    "please correct and resubmit.");
    if (!Admits(data.RangeLimits[1], data.Ranges[TraceHeaderKey::CmpLocation], Grid.FirstLocation,
                Grid.LastLocation))
        return Fail("The range of input data locations input is insufficient for the data to be processed - "
                    "please correct and resubmit.");
    return true;
}

void SbConstVelStk::ChooseDistanceScale()
{
    constexpr float longestGroupInterval = 1000, usualGroupInterval = 50;
    constexpr float leastIncrement = 0.25, greatestIncrement = 8;
    const SeismicData& data = InputData();

    m_groupInterval = data.GroupInterval;
    // Written as a negated range so that a NaN interval, which fails both comparisons, gets the
    // substitute of 50 just as a zero, negative or overlong one does.
    if (!(m_groupInterval > 0 && m_groupInterval <= longestGroupInterval)) {
        WarnOnce("The input data group interval is not specified: substituting 50.");
        m_groupInterval = usualGroupInterval;
    }

    const float increment = data.Grid.LocationIncrement;
    const bool usesIncrement = data.Is3D() && increment >= leastIncrement && increment <= greatestIncrement;
    // ProcessRecord divides by this value. An increment outside 0.25 to 8, zero included,
    // therefore falls back to 1, as does 2-D data.
    m_locationIncrement = usesIncrement ? increment : 1;
    // The origin is the least CMP location in 3-D data and the least CMP number otherwise, so that
    // distances along the line start from 0.
    m_firstLocation = data.MinHeaderValue(data.Is3D() ? TraceHeaderKey::CmpLocation : TraceHeaderKey::Cmp);
}

void SbConstVelStk::RegisterOutputHeaders()
{
    ScanStep::RegisterOutputHeaders();
    // ProcessRecord puts the window's centre in this word, so it has to be declared along with the
    // base class's keys.
    Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderKey::UserDefined1);
}

bool SbConstVelStk::ProcessRecord()
{
    const std::optional<AnalysisLocation> window = m_windows.Find(LeadTrace().Header.CmpLine, LeadLocation());
    // A gather outside the windows is no error: returning true lets the job go on.
    if (!window)
        return true;

    // Workers store nothing but true and the flag guards no other data, so their order does not
    // matter and relaxed access is enough.
    m_analysed->store(true, std::memory_order_relaxed);
    if (!ScanVelocities())
        return false;
    // With a first location of 1000, a group interval of 50 and an increment of 2, location 1010
    // lies (1010 - 1000) * 50 / 2 = 250 along the line.
    const float distance = (LeadLocation() - m_firstLocation) * m_groupInterval / m_locationIncrement;
    for (SeismicTrace& trace : Output()) {
        trace.Header.GatherIndex = window->Number;
        trace.Header.UserDefined1 = window->Centre();
        trace.Header.Offset = distance;
    }
    return true;
}

// Every record was dropped: the output holds no trace, and the reason is the step's own.
void SbConstVelStk::EndOfData()
{
    if (WritesProducts() && !m_analysed->load(std::memory_order_relaxed))
        Console()->Warning(
            QString("%1: no CMP of the input lies within the analysis windows (lines %2 to %3, "
                    "locations %4 to %5), so the step made no stack.")
                .arg(GetName())
                .arg(Grid.FirstLine)
                .arg(Grid.LastLine)
                .arg(Grid.FirstLocation)
                .arg(Grid.LastLocation));
}

bool SbConstVelStk::DescribeGiven(DatasetDescription& data) const
{
    data.Kind = DatasetKind::ConstantVelocityStacks;
    return true;
}
