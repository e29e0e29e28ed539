// Every kind of card, loaded as a step loads it and then looked up. The first byte of the input chooses
// the kind; the rest is the file.
#include "FuzzInput.h"
#include "support/cards/CardKinds.h"
#include "voklib/cards/FirstBreakTimes.h"
#include "voklib/cards/GainCurve.h"
#include "voklib/cards/MuteCard.h"
#include "voklib/cards/StaticCard.h"
#include "voklib/cards/VelocityFunction.h"
#include "voklib/seismic/SeismicRecord.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

// Gives source, receiver and CMP the same location, so that a card keyed by any of them is looked
// up at the same place. The offset follows it: location 150 has offset 300.
SeismicTrace TraceAt(float location)
{
    SeismicTrace trace;
    trace.Header.SourceLine = trace.Header.ReceiverLine = 1;
    trace.Header.CmpLine = 1;
    trace.Header.SourceLocation = trace.Header.ReceiverLocation = location;
    trace.Header.SetValue(TraceHeaderKey::CmpLocation, location);
    trace.Header.Offset = 2 * location;
    return trace;
}

void LookUpVelocities(const VelocityFunction& card)
{
    std::vector<float> velocities(64);
    for (const float location : {0.f, 100.f, 150.f, 1e6f}) {
        card.FunctionAtTrace(TraceAt(location), 2, {VelocityKind::Interval, 4, true}, velocities);
        // Eastings spread much wider than locations, from 0 up to 1e10 for the last one.
        card.FunctionAtKeys({.Easting = 1e4 * location}, {VelocityKind::Rms, 4}, velocities);
    }
}

void LookUpMutes(const MuteCard& card)
{
    // The times are dropped, here as in the other lookups: the run is after crashes, not wrong
    // values.
    for (const float location : {0.f, 100.f, 150.f, 1e6f})
        card.MuteTimeAtTrace(TraceAt(location), 2);
}

void LookUpGains(const GainCurve& card)
{
    std::vector<double> factors(64);
    for (const int location : {0, 100, 150, 1000000})
        card.GainAtPoint(1, location, 2, 4, factors);
}

void LookUpPicks(const FirstBreakTimes& card)
{
    // One gather of three traces, with offsets 0, 200 and 300.
    SeismicRecord record;
    for (const float location : {0.f, 100.f, 150.f})
        record.AddTrace(TraceAt(location));
    card.PicksForGather(record);
    card.EstimatePicksForGather(record);
}

void LookUpStatics(const StaticCard& card)
{
    for (const int location : {0, 100, 150, 1000000})
        card.StaticForKeys(1, location);
}

/// The lookups that steps make of a card of this kind, if any.
template <class Card>
void LookUp(const Card& card)
{
    // The first base that fits decides. Branches not taken are not compiled for the card, and a
    // kind with none of these bases is just loaded.
    if constexpr (std::is_base_of_v<VelocityFunction, Card>)
        LookUpVelocities(card);
    else if constexpr (std::is_base_of_v<MuteCard, Card>)
        LookUpMutes(card);
    else if constexpr (std::is_base_of_v<GainCurve, Card>)
        LookUpGains(card);
    else if constexpr (std::is_base_of_v<FirstBreakTimes, Card>)
        LookUpPicks(card);
    else if constexpr (std::is_base_of_v<StaticCard, Card>)
        LookUpStatics(card);
}

using Maker = std::function<void(const QString&)>;

const std::vector<Maker>& Kinds()
{
    // Built once and kept for all inputs. The order gives the first byte its meaning, so a change
    // in it makes saved inputs load as other kinds.
    static const std::vector<Maker> kinds = EveryCardKind([](auto kind, auto... more) -> Maker {
        using Card = typename decltype(kind)::type;
        return [=](const QString& path) {
            // A new card for each input, so nothing is carried over from the last one.
            Card card(fuzz::Console(), path, more...);
            if (card.Load())
                LookUp(card);
        };
    });
    return kinds;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Without a first byte there is no kind to choose, and size - 1 would wrap around.
    if (size == 0)
        return 0;
    const std::vector<Maker>& kinds = Kinds();
    // The remainder keeps every byte value in range: with 10 kinds, 23 would choose number 3.
    const Maker& make = kinds[data[0] % kinds.size()];
    make(fuzz::WriteFile("card", fuzz::Bytes(data + 1, size - 1)));
    return 0;
}
