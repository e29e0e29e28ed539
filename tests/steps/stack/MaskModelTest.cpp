/*
 * Runs SbBuildMaskModel as the start of a flow and checks the masks of ones and zeros that it
 * makes, their headers and its error texts. Masks runs the step on settings alone, and Mask writes
 * out an expected trace. The tests with a surgical mute card or a linked dataset build their own
 * job, since those have to be linked to the flow before it runs.
 */
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/stack/SbBuildMaskModel.h"
#include "support/cards/MuteCards.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/StandardReadBack.h"

#include <gmock/gmock.h>

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// The flow gets no input, since the step makes its own traces. The output is returned without a
// check for success, so that refusals can be tested through it too.
JobOutput Masks(const Settings& settings)
{
    TestJob job;
    job.NewFlow().Then<SbBuildMaskModel>(settings);
    return job.Run(2);
}

std::vector<double> Mask(int samples, int firstZero, int lastZero)
{
    std::vector<double> mask(samples, 1);
    // `lastZero` is included, hence the + 1: Mask(80, 26, 50) holds 25 zeros. Both indices must
    // lie within `samples`.
    std::fill(mask.begin() + firstZero, mask.begin() + lastZero + 1, 0);
    return mask;
}

} // namespace

TEST(MaskModel, AGridOfTracesWithATimeGate)
{
    Settings settings{{"NumberOfLines", 3},    {"NumberOfLocations", 2}, {"NumberOfSamples", 6},
                      {"SamplingInterval", 4}, {"UpperBoundary", 7.9},   {"LowerBoundary", 12}};
    const JobOutput inside = RequireCompleted(Masks(settings));
    ASSERT_EQ(inside.Description.Records, 1);
    ASSERT_EQ(inside.Records[0].TraceCount(), 6);
    // Samples are 4 ms apart. The top, 7.9 / 4 = 1.975, is cut to sample 1, and the bottom, 12 / 4
    // = 3, is included, so samples 1 to 3 are zero.
    EXPECT_THAT(inside.Samples(0, 5), ElementsAre(1, 0, 0, 0, 1, 1));
    const TraceHeaderValues& header = inside.Trace(0, 4).Header;
    EXPECT_EQ(std::tuple(header.CmpLine, header.CmpLocation, header.Cmp, header.Offset, header.TraceNumber),
              std::tuple(3, 1, 1, 1, 4));
    EXPECT_EQ(inside.Trace(0, 3).Header.Cmp, 2) << "a trace's CMP is its location on its line";

    settings.push_back({"MaskInside", false});
    EXPECT_THAT(Masks(settings).Samples(), ElementsAre(0, 1, 1, 1, 0, 0));
    // MaskInside stays false from above, and without a gate nothing lies inside, so every sample
    // becomes 0.
    settings.push_back({"UseConstantTimeGate", false});
    EXPECT_THAT(Masks(settings).Samples(), Each(0));
}

TEST(MaskModel, ACardReplacesTheGateAndMustLieWithinTheGeometry)
{
    TestJob job;
    const Settings settings{{"NumberOfLocations", 3}, {"NumberOfSamples", 300}, {"UseSurgicalMute", true}};
    job.NewFlow().Then<SbBuildMaskModel>(settings);
    LinkSurgicalMute(job, 3);
    const JobOutput output = RequireCompleted(job.Run());
    // The settings do not switch the time gate off, yet this trace, outside the card's outline,
    // keeps its ones: the card takes the gate's place.
    EXPECT_THAT(output.Samples(0, 0), Each(1));
    EXPECT_EQ(output.Samples(0, 1), Mask(300, 101, 200));

    // The same job now gets a card at location 4, one past the 3 of the geometry, so its next run
    // has to fail.
    LinkSurgicalMute(job, 4);
    EXPECT_TRUE(job.Run().Failed());
    EXPECT_THAT(
        job.Console.ErrorText(),
        HasSubstr("the surgical mute's locations 4 to 4, on the \"Surgical Mute Function\" port, do not "
                  "lie within the geometry's 1 to 3, of NumberOfLines and NumberOfLocations"));
}

TEST(MaskModel, EachRecordOfALinkedDatasetGivesAMaskWithItsHeadersAndInterval)
{
    TestJob job;
    // Every data sample is 7, so a mask that let the data through would differ from the ones and
    // zeros expected below.
    SaveDataset(job.Project, "gathers.sgy",
                MakeGathers({.Records = 3, .Traces = 4, .Samples = 80, .SampleInterval = 4},
                            [](auto&, double) { return 7.0; }));
    job.NewFlow()
        .Then<SbBuildMaskModel>(
            {{"UseAuxiliarySeismicFile", true}, {"DefineGeometryManually", false}, {"UseSurgicalMute", true}})
        .Link<SbSeismicFile>({{"FileName", "gathers.sgy"}});
    LinkSurgicalMute(job);

    const JobOutput output = RequireCompleted(job.Run());
    ASSERT_EQ(output.Records.size(), 3U);
    EXPECT_EQ(output.Description.Kind, DatasetKind::MaskModel);
    EXPECT_EQ(output.Trace(2, 1).Header.CmpLocation, 3);
    // At the dataset's 4 ms, samples 26 to 50 are the times 104 to 200 ms.
    EXPECT_EQ(output.Samples(2, 1), Mask(80, 26, 50));
    EXPECT_THAT(output.Samples(2, 3), Each(1));

    // The job that has just succeeded must fail once its linked file is gone, and not go on with
    // what it read before.
    QFile::remove(job.Project.Path("Seismic/gathers.sgy"));
    EXPECT_TRUE(job.Run().Failed());
    EXPECT_THAT(job.Console.ErrorText(), HasSubstr("file name is unassigned or invalid"));
}

TEST(MaskModel, RefusesGeometriesAndGatesThatMakeNoSense)
{
    // The sizes in the two memory cases follow from 512 bytes a trace plus 8 a sample: 512 + 8 *
    // 300 = 2912 bytes for 1048576 traces is 2912 MiB, and 520 bytes for 6000000 traces is 2975.5
    // MiB.
    const std::pair<Settings, const char*> cases[] = {
        // The step's own words, with the step, the parameter and its value, as an error.
        {{{"NumberOfLines", -1}},
         "Error: Build mask model: The number of Lines must be greater than zero: NumberOfLines is -1.  Correct "
         "and resubmit."},
        {{{"SamplingInterval", 0}},
         "The sampling interval must be greater than zero: SamplingInterval is 0."},
        // Beyond what a SEG-Y word holds, which would be written wrapped.
        {{{"SamplingInterval", 100}},
         "The sampling interval must be at most 32.767 ms, the longest that a SEG-Y file holds: "
         "SamplingInterval is 100."},
        {{{"NumberOfSamples", 0}}, "The number of samples must be greater than zero: NumberOfSamples is 0."},
        // Beyond what a SEG-Y trace header counts.
        {{{"NumberOfSamples", 65536}},
         "The number of samples must be at most 65535, the most that a SEG-Y trace holds: NumberOfSamples is "
         "65536."},
        {{{"NumberOfLines", 100000}, {"NumberOfLocations", 100000}}, "too many traces"},
        // Refused before the record is made: it would take 2.8 GiB.
        {{{"NumberOfLines", 1024}, {"NumberOfLocations", 1024}, {"NumberOfSamples", 300}},
         "NumberOfLines 1024, NumberOfLocations 1024 and NumberOfSamples 300 make a record of 1048576 traces "
         "of 300 samples with their headers, 2912.0 MiB, beyond the limit of 2048 MiB for one record"},
        // Traces of one sample are mostly header: 46 MiB of samples, but 2.9 GiB of traces.
        {{{"NumberOfLines", 3000}, {"NumberOfLocations", 2000}, {"NumberOfSamples", 1}},
         "NumberOfLines 3000, NumberOfLocations 2000 and NumberOfSamples 1 make a record of 6000000 traces of 1 "
         "samples with their headers, 2975.5 MiB"},
        {{{"UpperBoundary", -4}}, "Time gate top limit must be greater than zero: UpperBoundary is -4."},
        {{{"LowerBoundary", 0}}, "Time gate bottom limit must be greater than zero: LowerBoundary is 0."},
        {{{"UpperBoundary", 2000}},
         "Time gate top limit must be smaller than bottom limit: UpperBoundary is 2000 and LowerBoundary 1000."},
        {{{"DefineGeometryManually", false}, {"UseAuxiliarySeismicFile", true}}, "neither defined manually"},
    };
    for (const auto& [settings, text] : cases) {
        const JobOutput output = Masks(settings);
        EXPECT_TRUE(output.Failed()) << text;
        EXPECT_THAT(output.Console, HasSubstr(text));
    }
    // A grid of no location is taken, and says that it gives no trace.
    const JobOutput none = Masks({{"NumberOfLocations", 0}});
    EXPECT_TRUE(none.Completed());
    EXPECT_THAT(none.Console, HasSubstr("Build mask model: NumberOfLines is 1 and NumberOfLocations 0: the "
                                        "manual geometry holds no trace"));
    // The default geometry does hold traces, so the note must not appear.
    EXPECT_THAT(Masks({}).Console, Not(HasSubstr("holds no trace")));
}

// The interval is written in whole microseconds, up to the longest that the standard's word holds.
TEST(MaskModel, TheStandardReadsTheIntervalAndCountThatItWrote)
{
    // In microseconds these are 250, 4000 and 32767, the last being the largest signed 16-bit
    // number.
    for (const double interval : {0.25, 4.0, 32.767}) {
        SCOPED_TRACE(interval);
        // The return type is spelled out because the lambda would otherwise return the FlowBuilder
        // by value instead of the job's own. The gate is given in multiples of the interval, so it
        // lies within the 40 samples for each of them.
        ExpectTheStandardReadsWhatTheFlowWrote([interval](TestJob& job) -> FlowBuilder& {
            return job.NewFlow().Then<SbBuildMaskModel>({{"NumberOfLines", 2},
                                                         {"NumberOfLocations", 3},
                                                         {"NumberOfSamples", 40},
                                                         {"SamplingInterval", interval},
                                                         {"UpperBoundary", 3 * interval},
                                                         {"LowerBoundary", 20 * interval}});
        });
    }
}
