/*
 * Selects records of a flex locations file once at the start of a job and then copies input traces
 * into the bins that those records name. InitializeJob checks the sort keys, finds the file's step
 * through the linked card and has PrepareRecords read, thin out, re-sort and index the records.
 * The pointer to that step is shared, so copies of this step use the same records instead of
 * reading them again. ProcessRecord then looks up each home bin in the index and checks that the
 * number of copies it makes agrees with the file.
 */
#include "steps/geometry/SbCmpBinLimit.h"

#include "engine/ParameterTable.h"
#include "project/KajProject.h"
#include "steps/auxiliary/SbFlexLocations.h"
#include "steps/geometry/FlexLocationsFile.h"
#include "steps/kit/LinkedCard.h"

#include <QFileInfo>

// With MultiThread on, several copies of the step can work at once, which is why InitializeJob has
// a branch for copies and ProcessRecord waits for its turn before numbering.
const StepInfo SbCmpBinLimit::Info{
    .Code = 722,
    .Title = "Bin Fold Limit",
    .Help = "GeometrySteps.html#BinFoldLimit",
    .Summary =
        "Rebuilds CMP gathers from a flex locations file, keeping in each bin the traces that a maximum "
        "fold or one trace per offset interval selects.",
    .MultiThread = true,
};

namespace {

constexpr const char* MismatchText =
    "The data input does not match the exact data referenced by the auxiliary flex file!";

} // namespace

void SbCmpBinLimit::Describe(ParameterTable& table)
{
    // The 0 is acted on in PrepareRecords, which then skips the selection by fold.
    table.Add("MaximumFold", MaximumFold, "most traces kept in a bin; 0 keeps every record")
        .Count()
        .AtLeast(0);
    table.Add("NearBin", NearBin, "keep the traces nearest the bin first; else those nearest its centre");
    table.Add("OneTracePerOffset", OneTracePerOffset,
              "instead: keep one trace for each offset interval of a bin");
    table.Add("OverrideOffsetInterval", OverrideOffsetInterval, "use OffsetInterval, not the group interval");
    // The limit is tied to the two switches that bring the value into use, so a 0 left in an
    // unused field does not count as an error.
    table.Add("OffsetInterval", OffsetInterval, "width of an offset interval")
        .Above(0)
        .CheckedIf(OneTracePerOffset && OverrideOffsetInterval,
                   "with OneTracePerOffset and OverrideOffsetInterval on");
    table.Add("RemoveNonFlex", RemoveNonFlex, "traces of a bin's own may be dropped to keep the fold");
    table.Add("GetUserBinHeaders", GetUserBinHeaders, "read the home bin from the two keys below");
    table.Add("UserLineHeader", UserLineHeader, "key code that holds the home line");
    table.Add("UserLocHeader", UserLocHeader, "key code that holds the home location");
    table.Add("Debug", Debug, "print the flex records after each stage");
    table.AddPort(FlexPort);
    DescribeFlexLocationsFile(table, *this, FlexPort);
}

// Makes sure that an input record is one home bin, because ProcessRecord takes the line and
// location of the first trace for the whole record.
bool SbCmpBinLimit::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    using enum TraceHeaderKey;
    // Without a project the dimension is undefined; neither branch below applies and the keys are
    // accepted.
    const SurveyType dimension = Project() ? Project()->SurveyDimension : SurveyType::Undefined;
    if (dimension == SurveyType::ThreeD) {
        const TraceHeaderKey line = GetUserBinHeaders ? UserLineHeader : CmpLine;
        const TraceHeaderKey location = GetUserBinHeaders ? UserLocHeader : CmpLocation;
        // Either order of line and location will do, as long as both are the keys from which the
        // home bin is read.
        if (!((keys.Primary == line && keys.Secondary == location) ||
              (keys.Primary == location && keys.Secondary == line))) {
            message =
                "Bin Fold Limit step requires that the primary and secondary sort keys must be Cmp Line and "
                "Location.\n";
            return false;
        }
        // A record must end when the secondary key changes; on the primary key it would take in a
        // whole line of bins.
        if (keys.Flag != RecordFlag::OnSecondary) {
            message = "Bin Fold Limit step requires that the Record key must be the Secondary key.\n";
            return false;
        }
        return true;
    }
    if (dimension == SurveyType::TwoD || dimension == SurveyType::CrookedLine) {
        const bool onPrimary = keys.Flag == RecordFlag::OnPrimary;
        // A flag other than primary or secondary yields None, which fails the test below.
        const TraceHeaderKey recordKey = onPrimary                              ? keys.Primary
                                         : keys.Flag == RecordFlag::OnSecondary ? keys.Secondary
                                                                                : None;
        if (recordKey != Cmp && recordKey != CmpLocation) {
            message =
                "Bin Fold Limit step requires that the record key of the\ninput data file must be set to CMP "
                "or CMP Location\n";
            return false;
        }
    }
    return true;
}

bool SbCmpBinLimit::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // The messages end in a line break, which is trimmed off for the job's error.
    if (QString message; !CheckInputSortKeys(InputData().SortKeys, message))
        return Fail(message.trimmed());
    const float interval = OverrideOffsetInterval ? OffsetInterval : InputData().GroupInterval;
    // Written as a negation so that a NaN interval is refused along with zero and negative ones.
    if (OneTracePerOffset && !(interval > 0))
        return Refuse(
            QString("the offset interval is the dataset's group interval, %1, but one trace per offset "
                    "needs it above 0: give OffsetInterval")
                .arg(interval));

    m_lineKey = GetUserBinHeaders ? UserLineHeader : TraceHeaderKey::CmpLine;
    m_locationKey = GetUserBinHeaders ? UserLocHeader : TraceHeaderKey::CmpLocation;
    SetOutputRule(OutputRule::Shaped);
    SeismicData& output = DescribeOutput();
    // The output carries the bins in the CMP keys, so the sort keys are renamed to match while
    // their order is kept. If the input's primary key is UserLocHeader, the output is described as
    // location first, then line.
    if (GetUserBinHeaders) {
        DataSortKeys& keys = output.SortKeys;
        const DataSortKeys input = InputData().SortKeys;
        const bool locationFirst = input.Primary == UserLocHeader;
        keys.Primary = locationFirst ? TraceHeaderKey::CmpLocation : TraceHeaderKey::CmpLine;
        keys.Secondary = locationFirst ? TraceHeaderKey::CmpLine : TraceHeaderKey::CmpLocation;
        keys.Tertiary = input.Tertiary;
    }

    SbFlexLocations*& shared = SbProcessingStep::Shared<SbFlexLocations*>();
    // A copy takes the pointer that the main step stored and so depends on that step having been
    // initialized first; a null pointer makes the copy fail too.
    if (IsCopy()) {
        m_flex = shared;
        return m_flex != nullptr;
    }
    // The cast gives null both for an absent step and for one of another type, and both end in the
    // same message.
    auto* const flex = dynamic_cast<SbFlexLocations*>(LinkedCardStep(FlexPort));
    if (!flex)
        return Fail("Cmp Fold Limit step requires a Flex Locations file. Please select the appropriate Flex "
                    "Locations file.");
    if (!QFileInfo(flex->GetFileName()).isFile())
        return Fail(CardLink::Missing(CardLink::NoFile, *flex));
    flex->DebugReport = Debug;
    if (!flex->OpenForReading()) {
        flex->CloseStream();
        return Fail(CardLink::Missing(CardLink::NoFile, *flex));
    }
    const bool prepared = PrepareRecords(*flex);
    // Closed before the result is looked at, so that the stream does not stay open on failure.
    // ProcessRecord works from the index built in memory.
    flex->CloseStream();
    if (!prepared)
        return false;
    // Shared only after the preparation has succeeded, so copies cannot pick up records that are
    // half selected.
    m_flex = shared = flex;
    return true;
}

// Uses m_flex, so it can be called only after InitializeJob has succeeded. The 1 turns an offset
// counted from 0 into a byte position counted from 1.
QString SbCmpBinLimit::MismatchPlace() const
{
    return QString(
               "  The records of %1, %2 bytes each from byte %3, are not those of the traces that the input "
               "gives.")
        .arg(Printable(m_flex->GetFileName()))
        .arg(FlexLocations::RecordSize)
        .arg(FlexLocations::BeginRecords + 1);
}

// The order matters: the header is checked before the records are read, the selection comes before
// the sort back, and the index is built last, over the final order.
bool SbCmpBinLimit::PrepareRecords(SbFlexLocations& flex)
{
    flex.SetProject(Project());
    if (!flex.CheckSurveyParameters())
        return FailJob();
    if (flex.FileHeader.RecordCount <= 0)
        return Fail(
            QString("%1 contains no data: its header gives %2 records at byte 17.  Please remake the file.")
                .arg(Printable(flex.GetFileName()))
                .arg(flex.FileHeader.RecordCount));
    if (!flex.ReadRecords())
        return Fail(
            QString("%1 data records could not be read.  Please remake the file.").arg(flex.GetName()));

    // One record needs neither selection nor sorting.
    if (flex.Records().size() >= 2) {
        // One trace per offset takes precedence, and MaximumFold is then ignored. Offsets are
        // reduced to intervals before the sort that compares them, using the width that
        // InitializeJob found to be above 0.
        if (OneTracePerOffset) {
            flex.QuantizeOffsets(OverrideOffsetInterval ? OffsetInterval : InputData().GroupInterval);
            Console()->Message(
                "Sorting flex file records by flex CMP Line and Location, Offset and Bin distance...");
            if (!flex.FlexOffsetSort(true, 1))
                return FailJob();
        } else if (MaximumFold > 0) {
            Console()->Message("Sorting flex file records by flex CMP Line and Location and Bin distance...");
            if (!flex.FlexSort(NearBin, RemoveNonFlex, MaximumFold))
                return FailJob();
        }
        Console()->Message("Sorting wanted flex file records back to original CMP Line and Location...");
        // Runs even when no selection was made, as with a maximum fold of 0.
        if (!flex.FlexReSort())
            return FailJob();
    }
    return flex.BuildBinIndex() || FailJob();
}

// The copies have the bins in which they were kept.
void SbCmpBinLimit::RegisterOutputHeaders()
{
    TraceHeaderKeyMap& keys = Output().Dataset->HeaderKeys;
    // The user keys hold the home bin, whereas a copy carries the bin it was kept in under the CMP
    // keys added below.
    if (GetUserBinHeaders) {
        keys.DeclareRemovedKey(UserLineHeader);
        keys.DeclareRemovedKey(UserLocHeader);
    }
    for (const TraceHeaderKey key :
         {TraceHeaderKey::Cmp, TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation})
        keys.DeclareAddedKey(key);
}

bool SbCmpBinLimit::ProcessRecord()
{
    const SeismicRecord& input = Input();
    const SeismicTrace& first = input[0];
    const float line = first.HeaderValue(m_lineKey);
    const float location = first.HeaderValue(m_locationKey);
    // The number of copies that the kept records call for in this home bin. At 0 the record gives
    // no output, and that is not an error.
    const int count = m_flex->CountBinRecords(line, location);
    if (count == 0)
        return true;

    std::vector<float> lines, locations;
    for (const SeismicTrace& trace : input) {
        // A dead trace makes no copies, so a kept record that refers to one leaves the total short
        // and fails the check after the loop.
        if (trace.IsDead())
            continue;
        // The gather index tells the traces of a bin apart. A trace with no kept record gives
        // empty lists and is dropped.
        if (!m_flex->GetBinRecords(line, location, trace.Header.GatherIndex, lines, locations))
            return Fail("Error while computing the flex location!");
        for (std::size_t bin = 0; bin < lines.size(); ++bin) {
            // Tested before adding: with a count of 5, the sixth copy stops the job. The check
            // after the loop catches the opposite case, such as 4 copies out of 5.
            if (Output().TraceCount() == count)
                return Fail(QString(MismatchText) + MismatchPlace());
            SeismicTrace& copy = Output().AddTrace(trace);
            copy.Header.CmpLine = lines[bin];
            copy.Header.CmpLocation = copy.Header.Cmp = locations[bin];
        }
    }
    if (Output().TraceCount() < count)
        return Fail(QString(MismatchText) + MismatchPlace());

    // Trace numbers follow the record order, so that they are the same at any thread count.
    if (!WaitForTurn())
        return false;
    // The copies are already complete here, so only the numbering is done in turn.
    for (SeismicTrace& trace : Output())
        trace.AssignTraceNumber();
    return true;
}

// Lets go of the pointer without deleting anything, as the records belong to the linked step.
void SbCmpBinLimit::FinalizeJob() { m_flex = nullptr; }
