/*
 * Filters a record in the frequency-wavenumber domain, removing one half of the wavenumbers or
 * rejecting or passing the zone of a linked mute card. InitializeJob loads the card if the zone is
 * wanted, settles the trace spacing and shapes the time axis that every record then uses.
 * ProcessRecord chooses the extended width, loads the panel, lets one of three methods mask its
 * columns and stores the result. The two half switches take precedence over the card, and the card
 * is loaded and read under the same condition.
 */
#include "steps/multichannel/SbFKFilter.h"

#include "numerics/CheckedConversion.h"
#include "steps/kit/PanelExtension.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>
#include <string>

namespace {

// Must be defined above Info, which keeps a pointer into this text: objects of one source file are
// initialized in the order of their definitions, and the pointer holds only while the string is
// neither changed nor destroyed.
const std::string FkFilterDetails =
    std::string(
        "<p>Before the transform the record is extended with zero samples by a quarter of its length, and, "
        "for the zone of an FK mute card, with zero traces by a quarter of its traces, so that what the "
        "filter spreads beyond the record's sides dies away there rather than coming round at the other "
        "side. The ramps of the zone count the frequency samples of the traces' own length, and so keep "
        "their width in Hz however far the record is extended. Removing a half of the wavenumbers spreads "
        "what an event's ends hold far across the traces; there the record is extended with as many zero "
        "traces as it holds.</p>\n"
        "<p>A flat event lies about wavenumber 0, which the positive half holds: spread over the extended "
        "record of K wavenumbers, an event flat across all N traces keeps about (1 - N/K)/2 of its "
        "amplitude in the middle of the record with UsePositiveK, and (1 + N/K)/2 with UseNegativeK, "
        "where K is at least 2N: about a quarter and three quarters. Towards the record's sides the event's "
        "phase turns in both modes: on the outermost traces the sample at the event's time is that of the "
        "middle, while the largest magnitude grows to 0.8 and 1.1 of the event's peak, 6 and 4 ms off its "
        "time, and the envelope's peak to 0.90 and 1.14 (a flat 25 Hz Ricker event on 96 traces 25 m apart "
        "of 1 s at 2 ms, with DoAGC off; the same within 0.03 at 1 ms, for wavelets of 20 and 30 Hz and "
        "for the event at 440 ms, but for the times off the event, which follow the wavelet's period).</p>\n"
        "<p>What the filter gives a record depends on its width, since its wavenumbers lie 1/(K dx) apart "
        "and what a cut spreads across the traces falls off slowly. On 17 traces 25 m apart of 1 s at 2 ms, "
        "extended to 22 wavenumbers, with a flat 25 Hz Ricker event at 400 ms and one dipping 4 ms a trace "
        "from 200 ms, with DoAGC off, the output lies up to 0.05 of the padded output's largest magnitude "
        "from what the same record with 48 zero traces at each side gives where it rejects a zone of 2 to 30 "
        "cycles per km on one side of an FK mute card, 0.16 where it passes it, 0.21 with UsePositiveK and "
        "0.27 with UseNegativeK; the same within 0.01 at 1 ms, for wavelets of 20 and 30 Hz and with the "
        "events 10 % later. A zone narrower than a wavenumber's step holds none of the record's: at a TraceSpacing of 0, taken as "
        "1, the first wavenumber of those 17 traces is 45 cycles per km and the zone is not applied, where "
        "the padded record's 144 wavenumbers have four in it. At a TraceSpacing of a metre or two the "
        "wavenumbers lie tens of cycles per km apart, and whether one lies just inside the zone's edge or just "
        "outside it changes what the cut spreads over the record.</p>\n"
        "<p>The ramps span TaperLength of the traces' own frequency samples, so that on longer traces they "
        "are narrower in Hz. A ramp that would reach past the last frequency is moved back inside the "
        "spectrum, and the zone's upper edge with it: a ramp as long as the traces' spectrum leaves nothing "
        "of the zone, and some of it on the same traces with zeros after them. A trace far stronger than its neighbours is spread into them by a part of it that "
        "these cuts set: beside a trace a hundred times as strong as the others, a hundredth of it is as "
        "large as their events.</p>\n") +
    FkShortAgcParagraph;

} // namespace

const StepInfo SbFKFilter::Info{
    .Code = 603,
    .Title = "Apply F-K Filter",
    .Help = "FilteringSteps.html#ApplyFKFilter",
    .Summary = "Rejects or passes a zone of the F-K spectrum of a record, or one half of its wavenumbers.",
    .MultiThread = true,
    .Details = FkFilterDetails.c_str(),
    .SpansPanel = true,
};

// The card's port is in use from the start, so a new step is set up for a mute card.
SbFKFilter::SbFKFilter() : SbProcessingStep(Info) { FkMutePort.InUse = true; }

// The spacing's range is checked only where the value is used: it matters neither when the group
// interval is taken instead nor when a half of the wavenumbers is removed.
void SbFKFilter::Describe(ParameterTable& table)
{
    table.Add("UseFKMute", FkMutePort, "reject or pass the polygon of the linked FK mute card");
    // A half of the wavenumbers is removed whole, and the card's zone is not read.
    table.Add("UsePositiveK", UsePositiveK, "remove the positive wavenumbers")
        .Chooses(FkMutePort, !UsePositiveK);
    table.Add("UseNegativeK", UseNegativeK, "remove the negative wavenumbers")
        .Chooses(FkMutePort, !UseNegativeK);
    // Only the card's zone reads the spacing; a spacing of 0 is taken as 1, and a negative one is none.
    table.Add("TraceSpacing", TraceSpacing, "trace spacing, m or ft; 0 is taken as 1")
        .AtLeast(0)
        .CheckedIf(SpecifyTraceSpacing != 0 && !UsePositiveK && !UseNegativeK,
                   "with SpecifyTraceSpacing other than 0 and UsePositiveK and UseNegativeK off");
    table.Add("TaperLength", TaperLength, "length of each ramp of the mask, frequency samples")
        .AtLeast(0)
        .Count();
    table.Add("SpecifyTraceSpacing", SpecifyTraceSpacing, "non-zero: TraceSpacing; 0: the group interval");
    table.Add("FilterType", FilterType, "0 reject the zone, 1 pass it").OneOf({Zone::Reject, Zone::Pass});
    DescribeTaperAndAgc(table, TaperType, DoAGC, AgcLength);
}

bool SbFKFilter::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // Either half switch makes the card needless, so a job that removes a half runs without one.
    const bool polygon = !UsePositiveK && !UseNegativeK;
    if (polygon) {
        static constexpr const char* noCard =
            "FK Filter step requires an FK mute file. Please select the appropriate FK mute file.";
        // A copy of the port is switched on for loading, so the card is read even if the step's
        // own port is off, and that setting stays as it was.
        AuxiliaryPort port = FkMutePort;
        port.InUse = true;
        // The message about the missing card is reached only when Load succeeds and still leaves
        // no card; a failed Load returns at once.
        if (!m_card.Load(*this, port) || (!m_card && !Fail(noCard)))
            return false;
        if (m_card->FunctionCount() < 1)
            return Refuse("the FK mute card holds no function");
    }

    // A zero spacing would make the wavenumber step, 1 / (K dx), a division by zero, hence the 1
    // put in its place below. The warning is limited to the card's zone because nothing else reads
    // the spacing.
    m_traceSpacing = SpecifyTraceSpacing != 0 ? TraceSpacing : InputData().GroupInterval;
    if (m_traceSpacing == 0) {
        if (polygon)
            WarnOnce(QString("%1: the trace spacing, 0 of %2, is taken as 1.")
                         .arg(GetName())
                         .arg(SpecifyTraceSpacing != 0 ? "TraceSpacing" : "the input's group interval"));
        m_traceSpacing = 1;
    }
    // An empty text means that the axis was shaped. m_axis then gives the records their transform
    // length, AGC length, frequency step and ramps, so this has to succeed before any record is
    // processed.
    const QString problem = FkTimeAxis::Shape(SamplesPerTrace(), SampleInterval(), DoAGC, AgcLength, m_axis);
    return problem.isEmpty() || Refuse(problem);
}

bool SbFKFilter::ProcessRecord()
{
    // The filter combines the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    // The zone of a card, a band of frequencies at each wavenumber, spreads what it keeps a few traces
    // beyond the record's sides, into zero traces. A half of the wavenumbers, cut at wavenumber 0, spreads
    // what an event's ends hold far across the traces, its share falling only as one over the distance: the
    // record is extended there by its own width, or what left one side would come back at the other.
    const int traces = std::max(Input().TraceCount(), TracesPerRecord());
    const bool polygon = !UsePositiveK && !UseNegativeK;
    // The width is taken from the larger of the record's own traces and the nominal count, so a
    // short record is transformed at the same width as a full one. Removing a half at 100 traces
    // asks for at least 200 wavenumbers. The even length gives the highest wavenumber a column of
    // its own at K/2, on which the column loops below rely.
    const int wavenumbers =
        ExtendedLength(traces, polygon ? FkExtension(traces) : traces, TransformParity::Even);
    // A length of 0 is how ExtendedLength says that it found none for this many traces.
    if (wavenumbers == 0)
        return Refuse("a record has too many traces for the transform");

    FkPanel& panel = m_panel;
    panel.Load(Input(), m_axis.Length, wavenumbers, m_axis.AgcSamples);
    // With both switches on, the positive half is the one removed.
    if (UsePositiveK)
        RejectPositiveWavenumbers(panel);
    else if (UseNegativeK)
        RejectNegativeWavenumbers(panel);
    else
        ApplyFKMuteMask(panel);
    panel.Store(Output());
    return true;
}

// Columns 0 to K/2 hold wavenumber 0 and the positive ones. With 8 columns, 0 to 4 are cleared and
// 5 to 7, wavenumbers -3 to -1, remain. Wavenumber 0 goes with this half, and a flat event loses
// its main part here.
void SbFKFilter::RejectPositiveWavenumbers(FkPanel& panel) const
{
    const std::vector<float> zeros(panel.MaskLength(), 0.0F);
    for (int column = 0; column <= panel.Wavenumbers() / 2; ++column)
        panel.ApplyMask(column, zeros);
}

// Starts at K/2, where the highest positive and negative wavenumbers coincide, so both methods
// clear that column. With 8 columns, 4 to 7 are cleared and 0 to 3 remain, wavenumber 0 among
// them.
void SbFKFilter::RejectNegativeWavenumbers(FkPanel& panel) const
{
    const std::vector<float> zeros(panel.MaskLength(), 0.0F);
    for (int column = panel.Wavenumbers() / 2; column < panel.Wavenumbers(); ++column)
        panel.ApplyMask(column, zeros);
}

// Turns the card's polygon into one frequency mask for each column. It needs the card and the
// non-zero spacing that InitializeJob has set up.
void SbFKFilter::ApplyFKMuteMask(FkPanel& panel) const
{
    const int wavenumbers = panel.Wavenumbers();
    // In cycles per unit of the spacing: 200 wavenumbers at 25 m lie 1/5000 = 0.0002 cycles per m
    // apart, and column 100 is then 0.02, the highest that this spacing can hold.
    const float wavenumberStep = 1 / (static_cast<float>(wavenumbers) * m_traceSpacing);
    std::vector<float> mask(panel.MaskLength());
    for (int column = 0; column < wavenumbers; ++column) {
        // The upper columns hold the negative wavenumbers: of 200, column 100 stays +100, column
        // 101 becomes -99 and column 199 becomes -1. Without this the card would be looked up on
        // the wrong side of wavenumber 0.
        const int index = column <= wavenumbers / 2 ? column : column - wavenumbers;
        const OutlineWindow window =
            m_card->FkMuteAtTrace(Input(), column, static_cast<float>(index) * wavenumberStep);
        // The window's edges are frequencies, cut down to whole samples. At a step of 0.5 Hz an
        // edge of 30.4 gives sample 60; an edge beyond the spectrum is held at the mask's last
        // sample.
        const int last =
            std::min(numerics::truncate_to(window.Bottom / m_axis.FrequencyStep), panel.MaskLength() - 1);
        // Found after the lower edge and held to it, so the range never runs backwards: a window
        // wholly above the spectrum shrinks to its last sample.
        const int first = std::min(numerics::truncate_to(window.Top / m_axis.FrequencyStep), last);
        // One buffer serves all columns, so the mask has to be built and applied within the same
        // turn of the loop. The flag is true for passing the zone and false for rejecting it.
        BuildFrequencyMask(first, last, m_axis.Ramp(TaperLength), FilterType == Zone::Pass, mask);
        panel.ApplyMask(column, mask);
    }
}
