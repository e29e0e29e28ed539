/*
 * Reads the arguments by position, so a later one can be given only along with all those before
 * it, and a bad thread count discards everything read.
 */
#include "engine/StartupValues.h"

#include <QFile>

#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

// Positions in argv, so `argc > Flow` means that argv[Flow] exists.
enum Argument { Root = 1, Project, Threads, Flow };

bool ReadThreadCount(std::string_view text, int& count)
{
    const char* const end = text.data() + text.size();
    // "4x" parses as 4 but stops before the end, hence the test of `stop`; `count` is then already
    // 4, although the result is false.
    const auto [stop, error] = std::from_chars(text.data(), end, count);
    return error == std::errc() && stop == end && count >= 1;
}

} // namespace

std::optional<StartupValues> ParseCommandLine(int argc, const char* const* argv)
{
    StartupValues values;
    values.RunAtStart = argc > Root;
    if (argc > Root)
        values.ProjectRoot = QFile::decodeName(argv[Root]);
    if (argc > Project)
        values.ProjectName = QFile::decodeName(argv[Project]);
    if (argc > Flow)
        values.JobFile = QFile::decodeName(argv[Flow]);
    if (argc > Threads && !ReadThreadCount(argv[Threads], values.ThreadCount)) {
        std::fprintf(stderr,
                     "The thread count must be a whole number of at least 1, not \"%s\".\n"
                     "Usage: %s ROOT PROJECT THREADS FLOW\n",
                     argv[Threads], argv[0]);
        return std::nullopt;
    }
    return values;
}
