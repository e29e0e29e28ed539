// The parameters of a step as the job leaves them, for tests that a run changes none of them.
#pragma once

#include "engine/XmlFlow.h"
#include "support/flow/TestJob.h"

#include <map>
#include <string>

/// By name, as the flow file would hold them after the job.
using ParameterTexts = std::map<std::string, std::string>;

template <class Step>
ParameterTexts ParametersAfterRun(TestData input, const Settings& settings = {})
{
    // The flow's own step notes its parameters at the end of the job, after everything it did.
    struct Noting : Step
    {
        explicit Noting(ParameterTexts& noted) : m_noted(noted) {}

        void FinalizeJob() override
        {
            Step::FinalizeJob();
            if (this->IsCopy())
                return;
            StepParameterList parameters;
            this->GetParameters(parameters);
            for (const StepParameter& parameter : parameters)
                m_noted[parameter.Name.toStdString()] = XmlFlow::ParameterValueText(parameter).toStdString();
        }

        ParameterTexts& m_noted;
    };

    ParameterTexts noted;
    TestJob job;
    job.Flow.Registry.Add(Step::Info.Code, [&noted] { return std::make_unique<Noting>(noted); });
    job.Input(std::move(input)).Then(Step::Info.Code, settings);
    RequireCompleted(job.Run());
    return noted;
}
