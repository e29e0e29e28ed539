/*
 * Gathers survey geometry from trace headers and writes it out as SPS source and receiver points
 * and as a UKOOA P1/90 text file. InitializeJob checks the linked card steps and empties the
 * collections, and ProcessRecord passes each trace header to Collect, which keeps the first
 * occurrence of a point or channel. EndOfData moves the points into the card models and formats
 * the navigation text in memory. FinalizeJob saves the results, and does so only if EndOfData got
 * through and set m_productsReady.
 */
#include "steps/geometry/SbExtractGeomtry.h"

#include "base/FileWriting.h"
#include "engine/ParameterTable.h"
#include "engine/SbAuxiliary.h"
#include "numerics/CheckedConversion.h"
#include "project/KajProject.h"
#include "steps/kit/Reports.h"

#include <cmath>
#include <utility>

const StepInfo SbExtractGeomtry::Info{
    .Code = 707,
    .Title = "Extract Geometry",
    .Help = "GeometrySteps.html#ExtractGeometry",
    .Summary =
        "Writes the source and receiver points of the trace headers into SPS files, and the positions of "
        "every channel into a UKOOA P1/90 file.",
    .WritesFiles = true,
};

namespace {

/// Right-aligned in `width` columns; nothing when it is wider.
std::optional<QByteArray> Fixed(double value, int width, int decimals = 0)
{
    // rightJustified pads but does not cut, so text that is too long shows up in the size test.
    // With width 9 and 1 decimal, 123456.78 becomes " 123456.8" and 1234567.8 just fits, while
    // 12345678.9 needs 10 columns and gives nothing. A minus sign takes a column too.
    const QByteArray text = QByteArray::number(value, 'f', decimals).rightJustified(width, ' ');
    if (text.size() > width)
        return std::nullopt;
    return text;
}

} // namespace

SbExtractGeomtry::SbExtractGeomtry() : SbProcessingStep(Info) {}

void SbExtractGeomtry::Describe(ParameterTable& table)
{
    table.Add("UseSourceSPS", SourcePort, "add the source points to the file of the SPS source card step");
    table.Add("UseReceiverSPS", ReceiverPort,
              "add the receiver points to the file of the SPS receiver card step");
    table.Add("UseObserverSPS", RelationPort, "read the SPS relation card step; nothing is written to it");
    table.Add("UseUKOOAP190", NavigationPort, "write the positions of every channel to the UKOOA P1/90 file");
    table.Add("WarningNonUTM", WarningNonUTM, "report source and receiver eastings below 100000");
}

void SbExtractGeomtry::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    // The four names are those of the switches in Describe without their "Use" prefix.
    AddCardFileParameters(
        *this, {{309, "SourceSPS"}, {302, "ReceiverSPS"}, {210, "ObserverSPS"}, {320, "UKOOAP190"}},
        parameters);
}

bool SbExtractGeomtry::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // This check comes first because the code below uses the card step linked to the navigation
    // port without testing it again.
    for (const AuxiliaryPort* port : {&SourcePort, &ReceiverPort, &RelationPort, &NavigationPort}) {
        if (port->InUse && !LinkedCardStep(*port))
            return Refuse(QString("%1 is switched on, but no card step is linked to it").arg(port->Label));
    }
    // The order matters: the cards are opened before WritesPoints looks into their layouts. The
    // relation file is loaded here as well, so a failure to read it stops the job even though the
    // step writes nothing to it.
    if (!m_sources.Open(*this, SourcePort) || !m_receivers.Open(*this, ReceiverPort) ||
        !m_relations.Load(*this, RelationPort) || !WritesPoints(m_sources) || !WritesPoints(m_receivers))
        return false;
    m_navigationFile.clear();
    if (NavigationPort.InUse) {
        m_navigationFile = LinkedCardStep(NavigationPort)->GetFileName();
        if (m_navigationFile.isEmpty() || QFileInfo(m_navigationFile).isDir())
            return Fail(CardLink::Missing(CardLink::NoFile, *LinkedCardStep(NavigationPort)));
        // A copy of the step does not claim the file; the claim is left to the step that is not a
        // copy.
        if (!IsCopy() && !Reports::ClaimFile(*this, m_navigationFile))
            return false;
    }
    // Whatever an earlier run collected is dropped. Left-over keys would make points of this run
    // look already seen, and left-over records would be written again.
    m_newSources.clear();
    m_newReceivers.clear();
    m_positions.clear();
    m_seenSources = {};
    m_seenReceivers = {};
    m_seenChannels.clear();
    return true;
}

// A point that the file's format cannot hold would be written without its position.
bool SbExtractGeomtry::WritesPoints(const OutputCard<SpsPointCard>& card)
{
    // A card that is not open has nothing to check, so a port that is switched off passes.
    if (!card)
        return true;
    for (const char* field : {"Line name", "Point number", "Point easting", "Point northing"}) {
        if (!card->SurveyLayout().Find(field))
            return Refuse(
                QString("the format of %1 holds no \"%2\"").arg(Printable(card->FileName()), field));
    }
    return true;
}

void SbExtractGeomtry::Collect(const TraceHeaderValues& header)
{
    // The point numbers are integers, so locations on one line that give the same integer count as
    // one point.
    const int sourcePoint = numerics::truncate_to<int>(header.SourceLocation);
    const int receiverPoint = numerics::truncate_to<int>(header.ReceiverLocation);
    // Statics are milliseconds in the header as in the file.
    if (SourcePort.InUse && m_seenSources.Insert(header.SourceLine, sourcePoint)) {
        // The first trace of a point supplies its coordinates, static, depth and elevation; later
        // traces of the same line and point are ignored even if their headers differ.
        m_newSources.push_back({.PointId = "S",
                                .LineName = header.SourceLine,
                                .PointNumber = sourcePoint,
                                .PointIndex = 1,
                                .StaticTime = numerics::truncate_to<int>(header.SourceStatic),
                                .PointDepth = static_cast<float>(header.ShotDepth),
                                .SeismicDatum = numerics::truncate_to<int>(header.SourceDatum),
                                .UpholeTime = numerics::truncate_to<int>(header.UpholeTime),
                                .PointEasting = header.SourceEasting,
                                .PointNorthing = header.SourceNorthing,
                                .SurfaceElevation = header.SourceElevation});
    }
    if (ReceiverPort.InUse && m_seenReceivers.Insert(header.ReceiverLine, receiverPoint)) {
        m_newReceivers.push_back({.PointId = "R",
                                  .LineName = header.ReceiverLine,
                                  .PointNumber = receiverPoint,
                                  .PointIndex = 1,
                                  .StaticTime = numerics::truncate_to<int>(header.ReceiverStatic),
                                  .SeismicDatum = numerics::truncate_to<int>(header.ReceiverDatum),
                                  .PointEasting = header.ReceiverEasting,
                                  .PointNorthing = header.ReceiverNorthing,
                                  .SurfaceElevation = header.ReceiverElevation});
    }
    if (NavigationPort.InUse) {
        // The key is source line, source point and channel, and .second is true only when it was
        // not there yet. Positions stay in order of arrival, which NavigationText relies on to
        // group channels under their shot. Depth is the negated elevation, so a source at
        // elevation 12.5 is stored as -12.5.
        if (m_seenChannels.insert({header.SourceLine, sourcePoint, header.Channel}).second)
            m_positions.push_back({header.SourceLine, sourcePoint, header.SourceEasting,
                                   header.SourceNorthing, static_cast<float>(-header.SourceElevation),
                                   header.Channel, header.ReceiverEasting, header.ReceiverNorthing,
                                   static_cast<float>(header.ReceiverDepth)});
    }
    // This test stands outside the port checks and the duplicate checks, so it runs for each trace
    // and can repeat a warning for the same point. It does not stop the job.
    if (WarningNonUTM) {
        if (header.SourceEasting < UtmEastingFloor)
            Console()->Warning(QString("Coordinate out of range at source line %1 location %2")
                                   .arg(header.SourceLine)
                                   .arg(header.SourceLocation),
                               false);
        if (header.ReceiverEasting < UtmEastingFloor)
            Console()->Warning(QString("Coordinate out of range at Receiver line %1 location %2")
                                   .arg(header.ReceiverLine)
                                   .arg(header.ReceiverLocation),
                               false);
    }
}

bool SbExtractGeomtry::ProcessRecord()
{
    // Headers are read without a test for dead traces, so the points of dead traces are collected
    // too.
    for (const SeismicTrace& trace : Input())
        Collect(trace.Header);
    return true;
}

// Formats the positions as one S row per shot, followed by R rows with up to three channels each.
// A value wider than its columns gives an error and no text at all, since a longer field would
// shift the columns after it. Four channels of one shot give an S row, an R row with channels 1 to
// 3 and an R row with channel 4.
std::optional<QByteArray> SbExtractGeomtry::NavigationText(const std::vector<UkooaEntry>& positions) const
{
    QByteArray text;
    bool receiverOpen = false;
    int groups = 0;
    const UkooaEntry* shot = nullptr;
    const auto field = [&](double value, int width, int decimals, const char* name,
                           const UkooaEntry& position) -> bool {
        if (const std::optional<QByteArray> written = Fixed(value, width, decimals)) {
            text += *written;
            return true;
        }
        Console()->Error(QString("%1: the %2 %3 of source line %4 point %5 channel %6 is wider than its %7 "
                                 "columns of the UKOOA P1/90 file.")
                             .arg(GetName(), name)
                             .arg(value, 0, 'f', decimals)
                             .arg(position.SourceLine)
                             .arg(position.SourcePoint)
                             .arg(position.Channel)
                             .arg(width),
                         false);
        return false;
    };

    for (const UkooaEntry& position : positions) {
        // A shot is compared with the one just before it, so a shot that comes back after another
        // gets a second S row. An R row still open is ended first, or the S would land in the
        // middle of it.
        if (!shot || shot->SourceLine != position.SourceLine || shot->SourcePoint != position.SourcePoint) {
            if (receiverOpen)
                text += '\n';
            receiverOpen = false;
            shot = &position;
            text += 'S';
            if (!field(position.SourceLine, 12, 0, "source line", position))
                return std::nullopt;
            text += QByteArray(6, ' ');
            if (!field(position.SourcePoint, 6, 0, "source point", position))
                return std::nullopt;
            text += QByteArray(21, ' ');
            if (!field(position.SourceEasting, 9, 1, "source easting", position) ||
                !field(position.SourceNorthing, 9, 1, "source northing", position) ||
                !field(position.SourceDepth, 6, 1, "source depth", position))
                return std::nullopt;
            text += '\n';
        }
        if (!receiverOpen) {
            text += 'R';
            receiverOpen = true;
            groups = 0;
        }
        // One group takes 4 + 9 + 9 + 4 = 26 columns, so a full R row has 79 characters with its
        // letter. The largest channel that fits is 9999 and the largest receiver depth 99.9; a
        // depth of 100.0 needs 5 columns and fails.
        if (!field(position.Channel, 4, 0, "channel", position) ||
            !field(position.ReceiverEasting, 9, 1, "receiver easting", position) ||
            !field(position.ReceiverNorthing, 9, 1, "receiver northing", position) ||
            !field(position.ReceiverDepth, 4, 1, "receiver depth", position))
            return std::nullopt;
        if (++groups == 3) {
            text += '\n';
            receiverOpen = false;
        }
    }
    // The last row is still open when its shot ended with one or two groups; a full row already
    // has its line end.
    if (receiverOpen)
        text += '\n';
    return text;
}

bool SbExtractGeomtry::SaveNavigation()
{
    if (const FileResult saved = ReplaceFile(m_navigationFile, m_navigationText); !saved)
        return Fail(QString("%1: cannot write the UKOOA P1/90 file %2: %3")
                        .arg(GetName(), Printable(m_navigationFile), saved.Reason));
    return true;
}

// The cards and the navigation file are filled once the records are through, and one that cannot be written
// fails the job here, before any output is put in place. FinalizeJob saves them.
void SbExtractGeomtry::EndOfData()
{
    if (!WritesProducts())
        return;
    // Returns true for a card that is not open. The records are moved into the model and the list
    // is emptied, so they cannot be appended twice; CanSave then tells whether the filled card can
    // be written.
    const auto prepare = [this](OutputCard<SpsPointCard>& card, std::vector<SpsPointRecord>& records) {
        if (!card)
            return true;
        SpsPointModel& model = *card->GetSpsPointModel();
        for (SpsPointRecord& record : records)
            model.AppendRecord(std::move(record));
        records.clear();
        return card.CanSave(*this);
    };
    if (!prepare(m_sources, m_newSources) || !prepare(m_receivers, m_newReceivers))
        return;
    if (NavigationPort.InUse) {
        std::optional<QByteArray> text = NavigationText(m_positions);
        if (!text) {
            FailJob();
            return;
        }
        m_navigationText = std::move(*text);
    }
    // Set last, after each return on failure, so that FinalizeJob saves nothing from a partly
    // prepared set.
    m_productsReady = true;
}

void SbExtractGeomtry::FinalizeJob()
{
    // The exchange reads the flag and clears it in one step, so a second call writes nothing
    // unless EndOfData has run again.
    if (!std::exchange(m_productsReady, false) || !WritesProducts())
        return;
    // The sources are saved first; if a save fails, the files after it are not written.
    if (!m_sources.Save(*this) || !m_receivers.Save(*this))
        return;
    if (NavigationPort.InUse)
        SaveNavigation();
}
