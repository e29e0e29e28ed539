/*
 * Looks up the statics that belong to each trace, adds them into one total, shifts the samples by
 * it and books it in the headers. InitializeJob has to come first, as it loads the linked cards
 * and prepares the shifter for the trace length and the shift mode. ProcessRecord then takes each
 * trace through StaticsOf, converts the total from milliseconds to samples and hands it to the
 * shifter. Headers change only after a shift that succeeded. For a refused one,
 * WarnOfIllegalStatic looks up the cards again to find which static was too large.
 */
#include "steps/statics/SbApplyStatShifts.h"

#include "numerics/CheckedConversion.h"
#include "steps/kit/PortWarnings.h"
#include "steps/statics/CardFileNames.h"

#include <cmath>

using numerics::truncate_to;

const StepInfo SbApplyStatShifts::Info{
    .Code = 1802,
    .Title = "Apply Static Shifts",
    .Help = "StaticsSteps.html#ApplyStaticsShift",
    .Summary = "Shifts every trace by the sum of the statics of the linked cards, of its static headers and "
               "of a bulk shift.",
    .MultiThread = true,
    .Details =
        "<p>Besides the static headers, each trace's total static, in ms, is written into User defined 10, "
        "bytes 157-160 of the standard layout, where a SEG-Y trace header holds the year and the day of "
        "recording: what an input held there is replaced (see <a href=\"headerkeys.html\">Header "
        "keys</a>).</p>"
        "<p>The trace is shifted as it is, its ends untapered: what moves in at one end is zeros, and what "
        "moves beyond the other is gone, as on the same trace padded with zeros.</p>",
};

// The switches for the card statics are the InUse flags of the ports themselves, so there is no
// second setting to keep in step with them.
void SbApplyStatShifts::Describe(ParameterTable& table)
{
    // The ports are in this order; their flags are in another.
    for (AuxiliaryPort* port : {&SourcePort, &ReceiverPort, &CmpPort, &TracePort, &FieldFilePort})
        table.AddPort(*port);
    table.Add("UseSourceStatic", SourcePort.InUse, "add the static of the linked source statics card");
    table.Add("UseSourceHeaderStatic", UseSourceHeaderStatic, "add the trace's source static time, ms");
    table.Add("UseReceiverStatic", ReceiverPort.InUse, "add the static of the linked receiver statics card");
    table.Add("UseReceiverHeaderStatic", UseReceiverHeaderStatic, "add the trace's receiver static time, ms");
    table.Add("UseCmpStatic", CmpPort.InUse, "add the static of the linked CMP statics card");
    table.Add("UseFieldFileStatic", FieldFilePort.InUse,
              "add the static of the linked field file statics card");
    table.Add("UseTraceStatic", TracePort.InUse, "add the static of the linked trace statics card");
    table
        .Add("CoarseOrFineGrained", CoarseOrFineGrained,
             "101 fine, a phase shift in the frequency domain; 102 coarse, to the nearest whole sample")
        .OneOf({numerics::ShiftMode::Fractional, numerics::ShiftMode::WholeSamples});
    table.Add("ApplyHeaderStatic", ApplyHeaderStatic, "add the header that StaticHeader names, ms");
    table.Add("StaticHeader", StaticHeader, "key of that header; 40 is User defined 1");
    table.Add("ApplyNegativeStatic", ApplyNegativeStatic, "apply the negative of the total static");
    table.Add("BulkShift", BulkShift, "constant static added to every trace, ms");
}

void SbApplyStatShifts::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    // The numbers are the card codes with which the ports are declared; a code changed there must
    // be changed here too.
    AppendCardFileNames(
        *this, parameters,
        {{310, "SourceStatic"}, {303, "ReceiverStatic"}, {201, "CmpStatic"}, {221, "FieldFileStatic"}});
}

bool SbApplyStatShifts::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    for (const AuxiliaryPort* port : {&SourcePort, &ReceiverPort, &CmpPort, &TracePort, &FieldFilePort})
        WarnIfUnlinked(*this, *port);
    // The cards are loaded in turn and the first failure ends the job's start, before the shifter
    // is prepared.
    if (!m_sources.Load(*this, SourcePort) || !m_receivers.Load(*this, ReceiverPort) ||
        !m_cmps.Load(*this, CmpPort) || !m_traces.Load(*this, TracePort) ||
        !m_fieldFiles.Load(*this, FieldFilePort))
        return false;
    // Must precede any call to Shift or IsLegal, which depend on this trace length and mode.
    m_shifter.Prepare(SamplesPerTrace(), CoarseOrFineGrained, TraceShifter::Ends::AsTheyAre);
    return true;
}

void SbApplyStatShifts::RegisterOutputHeaders()
{
    // These are the four headers that ProcessRecord writes; one more written there needs declaring
    // here.
    for (const TraceHeaderKey key : {TraceHeaderKey::SourceStatic, TraceHeaderKey::ReceiverStatic,
                                     TraceHeaderKey::StaticTime, TraceHeaderKey::UserDefined10})
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
}

SbApplyStatShifts::TraceStatics SbApplyStatShifts::StaticsOf(const TraceHeaderValues& header) const
{
    TraceStatics statics;
    // A card that is not loaded contributes 0, here and in the lookups below. Field file statics
    // are found by the second key of their card, the others by line and location or by trace
    // number.
    const float fieldFile = m_fieldFiles ? m_fieldFiles->StaticForSecondKey(header.FieldFile) : 0;
    if (m_sources)
        statics.Source = m_sources->StaticForKeys(header.SourceLine, truncate_to(header.SourceLocation));
    if (m_receivers)
        statics.Receiver =
            m_receivers->StaticForKeys(header.ReceiverLine, truncate_to(header.ReceiverLocation));
    const float cmp =
        m_cmps ? m_cmps->StaticForKeys(truncate_to(header.CmpLine), truncate_to(header.CmpLocation)) : 0;
    const float trace = m_traces ? m_traces->StaticForKey(header.TraceNumber) : 0;

    // Header statics go into the total only, not into Source or Receiver. ProcessRecord adds those
    // two to the same headers that are read here, so including the header's own value would double
    // it.
    float headers = ApplyHeaderStatic ? static_cast<float>(header.Value(StaticHeader)) : 0;
    if (UseSourceHeaderStatic)
        headers += header.SourceStatic;
    if (UseReceiverHeaderStatic)
        headers += header.ReceiverStatic;

    const float cards = fieldFile + statics.Source + statics.Receiver + cmp + trace + BulkShift;
    statics.Total = cards + headers;
    // The sign turns for everything, header statics and bulk shift included: a source static of 4,
    // a receiver static of 6 and a bulk shift of 10 give -4, -6 and -20.
    if (ApplyNegativeStatic)
        statics = {-statics.Source, -statics.Receiver, -statics.Total};
    return statics;
}

bool SbApplyStatShifts::ProcessRecord()
{
    const double interval = SampleInterval();
    for (SeismicTrace& trace : Output()) {
        const TraceStatics statics = StaticsOf(trace.Header);
        // A total of 10 ms at an interval of 4 ms is 2.5 samples. The fractional mode applies it
        // as it is; whole samples make it 3, and -10 ms becomes -3.
        double shift = statics.Total / interval;
        // In whole samples the shifter moves nothing below one sample; halves go away from zero.
        if (CoarseOrFineGrained == numerics::ShiftMode::WholeSamples)
            shift = std::round(shift);
        // A refused trace stays in the output with its headers unchanged, and the job goes on,
        // since the method returns true all the same.
        if (!m_shifter.Shift(trace, shift)) {
            Console()->Message(TraceShifter::IllegalStatic);
            WarnOfIllegalStatic(trace.Header, statics.Total);
            continue;
        }
        // The three static headers accumulate over successive steps, while UserDefined10 holds
        // this step's total alone. In whole-sample mode the headers get the exact milliseconds,
        // not the rounded shift: 10 ms in the example above, although the trace moved by 12.
        trace.Header.ReceiverStatic += statics.Receiver;
        trace.Header.SourceStatic += statics.Source;
        trace.Header.StaticTime += statics.Total;
        trace.Header.UserDefined10 = statics.Total;
    }
    return true;
}

// Once for each station of a card whose static alone is beyond the trace; else once for the total.
void SbApplyStatShifts::WarnOfIllegalStatic(const TraceHeaderValues& header, float total)
{
    const double interval = SampleInterval();
    // Shared ending of both kinds of message; the length quoted is interval times samples, such as
    // 4000 ms for 1000 samples at 4 ms.
    const QString outcome = QString("is larger than the traces' %1 ms.  The traces that it reaches are left "
                                    "in place, and their static headers as they were.")
                                .arg(interval * SamplesPerTrace());
    bool named = false;
    // Tests one card's static by itself, as read from the card and before any change of sign or
    // rounding. It sets named as soon as one is too large, which suppresses the message about the
    // total.
    const auto name = [&](const KajCardData* card, float value, const QString& station) {
        if (!card || m_shifter.IsLegal(value / interval))
            return;
        named = true;
        const QString text =
            QString("%1: the static %2 ms of %3 %4").arg(card->FileName()).arg(value).arg(station, outcome);
        // The text is its own key, so the same card, station and value are reported once however
        // many traces share them, while another station gets its own warning.
        WarnOnce(text, text);
    };
    const QString source =
        QString("source line %1, station %2").arg(header.SourceLine).arg(header.SourceLocation);
    const QString receiver =
        QString("receiver line %1, station %2").arg(header.ReceiverLine).arg(header.ReceiverLocation);
    // These lookups must use the same keys as StaticsOf, or the warning would name a static that
    // was not the one applied.
    if (m_sources)
        name(m_sources.Get(), m_sources->StaticForKeys(header.SourceLine, truncate_to(header.SourceLocation)),
             source);
    if (m_receivers)
        name(m_receivers.Get(),
             m_receivers->StaticForKeys(header.ReceiverLine, truncate_to(header.ReceiverLocation)), receiver);
    if (m_cmps)
        name(m_cmps.Get(),
             m_cmps->StaticForKeys(truncate_to(header.CmpLine), truncate_to(header.CmpLocation)),
             QString("CMP line %1, location %2").arg(header.CmpLine).arg(header.CmpLocation));
    if (m_traces)
        name(m_traces.Get(), m_traces->StaticForKey(header.TraceNumber),
             QString("trace %1").arg(header.TraceNumber));
    if (m_fieldFiles)
        name(m_fieldFiles.Get(), m_fieldFiles->StaticForSecondKey(header.FieldFile),
             QString("field file %1").arg(header.FieldFile));
    // Reached when no single card static is too large but the total is, as when two statics of
    // 2500 ms meet a trace of 4000 ms, or when a header static or the bulk shift is the cause. The
    // fixed key lets only the first such trace be reported.
    if (!named)
        WarnOnce("total", QString("The total static %1 ms of field file %2, channel %3 %4")
                              .arg(total)
                              .arg(header.FieldFile)
                              .arg(header.Channel)
                              .arg(outcome));
}
