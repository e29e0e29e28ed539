/*
 * Checks that traces with equal keys share one term of a kind, that terms are sorted by key, and
 * that a term leads to the others of its traces.
 */
#include "steps/kit/SurfaceConsistentModel.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::Key;

TEST(SurfaceConsistentModel, TracesMeetInTheTermsOfTheirKeys)
{
    SurfaceConsistentModel model;
    for (int receiver = 0; const TermKey source : {TermKey{1, 5}, {1, 2}, {0, 9}, {1, 2}}) {
        ++receiver;
        model.AddTrace({.SourceEasting = 100.0 * receiver}, {{{source, {1, receiver}, {1, 70}, {0, -3}}}});
    }

    EXPECT_THAT(model.Terms(TermKind::Source),
                ElementsAre(Key(TermKey{0, 9}), Key(TermKey{1, 2}), Key(TermKey{1, 5})));
    EXPECT_FALSE(model.Find(TermKind::Receiver, {1, 5}));

    const SurfaceConsistentTerm& twice = *model.Find(TermKind::Source, {1, 2});
    // Traces 2 and 4 share this source, and the term keeps the easting of the first, 200 and not
    // 400.
    EXPECT_EQ(twice.Easting, 200);
    std::vector<int> linked;
    model.ForEachLinkedTerm(twice, [&](const auto& other) { linked.push_back(other.Key.Location); });
    // Terms shared by both traces come once for each trace.
    EXPECT_THAT(linked, ElementsAre(2, 70, -3, 4, 70, -3));
}
