// Why a job of a walk of the catalogue failed, as its console says, and whether it failed for want of what
// the walk's records alone do not bring, so that the walk passes the setting over.
#pragma once

#include "steps/catalogue/Catalogue.h"
#include "support/flow/TestJob.h"

#include <algorithm>
#include <sstream>
#include <string>

/// The line of a job's console that says why it failed, or its last line. `continued`: with the lines that
/// carry the message on, up to an empty one.
inline std::string WhyItFailed(const JobOutput& output, bool continued = false)
{
    std::istringstream lines(output.Console);
    std::string line, last;
    while (std::getline(lines, line)) {
        if (line.find("rror") != std::string::npos || line.find("must") != std::string::npos) {
            for (std::string more;
                 continued && line.size() < 200 && std::getline(lines, more) && !more.empty();)
                line += " " + more;
            return line;
        }
        if (!line.empty())
            last = line;
    }
    return last;
}

/// Whether a job of the step of `code` failed for want of something that a record alone does not bring (a
/// file or a card to read, another setting), or refused the setting, naming one of the step's rows, as one
/// that the record cannot take.
inline bool WantsMoreThanTheRecord(int code, const JobOutput& output)
{
    if (!output.Failed())
        return false;
    const std::string why = WhyItFailed(output);
    for (const char* const want :
         {" must be ", " choose ", "file", "File", "linked", " needs ", "job initialization failed"})
        if (why.find(want) != std::string::npos)
            return true;
    const ParameterTable table = BuiltInSteps().Make(code)->Parameters();
    return std::ranges::any_of(table.Entries(), [&](const ParameterTable::Entry& entry) {
        return why.find(table.RowName(entry.Name(), 0).toStdString()) != std::string::npos;
    });
}
