// Runs a flow whose input waits for files, and stops it.
#pragma once

#include "FieldJob.h"

#include <condition_variable>
#include <mutex>
#include <thread>

/// Runs the flow until its last step has had `records` records, and stops it then, or after a bound on
/// the time. `write` runs on a thread of its own while the job runs.
inline JobOutput RunLive(FieldJob& job, int records, const std::function<void()>& write = {})
{
    std::mutex mutex;
    std::condition_variable changed;
    ProbeStep* last = nullptr;
    bool finished = false;
    job.Probes.React = [&](ProbeStep& step, const QString& event) {
        const std::scoped_lock lock(mutex);
        if (event == "init")
            last = &step;
        else if (event == "final")
            last = nullptr;
        else if (event == "record" && step.CurrentRecordNumber() >= records)
            step.RequestStop();
        return true;
    };
    std::thread writer([&] {
        if (write)
            write();
    });
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!changed.wait_for(lock, std::chrono::seconds(40), [&] { return finished; }) && last)
            last->RequestStop();
    });
    JobOutput output = job.Collect();
    {
        const std::scoped_lock lock(mutex);
        finished = true;
    }
    changed.notify_all();
    watchdog.join();
    writer.join();
    return output;
}
