// The steps of the catalogue that a bench runs, with their parameters, and the time that records spend in
// one of them.
#pragma once

#include "ClockStep.h"
#include "steps/catalogue/Catalogue.h"
#include "support/flow/TestJob.h"

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <vector>

/// A step, and the parameters that it runs with where its defaults do not serve.
struct Trial
{
    int Code = 0;
    Settings Parameters;
};

/// "1217:SignatureType=103,NumberOfPriorTracesInWindow=10" runs step 1217 with those two parameters.
inline Trial ParseTrial(const QString& argument)
{
    const QStringList parts = argument.split(':');
    Trial trial{.Code = parts.front().toInt()};
    if (parts.size() > 1)
        for (const QString& setting : parts[1].split(',', Qt::SkipEmptyParts)) {
            const QStringList nameAndValue = setting.split('=');
            trial.Parameters.push_back({nameAndValue.front(), nameAndValue.value(1)});
        }
    return trial;
}

/// The trials of the arguments from `first` on; without any, every processing step of the catalogue that is
/// not a dataset, with its parameters in `given` where it stands there, else with its defaults.
inline std::vector<Trial> Trials(int first, int argc, char** argv, std::span<const Trial> given = {})
{
    std::vector<Trial> trials;
    for (int argument = first; argument < argc; ++argument)
        trials.push_back(ParseTrial(argv[argument]));
    if (!trials.empty())
        return trials;
    for (const int code : BuiltInSteps().Codes()) {
        const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
        if (!step->IsProcessingStep() || step->GetInfo().Dataset)
            continue;
        const auto stands = std::ranges::find(given, code, &Trial::Code);
        trials.push_back(stands == given.end() ? Trial{.Code = code} : *stands);
    }
    return trials;
}

/// Seconds that the records of `input` spend in the step of `trial`, by one worker, between the clocks; a
/// trial of code 0 times the clocks alone. None where the job does not complete, with its first error in
/// `problem`.
inline std::optional<double> SecondsInStep(const Trial& trial, const TestData& input, QString& problem)
{
    Stopwatch stopwatch;
    TestJob job;
    for (const int known : BuiltInSteps().Codes())
        job.Flow.Registry.Add(known, [known] { return BuiltInSteps().Make(known); });
    ClockStep::Register(job.Flow.Registry, stopwatch);
    job.Flow.Registry.Add(CopyStep::Info.Code, [] { return std::make_unique<CopyStep>(); });
    FlowBuilder& flow = job.Input(input).Then(ClockStep::StartCode);
    if (trial.Code != 0)
        flow.Then(trial.Code, trial.Parameters);
    flow.Then(ClockStep::StopCode);
    if (const JobOutput output = job.Run(1); !output.Completed()) {
        const QStringList errors = job.Console.Errors();
        problem = errors.isEmpty() ? QString("the job did not complete") : errors.front();
        return std::nullopt;
    }
    return std::chrono::duration<double>(stopwatch.Total).count();
}
