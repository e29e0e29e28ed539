/*
 * Gathers the envelopes of the live traces in bins of absolute offset, then derives one gain for
 * each bin from them. InitializeJob sizes the bins from the offset range of the input, and
 * ProcessRecord adds each trace to its bin's sum and count. EndOfData turns these totals into
 * gains, hands the bin record to the following file and fills the card, which FinalizeJob writes.
 * The sums and counts are shared by all these stages and are indexed by the same bin number.
 */
#include "steps/amplitude/SbOffsetAmplitudeCorrections.h"

#include "numerics/CheckedConversion.h"
#include "numerics/PfaLengths.h"
#include "numerics/Phase.h"
#include "numerics/Reductions.h"
#include "numerics/VecArithmetic.h"
#include "numerics/VecComplex.h"
#include "steps/kit/Amplitudes.h"

#include <algorithm>
#include <cmath>
#include <utility>

const StepInfo SbOffsetAmplitudeCorrections::Info{
    .Code = 117,
    .Title = "Offset Amplitude Corrections",
    .Help = "AmplitudeAdjustmentSteps.html#OffsetAmplitudeCorrections",
    .Summary = "Sums the envelopes of the traces by offset, and writes the gains that level the bins.",
    .Details =
        "<p>Each live trace that is not all zeros adds its envelope, the magnitude of its analytic signal, to "
        "the bin of its absolute offset. Bin b, written at the offset b times <code>OffsetBinSize</code>, "
        "takes the offsets from a tenth of a bin above that to a tenth above the next, the first bin from 0; "
        "there are as many bins as the largest offset of the input, over the bin size, holds whole, and one "
        "more. A bin's level is the RMS of its envelope sum over its trace count, the RMS of its mean "
        "envelope. The gain of a bin that holds <code>MinimumHitCount</code> traces is the mean level of "
        "such bins over its own level; a bin with fewer traces, or none, gets 1 and a warning.</p>"
        "<p>The gains go to the linked offset gain card. The step that follows writes one record of a trace "
        "for each bin: its envelope sum, with the bin's trace count in Fold and the RMS of the sum in User "
        "defined 6.</p>",
    .WritesFiles = true,
};

void SbOffsetAmplitudeCorrections::Describe(ParameterTable& table)
{
    // The design window is entered as having no effect, since the envelopes are taken over whole
    // traces.
    DescribeWindow(table, false);
    // CountBins and ProcessRecord both divide by this width, so it has to be above 0.
    table.Add("OffsetBinSize", OffsetBinSize, "width of a bin of absolute offsets")
        .As(ParameterType::Float)
        .Above(0);
    table
        .Add("MinimumHitCount", MinimumHitCount,
             "a bin with fewer traces gets the scalar 1; 0 or 1 leaves none out")
        .Count()
        .AtLeast(0);
    table.Add("OutputOffset", OffsetPort, "write the linked offset gain card");
}

QString SbOffsetAmplitudeCorrections::InputObjection(const DatasetDescription& input) const
{
    // InitializeJob asks for a transform length that holds a whole trace, and beyond this limit
    // there is none.
    return input.SamplesPerTrace > numerics::LongestPfaLength ? "the traces are too long to be transformed"
                                                              : QString();
}

bool SbOffsetAmplitudeCorrections::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!OpenCard(m_card, OffsetPort) || !m_binFile.FindIfAny(*this))
        return false;

    const int binCount = CountBins();
    m_envelopeSums = numerics::WorkArray<float, 2>(SamplesPerTrace(), binCount);
    m_traceCounts = numerics::WorkArray<int>(binCount);
    // The transform buffer may be longer than a trace, whereas m_envelope has exactly the length
    // of a trace.
    m_analytic = numerics::WorkArray<numerics::complex>(numerics::pfa_valid_length_even(SamplesPerTrace()));
    m_envelope = numerics::WorkArray<float>(SamplesPerTrace());
    SetOutputRule(OutputRule::Shaped);
    DescribeBinRecord(binCount);
    return true;
}

// Offsets may be negative, so the largest magnitude can come from either end of the range: from
// -5300 to 3000 it is 5300. With bins of 1000 that gives trunc(5.3) + 1 = 6 bins, numbered 0 to 5.
// If all offsets are 0, there is one bin.
int SbOffsetAmplitudeCorrections::CountBins() const
{
    const float largest = std::max(std::abs(InputData().MinHeaderValue(TraceHeaderKey::Offset)),
                                   std::abs(InputData().MaxHeaderValue(TraceHeaderKey::Offset)));
    return numerics::truncate_to(std::trunc(largest / OffsetBinSize) + 1);
}

// Announces the record that BuildBinRecord makes at the end: a single one, with a trace for each
// bin. The two header keys declared as changed are ones it fills from the bins.
void SbOffsetAmplitudeCorrections::DescribeBinRecord(int binCount)
{
    using enum TraceHeaderKey;
    SeismicData& output = DescribeOutput();
    output.Records = 1;
    output.TracesPerRecord = binCount;
    output.SortKeys = {FieldFile, Offset, None, None, RecordFlag::OnPrimary};
    output.ApplyHeaderKeyChanges({Offset, UserDefined6});
}

bool SbOffsetAmplitudeCorrections::ProcessRecord()
{
    // A bin begins this share of its width above its nominal offset; the first reaches down to 0.
    constexpr float binShift = 0.1F;
    for (const SeismicTrace& trace : Input()) {
        // Skipped traces do not count either; otherwise they would raise the bin's trace count
        // without adding amplitude, and so lower its level.
        if (trace.IsDead() || trace.LargestMagnitude() == 0)
            continue;
        // With bins of 1000, an offset of 1050 gives 0.95 and falls in bin 0, while 1150 gives
        // 1.05 and falls in bin 1. An offset of 50 gives -0.05, which truncation toward zero still
        // puts in bin 0.
        const int bin = numerics::truncate_to(std::abs(trace.Header.Offset) / OffsetBinSize - binShift);
        // CountBins leaves out the shift, so offsets within the indexed range always find a bin.
        // The test catches those beyond it, which would otherwise write past the arrays.
        if (bin < BinCount()) {
            AddEnvelope(trace, m_envelopeSums[bin]);
            ++m_traceCounts[bin];
        } else {
            WarnOnce(QString("%1: traces beyond the offset range of the input's index are left out.")
                         .arg(GetName()));
        }
    }
    return true;
}

// Adds magnitudes rather than samples, so traces of opposite polarity reinforce each other in the
// sum instead of cancelling.
void SbOffsetAmplitudeCorrections::AddEnvelope(const SeismicTrace& trace, std::span<float> sum)
{
    // The buffer still holds the previous trace's analytic signal. Clearing it also leaves zeros
    // after the samples, where the buffer is longer than the trace.
    m_analytic.fill({});
    numerics::vec_real_d_to_complex(trace.Samples(), m_analytic);
    numerics::analytic_signal(m_analytic);
    numerics::vec_cabs(m_analytic, m_envelope);
    numerics::vec_add(sum, m_envelope, sum);
}

// Here, and not in FinalizeJob, where the following step would have closed its file already. The card is
// filled here too, and one that cannot be written fails the job before any output is put in place;
// FinalizeJob saves it.
void SbOffsetAmplitudeCorrections::EndOfData()
{
    const std::vector<CorrectionRecord> scalars = ComputeOffsetScalars();
    if (m_binFile) {
        SeismicRecord record = BuildBinRecord();
        // On failure the card is not prepared and m_cardReady stays false, so FinalizeJob writes
        // nothing.
        if (!m_binFile.Replace(*this, *Output().Dataset, {&record, 1}))
            return;
    }
    Console()->Message("Writing gain corrections.");
    m_cardReady = PrepareCard(m_card, scalars);
}

void SbOffsetAmplitudeCorrections::FinalizeJob()
{
    // The exchange comes first so that the flag is cleared even when products are not to be
    // written, and one preparation leads to one write at most.
    if (!std::exchange(m_cardReady, false) || !WritesProducts())
        return;
    if (WriteCard(m_card))
        Console()->Message("Output of gain corrections complete.");
}

// A bin's level is the RMS of its mean envelope, its sum over its trace count, so that the number of traces
// in a bin does not weigh on its gain. Each bin that holds MinimumHitCount traces, and one at least, has its
// level brought to the mean level of those bins; the others keep 1.
std::vector<CorrectionRecord> SbOffsetAmplitudeCorrections::ComputeOffsetScalars() const
{
    // The test for more than 0 matters when MinimumHitCount is 0: an empty bin would otherwise
    // enter the mean with a level of 0 and pull it down.
    const auto measured = [this](int bin) {
        return m_traceCounts[bin] > 0 && m_traceCounts[bin] >= MinimumHitCount;
    };
    std::vector<float> levels;
    float total = 0;
    int counted = 0;
    for (int bin = 0; bin < BinCount(); ++bin) {
        // An empty bin is divided by 1 instead of 0. Its level is stored all the same, so that
        // levels stays indexed by bin.
        const int count = std::max(m_traceCounts[bin], 1);
        levels.push_back(RmsAmplitude(m_envelopeSums[bin]) / static_cast<float>(count));
        if (measured(bin))
            total += levels.back(), ++counted;
    }
    // Suppose the minimum is 6, bin 0 has a sum with an RMS of 120 from 12 traces, and bin 1 one
    // of 240 from 8. Their levels are 10 and 30, the mean is 20, and the gains become 2 and about
    // 0.67. A third bin with 4 traces has no part in the mean.
    const float mean = counted > 0 ? total / static_cast<float>(counted) : 0.0F;

    std::vector<CorrectionRecord> scalars;
    for (int bin = 0; bin < BinCount(); ++bin) {
        CorrectionRecord& scalar =
            scalars.emplace_back(CorrectionRecord{.Offset = bin * OffsetBinSize, .Factor = 1});
        // With a MinimumHitCount of 0 this is never true, and an empty bin keeps its 1 without a
        // warning.
        if (m_traceCounts[bin] < MinimumHitCount) {
            Console()->Warning(
                QString("Insufficient number of traces for: Bin number%1, Bin offset %2, Trace count %3. "
                        "Offset scalar for this bin are set equal to 1.0.")
                    .arg(bin + 1)
                    .arg(scalar.Offset)
                    .arg(m_traceCounts[bin]),
                true);
        } else if (measured(bin) && levels[bin] != 0) {
            // The test for a level other than 0 keeps this division finite.
            scalar.Factor = mean / levels[bin];
        }
    }
    return scalars;
}

// Must follow the last ProcessRecord, as it copies the totals as they stand. The traces are the
// plain sums, not divided by the count; UserDefined6 over Fold gives back the level used for the
// gain, such as 120 / 12 = 10. Channels count from 1, bins from 0.
SeismicRecord SbOffsetAmplitudeCorrections::BuildBinRecord()
{
    SeismicRecord record(Output().Dataset);
    for (int bin = 0; bin < BinCount(); ++bin) {
        TraceHeaderValues& header = record[bin].Header;
        header.FieldFile = 1;
        header.Channel = bin + 1;
        header.Offset = bin * OffsetBinSize;
        header.Fold = m_traceCounts[bin];
        header.UserDefined6 = RmsAmplitude(m_envelopeSums[bin]);
        record[bin].SetSamples(m_envelopeSums[bin]);
    }
    return record;
}

// The envelope sums go on as seismic traces, so the kind is set whatever it was before; the rest
// of the description is left as it came.
bool SbOffsetAmplitudeCorrections::DescribeGiven(DatasetDescription& data) const
{
    data.Kind = DatasetKind::Seismic;
    return true;
}
