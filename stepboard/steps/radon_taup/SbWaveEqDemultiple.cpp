#include "steps/radon_taup/SbWaveEqDemultiple.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "numerics/Statistics.h"
#include "project/KajProject.h"
#include "steps/kit/Banner.h"
#include "steps/kit/DatasetAgreement.h"
#include "steps/kit/DatasetWriter.h"
#include "steps/kit/ParaxialFan.h"
#include "steps/kit/RequiredLink.h"
#include "steps/kit/TraceAxis.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>

const StepInfo SbWaveEqDemultiple::Info{
    .Code = 638,
    .Title = "Wave Equation Demultiple",
    .Help = "waveequationdemultiple.html",
    .Summary = "Removes the water-bottom multiples and peg-legs of 2-D marine shot gathers, predicted by "
               "datuming each receiver down to the sea bottom and back over traveltime tables.",
    .Details =
        "<p>The step works on the shot gathers of one 2-D marine line, sorted by Source Line, Source Location "
        "and Offset and read a record to a shot: the Seismic File step's RecordKey 1, a record ending where "
        "the Source Location changes (its default, 0, makes one record of a source line, which the step "
        "refuses). Each trace has its source and receiver coordinates along the line (northing with "
        "<b>North-South</b>, easting with <b>East-West</b>). For every record it predicts the water-layer "
        "multiples and subtracts them; the output holds every input trace, with its header.</p>"
        "<p>It needs three inputs, made in this order:</p>"
        "<ol><li><b>Velocity-field File</b>: a velocity field of the line in depth, as a SEG-Y dataset of one "
        "record whose traces are lateral positions along the line (their CMP northing or easting, and the "
        "dataset's CMP interval, give their spacing) and whose samples are interval velocities in m/s at "
        "depths of one sample interval each, from the surface down well below the sea bottom. The field's "
        "first sample is the surface, whatever depth or elevation its description gives that sample, as to "
        "2D Paraxial ray tracing: a field that Create Velocity Field makes in depth starts at its datum, the "
        "highest source or receiver, and both steps take that datum for the surface. The water "
        "layer above the sea bottom must hold the water's velocity, and the field must reach past every "
        "receiver of the line, half a spread beyond its first and last CMPs (Create Velocity Field's "
        "ExtendVelocityField, on the shots themselves as its geometry). Create Velocity Field's "
        "DepthSmoothingOperator, at its default of 20, spreads the velocity below the sea bottom up "
        "through several depth samples of the water: give it 0, so that the water keeps its velocity down "
        "to the sea bottom. Import it with a Seismic File step, or make it from a velocity card by the "
        "velocity-field steps. A dataset without its CMP interval is traced at the spacing of its traces' "
        "CMP coordinates; one whose CMP interval is another than that spacing, as a field that lost "
        "traces on the way, is refused, naming both.</li>"
        "<li><b>Traveltime tables</b>: left as they are, the step ray traces them through that field itself "
        "at the start of the job, one table every two field traces (<b>Export intermediate travel "
        "times</b> keeps them in a file of the Report folder). Alternatively, check <b>Use auxiliary volume "
        "with travel times</b> and link the receiver tables that 2D Paraxial ray tracing makes of the line "
        "(a Seismic File step on the <b>Arrival Traveltimes</b> port); the velocity field is then still "
        "linked, and the tables' lateral places count from its first trace, their depths from the depth of "
        "their first sample, as their description gives it. Linked tables whose records "
        "or traces lie elsewhere than their description places them, as tables that lost a record or a "
        "trace on the way, are refused, naming the record or trace, both places and the port. Tables whose "
        "times are not those of their places, a table least at another place than its position's or two "
        "neighbouring nodes of the same times, as where a record or a node was copied from the last to "
        "reach farther, are refused likewise. A receiver "
        "more than half the positions' spacing beyond their first or last is refused too, naming the "
        "receivers, the positions and the port; a source beyond them, as the last sources of a line lie "
        "beyond its receivers, takes the nearest position's table, laid at its own place.</li>"
        "<li><b>Seabottom Picking</b>: a first-break pick card (the card of a First Break Times step) with the "
        "sea-bottom reflection picked on the shots, on every trace or some of them, at the peak of its "
        "wavelet, not its onset. Picks that are one time "
        "in a record are read as the sea bottom's two-way time straight below the source; picks that grow "
        "with offset are read as the reflection itself and turned into that time with the reference "
        "velocity. The tables turn the time into the sea bottom's depth. Picks on every trace that the "
        "reflection of a flat sea bottom leaves off by more than a fifth of a millisecond, and that a dipping "
        "plane's reflection gives within half of one, give that plane, to which the receivers are datumed; "
        "picks that are one time a record give a sea bottom that dips as the times of the shots on either "
        "side, within a kilometre, whose picks are one time too. Each trace takes the pick that names it, "
        "by its receiver line and location, by its channel, or by its offset, which the card may give with "
        "the data's sign, the other sign (as the UKOOA geometry writes offsets negative) or as the "
        "source-receiver distance. A card that holds a pick for every trace of a record but finds none for "
        "one of them, and one none of whose picks of a record names a trace, is refused, naming the card, "
        "the trace and what it sought. So is a record on three quarters of whose traces the reflection "
        "peaks in the data more than 4 ms after or before the time that its picks give it, within 40 ms, "
        "as at picks of its onset: the multiples predicted from them would lie as far off, and the "
        "subtraction takes nothing of them.</li></ol>"
        "<p>Each trace within <b>Maximum absolute offset</b>, and its mirror about the source on the side "
        "where the spread has no receivers, is extrapolated down to the sea bottom and back up to every "
        "receiver within <b>Migration lateral aperature</b> and the angle aperture, by a 2-D Kirchhoff sum "
        "over the tables, weighted by the reference medium of <b>Reference velocity at the surface</b> and "
        "its gradient, with weights that fall to 0 by a cos&sup2; taper over the last sixth of the angle "
        "aperture, band-limited to <b>Frequency highcut</b> and, with <b>Antialias filter</b>, "
        "smoothed where the sum would alias. The places between the source and its nearest receiver, every "
        "receiver spacing on both sides, take the nearest receiver's trace, moved out to their offsets along "
        "the hyperbolas of the reference velocity at the surface, as the events of the water layer lie (under a "
        "sea bottom that the record's own picks give as dipping, as its multiples of each order lie under "
        "that dip, n times as steep after n bounces): the "
        "multiples of the near receivers turn at the surface there. That adds one round trip through the "
        "water to every event: the prediction of the water-bottom multiple and of the receiver-side "
        "peg-legs. Nothing is predicted before the sea-bottom reflection and a quarter of its time below the "
        "source. The prediction is matched to each trace by gains that minimise the sum of the absolute "
        "misfits, which leaves a primary that the prediction does not hold standing: one gain for the whole "
        "trace, and one in each window of 0.2 s, held towards the whole trace's; then, since a peg-leg comes "
        "by two paths of which the prediction holds one, a gain of its own in each window of 28 ms, about an "
        "event long, within 0.6 and 1.5 times what the first gains give. The windows overlap by half and "
        "start at every multiple of half their length of the traces' times, whatever time the record "
        "starts at; then the matched prediction is subtracted.</p>"
        "<p>What the step predicts at a time is made of the events that the record holds before it, the "
        "primaries of which the multiples are a round trip more through the water, and each window's gain "
        "is fitted to what that prediction and the record hold there. A record that starts later lacks the "
        "events before its start, and what is subtracted after it differs. The line of 48 receivers of the "
        "step's own page (2 s at 4 ms under 200 m of water) recorded from 500 ms comes out after 500 ms "
        "within 0.08 of the input's peak of what the same line recorded from 0 ms gives with its samples "
        "before 500 ms set to 0, whose cut the band limit rings into the prediction, and up to 0.58 of "
        "that peak apart from what the line from 0 ms gives, for want of the sea-bottom reflection that "
        "predicts its first multiple.</p>",
    .WritesFiles = true,
};

namespace {

constexpr double ThirdOfHalfTurn = 1.0471975511965976;

/// The mean distance between neighbouring traces' CMP coordinates, over the whole field, which stored
/// coordinates round; none where they do not advance from trace to trace.
std::optional<float> CoordinateSpacing(const SeismicRecord& field)
{
    const int traces = field.TraceCount();
    for (int trace = 1; trace < traces; ++trace) {
        const TraceHeaderValues &before = field[trace - 1].Header, &here = field[trace].Header;
        if (!(numerics::distance2d(before.CmpEasting, before.CmpNorthing, here.CmpEasting, here.CmpNorthing) >
              0.01))
            return std::nullopt;
    }
    if (traces < 2)
        return std::nullopt;
    const TraceHeaderValues &first = field[0].Header, &last = field[traces - 1].Header;
    return static_cast<float>(
        numerics::distance2d(first.CmpEasting, first.CmpNorthing, last.CmpEasting, last.CmpNorthing) /
        (traces - 1));
}

} // namespace

struct SbWaveEqDemultiple::Record
{
    std::vector<float> pickTimes; ///< Seconds, by trace; 0 without a pick.
    std::vector<float> sources, receivers;
    float seaFloorTime = 0; ///< The sea bottom's two-way time below the source, s.
    float floorSlope = 0;   ///< Its change of depth along the line, m/m, from picks of the reflection.
    bool floorOfItsOwnPicks = false; ///< The slope is that of the record's picks, not of the next shots'.
    bool oneTime = false; ///< The picks are the sea bottom's time below the source, not its reflection.
    WaterGather gather;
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
        "velocity of the reference medium at depth 0, m/s, which weights the sum and turns offset-dependent "
        "sea-bottom picks into vertical times; one not above 0 is read as 1500, with a warning");
    table.Add("VelocityGradient", VelocityGradient,
              "vertical gradient of the reference velocity, 1/s; below 0 it is read as 0, with a warning");
    table.Add("NorthingDirection", NorthingDirection, "the line runs along northing; false: along easting");
    table.Add(
        "MigrationFreqHighCut", MigrationFreqHighCut,
        "high cut of the datuming, Hz; one not above 0 is read as half the Nyquist frequency, one above "
        "the Nyquist frequency as that, with a warning");
    table.Add(
        "MigrationAbsOffset", MigrationAbsOffset,
        "largest source-receiver distance that is datumed; one not above 0 is read as the default, with a warning");
    table.Add("MigrationLateralAperture", MigrationLateralAperture,
              "lateral aperture of the datuming; one not above 0 is read as the default, with a warning");
    table
        .Add(
            "MigAngleAperture", MigAngleAperture,
            "angle aperture of the datuming, degrees from the vertical; one not above 0 is read as the default, "
            "with a warning")
        .AtMost(90);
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
    const float nyquist = 0.5F / interval;
    m_settings = {.SurfaceVelocity = ConstantVelocity > 0 ? ConstantVelocity : 1500.0F,
                  .Gradient = VelocityGradient > 0 ? VelocityGradient : 0.0F,
                  .HighCut =
                      MigrationFreqHighCut > 0 ? std::min(MigrationFreqHighCut, nyquist) : 0.25F / interval,
                  .MaxOffset = MigrationAbsOffset > 0 ? MigrationAbsOffset : 10000.0F,
                  .LateralAperture = MigrationLateralAperture > 0 ? MigrationLateralAperture : 1000.0F,
                  .AngleAperture = MigAngleAperture > 0 ? MigAngleAperture : 60.0F,
                  .AntiAlias = UseAntiAliase};
    // A value not above 0 stands for the default, and a negative gradient for none.
    const auto readAs = [this](const char* row, float given, float taken) {
        if (taken != given)
            WarnOnce(QString("%1: %2 %3 is read as %4, as every value %5 is.")
                         .arg(Info.Title, row)
                         .arg(given)
                         .arg(taken)
                         .arg(taken == 0 ? "below 0" : "not above 0"));
    };
    readAs("ConstantVelocity", ConstantVelocity, m_settings.SurfaceVelocity);
    readAs("VelocityGradient", VelocityGradient, m_settings.Gradient);
    if (MigrationFreqHighCut > nyquist)
        WarnOnce(QString("%1: MigrationFreqHighCut %2 is read as %3, the Nyquist frequency of the input's "
                         "sampling.")
                     .arg(Info.Title)
                     .arg(MigrationFreqHighCut)
                     .arg(nyquist));
    else
        readAs("MigrationFreqHighCut", MigrationFreqHighCut, m_settings.HighCut);
    readAs("MigrationAbsOffset", MigrationAbsOffset, m_settings.MaxOffset);
    readAs("MigrationLateralAperture", MigrationLateralAperture, m_settings.LateralAperture);
    readAs("MigAngleAperture", MigAngleAperture, m_settings.AngleAperture);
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

    m_tables.emplace(m_grid);
    GatherSourceTimes();
    return true;
}

void SbWaveEqDemultiple::GatherSourceTimes()
{
    std::map<std::pair<int, double>, std::vector<const SeismicPick*>> shots;
    for (const SeismicPick& pick : m_picks->GetPicks())
        if (pick.Time > 0)
            shots[{pick.SourceLine, pick.SourceLocation}].push_back(&pick);
    m_sourceTimes.clear();
    for (const auto& [shot, picks] : shots) {
        const auto [least, most] =
            std::ranges::minmax(picks, {}, [](const SeismicPick* pick) { return pick->Time; });
        if (most->Time - least->Time > 0.5)
            continue;
        const double coordinate = NorthingDirection ? least->SourceNorthing : least->SourceEasting;
        m_sourceTimes.emplace_back(static_cast<float>((coordinate - m_origin) * m_heading),
                                   static_cast<float>(0.001 * least->Time));
    }
    std::ranges::sort(m_sourceTimes);
}

// A record whose picks are one time gives no slope of its own; the shots on either side, within a kilometre,
// give it by their times where theirs are one time too.
float SbWaveEqDemultiple::SlopeBetweenShots(float source, float time) const
{
    const std::pair<float, float>*before = nullptr, *after = nullptr;
    for (const std::pair<float, float>& shot : m_sourceTimes) {
        const float apart = shot.first - source;
        if (apart < -1 && apart > -1000 && (!before || shot.first > before->first))
            before = &shot;
        if (apart > 1 && apart < 1000 && !after)
            after = &shot;
    }
    const std::pair<float, float> here{source, time};
    const std::pair<float, float>& from = before ? *before : here;
    const std::pair<float, float>& to = after ? *after : here;
    if (!(to.first - from.first > 1))
        return 0;
    const float slope =
        0.5F * m_settings.SurfaceVelocity * (to.second - from.second) / (to.first - from.first);
    return std::abs(slope) < 0.25F ? slope : 0.0F;
}

// The tables' lateral nodes are distances from the velocity field's first trace, whose CMP coordinates
// every table trace carries. A field without them is taken to start at the line's smallest coordinate.
void SbWaveEqDemultiple::FixOrigin(const SeismicRecord& tablesOrField)
{
    const auto along = [this](const SeismicTrace& trace) {
        return NorthingDirection ? trace.Header.CmpNorthing : trace.Header.CmpEasting;
    };
    const double extent = static_cast<double>(m_grid.LateralCount - 1) * m_grid.LateralInterval;
    if (tablesOrField.TraceCount() >= 2) {
        const double first = along(tablesOrField[0]);
        const double last = along(tablesOrField[tablesOrField.TraceCount() - 1]);
        if (extent > 0 && std::abs(std::abs(last - first) - extent) < 0.01 * extent + 1) {
            m_origin = first - m_grid.FirstLateral * (last >= first ? 1 : -1);
            m_heading = last >= first ? 1 : -1;
            return;
        }
    }
    const std::vector<TraceHeaderKey> axis =
        NorthingDirection ? std::vector{TraceHeaderKey::SourceNorthing, TraceHeaderKey::ReceiverNorthing}
                          : std::vector{TraceHeaderKey::SourceEasting, TraceHeaderKey::ReceiverEasting};
    HeaderRange range = HeaderRange::Empty();
    for (const TraceHeaderKey key : axis)
        range.Include(InputData().Ranges[key]);
    m_origin = std::trunc(range.OrZero().Minimum);
    m_heading = 1;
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
        PortMismatch told{.Words = "Auxiliary volume must be Travel Time Tables Type.",
                          .Named = m_linkedTables.Named(),
                          .Trace = 0};
        if (!grid)
            told.Differences.push_back({"dataset kind",
                                        QString::number(static_cast<int>(m_linkedTables->Kind)), "95 or 96",
                                        "the step's"});
        else {
            const std::pair<const char*, int> counts[] = {{"positions", grid->PositionCount},
                                                          {"nodes", grid->LateralCount},
                                                          {"depths", grid->DepthCount}};
            for (const auto& [what, count] : counts)
                if (count < 2)
                    told.Differences.push_back({what, QString::number(count), "at least 2", "the step's"});
        }
        return Refuse(told.Told());
    }
    m_grid = *grid;
    const SeismicRecord* first = m_linkedTables.Read(*this, 1);
    if (!first)
        return false;
    FixOrigin(*first);
    // Each record must be the table of the position that the description places it at, by the lateral place
    // that its traces carry in User defined 1, and its traces the nodes: tables that lost a record or a
    // trace on the way are refused.
    const QString fault = TablePlacesFault(
        const_cast<SegyData&>(*m_linkedTables), m_grid,
        [](const TraceHeaderValues& header) { return double{header.UserDefined1}; }, m_linkedTables.Named());
    return fault.isEmpty() || Refuse(fault);
}

// The tables' lateral interval: the field's CMP interval, which its traces' CMP coordinates must bear out,
// or, where it gives none, their spacing.
bool SbWaveEqDemultiple::LateralIntervalOf(const SeismicRecord& field, float& interval)
{
    const float increment = m_velocity->CmpInterval;
    const std::optional<float> spacing = CoordinateSpacing(field);
    interval = increment;
    // The traces lie where their CMP coordinates place them: a field whose description gives another
    // interval, as one that lost traces on the way, is refused.
    if (spacing && increment > 0 && increment < 1000 && std::abs(*spacing - increment) > 0.01F * increment) {
        // The first trace that lies off its place by the interval, as the first beyond a trace that was lost;
        // coordinates are whole numbers, so that each may lie up to half a unit off.
        const TraceHeaderValues& first = field[0].Header;
        const auto fromFirst = [&](int trace) {
            const TraceHeaderValues& here = field[trace - 1].Header;
            return numerics::distance2d(first.CmpEasting, first.CmpNorthing, here.CmpEasting,
                                        here.CmpNorthing);
        };
        int trace = 2;
        while (trace < field.TraceCount() &&
               std::abs(fromFirst(trace) - (trace - 1) * double{increment}) <= 0.5 * increment)
            ++trace;
        return Refuse(PortMismatch{
            .Words = "the velocity field's CMP interval must be that of its traces",
            .Named = m_velocity.Named(),
            .Trace = trace,
            .Differences = {{"distance from trace 1 by their CMP coordinates",
                             QString::number(fromFirst(trace)),
                             QString::number((trace - 1) * double{increment}), "its CMP interval's"}},
            .Why = QString("its traces lie %1 apart on the whole: give the field the interval of "
                           "its traces")
                       .arg(static_cast<double>(*spacing))}
                          .Told());
    }
    if (!(increment > 0 && increment < 1000)) {
        // A field imported without its CMP interval still has its traces' CMP coordinates.
        if (!spacing)
            return Refuse(
                QString(
                    "the velocity field %1 gives no spacing of its traces: its CMP interval is %2 and its "
                    "traces' CMP coordinates do not advance. Give its traces their CMP coordinates along "
                    "the line, as Create Velocity Field writes them, or ray trace the tables with 2D "
                    "Paraxial ray tracing, whose SetCmpInterval and CmpInterval give the field's "
                    "interval, and link them with UseAuxiliaryTravelTimes")
                    .arg(m_velocity.Named())
                    .arg(increment));
        WarnOnce(QString("%1: the velocity field's CMP interval of %2 is not one: its traces lie %3 apart by "
                         "their CMP coordinates, which the tables take (%4)")
                     .arg(GetName())
                     .arg(increment)
                     .arg(static_cast<double>(*spacing))
                     .arg(m_velocity.Named()));
        interval = *spacing;
    }
    return true;
}

// The writer of the tables traced here, into the exported file or into one of the job's scratch; none where
// that fails, which it says.
std::unique_ptr<DatasetWriter> SbWaveEqDemultiple::TablesWriter(OutputFile& file)
{
    const FilesInUse inUse(*this);
    m_exported = {};
    m_scratch = {};
    std::optional<ReservedDataset> reserved;
    if (ExportTravelTimes) {
        const QString path = TableFile();
        if (!inUse.FindClash(path).isEmpty()) {
            Refuse(QString("the traveltime table file %1 is read in this segment").arg(Printable(path)));
            return nullptr;
        }
        if (QFileInfo::exists(path))
            Console()->Warning(
                QString("%1: %2 is replaced by the new traveltime tables.").arg(GetName(), Printable(path)),
                false);
        // Exported tables take the place of the earlier ones only when the job ends well; until then the
        // job reads them from beside it.
        if (!m_exported.Claim(*this, path) || !(reserved = m_exported.ReserveDataset(*this, path)))
            return nullptr;
    } else {
        // Tables for this job alone are scratch, which takes no name that a user's file may hold.
        const QString folder = Project() ? Project()->GetSeismicDirectory() : QDir::currentPath();
        if (!(reserved = m_scratch.NewDataset(*this, folder)))
            return nullptr;
    }
    file = {.Path = reserved->Data};
    using Key = TraceHeaderKey;
    for (const Key key :
         {Key::SourceLine, Key::SourceLocation, Key::ReceiverLine, Key::ReceiverLocation, Key::CmpLine,
          Key::CmpLocation, Key::CmpNorthing, Key::CmpEasting, Key::Offset, Key::UserDefined1})
        file.IndexKeys.AddKey(key);
    const DatasetDescription described = DescribeTables(TableKind::Receivers, m_grid);
    std::unique_ptr<DatasetWriter> writer =
        DatasetWriter::Create(Console(), file, described, inUse, *reserved);
    if (!writer)
        FailJob();
    return writer;
}

// The field's first sample is the surface, depth 0 of the tables, whatever depth or elevation its
// description gives that sample, as to the ray tracing that traces tables through the same field: a field
// made in depth starts at the elevation of its datum.
std::vector<float> SbWaveEqDemultiple::VelocitiesFromTheSurface(const SeismicRecord& field) const
{
    const int depths = std::max(m_velocity->SamplesPerTrace, 0);
    std::vector<float> velocities(static_cast<std::size_t>(field.TraceCount()) *
                                  static_cast<std::size_t>(depths));
    for (int t = 0; t < field.TraceCount(); ++t)
        field[t].GetSampleRange(std::span(velocities)
                                    .subspan(static_cast<std::size_t>(t) * static_cast<std::size_t>(depths),
                                             static_cast<std::size_t>(depths)),
                                0);
    return velocities;
}

bool SbWaveEqDemultiple::ComputeTables()
{
    Console()->Message(
        "\t Computing ray tracing for current velocity model. Depending on the data size, this may take a while.",
        Qt::black);
    if (!OpenedAndLinked(
            *this, m_velocity.Open(*this, VelocityPort, {.Times = LinkedTimes::Own}), m_velocity,
            "\t To compute Ray Tracing please use an Auxiliary Velocity Field file. Please correect "
            "and resubmit."))
        return false;
    const SeismicRecord* field = m_velocity.Read(*this, 1);
    if (!field)
        return false;
    const float depthInterval = m_velocity->SampleInterval;
    const std::vector<float> velocities = VelocitiesFromTheSurface(*field);
    const int depths =
        field->TraceCount() > 0 ? static_cast<int>(velocities.size()) / field->TraceCount() : 0;
    const int laterals = field->TraceCount();
    if (laterals < 3 || depths < 3) {
        PortMismatch few{.Named = m_velocity.Named(), .Trace = 0};
        if (laterals < 3)
            few.Differences.push_back({"traces", QString::number(laterals), "at least 3", "the step's"});
        if (depths < 3)
            few.Differences.push_back({"depths", QString::number(depths), "at least 3", "the step's"});
        return Banner(
            69, {"\tThe number of lateral and depth samples of the Velocity Field must be not less than 3!",
                 "\t" + few.Told()});
    }

    float lateralInterval = 0;
    if (!LateralIntervalOf(*field, lateralInterval))
        return false;

    if (!std::ranges::all_of(velocities, [](float v) { return v > 0 && std::isfinite(v); }))
        return Refuse(
            QString("the velocity field %1 holds velocities of 0 or below").arg(m_velocity.Named()));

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
    FixOrigin(*field);

    OutputFile file;
    const std::unique_ptr<DatasetWriter> writer = TablesWriter(file);
    if (!writer)
        return false;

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
    if (const QString mismatch =
            TableNodesMismatch(*tables, m_grid, position + 1,
                               m_ownTables ? Printable(m_ownTables->DataFileName()) : m_linkedTables.Named());
        !mismatch.isEmpty())
        return m_ownTables ? Fail(mismatch) : Refuse(mismatch);
    for (int t = 0; t < m_grid.LateralCount; ++t)
        (*tables)[t].GetSampleRange(rows[t], 0);
    // Linked tables whose times are not those of their places, as a record or a node copied from its
    // neighbour to reach farther, are refused.
    if (!m_ownTables)
        if (const QString fault = TableTimesFault(rows.flat(), m_grid, position + 1, m_linkedTables.Named());
            !fault.isEmpty())
            return Refuse(fault);
    return true;
}

double SbWaveEqDemultiple::CoordinateOf(float place) const
{
    return m_origin + static_cast<double>(place) * m_heading;
}

QString SbWaveEqDemultiple::TablesName() const
{
    if (m_ownTables)
        return QString("traveltime tables ray traced in the velocity field %1").arg(m_velocity.Named());
    return QString("traveltime tables %1").arg(m_linkedTables.Named());
}

float SbWaveEqDemultiple::PlaceOf(const TraceHeaderValues& header, bool source) const
{
    const double coordinate = NorthingDirection ? (source ? header.SourceNorthing : header.ReceiverNorthing)
                                                : (source ? header.SourceEasting : header.ReceiverEasting);
    return static_cast<float>((coordinate - m_origin) * m_heading);
}

namespace {

/// How a pick names its trace: by the trace's receiver line and location, by its channel, or by its offset,
/// which a card may give with the data's sign, the other sign, or as the source-receiver distance.
enum class PickKey { Receiver, Channel, Offset, Mirrored, Distance };
constexpr std::array PickKeys{PickKey::Receiver, PickKey::Channel, PickKey::Offset, PickKey::Mirrored,
                              PickKey::Distance};

double OffsetBy(PickKey key, double offset)
{
    return key == PickKey::Mirrored ? -offset : key == PickKey::Distance ? std::abs(offset) : offset;
}

/// The picks of one record, each trace's found by one key.
class PickFinder
{
public:
    PickFinder(const std::vector<SeismicPick>& picks, const SeismicRecord& record)
        : m_picks(picks), m_record(record)
    {
        // Offsets match within a quarter of the traces' usual spacing, so that nominal offsets find the
        // offsets of a feathered streamer, and no pick serves the neighbour of its trace.
        std::vector<double> offsets;
        for (const SeismicTrace& trace : record)
            offsets.push_back(trace.Header.Offset);
        std::ranges::sort(offsets);
        std::vector<double> steps;
        for (std::size_t k = 1; k < offsets.size(); ++k)
            if (offsets[k] - offsets[k - 1] > 0.01)
                steps.push_back(offsets[k] - offsets[k - 1]);
        if (!steps.empty()) {
            std::ranges::nth_element(steps, steps.begin() + std::ssize(steps) / 2);
            m_tolerance = std::max(0.01, 0.25 * steps[steps.size() / 2]);
        }
    }

    /// The pick that `key` finds for the trace, the last of several (the nearest in offset); none where
    /// it finds none.
    const SeismicPick* Find(PickKey key, int trace) const
    {
        const TraceHeaderValues& header = m_record[trace].Header;
        const SeismicPick* found = nullptr;
        double nearest = m_tolerance;
        for (const SeismicPick& pick : m_picks) {
            switch (key) {
            case PickKey::Receiver:
                if (pick.ReceiverLine == header.ReceiverLine &&
                    pick.ReceiverLocation == double{header.ReceiverLocation})
                    found = &pick;
                break;
            case PickKey::Channel:
                if (pick.Channel == header.Channel)
                    found = &pick;
                break;
            default:
                if (const double apart = std::abs(pick.Offset - OffsetBy(key, header.Offset));
                    apart <= nearest) {
                    nearest = apart;
                    found = &pick;
                }
            }
        }
        return found;
    }

    /// Whether the key tells every trace of the record from the others, so that a pick serves one trace.
    bool TellsTracesApart(PickKey key) const
    {
        const int traces = m_record.TraceCount();
        for (int a = 0; a < traces; ++a)
            for (int b = a + 1; b < traces; ++b) {
                const TraceHeaderValues &first = m_record[a].Header, &second = m_record[b].Header;
                const bool same =
                    key == PickKey::Receiver ? first.ReceiverLine == second.ReceiverLine &&
                                                   first.ReceiverLocation == second.ReceiverLocation
                    : key == PickKey::Channel
                        ? first.Channel == second.Channel
                        : std::abs(OffsetBy(key, first.Offset) - OffsetBy(key, second.Offset)) <=
                              2 * m_tolerance;
                if (same)
                    return false;
            }
        return true;
    }

    /// How many traces the key finds a pick for.
    int TracesFound(PickKey key) const
    {
        int found = 0;
        for (int k = 0; k < m_record.TraceCount(); ++k)
            found += Find(key, k) != nullptr ? 1 : 0;
        return found;
    }

private:
    const std::vector<SeismicPick>& m_picks;
    const SeismicRecord& m_record;
    double m_tolerance = 0.01;
};

} // namespace

// Each trace takes the pick that names it, by the first of its receiver, its channel and its offset that
// tells the record's traces apart and finds their picks: a card written from the data, or by hand with
// offsets of the other sign or the source-receiver distance, serves every trace alike. A card that holds
// a pick for every trace but finds none for one is refused, naming what the trace sought; one of fewer picks
// leaves the traces that it does not name without a pick.
bool SbWaveEqDemultiple::PairPicks(Record& record)
{
    const SeismicRecord& input = Input();
    const std::vector<SeismicPick> picks = m_picks->PicksForGather(input);
    if (picks.empty())
        return Fail("All record must have at least one pick.");
    const int traces = input.TraceCount();
    record.pickTimes.assign(traces, 0);
    if (std::ssize(picks) != traces)
        Console()->Message(std::ssize(picks) > traces
                               ? "Number of picks at current record is larger than number of traces."
                               : "Number of picks at current record is smaller than number of traces.",
                           Qt::black);
    const PickFinder finder(picks, input);
    std::optional<PickKey> chosen;
    int best = 0;
    for (const PickKey key : PickKeys) {
        if (!finder.TellsTracesApart(key))
            continue;
        const int found = finder.TracesFound(key);
        if (found > best) {
            best = found;
            chosen = key;
        }
        if (found == traces)
            break;
    }
    const QString serves = "a pick serves the trace of its receiver line and location, of its channel, or of "
                           "its offset (of either sign, or the source-receiver distance)";
    if (std::ssize(picks) >= traces && best < traces) {
        int missing = 0;
        while (chosen && finder.Find(*chosen, missing))
            ++missing;
        const TraceHeaderValues& header = input[missing].Header;
        return Refuse(
            QString("record %1: the sea-bottom picks %2 hold %3 picks of its shot for its %4 traces, "
                    "but none for trace %5, which seeks receiver line %6 location %7, channel %8 or "
                    "offset %9: %10. Pick each of the record's traces in the card")
                .arg(CurrentRecordNumber())
                .arg(Printable(m_picks->FileName()))
                .arg(picks.size())
                .arg(traces)
                .arg(missing + 1)
                .arg(header.ReceiverLine)
                .arg(header.ReceiverLocation)
                .arg(header.Channel)
                .arg(header.Offset)
                .arg(serves));
    }
    if (!chosen) {
        const SeismicPick& first = picks.front();
        return Refuse(QString("record %1: none of the %2 sea-bottom picks of its shot in %3 names one of its "
                              "%4 traces: the first seeks receiver line %5 location %6, channel %7 or offset "
                              "%8, and %9. Pick the record's traces in the card")
                          .arg(CurrentRecordNumber())
                          .arg(picks.size())
                          .arg(Printable(m_picks->FileName()))
                          .arg(traces)
                          .arg(first.ReceiverLine)
                          .arg(first.ReceiverLocation)
                          .arg(first.Channel)
                          .arg(first.Offset)
                          .arg(serves));
    }
    for (int k = 0; k < traces; ++k)
        if (const SeismicPick* pick = finder.Find(*chosen, k))
            record.pickTimes[k] = static_cast<float>(pick->Time * 0.001);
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
    std::vector<float> sorted = record.receivers;
    std::ranges::sort(sorted);
    std::vector<float> steps;
    for (std::size_t k = 1; k < sorted.size(); ++k)
        if (sorted[k] - sorted[k - 1] > 0.01F)
            steps.push_back(sorted[k] - sorted[k - 1]);
    if (steps.empty())
        return Refuse(
            QString("record %1 needs two traces or more at different receivers").arg(CurrentRecordNumber()));
    std::ranges::nth_element(steps, steps.begin() + std::ssize(steps) / 2);
    const float spacing = steps[steps.size() / 2];
    if (!ReachesTheTables(record.sources[0], sorted))
        return false;

    // The tables of every place that the sum takes, the receivers' mirrors about the source among them.
    const float source = record.sources[0];
    float least = std::min(source, sorted.front()), most = std::max(source, sorted.back());
    for (const float receiver : sorted) {
        least = std::min(least, 2 * source - receiver);
        most = std::max(most, 2 * source - receiver);
    }
    if (!LoadTables(least, most))
        return false;

    FitSeaFloor(record);
    const float time = record.seaFloorTime;
    if (!(time > 0))
        return RefuseEarlyPicks(record);
    if (!RefusePicksOffThePeak(record))
        return false;
    const std::optional<float> depth = m_tables->DepthBelow(source, time / 2);
    if (!depth) {
        const float deepest =
            m_grid.FirstDepth + static_cast<float>(m_grid.DepthCount - 1) * m_grid.DepthInterval;
        const std::optional<float> reach = m_tables->Time(source, source, deepest);
        {
            PortMismatch told = TablesAt(source);
            told.Words =
                QString("record %1: the sea bottom below its source, at %2 %3, lies below the tables")
                    .arg(CurrentRecordNumber())
                    .arg(NorthingDirection ? "northing" : "easting")
                    .arg(CoordinateOf(source));
            told.Differences.push_back({QString("time at their last depth, %1,").arg(deepest),
                                        reach ? QString("%1 s two-way").arg(2 * *reach) : QString("none"),
                                        QString("%1 s").arg(time), "the sea bottom's"});
            told.Why = QString("the %1 reach no deeper").arg(TablesName());
            return Fail(told.Told());
        }
    }

    WaterGather& gather = record.gather;
    gather = {.Places = record.receivers,
              .Source = source,
              .Spacing = spacing,
              .Interval = SampleInterval() / 1000,
              .Start = input[0].Header.StartTime / 1000,
              .SeaFloor = *depth,
              .FloorSlope = record.floorSlope,
              .FloorOfItsOwnPicks = record.floorOfItsOwnPicks};
    gather.Traces.assign(traces, std::vector<float>(SamplesPerTrace()));
    for (int k = 0; k < traces; ++k)
        input[k].GetSamples(gather.Traces[static_cast<std::size_t>(k)]);
    return true;
}

PortMismatch SbWaveEqDemultiple::TablesAt(float place) const
{
    const auto nearest = [place](int count, const auto& at) {
        int best = 0;
        for (int i = 1; i < count; ++i)
            if (std::abs(at(i) - place) < std::abs(at(best) - place))
                best = i;
        return best + 1;
    };
    const int node = nearest(m_grid.LateralCount, [this](int i) { return m_grid.LateralAt(i); });
    // The tables traced here are those of the field's one record, whose traces are their nodes.
    if (m_ownTables)
        return {.Named = m_velocity.Named(), .Record = 1, .Trace = node};
    return {.Named = m_linkedTables.Named(),
            .Record = nearest(m_grid.PositionCount, [this](int i) { return m_tables->PositionAt(i); }),
            .Trace = node};
}

bool SbWaveEqDemultiple::ReachesTheTables(float source, const std::vector<float>& sorted)
{
    // A source beyond the tables' positions, as the last sources of a line are beyond the receivers whose
    // tables the ray tracing makes, takes the nearest position's tables; it must lie within their nodes.
    const float margin = 0.5F * m_grid.LateralInterval;
    const float lastLateral = m_grid.LateralAt(m_grid.LateralCount - 1);
    const QString axis = NorthingDirection ? "northing" : "easting";
    // A stretch of the line as a refusal names it: "easting 1000 to 3400".
    const auto stretch = [&](float first, float last) {
        return QString("%1 %2 to %3").arg(axis).arg(CoordinateOf(first)).arg(CoordinateOf(last));
    };
    if (!(m_grid.PositionSpacing > 1.0F) || source < m_grid.FirstLateral - margin ||
        source > lastLateral + margin) {
        PortMismatch told = TablesAt(source);
        told.Words = QString("Record %1").arg(CurrentRecordNumber());
        if (!(m_grid.PositionSpacing > 1.0F))
            told.Differences.push_back(
                {"position spacing", QString("%1 m").arg(m_grid.PositionSpacing), "above 1 m", "the step's"});
        else
            told.Differences.push_back({"lateral nodes from", stretch(m_grid.FirstLateral, lastLateral),
                                        QString("%1 %2").arg(axis).arg(CoordinateOf(source)),
                                        "its source at"});
        told.Why = QString("the %1 hold positions %2 apart from %3 %4 to %5")
                       .arg(TablesName())
                       .arg(m_grid.PositionSpacing)
                       .arg(axis)
                       .arg(CoordinateOf(m_tables->PositionAt(0)))
                       .arg(CoordinateOf(m_tables->PositionAt(m_grid.PositionCount - 1)));
        return Banner(69, {"\tThe coordinates of sources does not fit the travel time table file!",
                           "\t" + told.Told()});
    }
    if (sorted.front() < m_grid.FirstLateral - margin || sorted.back() > lastLateral + margin) {
        PortMismatch told =
            TablesAt(sorted.front() < m_grid.FirstLateral - margin ? sorted.front() : sorted.back());
        told.Words = QString("Record %1").arg(CurrentRecordNumber());
        told.Differences.push_back({"lateral nodes from", stretch(m_grid.FirstLateral, lastLateral),
                                    stretch(sorted.front(), sorted.back()), "its receivers from"});
        told.Why = "the velocity field must reach past every receiver of the line: Create Velocity Field "
                   "extends it beyond the line's stations with ExtendVelocityField and ExtraLocs";
        return Banner(69, {"\tMigration output range is out of traveltime table!", "\t" + told.Told()});
    }

    // A receiver takes the tables of the positions about it: one beyond the first or last position by more
    // than half their spacing, as where the tables lack the position of a receiver at an end of the line,
    // would take those of another place. The tables traced here reach within half a spacing of the
    // field's last trace.
    const float firstPosition = m_tables->PositionAt(0);
    const float lastPosition = m_tables->PositionAt(m_grid.PositionCount - 1);
    const float reach = 0.5F * m_grid.PositionSpacing + 0.01F;
    if (sorted.front() < firstPosition - reach || sorted.back() > lastPosition + reach) {
        PortMismatch told = TablesAt(sorted.front() < firstPosition - reach ? sorted.front() : sorted.back());
        told.Words = QString("record %1: its receivers lie beyond the positions of the tables")
                         .arg(CurrentRecordNumber());
        told.Differences.push_back({"positions from", stretch(firstPosition, lastPosition),
                                    stretch(sorted.front(), sorted.back()), "its receivers from"});
        told.Why =
            QString("the positions lie %1 m apart, and a receiver more than half that beyond them has no "
                    "table of its place. Link the tables of every receiver position of the line")
                .arg(m_grid.PositionSpacing);
        return Refuse(told.Told());
    }
    return true;
}

bool SbWaveEqDemultiple::LoadTables(float least, float most)
{
    int first = 0, last = 0, other = 0;
    float weight = 0;
    m_tables->Bracket(least, first, other, weight);
    m_tables->Bracket(most, other, last, weight);
    m_tables->KeepOnly(first, last);
    numerics::WorkArray<float, 2> rows(m_grid.DepthCount, m_grid.LateralCount);
    for (int position = first; position <= last; ++position) {
        if (m_tables->Holds(position))
            continue;
        if (!ReadTable(position, rows))
            return false;
        m_tables->Keep(position, std::vector<float>(rows.begin(), rows.end()));
    }
    return true;
}

namespace {

/// A plane sea floor below a source at place 0: its depth there and its slope along the line.
struct FloorPlane
{
    double Depth = 0, Slope = 0;

    /// The reflection's two-way time at a receiver, at a velocity: from the source's image in the floor.
    double TimeAt(double receiver, double velocity) const
    {
        const double scale = 2 * Depth / (1 + Slope * Slope);
        return std::hypot(receiver + scale * Slope, scale) / velocity;
    }
};

/// The plane whose reflection best gives the picks at their receivers, if one does. Squared, the reflection's
/// time from the source's image is linear in the receiver's place: (t v)² - x² = 2 a x + a² + b², with the
/// image at (-a, b). A term in x² takes up what the reference velocity or the receivers' places along the
/// line (as of a feathered streamer) make of the moveout, which would otherwise read as a dip. The fit is
/// taken again without the picks that lie far off it.
std::optional<FloorPlane> FittedFloor(const std::vector<std::pair<double, double>>& picks, double velocity)
{
    std::vector<std::pair<double, double>> kept = picks;
    std::optional<FloorPlane> plane;
    for (int pass = 0; pass < 2 && kept.size() >= 4; ++pass) {
        // Normal equations of y = c + s x + q x², in kilometres so that they stay well scaled.
        std::array<double, 9> normal{};
        std::array<double, 3> right{};
        for (const auto& [x, t] : kept) {
            const double u = x / 1000, y = (t * t * velocity * velocity - x * x) / 1e6;
            const std::array<double, 3> row{1, u, u * u};
            for (int i = 0; i < 3; ++i) {
                right[static_cast<std::size_t>(i)] += row[static_cast<std::size_t>(i)] * y;
                for (int j = 0; j < 3; ++j)
                    normal[static_cast<std::size_t>(3 * i + j)] +=
                        row[static_cast<std::size_t>(i)] * row[static_cast<std::size_t>(j)];
            }
        }
        const auto determinant = [](const std::array<double, 9>& m) {
            return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                   m[2] * (m[3] * m[7] - m[4] * m[6]);
        };
        const double whole = determinant(normal);
        if (!(std::abs(whole) > 1e-12 * normal[0] * normal[4] * normal[8]))
            return std::nullopt;
        std::array<double, 2> solved{};
        for (int column = 0; column < 2; ++column) {
            std::array<double, 9> replaced = normal;
            for (int i = 0; i < 3; ++i)
                replaced[static_cast<std::size_t>(3 * i + column)] = right[static_cast<std::size_t>(i)];
            solved[static_cast<std::size_t>(column)] = determinant(replaced) / whole;
        }
        const double intercept = 1e6 * solved[0], a = 0.5 * 1000 * solved[1], b2 = intercept - a * a;
        if (!(b2 > 0))
            return std::nullopt;
        const double b = std::sqrt(b2);
        const double m = a / b;
        plane = FloorPlane{.Depth = 0.5 * b * (1 + m * m), .Slope = m};
        std::vector<double> misfits;
        for (const auto& [x, t] : kept)
            misfits.push_back(std::abs(plane->TimeAt(x, velocity) - t));
        std::vector<double> sorted = misfits;
        std::ranges::nth_element(sorted, sorted.begin() + std::ssize(sorted) / 2);
        const double bound = 3 * sorted[sorted.size() / 2] + 1e-4;
        std::vector<std::pair<double, double>> near;
        for (std::size_t k = 0; k < kept.size(); ++k)
            if (misfits[k] <= bound)
                near.push_back(kept[k]);
        kept = std::move(near);
    }
    if (!plane || !(std::abs(plane->Slope) < 0.25))
        return std::nullopt;
    return plane;
}

} // namespace

// The sea bottom's two-way time straight below the source, and its slope. Picks that are one time for the
// whole record give the time as they stand, of a flat sea bottom; picks of the sea-bottom reflection, which
// grow with offset, give the plane whose reflection they follow, through the reference velocity.
void SbWaveEqDemultiple::FitSeaFloor(Record& record) const
{
    const double velocity = m_settings.SurfaceVelocity;
    std::vector<float> asGiven, vertical;
    std::vector<std::pair<double, double>> picks;
    for (std::size_t k = 0; k < record.pickTimes.size(); ++k) {
        const float time = record.pickTimes[k];
        if (!(time > 0))
            continue;
        const float offset = (record.receivers[k] - record.sources[k]) / m_settings.SurfaceVelocity;
        asGiven.push_back(time);
        vertical.push_back(std::sqrt(std::max(0.0F, time * time - offset * offset)));
        picks.emplace_back(record.receivers[k] - record.sources[k], time);
    }
    record.seaFloorTime = 0;
    record.floorSlope = 0;
    record.floorOfItsOwnPicks = false;
    if (asGiven.empty())
        return;
    const auto spread = [](const std::vector<float>& times) {
        const auto [least, most] = std::ranges::minmax(times);
        return most - least;
    };
    const bool oneTime = spread(asGiven) <= spread(vertical);
    record.oneTime = oneTime;
    std::vector<float>& times = oneTime ? asGiven : vertical;
    std::ranges::nth_element(times, times.begin() + std::ssize(times) / 2);
    record.seaFloorTime = times[times.size() / 2];
    if (oneTime) {
        record.floorSlope = SlopeBetweenShots(record.sources[0], record.seaFloorTime);
        return;
    }
    // A flat sea bottom where its reflection gives the picks within a fifth of a millisecond, as a reflection
    // picked a little early throughout does; a plane where that leaves them off by more and the plane gives
    // them.
    const FloorPlane flat{.Depth = 0.5 * velocity * record.seaFloorTime};
    const auto misfit = [&](const FloorPlane& plane) {
        double sum = 0;
        for (const auto& [x, t] : picks)
            sum += std::pow(plane.TimeAt(x, velocity) - t, 2);
        return std::sqrt(sum / static_cast<double>(picks.size()));
    };
    if (!(record.seaFloorTime > 0) || misfit(flat) < 0.0002)
        return;
    if (const std::optional<FloorPlane> plane = FittedFloor(picks, velocity);
        plane && misfit(*plane) < std::min(0.0005, 0.5 * misfit(flat))) {
        record.seaFloorTime = static_cast<float>(2 * plane->Depth / velocity);
        record.floorSlope = static_cast<float>(plane->Slope);
        record.floorOfItsOwnPicks = true;
    }
}

// The prediction datums every trace of a record about one source: a record that holds several shots, as
// where the shots are read with a record for each source line, is refused.
QString SbWaveEqDemultiple::ShotObjection() const
{
    const SeismicRecord& input = Input();
    if (input.TraceCount() == 0)
        return {};
    const auto [least, most] = std::ranges::minmax(input.Traces(), {}, [](const SeismicTrace& trace) {
        return std::pair(trace.Header.SourceLine, trace.Header.SourceLocation);
    });
    if (least.Header.SourceLine == most.Header.SourceLine &&
        least.Header.SourceLocation == most.Header.SourceLocation)
        return {};
    return QString(
               "record %1 holds the traces of more than one shot, from source line %2 location %3 to "
               "source line %4 location %5: the step works on one shot a record. Read the shots sorted by "
               "Source Line, Source Location and Offset with RecordKey 1, a record ending where the "
               "Source Location changes")
        .arg(CurrentRecordNumber())
        .arg(least.Header.SourceLine)
        .arg(double{least.Header.SourceLocation})
        .arg(most.Header.SourceLine)
        .arg(double{most.Header.SourceLocation});
}

// Picks that give the sea bottom no time below the source: those before their offset over the reference
// velocity, the earliest that a reflection from below the water can reach their receivers, are named; a
// record without a pick of a time is the one that the card has no pick for.
bool SbWaveEqDemultiple::RefuseEarlyPicks(const Record& record)
{
    int picked = 0, early = 0;
    double nearest = 0, farthest = 0;
    for (std::size_t k = 0; k < record.pickTimes.size(); ++k) {
        const float time = record.pickTimes[k];
        if (!(time > 0))
            continue;
        ++picked;
        const double offset = std::abs(record.receivers[k] - record.sources[k]);
        if (time >= offset / m_settings.SurfaceVelocity)
            continue;
        nearest = early == 0 ? offset : std::min(nearest, offset);
        farthest = std::max(farthest, offset);
        ++early;
    }
    if (early == 0)
        return Fail("All record must have at least one pick.");
    return Refuse(
        QString("record %1: %2 of its %3 sea-bottom picks, at offsets from %4 to %5 m, lie before their "
                "offset / %6 m/s (ConstantVelocity), earlier than the sea-bottom reflection can reach their "
                "receivers, and give the sea bottom no time below the source. Pick the reflection at the "
                "peak of its wavelet, or give ConstantVelocity the water's velocity")
            .arg(CurrentRecordNumber())
            .arg(early)
            .arg(picked)
            .arg(nearest)
            .arg(farthest)
            .arg(m_settings.SurfaceVelocity));
}

namespace {

/// Seconds either side of the time that the picks give a trace within which its sea-bottom reflection's peak
/// is sought.
constexpr double PeakSought = 0.04;
/// Seconds by which the peak may lie from the time that the picks give: beyond this the multiples predicted
/// from them lie off those of the data by more than the matched gains, which take no shift, can reach, and
/// the subtraction leaves half of a multiple or more.
constexpr double PeakOffTheSeaBottom = 0.004;

/// Where, in seconds from the trace's first sample, the largest sample of `samples` lies between two times,
/// between samples as the parabola through it and its neighbours gives; none where the window holds nothing.
std::optional<double> PeakBetween(std::span<const float> samples, double interval, double from, double to)
{
    // Held to the trace in double first: a time that the picks give may lie anywhere, or be no number.
    const double size = static_cast<double>(samples.size());
    const double firstAt = std::ceil(from / interval), lastAt = std::floor(to / interval);
    if (!(firstAt <= lastAt) || !(lastAt >= 1) || !(firstAt < size))
        return std::nullopt;
    const int first = static_cast<int>(std::max(1.0, firstAt));
    const int last = std::min(static_cast<int>(samples.size()) - 2, static_cast<int>(std::min(lastAt, size)));
    int best = -1;
    for (int m = first; m <= last; ++m)
        if (best < 0 || std::abs(samples[static_cast<std::size_t>(m)]) >
                            std::abs(samples[static_cast<std::size_t>(best)]))
            best = m;
    if (best < 0 || !(std::abs(samples[static_cast<std::size_t>(best)]) > 0))
        return std::nullopt;
    const double before = std::abs(samples[static_cast<std::size_t>(best - 1)]),
                 at = std::abs(samples[static_cast<std::size_t>(best)]),
                 after = std::abs(samples[static_cast<std::size_t>(best + 1)]);
    const double curvature = before - 2 * at + after;
    const double shift = curvature < 0 ? std::clamp(0.5 * (before - after) / curvature, -0.5, 0.5) : 0.0;
    return (best + shift) * interval;
}

} // namespace

// The step reads a pick as the sea-bottom reflection itself (or, one time a record, as its time below the
// source), and predicts the multiples from the sea bottom that the picks give: picks at the reflection's
// onset, as a first-break picker gives them, put the sea bottom shallow and every multiple early, and the
// subtraction, which matches the prediction's gains and not its times, takes nothing. A record whose
// reflection peaks in the data that far from the sea bottom of its picks is refused, naming the card, the
// traces and where the peak lies.
bool SbWaveEqDemultiple::RefusePicksOffThePeak(const Record& record)
{
    const SeismicRecord& input = Input();
    const double interval = SampleInterval() / 1000.0;
    const double velocity = m_settings.SurfaceVelocity;
    const FloorPlane floor{.Depth = 0.5 * velocity * record.seaFloorTime, .Slope = record.floorSlope};
    std::vector<double> leads;
    int sought = 0, firstTrace = 0, lastTrace = 0;
    std::vector<float> samples(SamplesPerTrace());
    for (int k = 0; k < input.TraceCount(); ++k) {
        const float picked = record.pickTimes[static_cast<std::size_t>(k)];
        if (!record.oneTime && !(picked > 0))
            continue;
        const double offset =
            record.receivers[static_cast<std::size_t>(k)] - record.sources[static_cast<std::size_t>(k)];
        const double expected = record.oneTime ? floor.TimeAt(offset, velocity) : double{picked};
        const double start = input[k].Header.StartTime / 1000.0;
        ++sought;
        input[k].GetSamples(samples);
        const std::optional<double> peak =
            PeakBetween(samples, interval, expected - PeakSought - start, expected + PeakSought - start);
        if (!peak)
            continue;
        if (leads.empty())
            firstTrace = k;
        lastTrace = k;
        leads.push_back(start + *peak - expected);
    }
    // Where most traces hold nothing about the time of their picks, as a record recorded from a later time
    // or muted there, the data do not show where the reflection lies.
    if (leads.empty() || 2 * std::ssize(leads) <= sought)
        return true;
    std::vector<double> sorted = leads;
    std::ranges::sort(sorted);
    const double median = sorted[sorted.size() / 2];
    // Three quarters of the traces' peaks lie beyond the reach on the same side: where they do not, the
    // picks are near the reflection, or the window finds other events than one reflection that they follow.
    const double lower = sorted[sorted.size() / 4], upper = sorted[(3 * sorted.size()) / 4];
    if (sorted.size() < 4 || !(lower > PeakOffTheSeaBottom || upper < -PeakOffTheSeaBottom))
        return true;
    const bool early = median > 0;
    return Refuse(
        QString(
            "record %1: the sea-bottom reflection's peak in the data lies %2 ms %3 the sea-bottom picks of "
            "%13 give it on traces %4 to %5 (from %6 to %7 ms, %2 at the median of %8 traces); the step "
            "reads a pick as the reflection itself, so that the sea bottom would lie %9 m %10 and its "
            "multiples %2 ms %11 those of the data, beyond what the subtraction reaches. Pick the "
            "reflection at the peak of its wavelet%12")
            .arg(CurrentRecordNumber())
            .arg(std::abs(1000 * median), 0, 'f', 1)
            .arg(early ? "after the time that" : "before the time that")
            .arg(firstTrace + 1)
            .arg(lastTrace + 1)
            .arg(1000 * sorted.front(), 0, 'f', 1)
            .arg(1000 * sorted.back(), 0, 'f', 1)
            .arg(leads.size())
            .arg(std::abs(0.5 * velocity * median), 0, 'f', 1)
            .arg(early ? "shallow" : "deep")
            .arg(early ? "before" : "after")
            .arg(early ? ", not at its onset" : "")
            // The card's name last, so that nothing in it is read as a place of the message.
            .arg(Printable(m_picks->FileName())));
}

// The sea-floor reflection's time at a trace, from the tables; where their rays do not reach the sea floor
// at its angle, as at far offsets, the straight ray's through the water above the sea floor's plane.
double SbWaveEqDemultiple::SeaFloorReflection(const Record& record, const WaterPrediction& prediction,
                                              int trace) const
{
    const double traced = prediction.SeaFloorTimes[static_cast<std::size_t>(trace)];
    if (std::isfinite(traced))
        return traced;
    const double vertical = record.seaFloorTime;
    if (!(vertical > 0))
        return traced;
    const double water = 2 * static_cast<double>(record.gather.SeaFloor) / vertical;
    const double offset = record.receivers[static_cast<std::size_t>(trace)] - record.gather.Source;
    return FloorPlane{.Depth = record.gather.SeaFloor, .Slope = record.floorSlope}.TimeAt(offset, water);
}

namespace {

/// Seconds by which the round trips through the water on a trace's two sides may differ at every trace of a
/// floor taken as flat: a quarter of the period of a wavelet of 60 Hz.
constexpr double SidesApart = 0.004;
/// Seconds by which they must differ at a trace for its source's side to be subtracted: less, and the
/// receiver's side, whose gains reach half as much again, takes both paths of a peg-leg.
constexpr double TraceSidesApart = 0.008;
/// Over a flat floor, the part of what the receiver's side leaves in a window that the source's side may
/// leave there: the peg-legs' other path goes where it is subtracted, and a primary, of which the prediction
/// holds little, keeps what is not.
constexpr double FlatFloorLeaves = 0.5;
/// The most that the source's side may take from a window, in parts of the energy that its prediction holds
/// there: the receiver's side has taken one path of a peg-leg or more, so what is left of the other is no
/// stronger than its prediction, and where a primary lies on the peg-leg the matched gains would scale the
/// prediction up to the primary and take that with it.
constexpr double SourceSideReach = 0.7;
/// Seconds after the sea-bottom reflection's peak from which a trace holds nothing of it.
constexpr double SeaFloorPassed = 0.04;

} // namespace

bool SbWaveEqDemultiple::ProcessRecord()
{
    // The prediction combines the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    if (const QString objection = ShotObjection(); !objection.isEmpty())
        return Refuse(objection);
    Record record;
    if (!PairPicks(record) || !MeasureRecord(record))
        return false;
    const int traces = Input().TraceCount();

    Console()->Message("\tStart receiver datuming...", Qt::black);
    const WaterPrediction prediction = PredictWaterMultiples(record.gather, *m_tables, m_settings, m_filter);
    if (prediction.FilterFailed)
        return Banner(94, {"\tThe low pass filter could not work correctely!",
                           "\tthere was too much zero padding for the fft"});
    int datumed = 0;
    for (int k = 0; k < traces; ++k) {
        if (prediction.Reached[k])
            ++datumed;
        else
            Console()->Message(QString("\t Receiver %1 not datumed").arg(k), Qt::black);
    }
    Console()->Message(QString("\tDatumed %1 receivers in total").arg(datumed), Qt::black);

    // Nothing of the water layer's multiples comes before the sea-bottom reflection and a quarter of its
    // time below the source, which keeps that reflection out of the subtraction.
    const double interval = record.gather.Interval;
    const int window = std::clamp(2 * static_cast<int>(std::lround(0.1 / interval)), 16,
                                  std::max(16, SamplesPerTrace() + SamplesPerTrace() % 2));
    const int shortWindow = std::max(4, 2 * static_cast<int>(std::lround(0.028 / interval)));
    const double belowSource = record.seaFloorTime;
    constexpr double ramp = 0.02;
    // Of a trace's samples, 1 from `start` on, rising to it over the ramp before.
    const auto from = [&](int k, double start) {
        const double delay = Input()[k].Header.StartTime / 1000.0;
        std::vector<float> weights(static_cast<std::size_t>(SamplesPerTrace()), 1.0F);
        for (std::size_t m = 0; m < weights.size(); ++m)
            if (const double time = delay + static_cast<double>(m) * interval; time < start)
                weights[m] = static_cast<float>(
                    std::pow(std::sin(0.5 * std::numbers::pi * std::max(0.0, 1 - (start - time) / ramp)), 2));
        return weights;
    };
    const auto firstIndexOf = [&](int k) {
        return static_cast<int>(std::lround(Input()[k].Header.StartTime / 1000.0 / interval));
    };
    std::vector<std::vector<float>> left(static_cast<std::size_t>(traces));
    std::vector<std::vector<double>> wholeTrace(static_cast<std::size_t>(traces));
    std::vector<float> samples(SamplesPerTrace());
    for (int k = 0; k < traces; ++k) {
        std::vector<float> predicted = prediction.Traces[static_cast<std::size_t>(k)];
        const std::vector<float> early =
            from(k, SeaFloorReflection(record, prediction, k) + 0.25 * belowSource);
        for (std::size_t m = 0; m < predicted.size(); ++m)
            predicted[m] *= early[m];
        Output()[k].GetSamples(samples);
        wholeTrace[static_cast<std::size_t>(k)] =
            SubtractMatched(samples, predicted, window, 0, shortWindow, firstIndexOf(k));
        left[static_cast<std::size_t>(k)] = samples;
    }

    // A peg-leg comes by two paths, the source's side and the receiver's, of which the prediction holds the
    // receiver's. Over a flat floor the two take the same time, but the gains of the receiver's side, held
    // towards those that fit the water-bottom multiples, do not always reach both. Over a dipping floor the
    // source's side comes apart from the receiver's, by the difference of the water's depth below the source
    // and below the receiver. So the source's side of the primaries that the subtraction leaves is
    // predicted too, from the samples after the sea-bottom reflection, and subtracted: over a dipping floor
    // on each trace whose two paths lie 8 ms or more apart (nearer, its prediction lies a part of a wavelet
    // off and the receiver's side takes both), where it lowers what is left; over a flat floor on every
    // trace, where it at least halves what is left, as the other path of a peg-leg does and a primary that
    // the prediction hardly holds does not. On either it takes no more than about the energy its prediction
    // holds, so that a primary lying on a peg-leg is left as the receiver's side left it. Over a dipping
    // floor the two sides are the same reflections in the same sea floor, and the source's side is held to
    // the gain that the receiver's side fitted to the whole trace: fitted afresh to what the receiver's side
    // leaves, whose strongest events are primaries, a primary that lies within a wavelet of a peg-leg's
    // source-side path gave the prediction its own amplitude, and the subtraction took most of it.
    const WaterGather& gather = record.gather;
    const auto sidesApart = [&](float place) {
        return 2.0 * std::abs(gather.SeaFloorAt(place) - gather.SeaFloor) / m_settings.SurfaceVelocity;
    };
    double apart = 0;
    for (const float place : gather.Places)
        apart = std::max(apart, sidesApart(place));
    const bool flat = apart <= SidesApart;
    WaterGather primaries = gather;
    for (int k = 0; k < traces; ++k) {
        std::vector<float>& trace = primaries.Traces[static_cast<std::size_t>(k)];
        trace = left[static_cast<std::size_t>(k)];
        const std::vector<float> after = from(k, SeaFloorReflection(record, prediction, k) + SeaFloorPassed);
        for (std::size_t m = 0; m < trace.size(); ++m)
            trace[m] *= after[m];
    }
    const WaterPrediction sourceSide =
        PredictWaterMultiples(primaries, *m_tables, m_settings, m_filter, PredictedSide::Source);
    if (sourceSide.FilterFailed)
        return Banner(94, {"\tThe low pass filter could not work correctely!",
                           "\tthere was too much zero padding for the fft"});
    for (int k = 0; k < traces; ++k) {
        if (!flat && sidesApart(gather.Places[static_cast<std::size_t>(k)]) < TraceSidesApart)
            continue;
        // As the receiver's side, nothing before the sea-bottom reflection and a quarter of its time.
        std::vector<float> predicted = sourceSide.Traces[static_cast<std::size_t>(k)];
        const std::vector<float> early =
            from(k, SeaFloorReflection(record, prediction, k) + 0.25 * belowSource);
        for (std::size_t m = 0; m < predicted.size(); ++m)
            predicted[m] *= early[m];
        std::vector<float>& leaves = left[static_cast<std::size_t>(k)];
        std::vector<float> subtracted = leaves;
        SubtractMatched(subtracted, predicted, window, 0, shortWindow, firstIndexOf(k),
                        flat ? std::span<const double>{} : wholeTrace[static_cast<std::size_t>(k)]);
        KeepWhereLower(subtracted, leaves, shortWindow, firstIndexOf(k), flat ? FlatFloorLeaves : 1.0);
        KeepWhereHeld(subtracted, leaves, predicted, SourceSideReach, shortWindow, firstIndexOf(k));
        leaves = std::move(subtracted);
    }
    for (int k = 0; k < traces; ++k)
        Output()[k].SetSamples(left[static_cast<std::size_t>(k)]);
    return true;
}
