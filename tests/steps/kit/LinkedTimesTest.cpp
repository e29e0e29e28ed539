#include "steps/kit/LinkedDataset.h"

#include <gtest/gtest.h>

namespace {

DatasetDescription Traces(float start, float interval, int samples)
{
    DatasetDescription traces;
    traces.StartValue = start;
    traces.SampleInterval = interval;
    traces.SamplesPerTrace = samples;
    return traces;
}

struct TimesCase
{
    const char* What;
    LinkedTimes Times;
    DatasetDescription Linked;
    bool Refused;
};

} // namespace

// A linked dataset is judged against the data's first and last times by the way that its port reads it, and a
// refusal names both axes: the data's 500 samples of 2 ms from 0 ms.
TEST(LinkedTimes, RefusesADatasetOffTheDataAxisAsItsPortReadsIt)
{
    const DatasetDescription data = Traces(0, 2, 500);
    const std::vector<TimesCase> cases{
        {"the same axis", LinkedTimes::Same, Traces(0, 2, 500), false},
        {"20 ms later", LinkedTimes::Same, Traces(20, 2, 500), true},
        {"fewer samples", LinkedTimes::Same, Traces(0, 2, 250), true},
        // Another interval is the step's to judge, and the count with it.
        {"fewer samples at another interval", LinkedTimes::Same, Traces(0, 4, 250), false},
        {"fewer samples, taken whole", LinkedTimes::SameStart, Traces(0, 2, 250), false},
        {"20 ms later, taken whole", LinkedTimes::SameStart, Traces(20, 2, 500), true},
        {"a field over the data", LinkedTimes::Covering, Traces(0, 2, 500), false},
        {"a field from before and longer", LinkedTimes::Covering, Traces(-100, 4, 600), false},
        {"a field from 20 ms", LinkedTimes::Covering, Traces(20, 2, 500), true},
        {"a field that ends before", LinkedTimes::Covering, Traces(0, 2, 499), true},
        {"an axis of its own", LinkedTimes::Own, Traces(20, 7, 3), false},
        {"depths from 0", LinkedTimes::FromZero, Traces(0, 10, 50), false},
        {"depths from 20", LinkedTimes::FromZero, Traces(20, 10, 50), true},
    };
    for (const TimesCase& each : cases) {
        const QString objection = LinkedTimesObjection(each.Linked, data, each.Times, "f.sgy, of the port");
        EXPECT_EQ(!objection.isEmpty(), each.Refused) << each.What << ": " << objection.toStdString();
        if (each.Refused) {
            EXPECT_TRUE(objection.contains("f.sgy, of the port")) << each.What;
        }
    }
    // Of data that start before 0 ms, a field needs the times from 0 ms on, which the moveout takes.
    EXPECT_EQ(LinkedTimesObjection(Traces(0, 2, 450), Traces(-100, 2, 500), LinkedTimes::Covering, "f"), "");
    EXPECT_EQ(
        LinkedTimesObjection(Traces(20, 2, 500), Traces(0, 2, 500), LinkedTimes::Same, "f"),
        "Auxiliary Seismic data mismatch of: Trace Start Time: trace 1 of record 1 of f: start time 20 ms, "
        "the data's 0 ms");
}
