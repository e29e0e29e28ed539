/*
 * Prepares a record for Kirchhoff summation. The positions of its live traces decide whether the
 * wavelet filter is that of a line or of an area, and give a receiver spacing where one is wanted.
 * FilterRecord then applies the filter with the chosen aperture, spreading the traces over the
 * pieces that the caller's `share` hands out. Positions are gathered afresh in each call, and
 * nothing is cached between records.
 */
#include "steps/migration/PreStackSummation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kirchhoff {

namespace {

/// Receivers nearer each other than this (in the unit of the coordinates) stand at one place.
constexpr double SamePlace = 1e-3;
/// The share of the spread along the line that the spread across it reaches over an area (as standard
/// deviations about the principal axes).
constexpr double AreaShare = 0.1;

struct Place
{
    double Easting = 0;
    double Northing = 0;
};

std::vector<Place> EndPlaces(const SeismicRecord& record, SummedEnds ends)
{
    // One place for each live trace, repeats included, so a position held by several traces counts
    // that many times in the covariance.
    std::vector<Place> places;
    for (const SeismicTrace& trace : record)
        if (!trace.IsDead())
            places.push_back(ends == SummedEnds::Sources
                                 ? Place{trace.Header.SourceEasting, trace.Header.SourceNorthing}
                                 : Place{trace.Header.ReceiverEasting, trace.Header.ReceiverNorthing});
    return places;
}

// From the covariance of the receivers' coordinates: its smaller eigenvalue against its larger.
bool CoverArea(const std::vector<Place>& places)
{
    // One or two points always lie on a line.
    if (places.size() < 3)
        return false;
    double east = 0, north = 0;
    for (const Place& place : places) {
        east += place.Easting;
        north += place.Northing;
    }
    const auto count = static_cast<double>(places.size());
    east /= count;
    north /= count;
    double ee = 0, nn = 0, en = 0;
    for (const Place& place : places) {
        const double e = place.Easting - east, n = place.Northing - north;
        ee += e * e;
        nn += n * n;
        en += e * n;
    }
    // The eigenvalues of a symmetric 2 x 2 matrix are its mean diagonal plus and minus this
    // spread. With ee = 100, nn = 4 and en = 0 the mean is 52 and the spread 48, giving 100 along
    // and 4 across. The sums are not divided by the count, which would cancel in the ratio.
    const double mean = (ee + nn) / 2, spread = std::hypot((ee - nn) / 2, en);
    const double along = mean + spread, across = mean - spread;
    // The eigenvalues go as squares of distances, so the share is squared too: 4 against 0.01 *
    // 100 = 1 makes an area. The first test turns away receivers that all stand at one place.
    return along > 0 && across > AreaShare * AreaShare * along;
}

} // namespace

Legs Legs::Of(const TraceHeaderValues& image, const TraceHeaderValues& receiver)
{
    // The source and the CMP both come from `image`; of `receiver` only the receiver's coordinates
    // are used.
    return {.SourceEast = image.SourceEasting - image.CmpEasting,
            .SourceNorth = image.SourceNorthing - image.CmpNorthing,
            .ReceiverEast = receiver.ReceiverEasting - image.CmpEasting,
            .ReceiverNorth = receiver.ReceiverNorthing - image.CmpNorthing,
            .SpreadEast = receiver.ReceiverEasting - image.SourceEasting,
            .SpreadNorth = receiver.ReceiverNorthing - image.SourceNorthing};
}

KirchhoffWaveletFilter::Aperture SummedOver(const SeismicRecord& record, bool threeD, SummedEnds ends)
{
    // 2-D data are a line whatever their coordinates, and the places are then not gathered at all.
    return threeD && CoverArea(EndPlaces(record, ends)) ? KirchhoffWaveletFilter::Aperture::Area
                                                        : KirchhoffWaveletFilter::Aperture::Line;
}

float ReceiverSpacing(const SeismicRecord& record)
{
    const std::vector<Place> places = EndPlaces(record, SummedEnds::Receivers);
    std::vector<double> nearest;
    for (const Place& place : places) {
        double closest = std::numeric_limits<double>::infinity();
        for (const Place& other : places) {
            const double distance =
                std::hypot(place.Easting - other.Easting, place.Northing - other.Northing);
            // Leaves out the place itself and others at the same spot, which would otherwise make
            // the nearest distance 0. The double loop grows with the square of the number of live
            // traces.
            if (distance > SamePlace)
                closest = std::min(closest, distance);
        }
        if (std::isfinite(closest))
            nearest.push_back(closest);
    }
    if (nearest.empty())
        return 0;
    // For an even number of distances this is the upper of the two middle ones: 10, 10, 12 and 30
    // give 12. nth_element puts only this element in its sorted place, which is enough here.
    const auto middle = nearest.begin() + static_cast<std::ptrdiff_t>(nearest.size() / 2);
    std::ranges::nth_element(nearest, middle);
    return static_cast<float>(*middle);
}

void FilterRecord(const SeismicRecord& record, const KirchhoffWaveletFilter& filter,
                  KirchhoffWaveletFilter::Aperture aperture, std::vector<std::vector<double>>& filtered,
                  const ShareTraces& share, int tail, int lead)
{
    filtered.resize(static_cast<std::size_t>(record.TraceCount()));
    // The upper bound is never below the trace's own length, even with a shorter transform. With
    // 1000 samples, a tail of 200 and a transform of 1024, the length is 1024.
    const auto length =
        static_cast<std::size_t>(std::clamp(record.SamplesPerTrace() + std::max(tail, 0), 0,
                                            std::max(filter.TransformLength(), record.SamplesPerTrace())));
    const auto transform = static_cast<std::size_t>(filter.TransformLength());
    // The samples before the first lie at the transform's end, past the trace and its tail.
    const std::size_t before = length + static_cast<std::size_t>(std::max(lead, 0)) <= transform
                                   ? static_cast<std::size_t>(std::max(lead, 0))
                                   : 0;
    share(record.TraceCount(), [&](int first, int end) {
        // Each piece has its own work buffer and writes only the rows of its own traces.
        // `filtered` gets its size before the sharing, so no piece moves another's rows.
        std::vector<double> work;
        for (int j = first; j < end; ++j) {
            const SeismicTrace& trace = record[j];
            std::vector<double>& row = filtered[static_cast<std::size_t>(j)];
            // The lead's room is there even where it stays zeros, so the trace's first sample is
            // at index `lead` in every row. A dead trace keeps these zeros.
            row.assign(static_cast<std::size_t>(std::max(lead, 0)) + std::max(length, trace.Samples().size()),
                       0.0);
            if (trace.IsDead())
                continue;
            filter.Apply(aperture, trace.Samples(),
                         std::span(row).subspan(static_cast<std::size_t>(std::max(lead, 0))), work);
            // The lead is read from the end of the work buffer, and only if that holds a whole
            // transform after the filter has run.
            if (before > 0 && work.size() == transform)
                std::copy(work.end() - static_cast<std::ptrdiff_t>(before), work.end(), row.begin());
        }
    });
}

} // namespace kirchhoff
