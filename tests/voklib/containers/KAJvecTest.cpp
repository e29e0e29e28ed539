/*
 * Exercises the numeric vector through its float, int and bool forms: building, copying, resizing,
 * indexing, partial reads and writes, shifting and clipping. Misuse does not throw here; it is
 * reported with a line number, and Reports collects those numbers from the callable it runs so
 * that a test can compare them in order. Most tests then check the contents as well, since a
 * reported call must still leave the other elements intact.
 */
#include "voklib/containers/KAJvec.h"

#include "Helpers.h"

#include <span>
#include <thread>

TEST(VecError, EachCheckIsWrittenOnceWhateverTheThread)
{
    const std::string text = ReportedText([] {
        // Indices 2 to 5 all lie past a vector of two elements, so the four threads fail the same
        // check, yet its text appears once.
        std::vector<std::jthread> workers;
        for (int i = 0; i < 4; ++i)
            workers.emplace_back([i] { Floats(2)[2 + i] = 1; });
        // Destroying the jthreads joins them. Without this the second message could come before
        // the first and the text would vary between runs.
        workers.clear();
        vecError("other", "place", 7);
    });
    EXPECT_EQ(text, "Error: KAJvec subscript out of bounds in file voklib/kajvec at line 437 \n"
                    "Error: other in file place at line 7 \n");
}

TEST(KAJvec, ConstructorsAndCopies)
{
    // A negative length is kept as given but owns no storage, and the view made from it has to be
    // empty.
    const Floats negative(-3);
    EXPECT_EQ(negative.n, -3);
    EXPECT_EQ(negative.p, nullptr);
    EXPECT_TRUE(std::span<const float>(negative).empty());

    bool flags[] = {true, false};
    EXPECT_THAT(bvec(2, flags), ElementsAre(true, false));
    // The literal 0 is taken as the fill value here, not as a null pointer to copy from.
    EXPECT_THAT(Floats(2, 0), ElementsAre(0, 0));
    EXPECT_THAT(Floats(std::vector<float>{1, 2}), ElementsAre(1, 2));

    Floats original{1, 2, 3};
    Floats copy = original;
    const float* storage = copy.p;
    original = 7;
    EXPECT_THAT(copy, ElementsAre(1, 2, 3));
    // Lengths match, so the assignment writes into the storage the copy already has; the pointer
    // comparison below depends on that.
    copy = original;
    EXPECT_THAT(copy, ElementsAre(7, 7, 7));
    EXPECT_EQ(copy.p, storage);

    const Floats moved = std::move(copy);
    EXPECT_EQ(moved.p, storage);
    EXPECT_EQ(copy.n, 0);
    // Empty braces empty the vector; they are not read as a zero to fill it with.
    original = {};
    EXPECT_THAT(original, IsEmpty());
}

TEST(KAJvec, Resizing)
{
    Floats values{1, 2, 3};
    values.resize(3);
    values.resizekeep(4);
    EXPECT_THAT(values, ElementsAre(1, 2, 3, 0));
    values.resizekeep(2);
    // Source and destination are the same vector, so the old elements must survive any growth of
    // the storage: 1, 2 becomes 1, 2, 1, 2.
    values.append(values);
    EXPECT_THAT(values, ElementsAre(1, 2, 1, 2));
    // The fill value 2 is taken from the very vector that is being refilled.
    values.assign(2, values[1]);
    EXPECT_THAT(concat(values, reverse(Floats{3, 4, 5})), ElementsAre(2, 2, 5, 4, 3));

    int target = 0;
    KAJvec<int*> pointers(1, &target);
    pointers.resizekeep(2);
    EXPECT_THAT(pointers, ElementsAre(&target, nullptr));
}

TEST(KAJvec, ABadIndexIsReportedAndTouchesNoElement)
{
    Floats values{1, 2};
    ivec positions{1};
    // Four accesses give four reports in this order: float write, float read, int write, int read.
    // A bad read yields 0, and a bad write lands in no element.
    const auto misuse = [&] {
        values[-1] = 9;
        EXPECT_EQ(std::as_const(values)[2], 0);
        positions[1] = 9;
        EXPECT_EQ(std::as_const(positions)[-1], 0);
    };
    EXPECT_THAT(Reports(misuse), ElementsAre(437, 447, 135, 144));
    EXPECT_THAT(values, ElementsAre(1, 2));
}

TEST(KAJvec, ReadingParts)
{
    const ivec values{1, 2, 3};
    EXPECT_THAT(values.subset(1, 2), ElementsAre(2, 3));
    // Both ends are inclusive, so last = 3 is already outside three elements. Reversed or outlying
    // bounds give an empty result, not a trimmed one.
    for (const auto& [first, last] : {std::pair{2, 1}, {-1, 2}, {0, 3}})
        EXPECT_THAT(values.subset(first, last), IsEmpty());
    EXPECT_THAT(values(ivec{2, 0, 3, -1}), ElementsAre(3, 1, 0, 0));

    // A count of 0 copies the whole vector. A count beyond the length pads with zeros, so 4 writes
    // 1, 2, 3, 0 and leaves the fifth 9 alone.
    const auto copied = [&](int count) {
        ivec out(5, 9);
        values.copyTo(out.p, count);
        return out;
    };
    EXPECT_THAT(copied(0), ElementsAre(1, 2, 3, 9, 9));
    EXPECT_THAT(copied(2), ElementsAre(1, 2, 9, 9, 9));
    EXPECT_THAT(copied(4), ElementsAre(1, 2, 3, 0, 9));
}

TEST(KAJvec, WritingPartsStaysWithinBothVectors)
{
    // In the self-copy case the source overlaps the target: 1, 2, 3 must become 1, 1, 2, while a
    // plain forward copy would give 1, 1, 1. The cases with extreme bounds have ranges too wide
    // for int arithmetic.
    const struct
    {
        std::function<void(Floats&)> Write;
        Floats Result;
        std::vector<int> Lines;
    } cases[] = {
        {[](Floats& v) {
             v.setsubset(1, 2, Floats{7, 8, 9});
         },
         {1, 7, 8},
         {}},
        {[](Floats& v) { v.setsubset(1, 2, v); }, {1, 1, 2}, {}},
        {[](Floats& v) { v.setsubset(1, 3, Floats{7}); }, {1, 7, 3}, {791}},
        {[](Floats& v) {
             // Source and target advance together: 7 belongs to position -1 and is dropped with a
             // report, and 8 still goes to position 0.
             v.setsubset(-1, 0, Floats{7, 8});
         },
         {8, 2, 3},
         {794}},
        {[](Floats& v) { v.setsubset(SmallestInt, LargestInt, Floats{7}); }, {1, 2, 3}, {791}},
        {[](Floats& v) { v.setsubset(1, LargestInt, 0); }, {1, 0, 0}, {805}},
        {[](Floats& v) {
             // 7 goes to position 2 and position 5 is reported; position 0 keeps its 1.
             v.setsubset(ivec{2, 5, 0}, Floats{7, 8});
         },
         {1, 2, 7},
         {817}},
        {[](Floats& v) {
             // Unlike the call above, this one passes over bad positions without a report.
             v.setat(ivec{0, 3, -1}, 7);
         },
         {7, 2, 3},
         {}},
    };
    for (const auto& [write, result, lines] : cases) {
        Floats values{1, 2, 3};
        EXPECT_EQ(Reports([&] { write(values); }), lines);
        EXPECT_THAT(values, ElementsAreArray(result));
    }

    EXPECT_THAT(Reports([] { ivec(2).setsubset(1, 3, ivec{7}); }), IsEmpty());
    // The bool form wants a source as long as the range: three values for two places is one error.
    // Below, the lengths agree but position 4 is past the end.
    EXPECT_THAT(Reports([] { bvec(4).setsubset(0, 1, bvec(3)); }), ElementsAre(123));
    EXPECT_THAT(Reports([] { bvec(4).setsubset(2, 4, bvec(3)); }), ElementsAre(126));
}

TEST(KAJvec, ShiftsRotateOrFill)
{
    // Positive places move towards higher indices. A rotation counts modulo the length, so 5
    // changes nothing and -4 equals 1, while a fill of 5 or more places leaves no old value. The
    // smallest int cannot be negated, yet must rotate like 2.
    const struct
    {
        int Places;
        ivec Rotated;
        ivec Filled;
    } cases[] = {
        {0, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}}, {2, {4, 5, 1, 2, 3}, {9, 9, 1, 2, 3}},
        {4, {2, 3, 4, 5, 1}, {9, 9, 9, 9, 1}}, {-4, {5, 1, 2, 3, 4}, {5, 9, 9, 9, 9}},
        {5, {1, 2, 3, 4, 5}, {9, 9, 9, 9, 9}}, {SmallestInt, {4, 5, 1, 2, 3}, {9, 9, 9, 9, 9}},
    };
    for (const auto& [places, rotated, filled] : cases) {
        ivec values{1, 2, 3, 4, 5};
        values.shift(places);
        EXPECT_THAT(values, ElementsAreArray(rotated)) << places;
        values = {1, 2, 3, 4, 5};
        values.shift(places, 9);
        EXPECT_THAT(values, ElementsAreArray(filled)) << places;
    }

    bvec mask{true, false, false};
    mask.shift(2, false);
    EXPECT_THAT(mask, ElementsAre(false, false, true));
}

TEST(KAJvec, ClippingTestsTheLowerBoundFirstAndPassesNaN)
{
    ivec counts{1, 3, 9};
    // With the bounds crossed, 1 and 3 are raised to 5 and not tested again; 9 is not below 5, so
    // it falls to 2.
    counts.clip(5, 2);
    EXPECT_THAT(counts, ElementsAre(5, 5, 2));

    // NaN compares false with either bound and therefore passes through.
    Floats values{1, NaN, 9};
    values.clipbelow(2);
    values.clipAbove(8);
    values.clip(0, 10);
    EXPECT_THAT(values, ElementsAre(2, testing::IsNan(), 8));
}
