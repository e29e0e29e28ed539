// Lists the dead traces of every record in a report, with the reason for each kill, and judges whole
// records by their runs and share of dead traces: a bad record may be killed, sound an alarm and be
// named in a report window. The report ends with the totals of the job.
#pragma once

#include "engine/SbProcessingStep.h"
#include "steps/kit/Reports.h"
#include "steps/quality/AudioAlarm.h"

class SbTraceAnalysisReport : public SbProcessingStep
{
public:
    static const StepInfo Info;
    static constexpr const char* DefaultReport = "DeadTracesReport.txt";
    static constexpr const char* DefaultAlarm = "warning.mp3";
    /// The trace types that arrive dead or from the geometry.
    static constexpr int ArrivedDead = 2;
    static constexpr int GeometryKill = 18;

    QString AlarmFileName;
    bool ReportGeometryKills = true;
    bool UseGeometryKills = false;
    bool ReportProcessKills = true;
    bool ReportAdjacentKills = true;
    bool ReportPercentKills = true;
    float PercentDeadLimit = 6;
    int AdjacentTraceLimit = 2;
    bool ReportPriorDeadRecords = true;
    bool AppendToReport = true;
    bool KillBadRecords = true;
    bool IssueAudioAlarm = false;
    float Volume = 50;
    bool SendReportViaFtp = true;
    bool DisplayReportWindow = false;

    SbTraceAnalysisReport() : SbProcessingStep(Info) {}

    QString GetFileName() const override;
    bool CheckFiles() const override;
    QString UploadFile() const override { return SendReportViaFtp ? GetFileName() : QString(); }
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    bool HasModelessDialog() const override { return true; }
    void PostModelessDialog() override;
    void FinalizeJob() override;
    void EditParameters() override;

    /// The report's label of a dead trace's type; empty for a type that gets no line.
    QString KillLabel(int traceType) const;

protected:
    /// The alarm of the step and its copies, made once a job.
    virtual std::shared_ptr<AudioAlarm> MakeAlarm() const;

private:
    /// What the step and its copies share in a job.
    struct Job
    {
        std::mutex Lock;
        int Processed = 0;
        int DeadRecords = 0;
        std::shared_ptr<AudioAlarm> Alarm;
        Reports::Journal Records;
        QString Head;
    };
    /// The dead traces of one record.
    struct Census
    {
        int Dead = 0, Geometry = 0, LongestRun = 0;
        std::array<int, 6>
            Last{}; ///< field file, channel, source line and location, receiver line and location
        bool AdjacentReached = false, PercentReached = false;
        float Percent = 0;
    };

    void Describe(ParameterTable& table) override;
    Census CountDeadTraces(QString& lines) const;
    QString Location(const Census& census) const;
    void WriteBlock(const Census& census, QString& text) const;
    void Alarm() const;

    Job* m_job = nullptr;
};
