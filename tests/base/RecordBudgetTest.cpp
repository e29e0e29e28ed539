/*
 * Checks the limit on the size of one record, worked out from its trace and sample counts: a
 * record within the limit gives an empty text, and one beyond it a sentence that names the sizes
 * and the limit.
 */
#include "base/RecordBudget.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

TEST(RecordBudget, RefusesARecordOverTwoGibibytesNamingItsSizesAndTheLimit)
{
    struct Case
    {
        qint64 Traces, Samples;
        bool Fits;
    } cases[] = {
        {8192, 32768, true},  // 2 GiB exactly
        {8192, 32769, false}, // one sample a trace more
        {0, std::numeric_limits<qint64>::max(), true},
        {-5, 1000, true},
        {qint64{1} << 40, qint64{1} << 40, false}, // beyond the integers
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.Traces << " x " << test.Samples);
        EXPECT_EQ(RecordBeyondBudget(test.Traces, test.Samples, "the sizes").isEmpty(), test.Fits);
    }
    // The product, 2^80 samples, does not fit in 64 bits, so the size stops at the largest qint64
    // instead of wrapping round to a small number that would pass the limit.
    EXPECT_EQ(RecordBytes(qint64{1} << 40, qint64{1} << 40), std::numeric_limits<qint64>::max());
    // One more sample a trace adds 8192 x 8 = 65536 bytes, or 0.0625 MiB, which the text rounds to
    // 2048.1.
    EXPECT_EQ(
        RecordBeyondBudget(8192, 32769, "the 8192 traces and 32769 samples of the header").toStdString(),
        "the 8192 traces and 32769 samples of the header make a record of 8192 traces of 32769 samples, "
        "2048.1 MiB, beyond the limit of 2048 MiB for one record");
}
