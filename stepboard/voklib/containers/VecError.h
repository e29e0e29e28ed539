// How the containers report a bad index or length. A report never stops the operation, which goes on
// within its arrays.
#pragma once

#include <string_view>

namespace kaj {

/// Writes the report to standard error, unless the same one has been written before. Thread-safe.
void vecError(std::string_view message, std::string_view file, int line);

/// Lets the reports that have been written be written again.
void forgetVecErrors();

/// What one check reports. `File` and `Line` are its fixed identity, by which a report can be looked up
/// in Checks.h; they do not follow the code. A check without a message is silent.
struct Check
{
    const char* Message = nullptr;
    const char* File = nullptr;
    int Line = 0;
};

[[gnu::cold]] void report(const Check& check);

/// Returns `holds`, having reported if it is false.
inline bool verify(bool holds, const Check& check)
{
    if (!holds) [[unlikely]]
        report(check);
    return holds;
}

} // namespace kaj
