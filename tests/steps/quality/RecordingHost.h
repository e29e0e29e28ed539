// A host that keeps what the steps' report-window signals told it, and an alarm that counts its requests.
#pragma once

#include "engine/JobHost.h"
#include "steps/quality/AudioAlarm.h"

#include <QStringList>

#include <atomic>

struct RecordingHost : JobHost
{
    int Posted = 0, Cleared = 0, Closed = 0;
    QStringList Lines;

    VokFtp* UploadClient() override { return nullptr; }
    QStringList TakePendingUploads() override { return {}; }
    void on_PostStepModelessDialog(SbProcessingStep*) override { ++Posted; }
    void on_DisplayReportUpdate(SbProcessingStep*, QString line, QColor) override { Lines << line; }
    void on_ClearDisplayReport() override { ++Cleared; }
    void on_CloseDisplayReport() override { ++Closed; }
    void onProjectInformation() override {}
};

struct CountingAlarm : AudioAlarm
{
    static inline std::atomic<int> Requests = 0;
    void Sound() override { ++Requests; }
};

/// The step, with an alarm that counts. It has the step's type code, and so takes its place in a flow.
template <class Step>
struct WithCountingAlarm : Step
{
    std::shared_ptr<AudioAlarm> MakeAlarm() const override { return std::make_shared<CountingAlarm>(); }
};
