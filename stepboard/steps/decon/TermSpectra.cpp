/*
 * Writes decomposed spectra as seismic records and finds them again for a trace. The mean and each
 * kind of term get a record of their own, told apart by the field file number, which the writing
 * functions and TermSpectra::Add must agree on. Add indexes the spectra by place, and
 * FindTermTrace looks one up from a trace's header. Offsets are looked up by bin number where the
 * dataset gives a usable bin width, and otherwise by the nearest term towards zero.
 */
#include "steps/decon/TermSpectra.h"

#include "numerics/CheckedConversion.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int MeanFieldFile = 1;

// The mean has 1, so a kind whose enumerator is 0 gets 2 and one whose enumerator is 3 gets 5.
// These numbers are stored in datasets: reordering TermKind would make existing ones read as other
// kinds.
constexpr int FieldFileOf(TermKind kind) { return MeanFieldFile + 1 + static_cast<int>(kind); }

TraceHeaderValues& AddSpectrum(SeismicRecord& record, int fieldFile, int fold,
                               std::span<const float> spectrum)
{
    SeismicTrace& trace = record.AddTrace();
    trace.SetSamples(spectrum);
    trace.Header.TraceType = LiveTraceType;
    trace.Header.FieldFile = fieldFile;
    // The trace is already in the record here, so channels count from 1.
    trace.Header.Channel = record.TraceCount();
    trace.Header.Fold = fold;
    return trace.Header;
}

TermSpectra::Spectrum SpectrumOf(const SeismicTrace& trace)
{
    TermSpectra::Spectrum spectrum(trace.SampleCount());
    trace.GetSamples(spectrum);
    return spectrum;
}

} // namespace

void DescribeTermSpectra(DatasetDescription& description, int frequencyCount, float frequencyStep)
{
    description.Kind = DatasetKind::Seismic;
    description.Records = 1;
    description.SamplesPerTrace = frequencyCount;
    description.SampleInterval = frequencyStep;
    // The spectra's axis is one of frequency, from 0 Hz, whatever the delay of the traces they come from.
    description.StartValue = 0;
    // Matches what AddSpectrum writes: one field file number for the record, and rising channels
    // within it.
    description.SortKeys = {.Primary = TraceHeaderKey::FieldFile,
                            .Secondary = TraceHeaderKey::Channel,
                            .Flag = RecordFlag::OnPrimary};

    description.HeaderKeys.AddKey(TraceHeaderKey::Offset);
    description.HeaderKeys.AddKey(OffsetBinWidthKey);
    for (const TermKind kind : TermKinds) {
        description.HeaderKeys.AddKey(HeadersOf(kind).Line);
        description.HeaderKeys.AddKey(HeadersOf(kind).Location);
    }
}

SeismicRecord MeanSpectrumRecord(const DatasetDescription& description, std::span<const float> mean)
{
    SeismicRecord record(0, description.SamplesPerTrace, description.SampleInterval);
    AddSpectrum(record, MeanFieldFile, 1, mean);
    return record;
}

SeismicRecord TermSpectraRecord(const DatasetDescription& description, const SurfaceConsistentModel& model,
                                TermKind kind, double offsetBinSize)
{
    std::vector<const SurfaceConsistentTerm*> terms;
    for (const auto& [key, term] : model.Terms(kind))
        terms.push_back(&term);
    // Offset terms stay in the order of their keys. The others are ordered by their own line and
    // location, and those that tie keep the key order.
    if (kind != TermKind::Offset)
        std::ranges::stable_sort(terms, {}, [](auto* term) { return std::pair(term->Line, term->Location); });

    SeismicRecord record(0, description.SamplesPerTrace, description.SampleInterval);
    for (const SurfaceConsistentTerm* term : terms) {
        TraceHeaderValues& header =
            AddSpectrum(record, FieldFileOf(kind), static_cast<int>(terms.size()), term->TermSpectrum);
        header.SetValue(HeadersOf(kind).Line, std::trunc(term->Line));
        // A term is found by its whole station numbers, which a file's words then hold as they are.
        header.SetValue(HeadersOf(kind).Location, std::trunc(term->Location));
        if (kind == TermKind::Offset) {
            // The bin's edge towards zero: at a bin size of 50, bin 3 gives 150 and bin -2 gives
            // -100.
            header.SetValue(TraceHeaderKey::Offset, term->Key.Location * offsetBinSize);
            header.SetValue(OffsetBinWidthKey, offsetBinSize);
        }
    }
    return record;
}

// Drops fractions, so a header location of 12.7 belongs to station 12, in line with the truncated
// values that TermSpectraRecord writes.
TermKey StationKey(const TraceHeaderValues& header, TermKind kind)
{
    return {numerics::truncate_to(header.Value(HeadersOf(kind).Line)),
            numerics::truncate_to(header.Value(HeadersOf(kind).Location))};
}

TermSpectra::Place TermSpectra::PlaceOf(const TraceHeaderValues& header, TermKind kind)
{
    // With the first part fixed at 0, the offset terms are ordered by offset alone, which
    // HasSignedOffsets and FindOffsetTerm depend on.
    if (kind == TermKind::Offset)
        return {0, header.Offset};
    const TermKey station = StationKey(header, kind);
    return {station.Line, station.Location};
}

void TermSpectra::Add(const SeismicRecord& record)
{
    // The record must hold at least one trace. The first record of the mean or of a kind counts,
    // and later ones with the same number are passed over.
    const int fieldFile = record[0].Header.FieldFile;
    if (fieldFile == MeanFieldFile && m_mean.empty())
        m_mean = SpectrumOf(record[0]);

    for (const TermKind kind : TermKinds) {
        if (fieldFile != FieldFileOf(kind) || Has(kind))
            continue;
        m_records[kind] = record.RecordNumber;
        // Where two traces have the same place, emplace keeps the first.
        for (const SeismicTrace& trace : record)
            m_terms[kind].emplace(PlaceOf(trace.Header, kind), SpectrumOf(trace));
        if (kind != TermKind::Offset)
            continue;
        // The offset word is whole: a bin's edge is the nearest that it holds.
        // A width from a damaged file that numbers no bin of a term bins nothing.
        if (const double width = record[0].Header.Value(OffsetBinWidthKey); width > 0) {
            // All terms are checked before any bin is stored, so a rejected width leaves the
            // lookup by nearest term in force. An offset of 3000000 at a width of 0.001 would need
            // bin 3000000000, which does not fit an int.
            const bool numbersEach = std::ranges::all_of(m_terms[kind], [&](const auto& term) {
                return numerics::fits_integer<int>(std::round(term.first.second / width));
            });
            if (!numbersEach) {
                m_unusableBinWidth = width;
                continue;
            }
            m_offsetBinWidth = width;
            // Rounding undoes that of the stored edge: at a width of 12.5, bin 3 starts at 37.5,
            // and a stored 37 gives 2.96, which truncation would turn into bin 2.
            for (const auto& [place, spectrum] : m_terms[kind])
                m_offsetBins.emplace(numerics::round_to<long>(place.second / width), place);
        }
    }
}

const TermSpectra::Spectrum* TermSpectra::FindTermTrace(const TraceHeaderValues& header, TermKind kind) const
{
    if (!Has(kind))
        return nullptr;
    if (kind == TermKind::Offset)
        return FindOffsetTerm(header.Offset);
    const auto found = m_terms[kind].find(PlaceOf(header, kind));
    return found == m_terms[kind].end() ? nullptr : &found->second;
}

bool TermSpectra::HasSignedOffsets() const
{
    const auto& terms = m_terms[TermKind::Offset];
    // The map is in rising order, so its first term has the lowest offset and settles the
    // question.
    return !terms.empty() && terms.begin()->first.second < 0;
}

// Needs a positive bin width, which both callers check. At a width of 50, offset -149 gives bin -2
// if offsets are signed and bin 2 if not.
long TermSpectra::OffsetBinNumber(double offset) const
{
    return numerics::truncate_to<long>((HasSignedOffsets() ? offset : std::abs(offset)) / m_offsetBinWidth);
}

std::optional<std::pair<double, double>> TermSpectra::OffsetBinOf(double offset) const
{
    if (m_offsetBinWidth <= 0)
        return std::nullopt;
    const auto bin = static_cast<double>(OffsetBinNumber(offset));
    // At a width of 50, bin 2 spans 100 to 150 and bin -2 spans -150 to -100. Truncation sends
    // both sides of zero to bin 0, so with signed offsets that bin spans -50 to 50.
    if (bin > 0 || (bin == 0 && !HasSignedOffsets()))
        return std::pair(bin * m_offsetBinWidth, (bin + 1) * m_offsetBinWidth);
    if (bin < 0)
        return std::pair((bin - 1) * m_offsetBinWidth, bin * m_offsetBinWidth);
    return std::pair(-m_offsetBinWidth, m_offsetBinWidth);
}

// A term has the offset of its bin's edge towards zero. Bins are signed only if one of them is negative.
// Where the dataset gives the bins' width, a trace takes its own bin's term or none; else the bin below.
const TermSpectra::Spectrum* TermSpectra::FindOffsetTerm(double offset) const
{
    if (m_offsetBinWidth > 0) {
        const auto found = m_offsetBins.find(OffsetBinNumber(offset));
        return found == m_offsetBins.end() ? nullptr : &m_terms[TermKind::Offset].at(found->second);
    }
    const auto& terms = m_terms[TermKind::Offset];
    const auto offsetOf = [](auto entry) { return entry->first.second; };

    // Reads the first term, so there must be one; FindTermTrace asks Has first. For offset -149
    // and terms at -200 and -100, lower_bound gives -100, the edge towards zero.
    if (offset < 0 && offsetOf(terms.begin()) < 0) {
        const auto above = terms.lower_bound({0, offset});
        return above != terms.end() && offsetOf(above) <= 0 ? &above->second : nullptr;
    }
    // The reversed iterator points at the last term not above the offset's magnitude. A negative
    // term found there is refused: offset 20 with terms at -50 and 100 has no spectrum.
    const auto below = std::make_reverse_iterator(terms.upper_bound({0, std::abs(offset)}));
    return below != terms.rend() && offsetOf(below) >= 0 ? &below->second : nullptr;
}
