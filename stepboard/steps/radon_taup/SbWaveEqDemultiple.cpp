#include "steps/radon_taup/SbWaveEqDemultiple.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "project/KajProject.h"
#include "steps/kit/Banner.h"
#include "steps/kit/DatasetWriter.h"
#include "steps/kit/ParaxialFan.h"
#include "steps/kit/TraceAxis.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <numbers>

const StepInfo SbWaveEqDemultiple::Info{
    .Code = 638,
    .Title = "Wave Equation Demultiple",
    .Help = "waveequationdemultiple.html",
    .Summary = "Datums the mirrored receivers of 2-D marine shot gathers to the sea bottom over ray-traced "
               "traveltime tables, for a demultiple by receiver datuming.",
    .WritesFiles = true,
};

namespace {

constexpr double ThirdOfHalfTurn = 1.0471975511965976;

} // namespace

struct SbWaveEqDemultiple::Record
{
    std::vector<float> pickTimes; ///< Seconds, by trace; 0 without a pick.
    std::vector<float> sources, receivers;
    DatumingRecord datuming;
    std::vector<int> rows; ///< The gather row of each trace.
};

SbWaveEqDemultiple::SbWaveEqDemultiple() : SbProcessingStep(Info)
{
    VelocityPort.InUse = true;
    PicksPort.InUse = true;
}

void SbWaveEqDemultiple::Describe(ParameterTable& table)
{
    table.AddPort(VelocityPort);
    table.Add(
        "ConstantVelocity", ConstantVelocity,
        "velocity of the reference medium at depth 0, m/s; one not above 0 is read as the default, with a warning");
    table.Add("VelocityGradient", VelocityGradient,
              "vertical gradient of the reference velocity, 1/s; below 0 it is read as 0, with a warning");
    table.Add("NorthingDirection", NorthingDirection, "the line runs along northing; false: along easting");
    table.Add("MigrationFreqHighCut", MigrationFreqHighCut,
              "high cut of the datuming, Hz; one not above 0 is read as the default, with a warning");
    table.Add(
        "MigrationAbsOffset", MigrationAbsOffset,
        "largest source-receiver distance that is datumed; one not above 0 is read as the default, with a warning");
    table.Add("MigrationLateralAperture", MigrationLateralAperture,
              "lateral aperture of the datuming; one not above 0 is read as the default, with a warning");
    table.Add(
        "MigAngleAperture", MigAngleAperture,
        "angle aperture of the datuming, degrees; one not above 0 is read as the default, with a warning");
    table.Add("UseAntiAliase", UseAntiAliase, "apply the anti-alias filter of the datuming");
    table.Add("ExportTravelTimes", ExportTravelTimes,
              "write the ray-traced tables to TravelTimeFileName rather than a temporary file");
    table.Add("UseAuxiliaryTravelTimes", TablePort,
              "read the tables from the linked table dataset rather than ray tracing them");
    table.AddPath("TravelTimeFileName", TravelTimeFileName, ProjectFolder::Report,
                  "file of the exported tables");
    table.Add("EastingDirection", EastingDirection, "the line runs along easting; read, not written")
        .OnlyRead();
    table.AddPort(PicksPort);
    table.Copy(UseAuxiliaryTravelTimes);
    table.AfterReading([this] { UseAuxiliaryTravelTimes = TablePort.InUse; });
}

bool SbWaveEqDemultiple::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    using Key = TraceHeaderKey;
    if (keys.Primary == Key::SourceLine && keys.Secondary == Key::SourceLocation &&
        keys.Tertiary == Key::Offset)
        return true;
    message =
        "Input seismic data must be sorted by shot gathers and re-submit \n Primary key = Source Line \n "
        "Secondary key = Source Location \n Tertiary key = Offset";
    return false;
}

QString SbWaveEqDemultiple::TableFile() const
{
    if (TravelTimeFileName.isEmpty() || QFileInfo(TravelTimeFileName).isAbsolute() || !Project())
        return TravelTimeFileName;
    return Project()->MakeReportPathAbsolute(TravelTimeFileName);
}

bool SbWaveEqDemultiple::Banner(int stars, const QStringList& lines) const
{
    return ::Banner(*Console(), stars, lines);
}

void SbWaveEqDemultiple::RegisterOutputHeaders()
{
    TraceHeaderKeyMap& keys = Output().Dataset->HeaderKeys;
    for (const TraceHeaderKey key :
         {TraceHeaderKey::SourceLine, TraceHeaderKey::SourceLocation, TraceHeaderKey::Offset})
        keys.DeclareAddedKey(key);
}

bool SbWaveEqDemultiple::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const float interval = SampleInterval() / 1000;
    m_settings = {.SurfaceVelocity = ConstantVelocity > 0 ? ConstantVelocity : 1500.0F,
                  .Gradient = VelocityGradient > 0 ? VelocityGradient : 0.0F,
                  .HighCut = MigrationFreqHighCut > 0 ? MigrationFreqHighCut : 0.25F / interval,
                  .MaxOffset = MigrationAbsOffset > 0 ? MigrationAbsOffset : 10000.0F,
                  .LateralAperture = MigrationLateralAperture > 0 ? MigrationLateralAperture : 1000.0F,
                  .AngleAperture = MigAngleAperture > 0 ? MigAngleAperture : 60.0F,
                  .AntiAlias = UseAntiAliase,
                  .Direction = 1};
    // A value not above 0 stands for the default, and a negative gradient for none.
    const auto readAs = [this](const char* row, float given, float taken, bool read) {
        if (read && taken != given)
            WarnOnce(QString("%1: %2 %3 is read as %4, as every value %5 is.")
                         .arg(Info.Title, row)
                         .arg(given)
                         .arg(taken)
                         .arg(taken == 0 ? "below 0" : "not above 0"));
    };
    readAs("ConstantVelocity", ConstantVelocity, m_settings.SurfaceVelocity, !TablePort.InUse);
    readAs("VelocityGradient", VelocityGradient, m_settings.Gradient, !TablePort.InUse);
    readAs("MigrationFreqHighCut", MigrationFreqHighCut, m_settings.HighCut, true);
    readAs("MigrationAbsOffset", MigrationAbsOffset, m_settings.MaxOffset, true);
    readAs("MigrationLateralAperture", MigrationLateralAperture, m_settings.LateralAperture, true);
    readAs("MigAngleAperture", MigAngleAperture, m_settings.AngleAperture, true);
    if (!TablePort.InUse && ExportTravelTimes && TravelTimeFileName.isEmpty())
        return Refuse("ExportTravelTimes asks for a TravelTimeFileName");
    if (!m_picks.Load(*this, PicksPort))
        return false;
    if (!m_picks)
        return Refuse("the sea-bottom picks need a linked first-break pick card");
    m_tableInHand = -1;
    if (!(TablePort.InUse ? OpenTables() : ComputeTables())) {
        // A step whose initialisation fails is not finalised.
        m_ownTables.reset();
        m_scratch.RemoveAll();
        return false;
    }

    const std::vector<TraceHeaderKey> axis =
        NorthingDirection ? std::vector{TraceHeaderKey::SourceNorthing, TraceHeaderKey::ReceiverNorthing}
                          : std::vector{TraceHeaderKey::SourceEasting, TraceHeaderKey::ReceiverEasting};
    HeaderRange extent = HeaderRange::Empty();
    for (const TraceHeaderKey key : axis)
        extent.Include(InputData().Ranges[key]);
    m_origin = static_cast<float>(std::trunc(extent.OrZero().Minimum));

    SetOutputRule(OutputRule::Shaped);
    DescribeOutput().SortKeys = {TraceHeaderKey::SourceLine, TraceHeaderKey::SourceLocation,
                                 TraceHeaderKey::Offset, TraceHeaderKey::None, RecordFlag::OnPrimary};
    return true;
}

bool SbWaveEqDemultiple::OpenTables()
{
    const SbProcessingStep* const velocity = VelocityPort.InUse ? LinkedDatasetStep(VelocityPort) : nullptr;
    const SbProcessingStep* const tables = LinkedDatasetStep(TablePort);
    const int place = velocity && velocity == tables ? 1 : 0;
    if (!m_linkedTables.Open(*this, TablePort, {.Place = place}))
        return false;
    if (!m_linkedTables)
        return Refuse("UseAuxiliaryTravelTimes asks for a linked dataset of traveltime tables");
    const std::optional<TableGrid> grid = TableGridOf(*m_linkedTables);
    if (!grid || grid->PositionCount < 2 || grid->LateralCount < 2 || grid->DepthCount < 2) {
        const QString name = tables ? tables->GetName() : Printable(m_linkedTables->DataFileName());
        return Fail(
            QString("%1 Auxiliary volume must be Travel Time Tables Type.  Correct and resubmit.").arg(name));
    }
    m_grid = *grid;
    return true;
}

bool SbWaveEqDemultiple::ComputeTables()
{
    Console()->Message(
        "\t Computing ray tracing for current velocity model. Depending on the data size, this may take a while.",
        Qt::black);
    if (!m_velocity.Open(*this, VelocityPort))
        return false;
    if (!m_velocity)
        return Fail(
            "\t To compute Ray Tracing please use an Auxiliary Velocity Field file. Please correect and "
            "resubmit.");
    const SeismicRecord* field = m_velocity.Read(*this, 1);
    if (!field)
        return false;
    const int depths = m_velocity->SamplesPerTrace;
    const float depthInterval = m_velocity->SampleInterval;
    const int laterals = field->TraceCount();
    if (laterals < 3 || depths < 3)
        return Banner(
            69, {"\tThe number of lateral and depth samples of the Velocity Field must be not less than 3!"});

    const float increment = m_velocity->CmpInterval;
    // The job runs on at an interval of 1, so each is a warning that says so, not an error.
    if (increment < 0)
        WarnOnce("The trace interval (CmpIncrement field) in the input data is not set! the program will run "
                 "using an interval of 1");
    else if (increment > 100000)
        WarnOnce("The trace interval (CmpIncrement field) in the input data is larger than 1000! it was "
                 "probably not set correctely! the program will run using an interval of 1");
    else if (!(increment > 0 && increment < 1000))
        WarnOnce(QString("%1: the velocity field's CMP interval of %2 is taken as 1")
                     .arg(GetName())
                     .arg(increment));
    const float lateralInterval = increment > 0 && increment < 1000 ? increment : 1.0F;

    std::vector<float> velocities(static_cast<std::size_t>(laterals) * static_cast<std::size_t>(depths));
    for (int trace = 0; trace < laterals; ++trace)
        (*field)[trace].GetSampleRange(
            std::span(velocities).subspan(static_cast<std::size_t>(trace) * depths, depths), 0);
    if (!std::ranges::all_of(velocities, [](float v) { return v > 0 && std::isfinite(v); }))
        return Refuse(QString("the velocity field %1 holds velocities of 0 or below")
                          .arg(Printable(m_velocity->DataFileName())));

    const float lastLateral = static_cast<float>(laterals - 1) * lateralInterval;
    const float spacing = 2 * lateralInterval;
    const int positions = numerics::truncate_to<int>(std::trunc(lastLateral / spacing + 1));
    Console()->Message(QString("\t Number of records to process %1.").arg(positions), Qt::black);
    m_grid = {.LateralCount = laterals,
              .FirstLateral = 0,
              .LateralInterval = lateralInterval,
              .DepthCount = depths,
              .FirstDepth = 0,
              .DepthInterval = depthInterval,
              .PositionCount = positions,
              .FirstPositionOffset = 0,
              .PositionSpacing = spacing};

    const FilesInUse inUse(*this);
    m_exported = {};
    m_scratch = {};
    std::optional<ReservedDataset> reserved;
    if (ExportTravelTimes) {
        const QString path = TableFile();
        if (!inUse.FindClash(path).isEmpty())
            return Refuse(QString("the traveltime table file %1 is read in this segment").arg(path));
        if (QFileInfo::exists(path))
            Console()->Warning(
                QString("%1: %2 is replaced by the new traveltime tables.").arg(GetName(), path), false);
        // Exported tables take the place of the earlier ones only when the job ends well; until then the
        // job reads them from beside it.
        if (!m_exported.Claim(*this, path) || !(reserved = m_exported.ReserveDataset(*this, path)))
            return false;
    } else {
        // Tables for this job alone are scratch, which takes no name that a user's file may hold.
        const QString folder = Project() ? Project()->GetSeismicDirectory() : QDir::currentPath();
        if (!(reserved = m_scratch.NewDataset(*this, folder)))
            return false;
    }
    OutputFile file{.Path = reserved->Data};
    using Key = TraceHeaderKey;
    for (const Key key :
         {Key::SourceLine, Key::SourceLocation, Key::ReceiverLine, Key::ReceiverLocation, Key::CmpLine,
          Key::CmpLocation, Key::CmpNorthing, Key::CmpEasting, Key::Offset, Key::UserDefined1})
        file.IndexKeys.AddKey(key);
    const DatasetDescription described = DescribeTables(TableKind::Receivers, m_grid);
    const std::unique_ptr<DatasetWriter> writer =
        DatasetWriter::Create(Console(), file, described, inUse, *reserved);
    if (!writer)
        return FailJob();

    const kaj::RayGrid grid = kaj::RayGrid::Make(laterals, 0, lateralInterval, depths, 0, depthInterval);
    std::vector<float> slowness(velocities.size());
    kaj::resampleSquaredSlowness(grid, velocities, grid, slowness);
    const double interval = SampleInterval() / 1000.0;
    const FanSettings settings{.TimeSamples = depths,
                               .TimeInterval = interval,
                               .RayCount = 61,
                               .FirstAngle = -ThirdOfHalfTurn,
                               .LastAngle = ThirdOfHalfTurn,
                               .AngleIncrement = std::numbers::pi / 90,
                               .MinEmergence = 0,
                               .MaxEmergence = std::numbers::pi / 2,
                               .BeamFactor = 0.01,
                               .Aperture = lastLateral + (positions > 1 ? spacing : 0.0F),
                               .MaximumTime = static_cast<float>((depths - 1) * interval),
                               .Eikonal = true};
    SeismicRecord tables(laterals, depths, depthInterval);
    for (int position = 0; position < positions; ++position) {
        Console()->Message(QString("\t Processing record number %1").arg(position + 1), Qt::black);
        const float lateral = static_cast<float>(position) * spacing;
        const std::vector<float> times =
            TraceFan({grid, velocities, grid, slowness}, settings, {.Lateral = lateral});
        for (int t = 0; t < laterals; ++t) {
            SeismicTrace& trace = tables[t];
            trace.CopyHeader((*field)[t]);
            TraceHeaderValues& header = trace.Header;
            header.SampleInterval = depthInterval;
            header.TraceType = LiveTraceType;
            header.SourceLine = header.ReceiverLine = header.CmpLine;
            header.SourceLocation = header.ReceiverLocation = lateral;
            header.UserDefined1 = lateral;
            header.Offset = static_cast<float>(t) * lateralInterval;
            trace.SetSamples(std::span(times).subspan(static_cast<std::size_t>(t) * depths, depths));
        }
        if (!writer->Write(tables))
            return FailJob();
    }
    if (!writer->Commit())
        return FailJob();
    m_ownTables = std::make_unique<SegyData>(Console(), file.Path, IndexMode::FullRead);
    if (!m_ownTables->IsValid())
        return Fail(QString("the traveltime tables %1 do not open again").arg(Printable(file.Path)));
    m_tableRecord = SeismicRecord(m_ownTables.get());
    return true;
}

void SbWaveEqDemultiple::FinalizeJob()
{
    m_tableRecord = {};
    m_ownTables.reset();
    m_scratch.RemoveAll();
    m_exported.End(*this, JobEndsWell());
}

bool SbWaveEqDemultiple::ReadTable(int position, numerics::MatrixView<float> rows)
{
    const SeismicRecord* tables = nullptr;
    if (m_ownTables) {
        if (m_tableInHand != position && !m_ownTables->ReadRecordAt(m_tableRecord, position + 1))
            return Fail("A problem occurred reading auxiliary seismic file.");
        m_tableInHand = position;
        tables = &m_tableRecord;
    } else if (!(tables = m_linkedTables.Read(*this, position + 1))) {
        return false;
    }
    if (tables->TraceCount() != m_grid.LateralCount)
        return Fail("A problem occurred reading auxiliary seismic file.");
    for (int t = 0; t < m_grid.LateralCount; ++t)
        (*tables)[t].GetSampleRange(rows[t], 0);
    return true;
}

float SbWaveEqDemultiple::PlaceOf(const TraceHeaderValues& header, bool source) const
{
    const double coordinate = NorthingDirection ? (source ? header.SourceNorthing : header.ReceiverNorthing)
                                                : (source ? header.SourceEasting : header.ReceiverEasting);
    return static_cast<float>(coordinate - m_origin);
}

// Equal counts of picks and traces pair by place; otherwise each trace takes the pick of its receiver.
bool SbWaveEqDemultiple::PairPicks(Record& record)
{
    const SeismicRecord& input = Input();
    const std::vector<SeismicPick> picks = m_picks->PicksForGather(input);
    if (picks.empty())
        return Fail("All record must have at least one pick.");
    const int traces = input.TraceCount();
    record.pickTimes.assign(traces, 0);
    if (std::ssize(picks) == traces) {
        for (int k = 0; k < traces; ++k)
            record.pickTimes[k] = static_cast<float>(picks[k].Time * 0.001);
        return true;
    }
    Console()->Message(std::ssize(picks) > traces
                           ? "Number of picks at current record is larger than number of traces."
                           : "Number of picks at current record is smaller than number of traces.",
                       Qt::black);
    for (int k = 0; k < traces; ++k) {
        const TraceHeaderValues& header = input[k].Header;
        for (const SeismicPick& pick : picks)
            if (pick.ReceiverLine == header.ReceiverLine &&
                pick.ReceiverLocation == double(header.ReceiverLocation))
                record.pickTimes[k] = static_cast<float>(pick.Time * 0.001);
    }
    return true;
}

bool SbWaveEqDemultiple::MeasureRecord(Record& record)
{
    const SeismicRecord& input = Input();
    const int traces = input.TraceCount();
    for (const SeismicTrace& trace : input) {
        record.sources.push_back(PlaceOf(trace.Header, true));
        record.receivers.push_back(PlaceOf(trace.Header, false));
    }
    const float spacing = traces > 1 ? std::abs(record.receivers[1] - record.receivers[0]) : 0.0F;
    if (!(spacing > 0))
        return Refuse(
            QString("record %1 needs two traces or more at different receivers").arg(CurrentRecordNumber()));
    const float first = *std::ranges::min_element(record.receivers);
    const float last = first + static_cast<float>(traces - 1) * spacing;
    const float source = record.sources[0];
    const float lastPosition =
        m_grid.FirstPositionOffset + static_cast<float>(m_grid.PositionCount - 1) * m_grid.PositionSpacing;
    if (!(m_grid.PositionSpacing > 1.0F) || source < m_grid.FirstPositionOffset || source > lastPosition)
        return Banner(69, {"\tThe coordinates of sources does not fit the travel time table file!"});
    if (first < m_grid.FirstLateral || last > m_grid.LateralAt(m_grid.LateralCount - 1))
        return Banner(69, {"\tMigration output range is out of traveltime table!"});
    for (const float receiver : record.receivers)
        record.rows.push_back(
            std::clamp(static_cast<int>(std::lround((receiver - first) / spacing)), 0, traces - 1));

    // From the source's depth, which is flat and every table position's, down to the sea bottom below it.
    const float present = std::abs(input[0].Header.SourceElevation);
    int nearest = -1;
    for (int k = 0; k < traces; ++k)
        if (record.pickTimes[k] > 0 && (nearest < 0 || std::abs(record.receivers[k] - source) <
                                                           std::abs(record.receivers[nearest] - source)))
            nearest = k;
    if (nearest < 0)
        return Fail("All record must have at least one pick.");
    const float target = m_settings.SurfaceVelocity * record.pickTimes[nearest] / 2;

    DatumingRecord& datuming = record.datuming;
    datuming = {.Traces = traces,
                .Samples = SamplesPerTrace(),
                .SampleInterval = SampleInterval() / 1000,
                .FirstReceiver = first,
                .ReceiverSpacing = spacing};
    for (int j = 0; j < m_grid.LateralCount; ++j)
        datuming.DatumDepths.insert(datuming.DatumDepths.end(), {present, target});
    datuming.DatumDips.assign(m_grid.LateralCount, 0);
    datuming.SourceDepths.assign(m_grid.PositionCount, present);
    return true;
}

bool SbWaveEqDemultiple::ProcessRecord()
{
    // The prediction combines the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    Record record;
    if (!PairPicks(record) || !MeasureRecord(record))
        return false;
    const int traces = Input().TraceCount();
    TableDatuming datuming(m_grid, m_settings, [this](int position, int, numerics::MatrixView<float> rows) {
        return ReadTable(position, rows);
    });
    datuming.Begin(record.datuming);

    Console()->Message("\tStart receiver datuming...", Qt::black);
    std::vector<float> samples(SamplesPerTrace());
    int datumed = 0;
    for (int k = 0; k < traces; ++k) {
        const float source = record.sources[k];
        const float receiver = record.receivers[k];
        // Only receivers before their source, each at its mirror beyond it.
        DatumResult result = DatumResult::LeftOut;
        if (receiver <= source) {
            Input()[k].GetSamples(samples);
            result = datuming.Datum(samples, source, 2 * source - receiver);
        }
        switch (result) {
        case DatumResult::LeftOut:
            Console()->Message(QString("\t Receiver %1 not datumed").arg(k), Qt::black);
            break;
        case DatumResult::ReadFailed: return false;
        case DatumResult::BeyondSurface: return Banner(94, {"\tTopography definition is out of range!"});
        case DatumResult::BelowRange: return Banner(94, {"\tDatuming surface is out of output range!"});
        case DatumResult::FilterFailed:
            return Banner(94, {"\tThe low pass filter could not work correctely!",
                               "\tthere was too much zero padding for the fft"});
        case DatumResult::Summed: ++datumed; break;
        }
    }
    Console()->Message(QString("\tDatumed %1 receivers in total").arg(datumed), Qt::black);

    Output().Reset(traces);
    for (int k = 0; k < traces; ++k) {
        SeismicTrace& trace = Output()[k];
        trace.CopyHeader(Input()[k]);
        trace.SetSamples(datuming.ScaledRow(record.rows[k]));
    }
    return true;
}
