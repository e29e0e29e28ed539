/*
 * Picks velocity, eta or gamma functions from the traces of a field and writes them to a linked
 * card, while the traces go on to the output. InitializeJob checks the ranges, lists the wanted
 * lines and locations and opens the card. ProcessRecord may run in several worker copies at once,
 * which gather their picks in one shared Picks object guarded by its mutex. EndOfData joins the
 * picks in record order, fills and converts the card, and FinalizeJob saves it.
 */
#include "steps/velocity/SbExtractFunctions.h"

#include "engine/ParameterTable.h"
#include "steps/kit/CmpGatherOrder.h"
#include "steps/kit/TraceAxis.h"
#include "voklib/kernels/FunctionExtraction.h"

#include <cmath>
#include <map>
#include <mutex>
#include <utility>

const StepInfo SbExtractFunctions::Info{
    .Code = 2009,
    .Title = "Extract Functions",
    .Help = "VelocitySteps.html#ExtractFunctions",
    .Summary = "Writes a card of functions picked from the traces of a velocity, eta or gamma field.",
    .MultiThread = true,
    .WritesFiles = true,
};

// What the copies gather: the picks of each record, by record number, so that the card does not depend on
// the order in which the workers finish; and the knee tolerance, which the first record in the job's order
// that estimates one sets for all that follow.
struct SbExtractFunctions::Picks
{
    // Guards both members below while workers run.
    std::mutex Mutex;
    std::map<int, std::vector<SeismicPick>> ByRecord;
    // Zero means that no record has set a tolerance yet.
    float Tolerance = 0;
};

namespace {

// Interval wins over average, and RMS is what remains: both flags on gives Interval, neither gives
// Rms.
VelocityKind KindOf(bool interval, bool average)
{
    return interval ? VelocityKind::Interval : average ? VelocityKind::Average : VelocityKind::Rms;
}

} // namespace

void SbExtractFunctions::Describe(ParameterTable& table)
{
    Cards.Describe(table);
    table.Add("RMSVel_input", RMSVel_input, "the field holds RMS velocities");
    table.Add("IntervalVel_input", IntervalVel_input, "the field holds interval velocities");
    table.Add("AverageVel_input", AverageVel_input, "the field holds average velocities");
    table.Add("RMSVel_output", RMSVel_output, "the card is to hold RMS velocities");
    table.Add("IntervalVel_output", IntervalVel_output, "the card is to hold interval velocities");
    table.Add("AverageVel_output", AverageVel_output, "the card is to hold average velocities");
    // The count depends on all three values together, so SelectLocations works it out and refuses
    // a larger one.
    constexpr const char* mostLines = "with the other two, no more than 10000000 lines";
    table.Add("FirstLine", FirstLine, "first CMP line to extract").Needs(mostLines);
    table.Add("LastLine", LastLine, "last CMP line to extract")
        .AtLeast("FirstLine")
        .Needs(mostLines)
        .CheckedIf(UseRegularLocations, "with regular locations");
    table.Add("LineIncrement", LineIncrement, "step between extracted lines")
        .Above(0)
        .Needs(mostLines)
        .CheckedIf(UseRegularLocations, "with regular locations");
    constexpr const char* mostLocations = "with the other two, no more than 10000000 locations";
    table.Add("FirstLocation", FirstLocation, "first CMP location to extract").Needs(mostLocations);
    table.Add("LastLocation", LastLocation, "last CMP location to extract")
        .AtLeast("FirstLocation")
        .Needs(mostLocations)
        .CheckedIf(UseRegularLocations, "with regular locations");
    table.Add("LocationIncrement", LocationIncrement, "step between extracted locations")
        .Above(0)
        .Needs(mostLocations)
        .CheckedIf(UseRegularLocations, "with regular locations");
    table.Add("UseKneePoints", UseKneePoints, "pick the knee points; else pick at a regular interval");
    table
        .Add("AverageKneePoints", AverageKneePoints,
             "a function of no more samples keeps them all; otherwise no limit")
        .Between(1, 99)
        .CheckedIf(UseKneePoints, "with UseKneePoints on");
    table.Add("RegularInterval", RegularInterval, "interval of regular picks, whole ms")
        .As(ParameterType::Float)
        .Between(1, 1000)
        .CheckedIf(!UseKneePoints, "with UseKneePoints off");
    table.Copy(UseRegularSampling);
    table.Copy(UseRegularLocations);
}

void SbExtractFunctions::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    Cards.AppendFileNames(*this, parameters);
}

bool SbExtractFunctions::CanConnect(const KajStep& other) const { return Cards.CanConnect(*this, other); }

bool SbExtractFunctions::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    return CheckCmpGatherOrder(keys, "Extract Functions", {}, message);
}

bool SbExtractFunctions::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!CheckRanges() || !SelectLocations())
        return false;
    m_picks = &Shared<Picks>();
    if (!UseKneePoints)
        m_regularStep = RegularStep(SampleInterval());
    return OpenCard();
}

// In samples of `interval` ms.
int SbExtractFunctions::RegularStep(float interval) const
{
    // Rounds to the nearest sample, halves upward: 10 ms at a 4 ms interval is 2.5, which becomes
    // 3, so the picks lie 12 ms apart.
    return static_cast<int>(std::lround(RegularInterval / interval));
}

QString SbExtractFunctions::InputObjection(const DatasetDescription& input) const
{
    // An interval of 1 ms on 4 ms data rounds to 0 samples, and with that step the loop in
    // PickSamples would never advance.
    return !UseKneePoints && RegularStep(input.SampleInterval) < 1
               ? QString("RegularInterval of %1 ms is less than half the sample interval of %2 ms")
                     .arg(RegularInterval)
                     .arg(input.SampleInterval)
               : QString();
}

// A range limit of the file step that cuts into the data must take in the lines and locations asked for.
bool SbExtractFunctions::CheckRanges()
{
    const auto covers = [this](int level, TraceHeaderKey key, double first, double last) {
        const RangeLimit& limit = InputData().RangeLimits[level];
        const HeaderRange& extent = InputData().Ranges[key];
        const bool cuts = limit.Minimum > extent.Minimum || extent.Maximum > limit.Maximum;
        return !limit.Limited || !cuts || (first >= limit.Minimum && last <= limit.Maximum);
    };
    if (!covers(0, TraceHeaderKey::CmpLine, FirstLine, LastLine))
        return Fail("The range of input data lines input is insufficient for the data to be processed - "
                    "please correct and resubmit.");
    if (!covers(1, TraceHeaderKey::CmpLocation, FirstLocation, LastLocation))
        return Fail("The range of input data locations input is insufficient for the data to be processed "
                    "- please correct and resubmit.");
    return true;
}

bool SbExtractFunctions::SelectLocations()
{
    m_lines.clear();
    m_locations.clear();
    if (!UseRegularLocations)
        return true;

    // Counted apart from the lines themselves, so that a range up to the largest number neither runs past
    // it nor asks for more lines than a card could hold.
    const double lines = std::floor((static_cast<double>(LastLine) - FirstLine) / LineIncrement) + 1.0;
    if (lines > 1e7)
        return Refuse(QString("the line range holds too many lines: FirstLine %1 to LastLine %2 in steps of "
                              "LineIncrement %3 give more than 10000000")
                          .arg(FirstLine)
                          .arg(LastLine)
                          .arg(LineIncrement));
    for (qint64 index = 0; index < static_cast<qint64>(lines); ++index)
        m_lines.push_back(static_cast<int>(FirstLine + index * LineIncrement));
    const double count = std::trunc((LastLocation - FirstLocation) / LocationIncrement + 1.0);
    if (count > 1e7)
        return Refuse(
            QString("the location range holds too many locations: FirstLocation %1 to LastLocation %2 "
                    "in steps of LocationIncrement %3 give more than 10000000")
                .arg(FirstLocation)
                .arg(LastLocation)
                .arg(LocationIncrement));
    // Each location is computed from its index, not by repeated adding, so rounding errors do not
    // build up. From 100 to 101 in steps of 0.25 there are five: 100, 100.25, 100.5, 100.75 and
    // 101.
    for (int index = 0; index < count; ++index)
        m_locations.push_back(FirstLocation + static_cast<float>(index) * LocationIncrement);
    return true;
}

bool SbExtractFunctions::OpenCard()
{
    // The link is checked first because the chosen card is dereferenced in the same condition.
    if (!Cards.CheckLinked(*this, "An output card format parameter file must be specified") ||
        !m_card.Open(*this, *Cards.Chosen(), Cards.NoFile()))
        return false;
    // The kinds matter only to a velocity card, where EndOfData converts from the input kind to
    // the output kind. Worker copies leave here, since the job's own step sets them.
    if (!Cards.IsVelocityChosen() || IsCopy())
        return true;

    if (InputData().Kind != DatasetKind::VelocityField)
        WarnOnce("The input data is not marked as a velocity field");
    m_card->SetInputKind(KindOf(IntervalVel_input, AverageVel_input));
    m_card->SetOutputKind(KindOf(IntervalVel_output, AverageVel_output));
    return true;
}

bool SbExtractFunctions::IsSelected(float line, float location) const
{
    // The lists are empty in this case, and every trace counts as selected.
    if (!UseRegularLocations)
        return true;
    constexpr float sameLocation = 1e-6F;
    return std::ranges::count(m_lines, numerics::truncate_to(line)) > 0 &&
           std::ranges::any_of(m_locations, [location](float selected) {
               return std::abs(selected - location) < sameLocation;
           });
}

// The first record that needs a tolerance waits until all before it have passed, so that the one it finds
// or estimates is that of the first function in the job's order.
float SbExtractFunctions::SharedTolerance()
{
    const auto current = [this] {
        const std::scoped_lock lock(m_picks->Mutex);
        return m_picks->Tolerance;
    };
    const float tolerance = current();
    // The wait happens without the mutex, because earlier records need it to store their picks and
    // tolerance. The value is read again afterwards, since one of them may have set it; if it is
    // still 0, this record makes the estimate.
    return tolerance > 0 || !WaitForTurn() ? tolerance : current();
}

std::vector<int> SbExtractFunctions::PickSamples(const KAJvec<float>& times, const KAJvec<float>& values,
                                                 float& tolerance) const
{
    if (!UseKneePoints) {
        std::vector<int> samples;
        // Starts at sample 0 and takes the last sample only if the step lands on it: with a step
        // of 25, 101 samples give 0, 25, 50, 75 and 100, while 100 samples stop at 75.
        for (int sample = 0; sample < values.size(); sample += m_regularStep)
            samples.push_back(sample);
        return samples;
    }
    ivec knees;
    // The tolerance is passed by reference through PickSamples, so what the first picked trace
    // settles on serves the later traces of the record too.
    kaj::extractFunctions(times, values, tolerance, 1, AverageKneePoints, knees);
    return {knees.begin(), knees.end()};
}

bool SbExtractFunctions::ProcessRecord()
{
    const int sampleCount = SamplesPerTrace();
    KAJvec<float> times(sampleCount);
    KAJvec<float> values(sampleCount);

    const float line = Input()[0].Header.CmpLine;
    // Regular picks need no tolerance, so they do not wait for earlier records.
    float tolerance = UseKneePoints ? SharedTolerance() : 0;
    std::vector<SeismicPick> picks;
    for (SeismicTrace& trace : Output()) {
        trace.GetSamples(values);
        trace.SetSamples(values); // The data leave the step as they are written: in single precision.
        const TraceAxis axis = TraceAxis::Of(trace);
        for (int sample = 0; sample < sampleCount; ++sample)
            times[sample] = axis.TimeOfSample(sample);
        const float location = trace.Header.CmpLocation;
        // Skips only the picking: the trace has already been written back and stays in the output.
        if (!IsSelected(line, location))
            continue;
        for (const int sample : PickSamples(times, values, tolerance)) {
            SeismicPick& pick = picks.emplace_back(trace, InputData().SortKeys, AuxiliaryType::Velocity);
            pick.Time = times[sample];
            pick.Attribute = values[sample];
            // Cut to a whole number just as in IsSelected, so the card carries the line that was
            // matched.
            pick.CmpLine = numerics::truncate_to(line);
            pick.CmpLocation = location;
        }
    }

    const std::scoped_lock lock(m_picks->Mutex);
    // The first tolerance stored stays for the rest of the job. A record without picks has
    // estimated nothing and must not set it.
    if (!picks.empty() && m_picks->Tolerance == 0)
        m_picks->Tolerance = tolerance;
    m_picks->ByRecord[CurrentRecordNumber()] = std::move(picks);
    return true;
}

// The card is filled once the records are through, and one that cannot be written fails the job here, before
// any output is put in place. FinalizeJob saves it.
void SbExtractFunctions::EndOfData()
{
    if (!m_card || !WritesProducts())
        return;
    std::vector<SeismicPick> rows;
    // The map runs in ascending record number, which gives the card the same row order however the
    // workers finished.
    for (auto& [record, picks] : m_picks->ByRecord)
        rows.insert(rows.end(), picks.begin(), picks.end());
    m_picks->ByRecord.clear();

    // The functions must be in the card before they are converted in place, using the kinds set in
    // OpenCard.
    m_card->CopyFunctionsFrom(std::move(rows));
    if (Cards.IsVelocityChosen())
        m_card->ConvertFunctionsInPlace();
    m_cardReady = m_card.CanSave(*this);
}

void SbExtractFunctions::FinalizeJob()
{
    // The exchange clears the flag as it reads it, so a repeated call saves nothing, and neither
    // does a job whose card was not filled or cannot be saved.
    if (IsCopy() || !std::exchange(m_cardReady, false) || !WritesProducts())
        return;
    m_card.Save(*this);
}
