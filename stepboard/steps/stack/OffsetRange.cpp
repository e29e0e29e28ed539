/*
 * Resolves an offset range against a step's dataset and tests offsets against the result.
 * PrepareOffsetRange returns a new range and leaves the user's as it is; Contains must be called
 * on the returned one.
 */
#include "steps/stack/OffsetRange.h"

#include "base/Undefined.h"
#include "engine/SbProcessingStep.h"

#include <array>
#include <cmath>

namespace {

using Kind = OffsetRange::Kind;

bool IsThird(Kind type) { return type >= Kind::Near && type <= Kind::Far; }

OffsetRange ThirdOfOffsets(Kind type, const DatasetDescription& dataset)
{
    const HeaderRange offsets = dataset.Ranges[TraceHeaderKey::Offset].Magnitudes();
    const auto nearest = static_cast<float>(offsets.Minimum);
    const auto farthest = static_cast<float>(offsets.Maximum);
    const double third = (farthest - nearest) / 3.0;
    // Offsets from 100 to 3100 give bounds 0, 1100, 2100 and 3100. The near third starts at 0, not
    // at 100, and an offset of exactly 1100 belongs to both near and mid.
    const std::array bounds{0.0F, static_cast<float>(third) + nearest,
                            static_cast<float>(2 * third) + nearest, farthest};
    return {type, bounds[static_cast<int>(type) - 1], bounds[static_cast<int>(type)]};
}

} // namespace

OffsetRange OffsetRange::PrepareOffsetRange(const SbProcessingStep& step) const
{
    if ((Type < Kind::All || Type > Kind::Unsigned) && !step.IsCopy())
        step.Console()->Warning(QString("stackRangeType of %1 is no range type: it is read as 4, the signed "
                                        "offsets from minimumOffset, at %2, to maximumOffset, at %3")
                                    .arg(static_cast<int>(Type))
                                    .arg(Minimum)
                                    .arg(Maximum));
    if (IsThird(Type))
        return ThirdOfOffsets(Type, step.InputData());

    // Magnitudes are taken before the order is tested, so -3000 to -500 becomes 3000 to 500 and
    // counts as reversed.
    const OffsetRange range =
        Type == Kind::Unsigned ? OffsetRange{Type, std::abs(Minimum), std::abs(Maximum)} : *this;
    if ((Type == Kind::Signed || Type == Kind::Unsigned) && range.Minimum > range.Maximum && !step.IsCopy()) {
        step.Console()->Warning(
            QString("Minimum offset of %1 is larger than the maximum offset of %2.\n  Correct parameters.\n")
                .arg(range.Minimum)
                .arg(range.Maximum),
            true);
    }
    return range;
}

bool OffsetRange::Contains(float offset) const
{
    // A code outside the list is neither a third nor Unsigned, so its offsets are compared with
    // their sign.
    const bool isAbsolute = IsThird(Type) || Type == Kind::Unsigned;
    return Type == Kind::All || IsWithin(isAbsolute ? std::abs(offset) : offset, Minimum, Maximum);
}
