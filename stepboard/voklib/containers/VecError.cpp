/*
 * Writes error reports to standard error, once per distinct text, by keeping the written texts in
 * a set that one mutex guards.
 */
#include "voklib/containers/VecError.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace kaj {
namespace {

std::mutex writtenMutex;
std::set<std::string> writtenReports;

} // namespace

void vecError(std::string_view message, std::string_view file, int line)
{
    std::string text = "Error: ";
    text.append(message).append(" in file ").append(file);
    text.append(" at line ").append(std::to_string(line)).append(" \n");

    const std::scoped_lock lock(writtenMutex);
    // The text includes file and line, so the same message from another line is still written.
    if (writtenReports.insert(text).second)
        std::fputs(text.c_str(), stderr);
}

void forgetVecErrors()
{
    const std::scoped_lock lock(writtenMutex);
    writtenReports.clear();
}

void report(const Check& check)
{
    if (check.Message)
        vecError(check.Message, check.File, check.Line);
}

} // namespace kaj
