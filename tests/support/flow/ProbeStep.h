// A step that does what a test tells it to, and notes what the engine asked of it.
#pragma once

#include "engine/SbProcessingStep.h"
#include "support/flow/TestJob.h"

#include <mutex>

class ProbeStep;

struct Probe
{
    static constexpr int Code = 9100, SingleThreadCode = 9101, DatasetCode = 9102, WriterCode = 9103,
                         SharingCode = 9104;

    /// Is called for each event ("copy", "init", "record", "end", "final"), and gives its result.
    std::function<bool(ProbeStep& step, const QString& event)> React = [](auto&, auto&) { return true; };
    int SourceRecords = 20; ///< That a probe gives when it begins a segment.
    bool RealTime = false;

    /// Adds the five kinds of probe step to the job. A writer says that it writes files of its own; a sharer
    /// runs on one worker and shares the work of each record.
    explicit Probe(TestJob& job);

    /// Like "final B0": the event, the step's name and its worker.
    QStringList Events(const QString& startingWith = {}) const
    {
        return m_events.filter(QRegExp('^' + startingWith));
    }
    bool Happen(ProbeStep& step, const QString& event);

private:
    std::mutex m_mutex;
    QStringList m_events;
};

class ProbeStep : public SbProcessingStep
{
public:
    ProbeStep(const StepInfo& info, Probe& probe) : SbProcessingStep(info), m_probe(probe) {}

    using SbProcessingStep::CurrentRecordNumber, SbProcessingStep::EndInput, SbProcessingStep::RequestStop,
        SbProcessingStep::SetOutputRule, SbProcessingStep::WaitForTurn, SbProcessingStep::WritesProducts,
        SbProcessingStep::IsJobEnding, SbProcessingStep::JobEndsWell, SbProcessingStep::DescribeOutput,
        SbProcessingStep::ShareWork;

    bool Is(const QString& name, int record = 0) const
    {
        return GetName() == name && (record == 0 || record == CurrentRecordNumber());
    }

    bool CopyFrom(VokConsole* console, const KajStep& other, int threadIndex) override
    {
        return SbProcessingStep::CopyFrom(console, other, threadIndex) && m_probe.Happen(*this, "copy");
    }

    bool InitializeJob(SeismicRecord* input, SeismicRecord*) override
    {
        m_isSource = !input;
        if (m_isSource)
            DescribeOutput().Description() = {
                .Records = m_probe.SourceRecords, .SamplesPerTrace = 1, .SampleInterval = 1};
        return m_probe.Happen(*this, "init");
    }

    bool ProcessRecord() override
    {
        // A real-time input reads its records in turn, as a recorder's feed can only give the next one, and
        // ends at a stop: a record handed out before the stop but read after it is not begun.
        if (m_isSource && m_probe.RealTime) {
            if (!WaitForTurn())
                return false;
            if (IsJobEnding()) {
                EndInput();
                return false;
            }
        }
        if (m_isSource)
            Output().AddTrace().Samples()[0] = CurrentRecordNumber();
        return m_probe.Happen(*this, "record");
    }

    void EndOfData() override { m_probe.Happen(*this, "end") || FailJob(); }
    void FinalizeJob() override { m_probe.Happen(*this, "final") || FailJob(); }

    bool NeedsInputRecord() const override { return GetName() == "Filter"; }
    bool IsRealTimeInput() const override { return m_probe.RealTime; }
    bool HasRealTimeData() const override { return true; }
    int TotalAfterRecord(int number, int total) const override
    {
        return Is("Feed") && number == total - 10 && total < 60 ? total + 20 : total;
    }
    bool HasModelessDialog() const override { return Is("Report"); }
    void EditParameters() override {}

private:
    void Describe(ParameterTable&) override {}

    Probe& m_probe;
    bool m_isSource = false;
};

inline Probe::Probe(TestJob& job)
{
    static constexpr StepInfo kinds[] = {{.Code = Code, .MultiThread = true},
                                         {.Code = SingleThreadCode},
                                         {.Code = DatasetCode, .MultiThread = true, .Dataset = true},
                                         {.Code = WriterCode, .MultiThread = true, .WritesFiles = true},
                                         {.Code = SharingCode, .SharesRecordWork = true}};
    for (const StepInfo& info : kinds)
        job.Flow.Registry.Add(info.Code, [&] { return std::make_unique<ProbeStep>(info, *this); });
}

inline bool Probe::Happen(ProbeStep& step, const QString& event)
{
    {
        const std::scoped_lock lock(m_mutex);
        m_events << QString("%1 %2%3").arg(event, step.GetName()).arg(step.ThreadIndex());
    }
    return React(step, event);
}
