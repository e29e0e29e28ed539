// A user step in a library of its own.
#include "engine/SbProcessingStep.h"
#include "engine/UserProcessingStep.h"

// The moc file included at the end is needed because Q_OBJECT stands in a source file.
// Q_INTERFACES lets qobject_cast reach the second base.
class DoublingStep : public SbProcessingStep, public UserProcessingStep
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID UserProcessingStep_iid)
    Q_INTERFACES(UserProcessingStep)

public:
    static constexpr StepInfo Info{.Title = "Doubling", .MultiThread = true};

    DoublingStep() : SbProcessingStep(Info) {}

    bool InitializeJob(SeismicRecord*, SeismicRecord*) override { return true; }

    bool ProcessRecord() override
    {
        // The samples are changed in place through the span: with a factor of 2, a sample of 1.5
        // becomes 3.
        return MapTraces<double>(DeadTraces::Process, [this](std::span<double> samples) {
            for (double& sample : samples)
                sample *= m_factor;
        });
    }

    void EditParameters() override {}

private:
    void Describe(ParameterTable& table) override
    {
        table.Add("Factor", m_factor, "what samples are multiplied by");
    }

    double m_factor = 2;
};

#include "DoublingStep.moc"
