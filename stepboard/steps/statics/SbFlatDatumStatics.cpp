#include "steps/statics/SbFlatDatumStatics.h"

#include "engine/SbAuxiliary.h"
#include "numerics/Phase.h"
#include "steps/statics/CardFileNames.h"
#include "steps/statics/StationCards.h"

#include <QFileInfo>

#include <cmath>
#include <utility>
#include <vector>

const StepInfo SbFlatDatumStatics::Info{
    .Code = 1808,
    .Title = "Flat Datum Statics",
    .Help = "StaticsSteps.html#FlatDatumStatics",
    .Summary = "Shifts every trace from the surface to a flat datum by its elevation statics, and writes the "
               "source and receiver statics to the linked cards.",
    .Details = "<p>Besides the datum elevations and the static headers, each trace's total static is "
               "written, in microseconds (a thousand times its value in ms), into User defined 11, bytes "
               "161-164 of the standard layout, where a SEG-Y trace header holds the hour and the minute of "
               "recording: what an input held there is replaced (see <a href=\"headerkeys.html\">Header "
               "keys</a>).</p>",
    .WritesFiles = true,
};

void SbFlatDatumStatics::Describe(ParameterTable& table)
{
    table
        .Add("CompressionalVelocity", CompressionalVelocity, "replacement velocity, elevation units a second")
        .Above(0);
    table.Add("ShearVelocity", ShearVelocity, "kept for the dialog; not used, without effect");
    table.Add("FlatDatumElevation", FlatDatumElevation, "elevation of the datum, in the unit of the headers");
    table.Add("UseUpholes", UseUpholes, "the source static starts from the surface and adds the uphole time");
    table.Add("OutputSourceStatic", SourcePort, "write the source statics to the linked card");
    table.Add("OutputReceiverStatic", ReceiverPort, "write the receiver statics to the linked card");
}

void SbFlatDatumStatics::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    AppendCardFileNames(*this, parameters, {{310, "SourceStatic"}, {303, "ReceiverStatic"}});
}

// The card's file must be there already.
bool SbFlatDatumStatics::OpenCard(OutputCard<StaticCard>& card, const AuxiliaryPort& port)
{
    const SbAuxiliary* const linked = port.InUse ? LinkedCardStep(port) : nullptr;
    if (linked && !QFileInfo(linked->GetFileName()).isFile())
        return Fail(CardLink::Missing(CardLink::NoFile, *linked));
    return card.Open(*this, port);
}

bool SbFlatDatumStatics::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_model = {.Datum = FlatDatumElevation, .Velocity = CompressionalVelocity, .UsesUpholes = UseUpholes};
    if (!OpenCard(m_sourceCard, SourcePort) || !OpenCard(m_receiverCard, ReceiverPort))
        return false;
    m_sources.clear();
    m_receivers.clear();
    return true;
}

void SbFlatDatumStatics::RegisterOutputHeaders()
{
    for (const TraceHeaderKey key : {TraceHeaderKey::SourceDatum, TraceHeaderKey::ReceiverDatum,
                                     TraceHeaderKey::CmpDatum, TraceHeaderKey::StaticTime})
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
}

void SbFlatDatumStatics::Note(Stations& stations, const StationStatic& station)
{
    stations.try_emplace({station.LineValue, station.LocationValue}, station);
}

// The trace continued with zeros on the side that it moves to, as far as the shift reaches, shifted, and
// cut back to the trace's own samples: it keeps what the interpolation's tails of the moved samples leave in
// it, as the trace continued by hand does, and nothing of them comes round into it from its other end,
// however far they move.
void SbFlatDatumStatics::ShiftContinued(SeismicTrace& trace, double shift)
{
    const std::size_t count = trace.Samples().size();
    const auto reach = static_cast<std::size_t>(std::ceil(std::abs(shift))) + 1;
    std::vector<float> continued(count + reach, 0.0F), shifted(continued.size(), 0.0F);
    const std::size_t first = shift > 0 ? 0 : reach;
    trace.GetSamples(std::span(continued).subspan(first, count));
    numerics::fft_shift(continued, shift, shifted, numerics::ShiftMode::Fractional);
    trace.SetSamples(std::span(shifted).subspan(first, count));
}

bool SbFlatDatumStatics::ProcessRecord()
{
    for (SeismicTrace& trace : Output()) {
        TraceHeaderValues& header = trace.Header;
        const double sourceStatic = SourceElevationStatic(header, m_model);
        const double receiverStatic = ReceiverElevationStatic(header, m_model);
        const double total = sourceStatic + receiverStatic;
        const double shift = total / SampleInterval();
        if (!(std::abs(shift) < static_cast<double>(trace.Samples().size()))) {
            Console()->Message("**** WARNING ****  Illegal datum static for trace. Static is larger than the "
                               "number of samples in the trace.");
            Console()->Message(QString("**** WARNING ****  Source elevation : %1\t\tReciever elevation : "
                                       "%2\t\tDatum elevation : %3")
                                   .arg(header.SourceElevation, 0, 'g', 6)
                                   .arg(header.ReceiverElevation, 0, 'g', 6)
                                   .arg(FlatDatumElevation, 0, 'g', 6));
            // A static as long as the trace or longer moves every sample out of it, as it moves them out
            // of the same trace continued with zeros; its headers hold the static. One that its headers'
            // words of milliseconds cannot hold leaves the trace as it came.
            constexpr double mostHeld = 32767;
            const auto held = [&](double earlier, double added) {
                return std::abs(earlier + added) <= mostHeld;
            };
            if (!std::isfinite(total) || !held(header.SourceStatic, sourceStatic) ||
                !held(header.ReceiverStatic, receiverStatic) || !held(header.StaticTime, total))
                continue;
        }
        ShiftContinued(trace, shift);
        Note(m_sources, SourceStation(header, m_model, sourceStatic));
        Note(m_receivers, ReceiverStation(header, m_model, receiverStatic));
        RecordDatumStatics(header, FlatDatumElevation, sourceStatic, receiverStatic);
    }
    return true;
}

bool SbFlatDatumStatics::Prepare(OutputCard<StaticCard>& card, const Stations& stations)
{
    std::vector<StationStatic> rows;
    rows.reserve(stations.size());
    for (const auto& [key, station] : stations)
        rows.push_back(station);
    return PrepareStationStatics(*this, card, rows);
}

// A card that cannot be written fails the job here, before any output of it is put in place.
void SbFlatDatumStatics::EndOfData()
{
    if (!WritesProducts())
        return;
    Console()->Message("Outputting flat datum statics.");
    m_cardsReady = Prepare(m_sourceCard, m_sources) && Prepare(m_receiverCard, m_receivers);
}

void SbFlatDatumStatics::FinalizeJob()
{
    if (!std::exchange(m_cardsReady, false) || !WritesProducts())
        return;
    if (m_sourceCard.Save(*this))
        m_receiverCard.Save(*this);
}
