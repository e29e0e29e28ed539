// What the file steps do for other steps: linked datasets, results that replace the following file, and
// steps that write their own records.
#include "FileJob.h"
#include "steps/kit/FollowingFile.h"
#include "steps/kit/LinkedDataset.h"

namespace {

// The shared base of the three steps below: it satisfies the editing hook with an empty body,
// since these steps get their parameters from the tests' settings and not from a dialog.
class TestStep : public SbProcessingStep
{
protected:
    using SbProcessingStep::SbProcessingStep;

    void EditParameters() override {}
};

// Hands on the linked dataset's records in place of its input's.
class Swapper : public TestStep
{
public:
    static constexpr StepInfo Info{.Code = 9201, .MultiThread = true};

    Swapper() : TestStep(Info) {}

    bool InitializeJob(SeismicRecord*, SeismicRecord*) override
    {
        // The message lets a test count how often the check runs. A dataset of another trace
        // length makes the check fail with the text given to Refuse.
        const auto check = [this](const SegyData& dataset) {
            Console()->Message("checked");
            return dataset.SamplesPerTrace == SamplesPerTrace() || Refuse("other length");
        };
        return m_linked.Open(*this, m_port, {.Records = m_records, .Check = check});
    }

    bool ProcessRecord() override
    {
        // The record is looked up by the number of the input record, so the result doesn't depend
        // on which worker asks or in what order. A null record makes the step return false, which
        // fails the job.
        const SeismicRecord* const record = m_linked.Read(*this, CurrentRecordNumber());
        if (record)
            Output().CopyFrom(*record);
        return record != nullptr;
    }

private:
    void Describe(ParameterTable& table) override
    {
        table.AddPort(m_port);
        table.Add("Records", m_records, "");
    }

    AuxiliaryPort m_port{AuxiliaryPort::Kind::Dataset, "Other", 1317, true};
    LinkedRecords m_records = LinkedRecords::AsIndexed;
    LinkedDataset m_linked;
};

// Its result is one record of two short traces, made before or after the following file has ended.
class Summarizer : public TestStep
{
public:
    static constexpr StepInfo Info{.Code = 9202, .MultiThread = true};

    Summarizer() : TestStep(Info) {}

    bool InitializeJob(SeismicRecord*, SeismicRecord*) override
    {
        SetOutputRule(OutputRule::Shaped);
        return m_result.Find(*this);
    }

    bool ProcessRecord() override { return true; }
    void EndOfData() override { WriteIf(!m_late); }
    // With m_late set, EndOfData writes nothing and the result is made here instead, by the one
    // instance that is no copy and writes products; other workers' instances must not replace the
    // file again.
    void FinalizeJob() override { WriteIf(m_late && !IsCopy() && WritesProducts()); }

private:
    void Describe(ParameterTable& table) override { table.Add("Late", m_late, ""); }

    void WriteIf(bool isTime)
    {
        TestData result = MakeTraces({{1, 2}, {3, 4}}, 0.25F);
        if (isTime)
            m_result.Replace(*this, result.Description, result.Records);
    }

    bool m_late = false;
    FollowingFile m_result;
};

// Sums the first traces of the odd and of the even records, in the dataset of the file that follows.
class Accumulator : public TestStep
{
public:
    // MultiThread stays unset because ProcessRecord reads a stored sum, adds to it and writes it
    // back: two records handled at once could lose an addition.
    static constexpr StepInfo Info{.Code = 9203};

    Accumulator() : TestStep(Info) {}

    bool InitializeJob(SeismicRecord*, SeismicRecord*) override
    {
        DescribeOutput().SelfWriting = true;
        return true;
    }

    bool ProcessRecord() override
    {
        SeismicData& store = *Output().Dataset;
        // Odd records go to record 1 and even ones to record 2: 5 gives 2 - 1 = 1, and 4 gives 2 -
        // 0 = 2.
        const int number = 2 - CurrentRecordNumber() % 2;
        // A sum can be read back only once it has been written. Records 1 and 2 therefore skip
        // this and are stored as the first terms; record 3 is the first to find its sum.
        if (store.Device() && number <= store.Records) {
            if (!store.ReadRecordAt(Output(), number))
                return false;
            // Reading has overwritten the output with the stored sum, while the input still holds
            // the current record. Only the first sample is added up.
            Output()[0].Samples()[0] += Input()[0].Samples()[0];
        }
        return store.WriteRecordAt(Output(), number);
    }

private:
    void Describe(ParameterTable&) override {}
};

} // namespace

TEST(LinkedDataset, ServesEveryWorkerItsOwnRecord)
{
    FileJob job;
    job.Save("other.sgy", FileJob::Gathers(40, 1));
    job.Input(FileJob::Gathers(30, 2))
        .Then<Swapper>()
        .Link<SbSeismicFile>({{"FileName", "other.sgy"},
                              {"LimitSecondary", true},
                              {"MinSecondary", 11},
                              {"MaxSecondary", 40}});
    // The 30 input records get records 1 to 30 of the other file: AsIndexed passes over the limits
    // of 11 to 40 set on the linked step.
    EXPECT_EQ(FirstSamples(RequireCompleted(job.Run(8))), FirstSamples(FileJob::Gathers(30, 1)));
    EXPECT_EQ(job.Console.Messages().count("checked"), 1);

    job.Flow.Set(Swapper::Info.Code, {{"Records", LinkedRecords::AsSelected}});
    // AsSelected counts within the limits, so input record 1 gets record 11, whose first sample is
    // 11 x 100 + 1.
    EXPECT_EQ(RequireCompleted(job.Run(8)).Samples().front(), 1101);
}

TEST(LinkedDataset, FailsTheJobWhenItCannotServe)
{
    FileJob job;
    job.Input(FileJob::Gathers(3, 1))
        .Then<Swapper>()
        .Link<SbSeismicFile>({{"FileName", "other.sgy"}})
        .Named("Pilots");
    const auto expectFailure = [&](const char* message) {
        const JobOutput output = job.Run(2);
        EXPECT_TRUE(output.Failed());
        EXPECT_THAT(output.Console, HasSubstr(message));
    };

    // The order matters: each case starts from the files that the one before it left, and gets
    // past the earlier obstacle to meet the next.
    expectFailure("Pilots file name is unassigned or invalid.  Correct and resubmit.");
    job.Save("other.sgy", MakeTraces({{1, 2}}));
    expectFailure("other length");
    job.Save("other.sgy", FileJob::Gathers(2, 1));
    expectFailure("record 3 is needed: record 3 of");
    QFile::remove(job.Path("other.indx"));
    expectFailure("other.sgy has no index: it is read through its index");
}

TEST(FollowingFile, EndsUpWithTheResultAlone)
{
    for (const bool late : {false, true}) {
        FileJob job;
        job.Input(FileJob::Gathers(9, 2))
            .Then<Summarizer>({{"Late", late}})
            .Then<SbSeismicFile>({{"FileName", "result.sgy"}});
        RequireCompleted(job.Run(4));
        const TestData result = job.Load("result.sgy");
        // Nine records of two traces went in, but only the step's single record is left.
        EXPECT_THAT(TraceCounts(result), ElementsAre(2));
        EXPECT_THAT(result.Samples(0, 1), ElementsAre(3, 4));
        EXPECT_EQ(result.Description.SampleInterval, 0.25F);

        // Replacing a file and appending to it exclude each other, so the job must stop with the
        // files on disk unchanged.
        const auto before = job.Snapshot();
        job.Flow.Set(1317, {{"AppendOutput", true}});
        EXPECT_THAT(job.Run().Console, HasSubstr("set to be appended to"));
        EXPECT_TRUE(job.Snapshot() == before);
    }
    EXPECT_THAT(TryStep<Summarizer>(FileJob::Gathers(1, 1)).Console, HasSubstr("a seismic file must follow"));
}

TEST(SelfWritingInput, GetsTheFileOfEveryKindOfOutput)
{
    FileJob job;
    const TestData input = FileJob::Gathers(5, 1);
    job.Input(input).Then<Accumulator>().Then<SbSegyExport>({{"FileName", "export.sgy"}});
    RequireCompleted(job.Run());
    job.Input(input).Then<Accumulator>().Then<SbSegyFieldFilesExport>({{"Directory", "$$PROJECT$$"}});
    RequireCompleted(job.Run());
    job.Input(input).Then<Accumulator>().Then<SbSeismicFile>({{"FileName", "sums.sgy"}});
    RequireCompleted(job.Run());

    EXPECT_THAT(FirstSamples(job.Load("sums.sgy")), ElementsAre(101 + 301 + 501, 201 + 401));
    EXPECT_EQ(FirstSamples(job.Load("export.sgy")), FirstSamples(job.Load("sums.sgy")));
    EXPECT_TRUE(job.Bytes("FieldData.sgy") == job.Bytes("sums.sgy"));

    // It would rewrite the records that are there.
    const auto before = job.Snapshot();
    job.Flow.Set(1317, {{"AppendOutput", true}});
    EXPECT_TRUE(job.Run().Failed());
    EXPECT_TRUE(job.Snapshot() == before);

    job.Input(input).Then<Accumulator>().Then(Probe::Code).Then<SbSeismicFile>({{"FileName", "sums.sgy"}});
    RequireCompleted(job.Run());
    // With a step in between, the file receives all five records rather than two sums.
    EXPECT_EQ(job.Load("sums.sgy").Records.size(), 5U);
}
