// The pages of the installation's "Docs" folder, which the Help buttons open. Each page that a step
// asks for holds, at the step's anchor, what the step's own description says: title, type code,
// summary, ports and parameters. Dialogs and tools have hand-written pages; such a page may also be one
// that steps ask for, and then their entries follow its text.
#pragma once

#include "base/FileWriting.h"
#include "engine/AuxiliaryPort.h"
#include "engine/StepRegistry.h"

/// Writes every page into `docsFolder` and removes the pages that it no longer makes. `writtenFolder`
/// holds the hand-written pages: the inside of a body, opening with its title in an <h1>.
FileResult WriteHelpPages(const StepRegistry& steps, const QString& writtenFolder, const QString& docsFolder);

/// What a port's entry on its step's page says of how a dataset linked to it is matched to the data: a
/// space and a sentence or two, or nothing where the port declares no matching.
QString MatchingText(const AuxiliaryPort& port);
