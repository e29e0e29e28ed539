// The two laws of residual moveout, in milliseconds of shift for an offset in kilometres and a coefficient
// in ms/km²: a·x², and for long offsets a·x²·(1 - x²/xref²). A positive shift moves data to later times.
#pragma once

struct ResidualMoveoutLaw
{
    float ReferenceOffset = 0;    ///< xref, km; 0 for the standard law.
    bool HighOffsetsOnly = false; ///< Offsets below xref, negative ones included, are not shifted.

    /// As the function trace carries it in "User defined 4": xref, negated for high offsets only.
    static ResidualMoveoutLaw FromHeader(float value) { return {value < 0 ? -value : value, value < 0}; }
    float HeaderValue() const { return HighOffsetsOnly ? -ReferenceOffset : ReferenceOffset; }

    bool IsLongOffset() const { return ReferenceOffset != 0; }

    /// The shift per unit coefficient at a squared offset, whatever the sign of the offset.
    float Factor(float squaredOffset) const
    {
        if (!IsLongOffset())
            return squaredOffset;
        return squaredOffset * (1 - squaredOffset / (ReferenceOffset * ReferenceOffset));
    }

    /// The shift per unit coefficient of a trace at this signed offset.
    float TraceFactor(float offset) const
    {
        if (HighOffsetsOnly && IsLongOffset() && offset < ReferenceOffset)
            return 0;
        return Factor(offset * offset);
    }
};
