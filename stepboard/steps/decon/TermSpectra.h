// The dataset that the surface-consistent decomposition writes and the deconvolution reads. A trace is a
// natural-log amplitude spectrum, from zero frequency to one bin below Nyquist, and the sample interval is
// in hertz. The record of field file 1 holds the mean of all traces; those of field files 2 to 5, where
// present, hold the residuals of the source, receiver, midpoint and offset terms. An offset term's trace
// holds the edge of its bin towards zero in its offset, and the bins' width in OffsetBinWidthKey.
#pragma once

#include "steps/kit/SurfaceConsistentModel.h"
#include "voklib/seismic/SeismicData.h"

#include <optional>

/// The word of an offset term's trace that holds the width of the bins.
inline constexpr TraceHeaderKey OffsetBinWidthKey = TraceHeaderKey::UserDefined1;

// ---- Writing ----------------------------------------------------------------------------------------

/// `description` comes as the input's.
void DescribeTermSpectra(DatasetDescription& description, int frequencyCount, float frequencyStep);

SeismicRecord MeanSpectrumRecord(const DatasetDescription& description, std::span<const float> mean);
/// Offset terms are keyed by their bin, of `offsetBinSize`.
SeismicRecord TermSpectraRecord(const DatasetDescription& description, const SurfaceConsistentModel& model,
                                TermKind kind, double offsetBinSize);

// ---- Reading ----------------------------------------------------------------------------------------

/// The truncated line and location under which a trace finds its source, receiver or midpoint term.
TermKey StationKey(const TraceHeaderValues& header, TermKind kind);

class TermSpectra
{
public:
    using Spectrum = std::vector<float>;

    static constexpr int MostRecords = 5;

    /// The dataset that the spectra were read from, with its port, as a refusal names it.
    QString Named;

    /// Takes a record that has traces. One of an unknown field file, or of a kind that has come, is ignored.
    void Add(const SeismicRecord& record);

    /// Empty until its record has come.
    const Spectrum& Mean() const { return m_mean; }
    bool Has(TermKind kind) const { return !m_terms[kind].empty(); }
    /// The number in the dataset of the record that holds the terms of `kind`; 0 until it has come.
    int RecordOf(TermKind kind) const { return m_records[kind]; }
    /// The term that a trace belongs to; null for none.
    const Spectrum* FindTermTrace(const TraceHeaderValues& header, TermKind kind) const;
    /// The least and greatest offsets of the bin that `offset` falls in; none where the dataset does not
    /// give the bins' width, as one written without it, whose traces take the bin below.
    std::optional<std::pair<double, double>> OffsetBinOf(double offset) const;
    /// Whether the offset bins are signed, as a 2-D line's are; else they are bins of absolute offsets.
    bool HasSignedOffsets() const;
    /// The offset bins' width that the dataset gave where it cannot number the bins of its own terms, as
    /// a damaged file's; none otherwise.
    std::optional<double> UnusableBinWidth() const { return m_unusableBinWidth; }

private:
    /// Line and location; for an offset term, 0 and the offset.
    using Place = std::pair<int, double>;

    static Place PlaceOf(const TraceHeaderValues& header, TermKind kind);
    const Spectrum* FindOffsetTerm(double offset) const;
    /// The bin's number, counted from 0 towards greater offsets and, in signed bins, towards lesser ones.
    long OffsetBinNumber(double offset) const;

    Spectrum m_mean;
    ByTermKind<std::map<Place, Spectrum>> m_terms;
    ByTermKind<int> m_records;
    double m_offsetBinWidth = 0;        ///< 0 where unknown.
    std::map<long, Place> m_offsetBins; ///< The bins' terms, by their numbers.
    std::optional<double> m_unusableBinWidth;
};
