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

const StepInfo SbOffsetAmplitudeCorrections::Info{
    .Code = 117,
    .Title = "Offset Amplitude Corrections",
    .Help = "AmplitudeAdjustmentSteps.html#OffsetAmplitudeCorrections",
    .Summary = "Sums the envelopes of the traces by offset, and writes the gains that level the sums.",
    .WritesFiles = true,
};

void SbOffsetAmplitudeCorrections::Describe(ParameterTable& table)
{
    DescribeWindow(table, false);
    table.Add("OffsetBinSize", OffsetBinSize, "width of a bin of absolute offsets")
        .As(ParameterType::Float)
        .Above(0);
    table.Add("MinimumHitCount", MinimumHitCount, "a bin with fewer traces gets the scalar 1");
    table.Add("OutputOffset", OffsetPort, "write the linked offset gain card");
}

bool SbOffsetAmplitudeCorrections::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!OpenCard(m_card, OffsetPort) || !m_binFile.FindIfAny(*this))
        return false;
    if (SamplesPerTrace() > numerics::LongestPfaLength)
        return Refuse("the traces are too long to be transformed");

    const int binCount = CountBins();
    m_envelopeSums = numerics::WorkArray<float, 2>(SamplesPerTrace(), binCount);
    m_traceCounts = numerics::WorkArray<int>(binCount);
    m_analytic = numerics::WorkArray<numerics::complex>(numerics::pfa_valid_length_even(SamplesPerTrace()));
    m_envelope = numerics::WorkArray<float>(SamplesPerTrace());
    SetOutputRule(OutputRule::Shaped);
    DescribeBinRecord(binCount);
    return true;
}

int SbOffsetAmplitudeCorrections::CountBins() const
{
    const float largest = std::max(std::abs(InputData().MinHeaderValue(TraceHeaderKey::Offset)),
                                   std::abs(InputData().MaxHeaderValue(TraceHeaderKey::Offset)));
    return numerics::truncate_to(std::trunc(largest / OffsetBinSize) + 1);
}

void SbOffsetAmplitudeCorrections::DescribeBinRecord(int binCount)
{
    using enum TraceHeaderKey;
    SeismicData& output = DescribeOutput();
    output.Kind = DatasetKind::Seismic;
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
        if (trace.IsDead() || trace.LargestMagnitude() == 0)
            continue;
        const int bin = numerics::truncate_to(std::abs(trace.Header.Offset) / OffsetBinSize - binShift);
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

void SbOffsetAmplitudeCorrections::AddEnvelope(const SeismicTrace& trace, std::span<float> sum)
{
    m_analytic.fill({});
    numerics::vec_real_d_to_complex(trace.Samples(), m_analytic);
    numerics::analytic_signal(m_analytic);
    numerics::vec_cabs(m_analytic, m_envelope);
    numerics::vec_add(sum, m_envelope, sum);
}

// Here, and not in FinalizeJob, where the following step would have closed its file already.
void SbOffsetAmplitudeCorrections::EndOfData()
{
    const std::vector<CorrectionRecord> scalars = ComputeOffsetScalars();
    if (m_binFile) {
        SeismicRecord record = BuildBinRecord();
        if (!m_binFile.Replace(*this, *Output().Dataset, {&record, 1}))
            return;
    }
    if (WriteOffsetGains(scalars))
        Console()->Message("Output of gain corrections complete.");
}

// Each bin's RMS is brought to the mean over all bins, the empty ones included.
std::vector<CorrectionRecord> SbOffsetAmplitudeCorrections::ComputeOffsetScalars() const
{
    std::vector<float> levels;
    for (int bin = 0; bin < BinCount(); ++bin)
        levels.push_back(RmsAmplitude(m_envelopeSums[bin]));
    const float mean = numerics::vec_sum(levels) / static_cast<float>(BinCount());

    std::vector<CorrectionRecord> scalars;
    for (int bin = 0; bin < BinCount(); ++bin) {
        CorrectionRecord& scalar =
            scalars.emplace_back(CorrectionRecord{.Offset = bin * OffsetBinSize, .Factor = 1});
        if (m_traceCounts[bin] < MinimumHitCount) {
            Console()->Warning(
                QString("Insufficient number of traces for: Bin number%1, Bin offset %2, Trace count %3. "
                        "Offset scalar for this bin are set equal to 1.0.")
                    .arg(bin + 1)
                    .arg(scalar.Offset)
                    .arg(m_traceCounts[bin]),
                true);
        } else if (levels[bin] != 0) {
            scalar.Factor = mean / levels[bin];
        }
    }
    return scalars;
}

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

bool SbOffsetAmplitudeCorrections::WriteOffsetGains(std::span<const CorrectionRecord> scalars)
{
    Console()->Message("Writing gain corrections.");
    return WriteCard(m_card, scalars);
}
