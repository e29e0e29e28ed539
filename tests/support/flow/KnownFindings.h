// What a walk of the catalogue finds off in a step, reported. A walk keeps a table of the steps that it is
// known to find off, with what is off: their findings are printed and fail nothing while they stand there,
// and once such a step is found off nowhere the test fails until it is taken out. Every other step's
// finding fails the test.
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

/// `knownOff` says what is off in a step of the walk's table of steps known to be off, and is null for any
/// other step. `whole`: the findings are those of all of the step's runs, not of a share of them, so that
/// none means that the step is found off nowhere.
inline void ReportFindings(const std::vector<std::string>& findings, const char* knownOff, bool whole = true)
{
    if (knownOff == nullptr) {
        for (const std::string& finding : findings)
            ADD_FAILURE() << finding;
        return;
    }
    if (whole) {
        EXPECT_FALSE(findings.empty()) << "found off nowhere now: take it out of the steps found off";
    }
    for (const std::string& finding : findings)
        std::cout << "Found off as known (" << knownOff << "): " << finding << "\n";
}
