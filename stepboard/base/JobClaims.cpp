/*
 * Keeps a job's output locks in a map by lock file path, and ties threads to the job through a
 * thread-local pointer that Working sets. The static functions go through that pointer and give an
 * empty, null or false result on a thread without a job. The mutex guards the map but not the two
 * callbacks, which is why these must be set before claims are made.
 */
#include "base/JobClaims.h"

#include "base/OutputLock.h"

namespace {

/// The job that the thread works for. A thread of one job's pool never works for another at the same time.
thread_local JobClaims* ThreadsJob = nullptr;

} // namespace

JobClaims::JobClaims() = default;

JobClaims::~JobClaims() = default;

QString JobClaims::Claim(const OutputPlace& place)
{
    const QString lockPath = place.LockPath();
    const std::scoped_lock lock(m_lock);
    if (m_held.contains(lockPath))
        return {};
    auto held = std::make_shared<Held>();
    held->Lock = std::make_unique<OutputLock>(place, OutputLock::OfTheJob);
    // A refused lock goes away with held and never enters the map, so the output can be claimed
    // again later.
    if (!held->Lock->IsHeld())
        return held->Lock->Reason();
    m_held.emplace(lockPath, std::move(held));
    return {};
}

QString JobClaims::ClaimForThreadsJob(const OutputPlace& place)
{
    return ThreadsJob ? ThreadsJob->Claim(place) : QString();
}

bool JobClaims::InAJob() { return ThreadsJob != nullptr; }

void JobClaims::WatchWaits(std::function<void(const QString&)> say, std::function<bool()> stopping)
{
    m_sayWaiting = std::move(say);
    m_stopping = std::move(stopping);
}

void JobClaims::SayWaiting(const QString& text)
{
    if (ThreadsJob && ThreadsJob->m_sayWaiting)
        ThreadsJob->m_sayWaiting(text);
}

bool JobClaims::Stopping() { return ThreadsJob && ThreadsJob->m_stopping && ThreadsJob->m_stopping(); }

QStringList JobClaims::Outputs() const
{
    const std::scoped_lock lock(m_lock);
    QStringList outputs;
    for (const auto& [lockPath, held] : m_held)
        outputs << held->Lock->OutputPath();
    return outputs;
}

std::shared_ptr<JobClaims::Held> JobClaims::Find(const QString& lockPath)
{
    if (!ThreadsJob)
        return nullptr;
    const std::scoped_lock lock(ThreadsJob->m_lock);
    const auto found = ThreadsJob->m_held.find(lockPath);
    // The caller shares ownership, so the claim stays valid after the mutex is released.
    return found == ThreadsJob->m_held.end() ? nullptr : found->second;
}

JobClaims::Working::Working(JobClaims* claims) : ScopedValue(ThreadsJob, claims) {}
