/*
 * Produces records whose traces start from one shared mask, m_samples, which InitializeJob works
 * out once. The traces come from a linked dataset, copied record by record, or from a grid that
 * MakeGrid numbers. A surgical mute card is applied afterwards to each record, since its outlines
 * are tied to lines and locations. Once opened, m_geometry and m_mutes decide the path: an empty
 * m_geometry means the manual grid, an empty m_mutes the time gate or a mask of zeros. CheckGrid,
 * GridDescription and MakeGrid must agree on the grid's size and numbering.
 */
#include "steps/stack/SbBuildMaskModel.h"

#include "base/RecordBudget.h"
#include "numerics/CheckedConversion.h"
#include "steps/kit/DatasetAgreement.h"
#include "steps/kit/TraceAxis.h"

#include <cmath>

const StepInfo SbBuildMaskModel::Info{
    .Code = 1104,
    .Title = "Build mask model",
    .Help = "MutesSteps.html#BuildMaskModel",
    .Summary = "Makes traces of ones and zeros from a time gate or a surgical mute card.",
    .Links = RequiredLinks::Output,
    .Details =
        "<p>Without a geometry dataset the step makes a grid of <code>NumberOfLines</code> lines of "
        "<code>NumberOfLocations</code> locations, numbered from 1. Each trace carries its line in CMP "
        "line (key 4) and its location in CMP location (key 5) and CMP (key 3). Offset (key 10), the "
        "grid's third sort key, holds the location number too: it is no distance.</p>"
        "<p>With a manual geometry the model's sampling is that of its parameters. With a linked geometry "
        "dataset the model takes that dataset's description. The job learns it only as the step begins, so "
        "the steps after it are judged against what they receive when its segment starts, not at the job's "
        "start.</p>",
};

// The limits of the grid and of the gate are tested only while their switch is on, so values left
// under a switch that is off do not stop a job. The message texts are put together on each call
// from the values of that moment.
void SbBuildMaskModel::Describe(ParameterTable& table)
{
    const auto says = [](const char* problem, const char* name, double value) {
        return QString("%1: %2 is %3").arg(problem, name).arg(value);
    };
    table.Add("NumberOfLines", NumberOfLines, "CMP lines of the manual geometry")
        .Count()
        .AtLeast(0)
        .CheckedIf(DefineGeometryManually, "with DefineGeometryManually on")
        .Otherwise(says("The number of Lines must be greater than zero", "NumberOfLines", NumberOfLines));
    table.Add("NumberOfLocations", NumberOfLocations, "CMP locations on each of them")
        .Count()
        .AtLeast(0)
        .CheckedIf(DefineGeometryManually, "with DefineGeometryManually on")
        .Otherwise(says("The number of Locations must be greater than zero", "NumberOfLocations",
                        NumberOfLocations));
    // The message follows the side that was overstepped: 0 is told that it must be greater than
    // zero, 40 that it must be at most 32.767 ms.
    table.Add("SamplingInterval", SamplingInterval, "of the manual geometry, ms")
        .Above(0)
        .AtMost(ParameterTable::MostSampleInterval)
        .CheckedIf(DefineGeometryManually, "with DefineGeometryManually on")
        .Otherwise(says(SamplingInterval > 0 ? "The sampling interval must be at most 32.767 ms, the longest "
                                               "that a SEG-Y file holds"
                                             : "The sampling interval must be greater than zero",
                        "SamplingInterval", SamplingInterval));
    table.Add("NumberOfSamples", NumberOfSamples, "of the manual geometry")
        .Count()
        .Above(0)
        .AtMost(ParameterTable::MostTraceSamples)
        .CheckedIf(DefineGeometryManually, "with DefineGeometryManually on")
        .Otherwise(says(NumberOfSamples > 0 ? "The number of samples must be at most 65535, the most that a "
                                              "SEG-Y trace holds"
                                            : "The number of samples must be greater than zero",
                        "NumberOfSamples", NumberOfSamples));
    table.Add("DefineGeometryManually", DefineGeometryManually, "make one record from the four values above");
    table.Add("UseAuxiliarySeismicFile", GeometryPort,
              "instead, make a mask for each record of the linked dataset, with its headers");
    table.Add("UseConstantTimeGate", UseConstantTimeGate, "mask by the two boundaries");
    table.Add("UseSurgicalMute", MutePort, "instead, zero the outlines of the linked surgical mute card");
    // Two rules share one message slot: a negative value is told of the lower limit, while 1200
    // against a LowerBoundary of 1000 is shown both values.
    table
        .Add("UpperBoundary", UpperBoundary,
             "top of the time gate, whole ms on the trace's axis; at most LowerBoundary")
        .AtLeast(0)
        .AtMost("LowerBoundary")
        .CheckedIf(UseConstantTimeGate, "with UseConstantTimeGate on")
        .Otherwise(UpperBoundary < 0
                       ? says("Time gate top limit must be greater than zero", "UpperBoundary", UpperBoundary)
                       : QString("Time gate top limit must be smaller than bottom limit: UpperBoundary is %1 "
                                 "and LowerBoundary %2")
                             .arg(UpperBoundary)
                             .arg(LowerBoundary));
    table.Add("LowerBoundary", LowerBoundary, "bottom of the time gate, whole ms on the trace's axis")
        .Above(0)
        .CheckedIf(UseConstantTimeGate, "with UseConstantTimeGate on")
        .Otherwise(says("Time gate bottom limit must be greater than zero", "LowerBoundary", LowerBoundary));
    table.Add("MaskInside", MaskInside, "zeros inside the time gate and ones outside; else the reverse");
    table.Add("MaskOutside", MaskOutside, "no effect");
}

bool SbBuildMaskModel::CanConnect(const KajStep& other) const
{
    return other.GetTypeCode() == GeometryPort.Code || other.GetTypeCode() == MutePort.Code;
}

bool SbBuildMaskModel::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    SetOutputRule(OutputRule::Shaped);
    ProcessEmptyRecords();
    // Either call can succeed with nothing linked, which leaves its member empty; the tests on
    // m_geometry and m_mutes below rest on that.
    if (!m_geometry.Open(*this, GeometryPort) || !m_mutes.Load(*this, MutePort))
        return false;
    // CheckGrid has to pass before GridDescription, which multiplies lines by locations as plain
    // int.
    if (!m_geometry && !CheckGrid())
        return false;

    auto output =
        std::make_shared<SeismicData>(m_geometry ? m_geometry->Description() : GridDescription(), Console());
    output->Kind = DatasetKind::MaskModel;
    // Each trace holds its header beside its samples: a grid of short traces is mostly header.
    constexpr qint64 headerBytes = sizeof(SeismicTrace);
    const qint64 traceBytes = qint64{output->SamplesPerTrace} * RecordSampleBytes + headerBytes;
    // Both factors are turned to double before the product, so a huge geometry is compared by its
    // true size and cannot wrap round to a small one.
    if (static_cast<double>(output->TracesPerRecord) * static_cast<double>(traceBytes) >
        static_cast<double>(RecordBudgetBytes))
        return Refuse(
            QString("%1 make a record of %2 traces of %3 samples with their headers, %4 MiB, beyond "
                    "the limit of %5 MiB for one record")
                .arg(m_geometry ? QString("the geometry's %1 traces a record and %2 samples")
                                      .arg(output->TracesPerRecord)
                                      .arg(output->SamplesPerTrace)
                                : QString("NumberOfLines %1, NumberOfLocations %2 and NumberOfSamples %3")
                                      .arg(NumberOfLines)
                                      .arg(NumberOfLocations)
                                      .arg(NumberOfSamples))
                .arg(output->TracesPerRecord)
                .arg(output->SamplesPerTrace)
                .arg(static_cast<double>(output->TracesPerRecord) * static_cast<double>(traceBytes) /
                         (1 << 20),
                     0, 'f', 1)
                .arg(RecordBudgetBytes >> 20));
    // The card is compared with the ranges of the description just built, so the same test serves
    // a grid and a linked dataset.
    if (m_mutes && !CheckCardWithin(output->Ranges))
        return false;
    // Needs the final sample count and axis, and must come before the description is moved away.
    PrepareSamples(*output);
    SetOutputDataset(std::move(output));
    return true;
}

bool SbBuildMaskModel::CheckGrid()
{
    if (!DefineGeometryManually)
        return Refuse("the geometry is neither defined manually nor linked as a seismic file");
    // A grid of no line or no location is taken, and gives records without traces: the job says so.
    if (NumberOfLines == 0 || NumberOfLocations == 0)
        WarnOnce(
            QString("%1: NumberOfLines is %2 and NumberOfLocations %3: the manual geometry holds no trace, "
                    "and the output none")
                .arg(GetName())
                .arg(NumberOfLines)
                .arg(NumberOfLocations));
    // Taken in double, since whether the int product fits is the question: 50000 lines of 50000
    // locations make 2.5 billion traces, more than an int holds, and are refused.
    return numerics::fits_integer(static_cast<double>(NumberOfLines) * NumberOfLocations) ||
           Refuse("the geometry has too many traces");
}

bool SbBuildMaskModel::CheckCardWithin(const HeaderRanges& ranges)
{
    const QString geometry = m_geometry
                                 ? QString("of the dataset linked to the \"%1\" port").arg(GeometryPort.Label)
                                 : QString("of NumberOfLines and NumberOfLocations");
    const auto isWithin = [&](const char* keys, int first, int last, const HeaderRange& range) {
        if (first >= range.Minimum && last <= range.Maximum)
            return true;
        // The geometry's range is its records' and traces' own, of the whole dataset.
        if (m_geometry)
            return Refuse(PortMismatch{
                .Words = QString("the surgical mute's %1, on the \"%2\" port, do not lie "
                                 "within the geometry's")
                             .arg(keys, MutePort.Label),
                .Named = m_geometry.Named(),
                .Trace = 0,
                .Differences = {{QString("CMP %1").arg(keys),
                                 QString("%1 to %2").arg(range.Minimum).arg(range.Maximum),
                                 QString("%1 to %2").arg(first).arg(last), "the surgical mute's"}}}
                              .Told());
        return Refuse(QString("the surgical mute's %1 %2 to %3, on the \"%4\" port, do not lie within the "
                              "geometry's %5 to %6, %7")
                          .arg(keys)
                          .arg(first)
                          .arg(last)
                          .arg(MutePort.Label)
                          .arg(range.Minimum)
                          .arg(range.Maximum)
                          .arg(geometry));
    };
    // A geometry of no traces gives no mask to mute.
    if (m_geometry && m_geometry->Description().Records == 0)
        return true;
    return isWithin("lines", m_mutes->MinimumLine(), m_mutes->MaximumLine(),
                    ranges[TraceHeaderKey::CmpLine]) &&
           isWithin("locations", m_mutes->MinimumLocation(), m_mutes->MaximumLocation(),
                    ranges[TraceHeaderKey::CmpLocation]);
}

// Shared by InitializeJob and DescribeGiven, so that the sampling announced ahead and the sampling
// made agree. The ranges start at 1, as MakeGrid's lines and locations do.
DatasetDescription SbBuildMaskModel::GridDescription() const
{
    using Key = TraceHeaderKey;
    DatasetDescription grid{
        .Records = 1,
        .TracesPerRecord = NumberOfLines * NumberOfLocations,
        .SamplesPerTrace = NumberOfSamples,
        .SampleInterval = SamplingInterval,
        .SortKeys = {Key::CmpLine, Key::CmpLocation, Key::Offset, Key::None, RecordFlag::OnPrimary},
        .SampleFormatCode = SampleFormat::IeeeFloat,
    };
    grid.Ranges[Key::CmpLine] = {1, static_cast<double>(NumberOfLines)};
    grid.Ranges[Key::CmpLocation] = grid.Ranges[Key::Offset] = {1, static_cast<double>(NumberOfLocations)};
    return grid;
}

void SbBuildMaskModel::RegisterOutputHeaders()
{
    // A linked dataset brings its own headers; only the grid adds keys.
    if (m_geometry)
        return;
    for (const TraceHeaderKey key :
         {TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation, TraceHeaderKey::Offset})
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
}

// A card takes the time gate's place. With neither, everything is masked.
void SbBuildMaskModel::PrepareSamples(const DatasetDescription& output)
{
    // With a card the mask begins as ones, and the card zeroes its outlines in ProcessRecord.
    // Without one it begins as zeros, which stand if the time gate is off too.
    m_samples.assign(output.SamplesPerTrace, m_mutes ? 1 : 0);
    if (m_mutes || !UseConstantTimeGate)
        return;
    const TraceAxis axis = TraceAxis::Of(output);
    // Boundaries lose their fraction and fall back to the sample at or before them. On an axis
    // from 0 ms in steps of 4 ms, 101.7 becomes 101 and then sample 25, and 1000 becomes sample
    // 250; both samples belong to the gate. Either may lie outside the trace, since the loop below
    // only compares with them and never uses them as an index.
    const int top = axis.SampleAtOrBefore(std::trunc(UpperBoundary));
    const int bottom = axis.SampleAtOrBefore(std::trunc(LowerBoundary));
    // Zero where being in the gate equals MaskInside. With the gate at samples 25 to 250, sample
    // 30 gets 0 when MaskInside is on and 1 when it is off, and sample 10 the opposite.
    for (int sample = 0; sample < output.SamplesPerTrace; ++sample)
        m_samples[sample] = (sample >= top && sample <= bottom) == MaskInside ? 0 : 1;
}

bool SbBuildMaskModel::ProcessRecord()
{
    if (!m_geometry)
        MakeGrid();
    else if (const SeismicRecord* model = m_geometry.Read(*this, CurrentRecordNumber()))
        Output().CopyFrom(*model);
    else
        return false;

    // Whatever samples the linked dataset held are overwritten; it lends its headers and layout.
    // The card has to come after this fill, which would otherwise wipe out its zeros.
    for (SeismicTrace& trace : Output()) {
        LiveAtItsPlace(trace);
        trace.SetSamplesDouble(m_samples);
    }
    if (m_mutes)
        ApplySurgicalMute(*m_mutes, m_gate, Output());
    return true;
}

void SbBuildMaskModel::MakeGrid()
{
    // With no locations the record has no traces, so the loop and its divisions by
    // NumberOfLocations do not run.
    Output().Resize(NumberOfLines * NumberOfLocations);
    for (int index = 0; index < Output().TraceCount(); ++index) {
        TraceHeaderValues& header = Output()[index].Header;
        const int line = index / NumberOfLocations + 1;
        const int location = index % NumberOfLocations + 1;
        header.CmpLine = line;
        header.Cmp = header.CmpLocation = header.Offset = location;
        header.TraceNumber = header.FieldFile = index;
    }
}

// A manual geometry fixes the model's traces; a linked dataset lends its own, which the job opens only at
// its start.
bool SbBuildMaskModel::DescribeGiven(DatasetDescription& data) const
{
    if (GeometryPort.InUse || !DefineGeometryManually)
        return false;
    const DatasetDescription grid = GridDescription();
    // Only the kind and the sampling are filled in; the record and trace counts in data stay as
    // the caller passed them.
    data.Kind = DatasetKind::MaskModel;
    data.SamplesPerTrace = grid.SamplesPerTrace;
    data.SampleInterval = grid.SampleInterval;
    data.StartValue = grid.StartValue;
    return true;
}
