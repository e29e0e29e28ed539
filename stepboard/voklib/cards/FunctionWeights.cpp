/*
 * Finds the functions for a trace by binary search, so the index must be sorted by both keys.
 */
#include "voklib/cards/FunctionWeights.h"

#include <algorithm>

FunctionWeights BracketingWeights(std::span<const CardFunctionEntry> index, double key1, double key2)
{
    if (index.empty())
        return {};

    const KeyValues keys{key1, key2};
    const auto next = std::lower_bound(index.begin(), index.end(), keys, CardFunctionEntry::LessByKeys);
    const int after = static_cast<int>(next - index.begin());
    const int before = after - 1;
    if (next == index.end())
        return FunctionWeights(before);
    if (after == 0 || CardFunctionEntry::LessByKeys.Equal(*next, keys))
        return FunctionWeights(after);

    const double span = next->Key2 - index[before].Key2;
    // Locations 100 and 300, asked at 150, give a share of 0.25 and so weights of 0.75 and 0.25.
    // Equal locations give -1, which forces the single function below.
    const double share = span != 0 ? (key2 - index[before].Key2) / span : -1;
    if (!(share >= 0 && share <= 1))
        return FunctionWeights(KeyOrder{1}.Equal(*next, keys) ? after : before);

    FunctionWeights weights;
    weights.Add(before, 1 - share);
    weights.Add(after, share);
    return weights;
}
