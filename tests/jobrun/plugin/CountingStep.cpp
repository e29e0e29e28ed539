// A user step that begins a flow. It makes records of one sample and reports how many it made.
#include "base/FileWriting.h"
#include "engine/SbProcessingStep.h"
#include "engine/UserProcessingStep.h"
#include "project/KajProject.h"

class CountingStep : public SbProcessingStep, public UserProcessingStep
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID UserProcessingStep_iid)
    Q_INTERFACES(UserProcessingStep)

public:
    static constexpr StepInfo Info{.Title = "Counting"};

    CountingStep() : SbProcessingStep(Info) {}

    bool NeedsInputRecord() const override { return false; }

    bool InitializeJob(SeismicRecord*, SeismicRecord*) override
    {
        DescribeOutput().Description() = {.Records = m_records, .SamplesPerTrace = 1, .SampleInterval = 1};
        return true;
    }

    bool ProcessRecord() override
    {
        Output().AddTrace();
        return ++m_made != m_failAt;
    }

    // A stopped job, which keeps nothing, leaves no report either.
    void EndOfData() override
    {
        if (!WritesProducts())
            return;
        if (!ReplaceFile(Project()->MakeReportPathAbsolute("count.txt"), QByteArray::number(m_made)))
            FailJob();
    }

    void EditParameters() override {}

private:
    void Describe(ParameterTable& table) override
    {
        table.Add("Records", m_records, "how many records to make");
        table.Add("FailAt", m_failAt, "the record that fails; 0 for none");
    }

    int m_records = 0;
    int m_failAt = 0;
    int m_made = 0;
};

#include "CountingStep.moc"
