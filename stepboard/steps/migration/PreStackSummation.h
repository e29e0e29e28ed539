// What the pre-stack Kirchhoff time migrations take from a record before they sum it (the wavelet filter
// for the way its receivers lie, and their spacing for the anti-alias filter), and how they judge a
// contribution: by the dip of the reflector that it would image, and by its slope against a level
// reflector's for the anti-alias filter.
#pragma once

#include "steps/migration/KirchhoffWaveletFilter.h"
#include "voklib/seismic/SeismicRecord.h"

#include <cmath>
#include <functional>
#include <vector>

namespace kirchhoff {

/// The ends of the traces that a summation runs over: the receivers of a shot gather, the sources of a
/// receiver gather.
enum class SummedEnds { Receivers, Sources };

/// An area where the record is of 3-D data and the live traces' summed ends spread across their line by more
/// than a tenth of their spread along it; else a line.
KirchhoffWaveletFilter::Aperture SummedOver(const SeismicRecord& record, bool threeD,
                                            SummedEnds ends = SummedEnds::Receivers);

/// The median distance from each live receiver to its nearest neighbour; 0 where fewer than two places
/// hold one.
float ReceiverSpacing(const SeismicRecord& record);

/// Runs `work(first, end)` over pieces of [0, count), as a step's ShareWork does.
using ShareTraces = std::function<void(int count, const std::function<void(int first, int end)>& work)>;

/// Filters every trace of the record into a row of `filtered`, a trace at a time on the pieces that `share`
/// hands out; a dead trace's row is zeros. A row holds the trace's samples and `tail` samples more, what
/// the filter gives after the trace's end, as it gives on the trace with zeros appended; at most the
/// filter's transform length in all. With a `lead`, the row begins with that many samples of what the
/// filter gives before the trace's first, as on the trace with zeros in front, where the transform holds
/// them beside the tail.
void FilterRecord(const SeismicRecord& record, const KirchhoffWaveletFilter& filter,
                  KirchhoffWaveletFilter::Aperture aperture, std::vector<std::vector<double>>& filtered,
                  const ShareTraces& share, int tail = 0, int lead = 0);

/// The horizontal legs of a contribution, in the unit of the coordinates: from the image point to the
/// source and to the receiver, and from the source to the receiver.
struct Legs
{
    double SourceEast = 0, SourceNorth = 0;
    double ReceiverEast = 0, ReceiverNorth = 0;
    double SpreadEast = 0, SpreadNorth = 0;

    /// Of the image at the CMP of `image`, whose source it takes, and the receiver of `receiver`.
    static Legs Of(const TraceHeaderValues& image, const TraceHeaderValues& receiver);
    double Spread2() const { return SpreadEast * SpreadEast + SpreadNorth * SpreadNorth; }
};

/// Whether the reflector that a contribution would image dips beyond the limit, given as its squared
/// tangent: the plane through the image point whose normal, the sum of the unit rays from there to the
/// source and to the receiver, halves the angle between them. Times in seconds; the rises from the source's
/// and the receiver's level down to the image point in the unit of the coordinates.
inline bool DipsBeyond(const Legs& legs, double sourceTime, double receiverTime, double sourceRise,
                       double receiverRise, double dipTangent2)
{
    const double perSource = 1 / sourceTime, perReceiver = 1 / receiverTime;
    const double east = legs.SourceEast * perSource + legs.ReceiverEast * perReceiver;
    const double north = legs.SourceNorth * perSource + legs.ReceiverNorth * perReceiver;
    const double down = sourceRise * perSource + receiverRise * perReceiver;
    return !(down > 0) || east * east + north * north > dipTangent2 * down * down;
}

/// The anti-alias filter's cut-off for a contribution, as a share of the Nyquist frequency, at most 1: the
/// highest frequency that receivers `spacing` apart carry at the slope of the operator across them, less
/// the slope that a level reflector through the image point has there, so that nothing is cut where the
/// operator follows a level reflector's reflection. `imageTime` and `receiverTime` in seconds, `slowness2`
/// the inverse of the velocity's square, `interval` the sample interval in seconds.
inline float AliasShare(const Legs& legs, double imageTime, double slowness2, double receiverTime,
                        double spacing, double interval)
{
    const double level = std::sqrt(imageTime * imageTime + legs.Spread2() * slowness2);
    const double east = legs.ReceiverEast / receiverTime - legs.SpreadEast / level;
    const double north = legs.ReceiverNorth / receiverTime - legs.SpreadNorth / level;
    // Seconds a unit of distance.
    const double slope = std::sqrt(east * east + north * north) * slowness2;
    return slope * spacing > interval ? static_cast<float>(interval / (slope * spacing)) : 1.0F;
}

/// Said once a job where the dataset gives no group interval and the anti-alias filter is on.
inline constexpr const char* SpacingFromReceivers =
    "The input dataset gives no group interval: the anti-alias filter takes the receiver spacing of each "
    "record from its receivers' coordinates.";

} // namespace kirchhoff
