// A step that shows a report window asks its host for it once a job, whatever the job's workers: the
// workers' copies of the step are heard by no host, and the host is told on its own thread. Dead Trace
// Analysis and Residual Moveout Analysis have no window in this program: their signals reach no host.
#include "CatalogueShots.h"
#include "engine/JobHost.h"
#include "steps/catalogue/Catalogue.h"
#include "support/flow/StepNeeds.h"
#include "support/flow/TestJob.h"

#include <QCoreApplication>
#include <QThread>

#include <gmock/gmock.h>

namespace {

struct WindowCountingHost : JobHost
{
    int Posted = 0, Cleared = 0, Closed = 0, OffItsThread = 0;

    void Count(int& count)
    {
        ++count;
        if (QThread::currentThread() != thread())
            ++OffItsThread;
    }
    VokFtp* UploadClient() override { return nullptr; }
    QStringList TakePendingUploads() override { return {}; }
    void on_PostStepModelessDialog(SbProcessingStep*) override { Count(Posted); }
    void on_DisplayReportUpdate(SbProcessingStep*, QString, QColor) override {}
    void on_ClearDisplayReport() override { Count(Cleared); }
    void on_CloseDisplayReport() override { Count(Closed); }
    void onProjectInformation() override {}
};

struct Windowed
{
    int Code;
    int Windows;
};

void PrintTo(const Windowed& windowed, std::ostream* out)
{
    *out << "code " << windowed.Code << ", " << windowed.Windows << " window(s)";
}

class ReportWindows : public testing::TestWithParam<Windowed>
{};

} // namespace

TEST_P(ReportWindows, AreAskedForOnceAJobOnTheHostsThread)
{
    const auto [code, windows] = GetParam();
    SCOPED_TRACE(BuiltInSteps().Make(code)->GetInfo().Title);
    const auto given = Given().find(code);
    const Needs needs = given != Given().end() ? given->second : Needs{};
    Settings settings = needs.Parameters;
    settings.push_back({"DisplayReportWindow", 1});
    for (const int workers : {1, 4, 8}) {
        TestJob job(needs.Survey);
        job.Flow.Registry.Add(code, [code] { return BuiltInSteps().Make(code); });
        job.Input(needs.Input ? needs.Input() : Shots(8, 48)).Then(code, settings);
        if (needs.Feed)
            needs.Feed(job);
        WindowCountingHost host;
        RequireCompleted(job.Run(workers, &host));
        QCoreApplication::processEvents();
        EXPECT_EQ(host.Posted, windows) << "at " << workers << " workers";
        EXPECT_EQ(host.Closed, windows) << "at " << workers << " workers";
        EXPECT_EQ(host.OffItsThread, 0) << "at " << workers << " workers";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, ReportWindows,
    testing::ValuesIn(std::vector<Windowed>{
        {521, 1}, {525, 1}, {526, 1}, {1213, 1}, {1214, 1}, {1216, 0}, {1217, 1}, {2017, 0}}),
    [](const testing::TestParamInfo<Windowed>& info) { return "Code" + std::to_string(info.param.Code); });
