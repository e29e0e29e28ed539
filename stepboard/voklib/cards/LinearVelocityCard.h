// The card of linear velocities. Its picks come in pairs, two points of one linear event in offset and
// time, and both carry the event's velocity in Attribute.
#pragma once

#include "voklib/cards/KajCardData.h"

class LinearVelocityCard : public KajCardData
{
public:
    /// What a card without functions gives: so fast that there is no moveout.
    static constexpr float NoMoveoutVelocity = 1e7F;

    LinearVelocityCard(VokConsole* console, QString fileName,
                       CardColumnLayout layout = CardColumnLayout().SetLinearVelocityDefaults());

    /// Gives a velocity for each trace, interpolated between the functions around the record's first trace.
    /// False, without a message, for a survey of dimension 3, which this card cannot serve.
    [[nodiscard]] bool MoveoutAtTrace(const SeismicRecord& record, int dimension,
                                      std::vector<float>& velocities) const;

    /// The rows of the previous or the next function.
    std::vector<SeismicPick> NeighbourPicksAtTrace(const SeismicRecord& record,
                                                   NeighbourMode mode) const override;
    float PickX(const SeismicPick& row) const override { return static_cast<float>(row.Offset); }

private:
    /// Also puts the pick's function in offset order and works out the velocity of each pair.
    void PlacePick(SeismicPick pick) override;
};
