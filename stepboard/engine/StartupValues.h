// What the command line says: ROOT PROJECT THREADS FLOW.
#pragma once

#include <QDir>
#include <QString>

#include <optional>

struct StartupValues
{
    QString ProjectRoot = QDir::homePath() + "/StepBoard"; ///< The installation folder.
    QString ProjectName = "VU_Rozuzo";
    int ThreadCount = 1;
    QString JobFile;
    bool RunAtStart = false;
};

/// A missing argument keeps its default. A thread count that is not a decimal number of at least 1 gives
/// nothing, after a message on standard error.
std::optional<StartupValues> ParseCommandLine(int argc, const char* const* argv);
