/*
 * Adapts the common stack to CMP gathers by checking the input's sort order, describing the output
 * as sections and filling in CMP headers. Two sort orders are accepted: CMP line then location, or
 * the same pair beneath a further primary key. CheckInputSortKeys judges the input, and
 * DescribeStack relies on the record flag to tell the two apart. The summing itself stays in
 * SbStack.
 */
#include "steps/stack/SbStackCmp.h"

#include "steps/kit/StackedOutput.h"

const StepInfo SbStackCmp::Info{
    .Code = 1701,
    .Title = "CMP Stack",
    .Help = "StackingSummingSteps.html#CMPStack",
    .Summary = "Stacks each CMP gather into one trace.",
    .MultiThread = true,
    .Details =
        "<p>The fold counts the live traces that enter the stack, not the live samples at each time: a "
        "sample that a mute has set to 0 inside a stacked trace still counts, so that where some traces "
        "of a gather are muted the stack is their sum divided by the fold of the whole gather (to the power "
        "<code>normalizationExponent</code>), and comes out weaker than a mean of the unmuted samples. "
        "A trace that holds no sample other than 0 is taken as dead and does not count.</p>",
};

namespace {

// Empty when the records are CMP gathers.
QString SortKeyProblem(const DataSortKeys& keys)
{
    // The line as primary key settles which layout is meant, so the messages here speak of the
    // secondary key. The record flag must match the location key's level; otherwise a record would
    // not be a single CMP gather.
    if (keys.Primary == TraceHeaderKey::CmpLine) {
        if (!IsCmpLocationKey(keys.Secondary))
            return "CMP Stack step requires the input data file \nSecondary sort key to be CMP Location";
        if (keys.Flag != RecordFlag::OnSecondary)
            return "CMP Stack step requires records to be created at \n"
                   "change in CMP Location (Secondary sort key)";
        return {};
    }
    // From here the line has to be the secondary key, and the location and the record flag each
    // move down one level.
    if (keys.Secondary != TraceHeaderKey::CmpLine)
        return "CMP Stack step requires that the\nsort keys of the input data file must be set to:"
               "\n\n  Primary sort key - CMP Line\n  Secondary sort key - CMP Location"
               "\n  Create record at - Change in Secondary"
               "\n      or\n  Secondary sort key - CMP Line\n  Tertiary sort key - CMP Location"
               "\n  Create record at - Change in Tertiary";
    if (!IsCmpLocationKey(keys.Tertiary))
        return "CMP Stack step requires the input data file \nTertiary sort key to be CMP Location";
    if (keys.Flag != RecordFlag::OnTertiary)
        return "CMP Stack step requires records to be created at \nchange in CMP Location (Tertiary sort key)";
    return {};
}

} // namespace

bool SbStackCmp::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    const QString problem = SortKeyProblem(keys);
    // A copy passes whatever its sort keys are. The message is written only on failure, so the
    // caller's text is otherwise left alone.
    if (IsCopy() || problem.isEmpty())
        return true;
    message = problem;
    return false;
}

// Gathers that lie under a further key, such as a source line, give a section for each of its values.
void SbStackCmp::DescribeStack(SeismicData& output) const
{
    // Stacking leaves one trace per location, so a record now ends at a change of line. Input
    // keyed by source line, CMP line and CMP location, with records on the tertiary key, keeps
    // those three keys but gets its records on the secondary. The primary key is read here, before
    // DescribeAsStack is given the description to change.
    const DataSortKeys underPrimary{.Primary = output.SortKeys.Primary,
                                    .Secondary = TraceHeaderKey::CmpLine,
                                    .Tertiary = TraceHeaderKey::CmpLocation,
                                    .Flag = RecordFlag::OnSecondary};
    DescribeAsStack(output, output.SortKeys.Flag == RecordFlag::OnTertiary ? underPrimary : SectionKeys());
    output.Stacked = true;
}

void SbStackCmp::RegisterOutputHeaders()
{
    // The output can be keyed by CmpLocation even where the input used another key that counts as
    // a CMP location, so the header is declared here.
    Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderKey::CmpLocation);
    SbStack::RegisterOutputHeaders();
}

void SbStackCmp::SetOrderHeaders(TraceHeaderValues& header, const StackedTraces& stacked) const
{
    stacked.SetCmpHeaders(header);
}
