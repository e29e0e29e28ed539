// Random flows of two to five steps of the catalogue, at settings drawn from their rows, on shots, CMP
// gathers, a stack and a cube, from a fixed seed: each completes with the same bytes at one worker and at
// four, and the SEG-Y file that it writes reads by the standard with its headers' counts, holding the live
// traces that the flow gave; or it is refused in a line that names one of its steps. An output without a
// live trace is named by a line of one of the flow's steps, saying why. A step that the table below names
// is known to give one of these otherwise, for the reason given.
#include "steps/catalogue/Catalogue.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/spectral/SpectralAttributes.h"
#include "support/flow/DelayedShots.h"
#include "support/flow/PaddedCube.h"
#include "support/flow/StepSettings.h"
#include "support/flow/StepsOfOtherRecords.h"
#include "support/flow/TestJob.h"
#include "support/segylayout/StandardSegy.h"

#include <QFile>

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

namespace {

/// What the flows start from.
enum class Start { Shots, Gathers, Stack, Cube };
constexpr const char* StartNames[] = {"shots", "CMP gathers", "a stack", "a cube"};

/// 2 s at 4 ms: 40 reflectors of random time and dip, a direct arrival three times as strong, noise at a
/// tenth of the peak; trace 3 of each record dead, trace 5 a hundred times as strong.
double Field(std::uint32_t seed, int record, int trace, double time)
{
    std::uint32_t state = seed;
    const auto next = [&state] {
        state = state * 1664525U + 1013904223U;
        return static_cast<double>(state >> 8) / 16777216.0;
    };
    double sum = 3 * Ricker(time - 60 - 20.0 * trace);
    for (int reflector = 0; reflector < 40; ++reflector) {
        const double at = 100 + 1800 * next(), dip = 8 * next() - 4, strength = 0.2 + 0.8 * next();
        sum += strength * Ricker(time - at - dip * trace);
    }
    sum += 0.3 * Noise(record, trace, time);
    return trace == 5 ? 100 * sum : sum;
}

TestData Deaden(TestData data)
{
    return data.Change([](SeismicTrace& trace) {
        if (trace.Header.Channel == 4) {
            trace.Header.TraceType = DeadTraceType;
            trace.ZeroSamples();
        }
    });
}

TestData Shots()
{
    TestData shots = DelayedShots::At(0);
    shots.Change([](SeismicTrace& trace) {
        std::span<double> samples = trace.Samples();
        for (std::size_t k = 0; k < samples.size(); ++k)
            samples[k] += Field(7, static_cast<int>(trace.Header.FieldFile), trace.Header.Channel - 1,
                                static_cast<double>(k) * DelayedShots::SampleInterval) /
                          10;
    });
    return Deaden(std::move(shots));
}

TestData Gathers()
{
    TestData gathers =
        MakeGathers({.Records = 3, .Traces = 12, .Samples = 500, .SampleInterval = 4},
                    [](const TraceHeaderValues& header, double time) {
                        return Field(11, static_cast<int>(header.Cmp), header.Channel - 1, time);
                    });
    gathers.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.CmpEasting = 1000 + 25 * header.Cmp;
        header.SourceEasting = header.CmpEasting - header.Offset / 2;
        header.ReceiverEasting = header.CmpEasting + header.Offset / 2;
        header.CmpLocation = header.Cmp;
    });
    return Deaden(std::move(gathers));
}

TestData Stack()
{
    using enum TraceHeaderKey;
    TestData stack = MakeGathers(
        {.Traces = 48, .Samples = 500, .SampleInterval = 4},
        [](const TraceHeaderValues& header, double time) { return Field(13, 1, header.Channel - 1, time); });
    stack.Description.SortKeys = {CmpLine, CmpLocation, None, None, RecordFlag::OnPrimary};
    stack.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.Offset = 0;
        header.Cmp = header.CmpLocation = static_cast<float>(1000 + header.Channel);
        header.CmpEasting = header.SourceEasting = header.ReceiverEasting = 25 * header.Cmp;
    });
    return Deaden(std::move(stack));
}

TestData Cube() { return MakeCube({.Lines = 4, .Locations = 10, .Samples = 250, .Interval = 4}); }

TestData DataOf(Start start)
{
    switch (start) {
    case Start::Shots: return Shots();
    case Start::Gathers: return Gathers();
    case Start::Stack: return Stack();
    case Start::Cube: return Cube();
    }
    return {};
}

/// A step that a chain meets otherwise than the test holds, and why; its page says so.
struct Known
{
    int Code;
    const char* Why;
};

const std::vector<Known> KnownExceptions{
    // Its stack is what it writes into the dataset that follows it; the records that it passes on to a step
    // in memory are its running sums as each record came, not the file's traces.
    {1707, "Keeps a running stack of every CMP in the file that follows it directly"},
};

bool IsKnown(int code)
{
    return std::ranges::any_of(KnownExceptions, [code](const Known& known) { return known.Code == code; });
}

/// The steps that chains are drawn from: every step of the catalogue that runs on records of plain traces,
/// and the spectral attributes, that at its defaults reads no card or dataset on a port, which a chain has
/// none to link to.
const std::vector<int>& ChainSteps()
{
    static const std::vector<int> codes = [] {
        std::vector<int> chosen;
        for (const int code : BuiltInSteps().Codes()) {
            const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
            // The spectral attributes take a decomposition's records, which a chain may give them, and
            // otherwise refuse naming what they take.
            if (WhyAWalkPassesItOver(code) && !dynamic_cast<const SpectralAttributeStep*>(step.get()))
                continue;
            const ParameterTable table = step->Parameters();
            if (std::ranges::none_of(table.Ports(), [&](const AuxiliaryPort* port) {
                    return table.WhyUnused(*port).isEmpty();
                }))
                chosen.push_back(code);
        }
        return chosen;
    }();
    return codes;
}

/// The same numbers on every machine: a linear congruential generator of the seed.
struct Draw
{
    std::uint64_t State;
    std::uint32_t operator()(std::uint32_t count)
    {
        State = State * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>((State >> 33) % count);
    }
};

struct ChainStep
{
    int Code;
    Settings Parameters;
    std::string Label;
};

struct Chain
{
    Start From;
    std::vector<ChainStep> Steps;
};

std::string Describe(const Chain& chain)
{
    std::ostringstream text;
    text << "on " << StartNames[static_cast<int>(chain.From)] << ":";
    for (const ChainStep& step : chain.Steps)
        text << " " << step.Code << " " << BuiltInSteps().Make(step.Code)->GetName().toStdString()
             << (step.Label.empty() ? "" : " (" + step.Label + ")") << ";";
    return text.str();
}

/// Chain `index` of the fixed seed: its data, two to five steps, and for each its defaults or one or two of
/// the settings that its rows declare, drawn for the data's traces.
Chain ChainAt(int index)
{
    Draw draw{0x5eed0000ULL + static_cast<std::uint64_t>(index) * 0x9e3779b97f4a7c15ULL};
    draw(1);
    Chain chain{static_cast<Start>(draw(4)), {}};
    const TestData data = DataOf(chain.From);
    const SeismicTrace& first = data.Records.at(0)[0];
    const float interval = data.Records.at(0).SampleInterval();
    const int steps = 2 + static_cast<int>(draw(4));
    const std::vector<int>& codes = ChainSteps();
    for (int step = 0; step < steps; ++step) {
        ChainStep chosen{codes[draw(static_cast<std::uint32_t>(codes.size()))], {}, {}};
        const std::vector<StepSetting> settings = OtherSettingsOf(chosen.Code, {}, true);
        for (int changed = static_cast<int>(draw(3)); changed > 0 && !settings.empty(); --changed) {
            const StepSetting& setting = settings[draw(static_cast<std::uint32_t>(settings.size()))];
            if (setting.OfAPort)
                continue;
            const auto values = DrawnValuesOf(setting);
            const auto& [label, value] = values[draw(static_cast<std::uint32_t>(values.size()))];
            std::erase_if(chosen.Parameters, [&](const Setting& given) { return given.Name == value.Name; });
            chosen.Parameters.push_back(
                {value.Name, ValueFor(value, first.Header.StartTime, interval, first.SampleCount())});
            chosen.Label += (chosen.Label.empty() ? "" : ", ") + label;
        }
        chain.Steps.push_back(std::move(chosen));
    }
    return chain;
}

JobOutput RunChain(const Chain& chain, int threads, const QString& file = {})
{
    TestJob job(chain.From == Start::Cube ? SurveyType::ThreeD : SurveyType::TwoD);
    FlowBuilder& flow = job.Input(DataOf(chain.From));
    for (const ChainStep& step : chain.Steps) {
        job.Flow.Registry.Add(step.Code, [code = step.Code] { return BuiltInSteps().Make(code); });
        flow.Then(step.Code, step.Parameters);
    }
    if (!file.isEmpty()) {
        flow.Then<SbSeismicFile>({{"FileName", file}});
        JobOutput output = job.Run(threads);
        output.Records.clear();
        // The file's traces, read by the standard, as records of one trace each.
        if (output.Completed() && QFile::exists(job.Project.Path("Seismic/" + file))) {
            const StandardSegy segy = ReadByTheStandard(job.Project.Path("Seismic/" + file));
            for (const StandardTrace& read : segy.Traces) {
                if (read.Samples != segy.Samples || std::ssize(read.Values) != segy.Samples) {
                    output.Console += "\nthe file's trace of " + std::to_string(read.Samples) +
                                      " samples, its header's " + std::to_string(segy.Samples);
                    output.Result = JobResult::Failed;
                    break;
                }
                SeismicRecord& record = output.Records.emplace_back();
                SeismicTrace& trace = record.AddTrace();
                trace.SetSampleCount(segy.Samples);
                trace.SetSamplesDouble(read.Values);
            }
        }
        return output;
    }
    return job.Run(threads);
}

/// Whether `text` names one of the chain's steps, by its title followed by a colon, quoted, or as the
/// process that the job names where the step's own words say what it needs.
bool NamesAStep(const Chain& chain, const std::string& text)
{
    return std::ranges::any_of(chain.Steps, [&](const ChainStep& step) {
        const std::string name = BuiltInSteps().Make(step.Code)->GetName().toStdString();
        return text.find(name + ":") != std::string::npos ||
               text.find("'" + name + "'") != std::string::npos ||
               text.find("process: " + name) != std::string::npos;
    });
}

/// The live traces of the output, in order.
std::vector<const SeismicTrace*> LiveTraces(const JobOutput& output)
{
    std::vector<const SeismicTrace*> live;
    for (const SeismicRecord& record : output.Records)
        for (const SeismicTrace& trace : record)
            if (!trace.IsDead())
                live.push_back(&trace);
    return live;
}

/// What is off in one chain, or nothing; `outcome` says how it ended.
std::string ChainFinding(const Chain& chain, std::string& outcome)
{
    const JobOutput one = RunChain(chain, 1, "out.sgy");
    outcome = one.Completed() ? "completed" : "refused: " + WhyItFailed(one, true).substr(0, 160);
    if (one.Failed() || !one.Completed()) {
        if (std::getenv("STEPBOARD_CHAIN_CONSOLE"))
            std::cout << one.Console << "\n";
        const std::string why = WhyItFailed(one, true);
        const bool named =
            NamesAStep(chain, one.Console) || std::ranges::any_of(chain.Steps, [&](const ChainStep& step) {
                return why.find(BuiltInSteps().Make(step.Code)->GetName().toStdString()) != std::string::npos;
            });
        return named ? "" : "refused without naming its step: " + why;
    }
    const JobOutput four = RunChain(chain, 4);
    if (!four.Completed())
        return "completed at 1 worker, but not at 4: " + WhyItFailed(four, true);
    const std::vector<const SeismicTrace*> live = LiveTraces(four);
    if (live.empty())
        outcome = "completed with no live trace";
    if (live.empty()) {
        // The writer's own word that its output is empty names no step of the chain.
        std::istringstream lines(four.Console);
        const auto saysWhy = [&](const std::string& line) {
            return std::ranges::any_of(chain.Steps, [&](const ChainStep& step) {
                return line.find(BuiltInSteps().Make(step.Code)->GetName().toStdString() + ":") !=
                       std::string::npos;
            });
        };
        for (std::string line; std::getline(lines, line);)
            if (line.find("arning") != std::string::npos && saysWhy(line)) {
                outcome += ", as " + line.substr(0, 160);
                return "";
            }
        return "an output without a live trace, and no step says why";
    }
    if (live.size() != one.Records.size())
        return "the file holds " + std::to_string(one.Records.size()) + " traces, the flow gave " +
               std::to_string(live.size()) + " live ones at 4 workers and " +
               std::to_string(LiveTraces(RunChain(chain, 1)).size()) + " at 1";
    for (std::size_t index = 0; index < live.size(); ++index) {
        const std::span<const double> given = live[index]->Samples();
        const std::span<const double> read = one.Records[index][0].Samples();
        if (given.size() != read.size())
            return "trace " + std::to_string(index) + " of the file has another length";
        for (std::size_t k = 0; k < given.size(); ++k) {
            const auto at4 = static_cast<float>(given[k]);
            const auto at1 = static_cast<float>(read[k]);
            if (std::memcmp(&at1, &at4, sizeof at1) != 0 || !std::isfinite(at1))
                return "trace " + std::to_string(index) + ", sample " + std::to_string(k) + ": " +
                       std::to_string(at1) + " at 1 worker, " + std::to_string(at4) + " at 4";
        }
    }
    return "";
}

constexpr int Chains = 300;
constexpr int ChainsATest = 15;

class RandomChains : public testing::TestWithParam<int>
{};

} // namespace

TEST_P(RandomChains, CompleteAlikeAtOneWorkerAndFourOrAreRefusedNamingAStep)
{
    std::vector<std::string> findings;
    int completed = 0;
    for (int index = GetParam(); index < GetParam() + ChainsATest; ++index) {
        const Chain chain = ChainAt(index);
        std::string outcome;
        const std::string finding = ChainFinding(chain, outcome);
        const bool known =
            std::ranges::any_of(chain.Steps, [](const ChainStep& step) { return IsKnown(step.Code); });
        std::cout << "Chain " << index << " " << Describe(chain) << " " << outcome << "; "
                  << (finding.empty() ? "as it must" : finding) << "\n";
        completed += finding.empty() ? 1 : 0;
        if (!finding.empty() && !known)
            findings.push_back("chain " + std::to_string(index) + " " + Describe(chain) + " " + finding);
    }
    std::cout << completed << " of " << ChainsATest << " chains as they must be\n";
    EXPECT_THAT(findings, testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(, RandomChains, testing::Range(0, Chains, ChainsATest),
                         [](const testing::TestParamInfo<int>& info) {
                             return "From" + std::to_string(info.param);
                         });

TEST(RandomChainsCatalogue, KnownExceptionsAreStepsOfTheChains)
{
    for (const Known& known : KnownExceptions) {
        EXPECT_THAT(ChainSteps(), testing::Contains(known.Code)) << known.Code;
        const StepInfo& info = BuiltInSteps().Make(known.Code)->GetInfo();
        EXPECT_THAT(std::string(info.Summary) + " " + info.Details, testing::HasSubstr(known.Why))
            << known.Code;
    }
}
