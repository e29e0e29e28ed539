// The VSP first-arrival card that the VSP traveltime steps read, written from the job's input.
#pragma once

#include "steps/auxiliary/CardSteps.h"
#include "support/flow/TestJob.h"
#include "voklib/cards/VspFirstArrivalTimes.h"

#include <functional>
#include <optional>
#include <stdexcept>

/// Writes a first-arrival card with a pick at each trace of the job's input that `time` gives one for, in
/// milliseconds, and links it to the last step.
inline void LinkFirstArrivals(TestJob& job,
                              const std::function<std::optional<double>(const SeismicTrace&)>& time)
{
    const QString path = job.Project.Path("Auxiliary/arrivals.txt");
    VspFirstArrivalTimes card(&job.Console, path);
    card.ChangeSortKeys(job.InputData.Description.SortKeys);
    std::vector<SeismicPick> picks;
    for (const SeismicRecord& record : job.InputData.Records) {
        for (const SeismicTrace& trace : record) {
            if (const std::optional<double> pickTime = time(trace)) {
                SeismicPick& pick = picks.emplace_back(trace, card.SortKeys(), card.CardType());
                pick.Time = *pickTime;
                pick.VspDepth = pick.ReceiverDepth;
            }
        }
    }
    card.AddPicks(picks);
    if (!card.Write())
        throw std::runtime_error(job.Console.Text());
    job.Flow.Link<SbVspFirstArrivalTimes>({{"FileName", path}});
}
