/*
 * Moves each trace of a record in time so that its first arrival lands on a target chosen by
 * CorrectionType, plus a bulk shift. ShiftOf works out the shift in milliseconds from the trace's
 * header, ProcessRecord turns it into samples and has the shifter apply it. The total is then
 * written back to the static time, which the next run reads, so that runs in a chain replace one
 * another and do not add up.
 */
#include "steps/vsp/SbVspApplyTraveltimeCorrections.h"

const StepInfo SbVspApplyTraveltimeCorrections::Info{
    .Code = 2201,
    .Title = "Apply VSP Traveltimes",
    .Help = "VSPSteps.html#ApplyVSPTraveltimes",
    .Summary =
        "Shifts each trace so that its first arrival moves to a constant, the pick, or a vertical time.",
    .Details =
        "<p>It reads <i>VSP one-way time</i>, the pick that Calculate VSP Traveltimes writes, the time that "
        "<code>CorrectionType</code> names (<i>VSP one-way time - Ground Level</i> or <i>- Seismic "
        "Reference Datum</i>, <i>VSP two-way time - Ground Level</i> or <i>- Seismic Reference "
        "Datum</i>), and <i>Static time</i>, the trace's shift in ms from its recorded times that earlier "
        "runs of the step applied. It adds the shift that it applies to <i>Static time</i>, which so keeps "
        "the net shift from the recorded times, and a later run moves the first arrival from where the "
        "trace had it first: a chain of corrections in any order lands where its last one says. Type 0 "
        "flattens the downgoing wave at <code>BulkShift</code> ms; type 1 with a <code>BulkShift</code> "
        "of 0 brings the trace back to its recorded times, and writes a <i>Static time</i> of 0; type 5, "
        "after either, brings the upgoing wave to its two-way time, which the corridor steps need.</p>"
        "<p>The standard SEG-Y layout holds the VSP times in whole milliseconds: shifts from a dataset "
        "that was written after Calculate VSP Traveltimes are whole milliseconds too.</p>"
        "<p>Before it shifts a trace, the step tapers both its ends over ten samples, a Hann taper whose end "
        "samples are 0, where the same trace padded with zeros would keep its samples whole: an event 3 "
        "samples from either end keeps about a fifth of its amplitude, and one on the first or last sample "
        "none of it, wherever the shift then moves it.</p>",
};

void SbVspApplyTraveltimeCorrections::Describe(ParameterTable& table)
{
    table
        .Add("CoarseOrFineGrained", CoarseOrFineGrained,
             "101 fractional shift in the frequency domain, 102 whole samples")
        .OneOf({numerics::ShiftMode::Fractional, numerics::ShiftMode::WholeSamples});
    table.Add("ApplyNegativeStatic", ApplyNegativeStatic, "reverse the sign of the shift");
    table
        .Add(
            "BulkShift", BulkShift,
            "ms added to every shift; the target time of a constant correction; a static word holds 32767 ms")
        .Between(-32767, 32767);
    table.Add(
        "CorrectionType", CorrectionType,
        "the first arrival moves to: 0 a constant time, 1 the pick, 2 the one-way vertical time from ground "
        "level, 3 from the datum, 4 the two-way vertical time from ground level, 5 from the datum; any other "
        "code as 0");
}

bool SbVspApplyTraveltimeCorrections::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // The shifter is set up once for the job's trace length and shift mode, before the first
    // record reaches it.
    m_shifter.Prepare(SamplesPerTrace(), CoarseOrFineGrained);
    return true;
}

void SbVspApplyTraveltimeCorrections::RegisterOutputHeaders()
{
    // ProcessRecord writes this key to every trace, so the output dataset has to declare it even
    // if the input had none.
    Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderKey::StaticTime);
}

namespace {

// The static time holds milliseconds, as in every SEG-Y file and in every other step; the step's own
// arithmetic is in seconds.
double StaticSeconds(const TraceHeaderValues& header) { return header.StaticTime / 1000.0; }
// The sum is formed in double and narrowed to the header's float only here.
float StaticTimeOf(double seconds) { return static_cast<float>(seconds * 1000); }

} // namespace

double SbVspApplyTraveltimeCorrections::ShiftOf(const TraceHeaderValues& header) const
{
    // Target of the first arrival in ms, before the bulk shift. Code 0 and unknown codes share the
    // default, which leaves the bulk shift alone as the target.
    const auto reference = [&]() -> double {
        switch (CorrectionType) {
        case Reference::DirectArrival: return header.VspOneWayTime;
        case Reference::OneWayFromGround: return header.VspOneWayTimeGround;
        case Reference::OneWayFromDatum: return header.VspOneWayTimeDatum;
        case Reference::TwoWayFromGround: return header.VspTwoWayTimeGround;
        case Reference::TwoWayFromDatum: return header.VspTwoWayTimeDatum;
        default: return 0;
        }
    };
    // In ms. Subtracting the static time takes back what earlier runs applied, and subtracting the
    // pick moves the first arrival to zero, from where the target and bulk shift are added. With a
    // pick of 480, a static time of 0 and a two-way time of 900, type 5 shifts by 420 and leaves a
    // static time of 420. Type 0 with a bulk shift of 100 then gives -420 - 480 + 0 + 100 = -800,
    // and a static time of -380, which is 100 - 480.
    return -1000.0 * StaticSeconds(header) - header.VspOneWayTime + reference() + BulkShift;
}

bool SbVspApplyTraveltimeCorrections::ProcessRecord()
{
    const double interval = SampleInterval();
    for (SeismicTrace& trace : Output()) {
        // The division by the interval in ms gives samples, often with a fraction: 421 ms at 2 ms
        // is 210.5. The header update below multiplies by the interval again and divides by 1000
        // to get seconds.
        double shift = ShiftOf(trace.Header) / interval; // in samples
        if (ApplyNegativeStatic)
            shift = -shift;
        if (!m_shifter.Shift(trace, shift))
            Console()->Message(TraceShifter::IllegalStatic);

        // The net shift from the recorded times, which the next run undoes.
        trace.Header.StaticTime = StaticTimeOf(StaticSeconds(trace.Header) + interval * shift / 1000);
    }
    return true;
}
