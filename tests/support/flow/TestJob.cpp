#include "support/flow/TestJob.h"

#include "engine/SbExec.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <stdexcept>

namespace {

class MemoryStep : public SbProcessingStep
{
protected:
    using SbProcessingStep::SbProcessingStep;

    void EditParameters() override {}
    void Describe(ParameterTable&) override {}
};

class MemoryInput : public MemoryStep
{
public:
    static constexpr StepInfo Info{.Code = TestJob::InputCode, .Title = "Memory Input", .MultiThread = true};

    explicit MemoryInput(const TestData& data) : MemoryStep(Info), m_source(data) {}

    bool NeedsInputRecord() const override { return false; }

    bool InitializeJob(SeismicRecord*, SeismicRecord*) override
    {
        SeismicData& dataset = DescribeOutput();
        dataset.Description() = m_source.Description;
        dataset.Records = static_cast<int>(m_source.Records.size());
        return true;
    }

    bool ProcessRecord() override
    {
        Output().CopyFrom(m_source.Records[CurrentRecordNumber() - 1]);
        Output().RecordNumber = CurrentRecordNumber();
        return true;
    }

private:
    const TestData& m_source;
};

class MemoryOutput : public MemoryStep
{
public:
    static constexpr StepInfo Info{
        .Code = TestJob::OutputCode, .Title = "Memory Output", .MultiThread = true};

    explicit MemoryOutput(TestData& data) : MemoryStep(Info), m_target(data) {}

    bool InitializeJob(SeismicRecord*, SeismicRecord*) override
    {
        SetOutputRule(OutputRule::PassInput);
        ProcessEmptyRecords();
        if (!IsCopy())
            m_target.Description = InputData().Description();
        return true;
    }

    bool ProcessRecord() override
    {
        if (!WaitForTurn())
            return false;
        m_target.Records.emplace_back().CopyFrom(Input());
        return true;
    }

private:
    TestData& m_target;
};

} // namespace

TestJob::TestJob(SurveyType dimension, const std::function<void(SurveyRecord&)>& describe)
    : Project(dimension, describe)
{
    Flow.Registry.Add(InputCode, [this] { return std::make_unique<MemoryInput>(InputData); });
}

FlowBuilder& TestJob::NewFlow()
{
    FlowBuilder fresh;
    fresh.Registry = Flow.Registry;
    return Flow = fresh;
}

FlowBuilder& TestJob::Input(TestData data)
{
    InputData = std::move(data);
    return NewFlow().Then(InputCode);
}

QString TestJob::SaveFlow(const QString& name) const
{
    return Project.Write("Flows/Jobs/" + name, Flow.Xml());
}

JobOutput TestJob::Run(int threads, JobHost* host, DisplayHandOver* displays)
{
    JobOutput output;
    FlowBuilder flow = Flow;
    flow.Registry.Add(OutputCode, [&output] { return std::make_unique<MemoryOutput>(output); });
    if (!flow.EndsInDataset())
        flow.Then(OutputCode);

    Console.Clear();
    SbExec executor({Project.Get(), &Console, &flow.Registry, Project.Write("Flows/Jobs/run.xml", flow.Xml()),
                     threads, displays, TapeDrives},
                    host);
    if (executor.IsLoaded()) {
        // A display host hears the job while it runs, as a window would.
        QEventLoop running;
        QObject::connect(&executor, &QThread::finished, &running, &QEventLoop::quit);
        executor.start();
        if (displays)
            running.exec();
        executor.wait();
    }
    if (host || displays)
        QCoreApplication::processEvents();
    output.Result = executor.Result();
    output.Console = Console.Text();
    return output;
}

JobOutput RequireCompleted(JobOutput output)
{
    if (!output.Completed())
        throw std::runtime_error("the job did not complete:\n" + output.Console);
    return output;
}
