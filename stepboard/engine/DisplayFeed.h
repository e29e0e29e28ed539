// Where a job hands over what its display steps show. A host that shows display products gives the job
// a DisplayHandOver; for each processing step that has display steps the executor asks it once, for the
// flow's own step, for a feed, which the step's copies share. The workers fold every record into the feed
// in the step's record order. Nothing here waits for the host: what a feed tells it travels by queued
// calls, and the host takes copies of the products whenever it likes.
#pragma once

#include <memory>

class SbProcessingStep;
class SeismicRecord;
class VokConsole;

class DisplayFeed
{
public:
    /// Tells the host that no more records will come.
    virtual ~DisplayFeed() = default;
    /// For the worker, in the step's turn: `record` is the step's output record.
    virtual void Fold(const SeismicRecord& record) = 0;
    /// After the last record, when no worker runs and before the step is finalised.
    virtual void EndOfData() {}
};

class DisplayHandOver
{
public:
    /// For the flow's own `step`, once initialised: its feed, announced to the host, or null when none of
    /// its displays can show it. Called from the executor's thread.
    virtual std::unique_ptr<DisplayFeed> OpenFeed(const SbProcessingStep& step, VokConsole* console) = 0;

protected:
    ~DisplayHandOver() = default;
};
