// The frame of the pages' figures: each row holds a sentence of a step's page, the model that it states,
// the road of steps and settings by which a user's flow reaches the figure, what is measured on which trace,
// and the figure, so that one test builds the model from the row, runs the road through the flow engine and
// finds the figure, and runs the model moved a little to hold the figure for the model's neighbours.
#pragma once

#include "engine/StepInfo.h"
#include "support/flow/FlowBuilder.h"

#include <QString>

#include <span>
#include <utility>
#include <vector>

namespace figures {

/// What each event lays on the traces.
enum class Signal {
    Ricker, ///< the model's wavelet, or a spike where it is 0 Hz
    Level,  ///< a constant level of the event's height over the whole trace
    Sine,   ///< a sine of the wavelet's frequency and the event's height, rising through 0 at its time
    Step,   ///< a level of the event's height from its time to the trace's end
};

/// A Ricker wavelet of `Height` on every trace of the line, at `Time` ms on the first trace and `MsPerTrace`
/// later on each next one, or a spike of that height at that time where the model's wavelet is 0 Hz; or
/// another signal of that height.
struct Event
{
    double Time = 0;
    double MsPerTrace = 0;
    double MsPerLine = 0; ///< ms later on each next CMP line of a cube
    double Bend = 0;      ///< ms of parabolic moveout at the line's last trace
    /// m/s: a diffraction's hyperbola, its apex at `Time` ms on trace `Apex`; in CMP gathers, the moveout of
    /// a level reflector over offset
    double Velocity = 0;
    int Apex = 0;
    /// m: in the model's velocity that rises with depth, a plane of `Dip` degrees, down towards the line's
    /// last trace, through this depth under trace `Apex`, at its zero-offset times; or, where `Point`, a
    /// point diffractor there, whose wavelet a line's traces carry turned by 45 degrees.
    double Depth = 0;
    double Dip = 0;
    bool Point = false;
    double Height = 1;
    Signal Of = Signal::Ricker;
    int OnTrace = -1; ///< the only trace that holds it, or every trace where negative
};

/// A knee of a velocity card: a two-way time, ms, and the velocity there, m/s.
struct Knee
{
    double Time;
    double Velocity;
};

/// A line of traces from 0 ms, one record; or a stacked cube of CMP lines, a record each.
struct Model
{
    int Traces = 1;
    double Spacing = 0; ///< m, between traces; each trace's offset and CMP easting.
    double Length = 0;  ///< ms: the traces hold the samples from 0 ms up to it.
    double Interval = 2;
    double Wavelet = 25; ///< Hz, the Ricker wavelet's peak frequency; 0 for spikes.
    std::vector<Event> Events;
    bool Stacked = false; ///< a stacked 2-D line: CMPs `Spacing` apart along east, offset 0, in a 2-D survey
    double Offset = 0;    ///< m, the offset of every trace of a stacked line: a record of one offset
    int Lines = 0; ///< a stacked cube in a 3-D survey: this many CMP lines of `Traces` CMP locations each
    bool Levels = false;         ///< the levels of a record without a group interval, one unit apart
    std::vector<Knee> RmsCard{}; ///< an RMS velocity card of one function, which the road's last step reads
    /// m/s: a velocity that rises with depth from this at the surface by `Gradient` m/s a metre, which the
    /// project holds as an interval velocity card of one function, a pair every 20 ms of vertical two-way
    /// time, and the road's last step reads
    double SurfaceVelocity = 0;
    double Gradient = 0;
    /// An F-K mute card of one zone, over every frequency from 0 to 240 Hz between these two wavenumbers,
    /// cycles per km, which the road's last step reads; none where they are the same.
    std::pair<double, double> FkZone{};
    /// CMP gathers before moveout, a record at each of `Traces` CMPs `Spacing` apart on a 2-D line: this
    /// many offsets `OffsetSpacing` m apart, as far below 0 as above it; an event with a `Velocity` lies on
    /// each gather's hyperbola, sqrt(Time^2 + offset^2 / Velocity^2), a level reflector in that velocity, a
    /// `Point` at its times from each source down to `Depth` m under CMP `Apex` and up to each receiver, and
    /// an event with a `Depth` otherwise a plane of `Dip` degrees through it in that velocity, from each
    /// source's mirror image in it to each receiver.
    int Offsets = 0;
    double OffsetSpacing = 0;
};

/// What is measured on one trace of the output, against the model's event of height 1 unless it says.
enum class Measure {
    LargestMagnitude,  ///< the largest magnitude of the trace
    SampleAtEvent,     ///< the sample at the first event's time
    EnvelopePeak,      ///< the largest value of the trace's envelope
    LargestFromAfter,  ///< the largest magnitude from 100 ms after the first event to the trace's end
    LargestInside,     ///< the largest magnitude away from the trace's first and last 100 ms
    MsOffOfTheLargest, ///< how far the largest magnitude lies from the first event's time, ms
    LargestOfAll,      ///< the largest magnitude of every trace of the output
    OffThePadded,      ///< the most that any output sample lies from that of the padded model, against the
                       ///< largest magnitude of the padded model's output on the model's own traces and times
                       ///< (of a cube, on every line)
    OffThePaddedAbsolutely,  ///< the same against the event's height of 1
    OffThePaddedOfItsOwn,    ///< the same against the largest magnitude of the model's own output
    PhaseAtTheEnvelopesPeak, ///< degrees: the phase p of the trace as a cos(wt + p) where its envelope peaks
    GainAtTheLastEvent,      ///< the largest magnitude within 100 ms of the last event, against its height
    MatchAtTheLastEvent, ///< the correlation of the output within 50 ms of the last event with its wavelet
    BestMatchAtTheLastEvent, ///< the same at the lag, within 20 ms, where it is highest
    MsEarlyOfTheBestMatch,   ///< how much earlier than the last event that lag lies, ms
    LeastLeadOfThePicks,     ///< ms, the least that a trace's pick in User defined 1 lies before its event
    MostLeadOfThePicks,      ///< ms, the most
    LastAgainstAnEvent,      ///< the largest magnitude within 6 ms of the last event against that of another
    LastAgainstThePadded,    ///< the same against that of the padded model's output
    PicksOffThePadded,  ///< ms, the most that a trace's pick in User defined 1 lies from the padded model's
    SamplesLeftAsGiven, ///< how many of the trace's last samples come out as the model holds them
    PlaceOfTheLargest, ///< where on the output's axis, from its first sample at 0, the largest magnitude from
                       ///< `From` to `To` on that axis lies
    PaddedAgainstTheLast, ///< the padded model's output within 6 ms of the last event against the model's
    LeftNearTheEvent,     ///< the largest magnitude of traces `Trace` to `Through` from 50 to 200 ms off the
                          ///< first event, beyond its wavelet
    LeftFarOff,           ///< the same further than 200 ms off it
    // Of the model's wavelet, turned in phase and shifted, that best fits the output within 40 ms of where
    // its time is sought, within 10 ms of the first event's vertical two-way time straight under the trace
    // (of a point, under trace `Apex`), on traces `Trace` through `Through` every `Every`:
    LeastLate,  ///< ms, the least that its time lies after that vertical time
    MostLate,   ///< ms, the most
    MostTurned, ///< degrees, its largest phase's magnitude
    /// its least height against that of the same fit on the model with the event made level, on its trace
    /// `Apex`; each the highest of three, sought about times 10 ms apart round the vertical time
    LeastAgainstTheLevel,
    MostAgainstTheLevel, ///< its most
    // Of the largest magnitude within 6 ms of the first event, against the model's own there:
    LeastPeakAtTheFirst, ///< its least over every trace of every line of the output
    /// its most on the padded model's output at each corner trace of the model's cube and the next one along
    /// either side
    MostPaddedPeakAtTheCorners,
    LeastPaddedPeakOnTheOtherSides, ///< its least there on the other traces of the cube's outermost lines
                                    ///< and locations
};

/// Zeros added to the model by hand: ms before and after each trace, and zero traces at each side; of a
/// cube, zero CMP locations at each side of every line and zero lines before and after them.
struct Padding
{
    double Before = 0;
    double After = 0;
    int Sides = 0;
    int Lines = 0;
    bool Recorded = false; ///< the time before holds the model's signal, as a trace recorded from earlier
};

/// A trace of the output: its index, or from the end where negative (-1 the last).
struct Reading
{
    Measure What;
    int Trace;
    double Figure;
    double Rounding;                ///< the page's rounding of the figure
    bool FollowsTheWavelet = false; ///< the sentence says that it follows the wavelet's period
    double Neighbours = 0;          ///< the neighbours' tolerance where it is not the row's
    int Through = -1; ///< OffThePadded, LeftNearTheEvent, LeftFarOff: the last trace read, from `Trace` on
                      ///< (from the end where negative)
    int Against = 0;  ///< LastAgainstAnEvent: the other event, by its place in the model
    double From = 0;  ///< PlaceOfTheLargest: the part of the output's axis searched; OffThePadded and its
    double To = 0;    ///< kin: the model's times read, where `To` lies past `From`
    int Every = 1;    ///< of the fits: the traces read from `Trace` through `Through`
};

/// How the model is moved for its neighbours.
enum class Move {
    HalfTheInterval,
    WaveletHigher, ///< 20 % higher
    WaveletLower,  ///< 20 % lower
    EventsLater,   ///< 10 % later
};

/// A road's step code that ends a flow: its output is written to a dataset, which the next flow reads back
/// by Seismic File with the entry's settings, as a user's road of several flows does.
constexpr int ReadBack = -1;

struct Row
{
    const StepInfo& Step;
    const char* Says;
    Model Of;
    std::vector<std::pair<int, Settings>> Road; ///< step codes, each after the one before
    std::vector<Reading> Readings;
    double NeighbourTolerance;     ///< how far a neighbour's figure may lie from the model's
    const char* NeighbourWords;    ///< the sentence's words that give the tolerance and what it leaves out
    std::vector<Move> DependsOn{}; ///< moves whose figures the sentence says it depends on
    Padding Padded{};              ///< the padded model of OffThePadded
    Settings PaddedSettings{};     ///< more settings of the road's last step on the padded model
    bool LinksTheInput = false;    ///< the road's last step has the model linked as a Seismic File
    bool Relative = false;         ///< the tolerances are shares of each figure
    int Workers = 1;               ///< the workers that the road's jobs run on, which give the same output
};

std::span<const Row> Rows();

/// The step's summary and details as its entry gives them, without markup: the text that a row's sentence
/// stands in.
QString PlainDetails(const StepInfo& step);

} // namespace figures
