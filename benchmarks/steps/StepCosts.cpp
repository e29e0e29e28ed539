// step_costs [--references FILE] [CODE[:NAME=VALUE,...]...]
// step_costs --write-gathers FILE
//
// Runs each processing step of the catalogue, with its defaults or the parameters given after its code, over
// the same CMP gathers of a synthetic line, one worker, and prints what it costs for one sample, also as a
// multiple of a plain copy of the record. The slowest come first. A step that needs a card, a dataset or
// other input that its defaults do not give is listed at the end with the error that stopped it.
//
// --write-gathers writes the gathers for an independent program to time (see scripts/bench-references),
// and --references reads what it measured: lines of a step's code, ns a sample and the reference's name,
// which go into a column of their own.
#include "CatalogueTrials.h"
#include "OffscreenBench.h"
#include "support/flow/SyntheticSurvey.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int Repeats = 3;
constexpr double SlowSeconds = 1;

struct Cost
{
    int Code = 0;
    QString Title;
    double Seconds = 0;
    QString Problem; ///< Why the step did not run.
};

class Bench
{
public:
    Bench()
        : m_gathers(
              SyntheticSurvey{.Shots = 48, .Channels = 48, .Samples = 1000, .NoiseRms = 0.05}.CmpGathers())
    {
        for (const TraceHeaderKey key : m_gathers.Description.SortKeys.Keys())
            m_gathers.Description.HeaderKeys.AddKey(key);
        for (const SeismicRecord& record : m_gathers.Records)
            m_samples += double(record.TraceCount()) * record.SamplesPerTrace();
    }

    double Samples() const { return m_samples; }

    /// Records, traces and samples as 32-bit integers, then each record as traces x samples of floats,
    /// short records padded with zero traces, then their traces' offsets; little-endian.
    bool WriteGathers(const char* path) const
    {
        int traces = 0;
        for (const SeismicRecord& record : m_gathers.Records)
            traces = std::max(traces, record.TraceCount());
        const int samples = m_gathers.Records.empty() ? 0 : m_gathers.Records.front().SamplesPerTrace();
        std::FILE* file = std::fopen(path, "wb");
        if (!file)
            return false;
        const std::int32_t shape[] = {static_cast<std::int32_t>(m_gathers.Records.size()), traces, samples};
        bool written = std::fwrite(shape, sizeof shape, 1, file) == 1;
        std::vector<float> values;
        for (const SeismicRecord& record : m_gathers.Records) {
            values.assign(std::size_t(traces) * samples, 0.0F);
            for (int trace = 0; trace < record.TraceCount(); ++trace)
                record[trace].GetSamples(std::span(values).subspan(std::size_t(trace) * samples, samples));
            written =
                written && std::fwrite(values.data(), sizeof(float), values.size(), file) == values.size();
        }
        // Then each trace's offset, as a float, records after one another, padded as the samples are.
        for (const SeismicRecord& record : m_gathers.Records) {
            values.assign(std::size_t(traces), 0.0F);
            for (int trace = 0; trace < record.TraceCount(); ++trace)
                values[std::size_t(trace)] =
                    static_cast<float>(record[trace].HeaderValue(TraceHeaderKey::Offset));
            written =
                written && std::fwrite(values.data(), sizeof(float), values.size(), file) == values.size();
        }
        return std::fclose(file) == 0 && written;
    }

    /// The engine's own copy of every record into the record of a step, as it happens before each step.
    double CopySeconds() const
    {
        SeismicRecord target;
        double fastest = 1e30;
        for (int run = 0; run < 20; ++run) {
            const Clock::time_point start = Clock::now();
            for (const SeismicRecord& record : m_gathers.Records)
                target.CopyFrom(record);
            fastest = std::min(fastest, std::chrono::duration<double>(Clock::now() - start).count());
        }
        return fastest;
    }

    /// The fastest of a few runs; none for the two clocks alone.
    Cost Measure(const Trial& trial)
    {
        const int code = trial.Code;
        Cost cost{.Code = code};
        double fastest = 1e30;
        // A slow step is measured once: its figure is clear enough, and the table would take long.
        for (int run = 0; run < Repeats && cost.Problem.isEmpty() && (run == 0 || fastest < SlowSeconds);
             ++run) {
            const std::optional<double> seconds = SecondsInStep(trial, m_gathers, cost.Problem);
            if (seconds)
                fastest = std::min(fastest, *seconds);
        }
        cost.Seconds = cost.Problem.isEmpty() ? std::max(0.0, fastest - m_clocksAlone) : 0;
        return cost;
    }

    void MeasureClocksAlone()
    {
        m_clocksAlone = 0;
        m_clocksAlone = Measure({}).Seconds;
    }

private:
    TestData m_gathers;
    double m_samples = 0;
    double m_clocksAlone = 0;
};

struct Reference
{
    double Nanoseconds = 0;
    QString Name;
};

/// Lines of a code, ns a sample and a name.
std::map<int, Reference> ReadReferences(const char* path)
{
    std::map<int, Reference> references;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return references;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        if (words.size() >= 3)
            references[words[0].toInt()] = {words[1].toDouble(), words.mid(2).join(' ')};
    }
    return references;
}

} // namespace

int main(int argc, char** argv)
{
    const OffscreenBench application(argc, argv);

    Bench bench;
    const std::string option = argc > 2 ? argv[1] : "";
    if (option == "--write-gathers")
        return bench.WriteGathers(argv[2]) ? EXIT_SUCCESS : EXIT_FAILURE;
    const std::map<int, Reference> references =
        option == "--references" ? ReadReferences(argv[2]) : std::map<int, Reference>();
    const int firstCode = option == "--references" ? 3 : 1;
    bench.MeasureClocksAlone();
    const double copy = bench.CopySeconds();
    std::printf(
        "Each processing step with its defaults, one worker, on %d samples of CMP gathers\n"
        "(1000 samples of 4 ms, up to 24 traces). A plain copy of the records costs %.2f ns a sample.\n\n",
        int(bench.Samples()), 1e9 * copy / bench.Samples());

    std::vector<Cost> costs;
    for (const Trial& trial : Trials(firstCode, argc, argv)) {
        Cost cost = bench.Measure(trial);
        cost.Title = BuiltInSteps().Make(trial.Code)->GetInfo().Title;
        costs.push_back(cost);
    }
    std::ranges::stable_sort(costs, std::greater(), &Cost::Seconds);

    std::printf("%6s  %-44s %12s %10s %12s %8s\n", "code", "step", "ns a sample", "x copy", "reference",
                "x ref");
    for (const Cost& cost : costs) {
        if (!cost.Problem.isEmpty())
            continue;
        const double nanoseconds = 1e9 * cost.Seconds / bench.Samples();
        std::printf("%6d  %-44s %12.2f %10.1f", cost.Code, qPrintable(cost.Title.left(44)), nanoseconds,
                    cost.Seconds / copy);
        if (const auto reference = references.find(cost.Code); reference != references.end())
            std::printf(" %12.2f %8.2f  %s", reference->second.Nanoseconds,
                        nanoseconds / reference->second.Nanoseconds, qPrintable(reference->second.Name));
        std::printf("\n");
    }
    if (!references.empty())
        std::printf(
            "\nThe reference is another program doing the same work on the same gathers in this run.\n");
    std::printf("\nA step that gives its records at the end of the job is charged only for what it does as\n"
                "they arrive. Not measured, for want of input that the defaults do not give:\n");
    for (const Cost& cost : costs) {
        if (!cost.Problem.isEmpty())
            std::printf("%6d  %-44s %s\n", cost.Code, qPrintable(cost.Title.left(44)),
                        qPrintable(cost.Problem.simplified().left(120)));
    }
    return EXIT_SUCCESS;
}
