/*
 * Checks how a record manages its traces: which buffers outlive shrinking, growing and assignment,
 * what a new trace looks like, and how the order holds when traces come and go. Numbered builds
 * the records and Channels reads them back as a list, so one comparison covers both count and
 * order.
 */
#include "voklib/seismic/SeismicRecord.h"

#include "voklib/seismic/SeismicData.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

SeismicRecord Numbered(int traceCount)
{
    SeismicRecord record(traceCount, 3, 2);
    // The first sample repeats the channel number, so a test can tell whether the samples moved
    // along with their header.
    for (int channel = 1; SeismicTrace & trace : record)
        trace.Samples()[0] = trace.Header.Channel = channel++;
    return record;
}

std::vector<int> Channels(const SeismicRecord& record)
{
    std::vector<int> channels;
    for (const SeismicTrace& trace : record)
        channels.push_back(trace.Header.Channel);
    return channels;
}

} // namespace

TEST(SeismicRecord, TracesThatComeBackAreNewButKeepTheirBuffers)
{
    SeismicRecord record = Numbered(4);
    const double* buffer = record[3].Samples().data();
    record.Resize(1);
    record.Resize(5);
    EXPECT_THAT(Channels(record), ElementsAre(1, 0, 0, 0, 0));
    EXPECT_EQ(record[3], SeismicTrace(3, 2));
    EXPECT_EQ(record[3].Samples().data(), buffer);

    const SeismicRecord other = Numbered(4);
    record = other;
    EXPECT_THAT(Channels(record), ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(record[3].Samples().data(), buffer);
}

TEST(SeismicRecord, NewTracesFollowTheDataset)
{
    SeismicData dataset(DatasetDescription{.TracesPerRecord = 2, .SamplesPerTrace = 7, .SampleInterval = 4});
    SeismicRecord record(&dataset);
    EXPECT_EQ(record.TraceCount(), 2);
    EXPECT_EQ(record.RecordLength(), 28);

    SeismicRecord input = Numbered(1);
    input.RecordNumber = 9;
    record.CopyFrom(input);
    EXPECT_EQ(record.RecordNumber, 9);
    EXPECT_EQ(record[0], input[0]);
    // The added trace takes the dataset's 7 samples at 4, although CopyFrom has just brought in a
    // trace of 3 samples at 2.
    EXPECT_EQ(record.AddTrace(), SeismicTrace(7, 4));
}

TEST(SeismicRecord, RemovingAndAddingKeepTheOrder)
{
    SeismicRecord record = Numbered(5);
    record.AddTrace(record[1]);
    // RemoveTrace(1) takes the first trace, the one record[0] gives. From 1 2 3 4 5 2 that leaves
    // 2 3 4 5 2, and without the odd channels 2 4 2.
    EXPECT_EQ(record.RemoveTrace(1).Header.Channel, 1);
    record.RemoveTracesIf([](const SeismicTrace& trace) { return trace.Header.Channel % 2 == 1; });
    EXPECT_THAT(Channels(record), ElementsAre(2, 4, 2));
    EXPECT_EQ(record[1].Samples()[0], 4);
    record.Clear();
    EXPECT_EQ(record.FirstTrace(), nullptr);
}
