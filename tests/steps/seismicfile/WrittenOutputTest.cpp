// What a job says of the outputs that it writes: samples that no dataset can hold are written as 0 and
// counted for each output, and an output without a trace, or without a sample that is not 0, is named.
#include "FileJob.h"

#include <cmath>
#include <limits>

namespace {

using Change = std::function<void(SeismicRecord& record)>;

const char* const NotNumbers = "samples that were not numbers, or were too large for a dataset to hold";
const char* const NoTrace = "holds no trace";
const char* const AllZero = "holds no sample that is not 0";

struct WrittenJob : FileJob
{
    static constexpr int Records = 10, Traces = 6;

    explicit WrittenJob(Change change)
    {
        Save("in.sgy", Gathers(Records, Traces));
        Probes.React = [change = std::move(change)](ProbeStep& step, const QString& event) {
            if (event == "record")
                change(step.Output());
            return true;
        };
    }

    JobOutput Write(const Settings& output, int threads, int writer = SbSeismicFile::Info.Code)
    {
        Flow.Registry.Add<SbSegyExport>();
        Flow.Registry.Add<SbSegyFieldFilesExport>();
        Read("in.sgy").Then(Probe::Code).Then(writer, output);
        return Run(threads);
    }
};

long long Occurrences(const std::string& text, const std::string& part)
{
    long long count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

/// Three samples of the first trace of every record that no dataset can hold.
void SpoilFirstTrace(SeismicRecord& record)
{
    const std::span<double> samples = record[0].Samples();
    samples[1] = std::numeric_limits<double>::quiet_NaN();
    samples[2] = -std::numeric_limits<double>::infinity();
    samples[3] = 1e39;
}

} // namespace

TEST(WrittenOutput, SamplesThatNoDatasetHoldsAreWrittenAsZeroAndCountedOnceForEachOutput)
{
    const struct
    {
        int Writer;
        Settings Output;
        const char* Name; ///< As the warning names the output.
    } writers[] = {
        {SbSeismicFile::Info.Code, {{"FileName", "out.sgy"}}, "/out.sgy was given 30 "},
        {SbSegyExport::Info.Code, {{"FileName", "out.sgy"}}, "/out.sgy was given 30 "},
        {SbSegyFieldFilesExport::Info.Code,
         {{"Directory", "$$PROJECT$$"},
          {"FilePrefix", "shot"},
          {"UseFieldFilesForName", true},
          {"UseReceiversForName", false}},
         "/shot was given 30 "},
    };
    for (const auto& writer : writers) {
        std::string first;
        for (const int threads : {1, 8}) {
            WrittenJob job(SpoilFirstTrace);
            const JobOutput output = job.Write(writer.Output, threads, writer.Writer);
            ASSERT_TRUE(output.Completed()) << output.Console;
            EXPECT_EQ(Occurrences(output.Console, NotNumbers), 1) << output.Console;
            EXPECT_THAT(output.Console, HasSubstr(writer.Name));
            EXPECT_THAT(output.Console, Not(HasSubstr(NoTrace)));
            EXPECT_THAT(output.Console, Not(HasSubstr(AllZero)));
            // The same words at any thread count.
            const std::size_t at = output.Console.find(NotNumbers);
            const std::size_t start = output.Console.rfind("Seismic/", at);
            const std::string warning = output.Console.substr(start, output.Console.find('\n', at) - start);
            if (threads == 1)
                first = warning;
            else
                EXPECT_EQ(warning, first);
        }
    }
}

// A later job reads the IEEE file that the first wrote: every sample is a number, those that were not are
// 0, and the others are as they were.
TEST(WrittenOutput, ALaterJobReadsOnlyNumbersFromAnIeeeOutput)
{
    WrittenJob job(SpoilFirstTrace);
    ASSERT_TRUE(job.Write({{"FileName", "out.sgy"}}, 4).Completed());

    const TestData written = job.Load("out.sgy");
    EXPECT_EQ(written.Description.SampleFormatCode, SampleFormat::IeeeFloat);
    job.Probes.React = [](ProbeStep&, const QString&) { return true; };
    job.Read("out.sgy");
    const JobOutput read = job.Collect(2);
    ASSERT_TRUE(read.Completed()) << read.Console;
    ASSERT_EQ(read.Records.size(), std::size_t{WrittenJob::Records});
    for (const SeismicRecord& record : read.Records) {
        for (const SeismicTrace& trace : record) {
            const double value = 100 * trace.Header.FieldFile + trace.Header.Channel;
            for (int sample = 0; sample < trace.SampleCount(); ++sample) {
                const bool spoilt = trace.Header.Channel == 1 && sample >= 1 && sample <= 3;
                EXPECT_EQ(trace.Samples()[sample], spoilt ? 0 : value);
            }
        }
    }
    EXPECT_THAT(read.Console, Not(HasSubstr(NotNumbers)));
}

TEST(WrittenOutput, AnOutputWithoutATraceOrWithNothingButZerosIsNamed)
{
    for (const int threads : {1, 8}) {
        WrittenJob empty([](SeismicRecord& record) { record.Clear(); });
        const JobOutput none = empty.Write({{"FileName", "out.sgy"}}, threads);
        ASSERT_TRUE(none.Completed()) << none.Console;
        EXPECT_EQ(Occurrences(none.Console, NoTrace), 1) << none.Console;
        EXPECT_THAT(none.Console, HasSubstr("/out.sgy holds no trace, though the job processed records."));

        WrittenJob zeros([](SeismicRecord& record) {
            for (SeismicTrace& trace : record)
                trace.ZeroSamples();
        });
        const JobOutput zero = zeros.Write({{"FileName", "out.sgy"}}, threads);
        ASSERT_TRUE(zero.Completed()) << zero.Console;
        EXPECT_EQ(Occurrences(zero.Console, AllZero), 1) << zero.Console;
        EXPECT_THAT(zero.Console,
                    HasSubstr("/out.sgy holds no sample that is not 0, though the job's input held samples "
                              "that were not."));
        EXPECT_THAT(zero.Console, Not(HasSubstr(NoTrace)));
    }
}

// The earlier traces of a dataset appended to are still there: the job names what it gave.
TEST(WrittenOutput, AnAppendThatGivesNoTraceSaysSoOfWhatItGave)
{
    WrittenJob job([](SeismicRecord& record) { record.Clear(); });
    job.Save("out.sgy", job.Gathers(2, 3));
    const JobOutput output = job.Write({{"FileName", "out.sgy"}, {"AppendOutput", true}}, 2);
    ASSERT_TRUE(output.Completed()) << output.Console;
    EXPECT_THAT(output.Console, HasSubstr("/out.sgy was given no trace to append, though the job processed"));
    EXPECT_THAT(output.Console, Not(HasSubstr(NoTrace)));
    EXPECT_EQ(job.Load("out.sgy").Records.size(), 2U);
}

// A mute, a kill of some traces or a window that zeros a part of the data says nothing, and neither does an
// output of zeros from an input of zeros.
TEST(WrittenOutput, ZerosInAPartOfTheOutputOrFromAnInputOfZerosGiveNoWord)
{
    const Change partial[] = {
        [](SeismicRecord& record) {
            for (SeismicTrace& trace : record)
                std::ranges::fill(trace.Samples().first(trace.SampleCount() - 1), 0.0);
        },
        [](SeismicRecord& record) {
            for (int trace = 1; trace < record.TraceCount(); ++trace)
                record[trace].ZeroSamples();
        },
        [](SeismicRecord& record) { record.Resize(1); },
    };
    for (const Change& change : partial) {
        WrittenJob job(change);
        const JobOutput output = job.Write({{"FileName", "out.sgy"}}, 4);
        ASSERT_TRUE(output.Completed()) << output.Console;
        EXPECT_THAT(output.Console, Not(HasSubstr(NoTrace)));
        EXPECT_THAT(output.Console, Not(HasSubstr(AllZero)));
        EXPECT_THAT(output.Console, Not(HasSubstr(NotNumbers)));
    }

    WrittenJob zeros([](SeismicRecord&) {});
    zeros.Save("in.sgy", zeros.Gathers(3, 2).Change([](SeismicTrace& trace) { trace.ZeroSamples(); }));
    const JobOutput output = zeros.Write({{"FileName", "out.sgy"}}, 2);
    ASSERT_TRUE(output.Completed()) << output.Console;
    EXPECT_THAT(output.Console, Not(HasSubstr(AllZero)));
}

// The samples of dead traces are no part of the data: an output of dead traces alone, added to widen an
// aperture, says nothing; live traces of zeros are named even where the dead traces beside them hold
// samples; and an input whose only samples that are not 0 lie in dead traces held none.
TEST(WrittenOutput, DeadTracesCountNeitherAsTheOutputsSamplesNorAsTheInputs)
{
    WrittenJob dead([](SeismicRecord& record) {
        for (SeismicTrace& trace : record) {
            trace.ZeroSamples();
            trace.Header.Kill();
        }
    });
    const JobOutput allDead = dead.Write({{"FileName", "out.sgy"}, {"DropDeadTraces", false}}, 4);
    ASSERT_TRUE(allDead.Completed()) << allDead.Console;
    EXPECT_THAT(allDead.Console, Not(HasSubstr(AllZero)));
    EXPECT_THAT(allDead.Console, Not(HasSubstr(NoTrace)));
    EXPECT_EQ(dead.Load("out.sgy").Records.size(), std::size_t{WrittenJob::Records});

    WrittenJob deadSignal([](SeismicRecord& record) {
        for (SeismicTrace& trace : record) {
            if (trace.Header.Channel % 2 == 0)
                trace.ZeroSamples();
            else
                trace.Header.Kill();
        }
    });
    const JobOutput liveZeros = deadSignal.Write({{"FileName", "out.sgy"}, {"DropDeadTraces", false}}, 4);
    ASSERT_TRUE(liveZeros.Completed()) << liveZeros.Console;
    EXPECT_EQ(Occurrences(liveZeros.Console, AllZero), 1) << liveZeros.Console;

    WrittenJob deadInput([](SeismicRecord& record) {
        for (SeismicTrace& trace : record)
            trace.ZeroSamples();
    });
    deadInput.Save("in.sgy", deadInput.Gathers(3, 2).Change([](SeismicTrace& trace) {
        if (trace.Header.Channel == 1)
            trace.Header.Kill();
        else
            trace.ZeroSamples();
    }));
    const JobOutput zeros = deadInput.Write({{"FileName", "out.sgy"}}, 2);
    ASSERT_TRUE(zeros.Completed()) << zeros.Console;
    EXPECT_THAT(zeros.Console, Not(HasSubstr(AllZero)));
}
