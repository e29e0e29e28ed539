#include "support/core/ThreadCensus.h"

#include <sys/syscall.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <time.h>
#include <unistd.h>
#include <utility>

namespace {

int ThisThread() { return static_cast<int>(syscall(SYS_gettid)); }

struct Task
{
    int Id = 0;
    std::string Name;
    char State = '?';
    long long CpuNs = 0; ///< Time on a processor so far; -1 for a thread that has just ended.
};

std::string Read(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The thread's own processor clock, which the system brings up to date as it is read, where the list's
// figure moves only at the scheduler's ticks, milliseconds apart. The clock of a thread of this process is
// named by its id as the C library names it.
long long ProcessorNs(int thread)
{
    const auto clock = static_cast<clockid_t>((~static_cast<unsigned>(thread) << 3U) | 6U);
    timespec spent{};
    if (clock_gettime(clock, &spent) != 0)
        return -1;
    return static_cast<long long>(spent.tv_sec) * 1000000000LL + spent.tv_nsec;
}

// /proc/self/task/<id>/stat: the id, the name in parentheses (which may hold any character), the state.
std::vector<Task> Tasks()
{
    std::vector<Task> tasks;
    DIR* const folder = opendir("/proc/self/task");
    if (!folder)
        return tasks;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string folderOfTask = std::string("/proc/self/task/") + entry->d_name;
        const std::string line = Read(folderOfTask + "/stat");
        const std::size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 2 >= line.size())
            continue;
        const int id = std::atoi(entry->d_name);
        tasks.push_back({id, line.substr(open + 1, close - open - 1), line[close + 2], ProcessorNs(id)});
    }
    closedir(folder);
    return tasks;
}

} // namespace

const std::set<std::string>& ThreadCensus::NotComputing()
{
    static const std::set<std::string> names{"sb-job", "sb-writer"};
    return names;
}

ThreadCensus::ThreadCensus() : m_caller(ThisThread()), m_thread([this] { Count(); }) {}

ThreadCensus::~ThreadCensus() { Stop(); }

void ThreadCensus::Stop()
{
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
}

// A thread counts as computing where it is running or ready to run, as it was at the look before, and has
// had a processor since that look. One that was only just made or woken, and has not yet had a processor,
// is on its way to wait or to work; so is one that has just given its seat up and was put aside, ready to
// run, for the thread that it woke, which on a busy machine can last several looks; and one that hands its
// seat over is seen running at one look alone.
void ThreadCensus::Count()
{
    const int own = ThisThread();
    std::map<int, long long> ranUntil; // each thread's time on a processor at the look before
    std::map<int, char> stateBefore;
    while (!m_stopping) {
        const std::vector<Task> tasks = Tasks();
        m_peakThreads = std::max(m_peakThreads, static_cast<int>(tasks.size()));
        int computing = 0;
        for (const Task& task : tasks) {
            const auto [earlier, first] = ranUntil.try_emplace(task.Id, task.CpuNs);
            const long long spentBefore = first ? -1 : std::exchange(earlier->second, task.CpuNs);
            const bool ran = spentBefore >= 0 && task.CpuNs > spentBefore;
            const bool known = NotComputing().contains(task.Name) || task.Name.starts_with('Q');
            const char before = std::exchange(stateBefore[task.Id], task.State);
            const bool runs = task.State == 'R' && before == 'R';
            if (runs && ran && task.Id != own && task.Id != m_caller && !known)
                ++computing;
        }
        m_computing.push_back(computing);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    timespec spent{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    m_ownSeconds = double(spent.tv_sec) + 1e-9 * double(spent.tv_nsec);
}

int ThreadCensus::PeakComputing() const
{
    return m_computing.empty() ? 0 : *std::ranges::max_element(m_computing);
}

int ThreadCensus::LooksAbove(int most) const
{
    return static_cast<int>(std::ranges::count_if(m_computing, [most](int count) { return count > most; }));
}
