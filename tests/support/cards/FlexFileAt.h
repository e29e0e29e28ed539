// A flex locations file that a test reads or writes by its path, keeping what it says.
#pragma once

#include "support/core/RecordingConsole.h"
#include "voklib/geometry/FlexLocations.h"

#include <QString>

#include <utility>

class FlexFileAt : public FlexLocations
{
public:
    explicit FlexFileAt(QString path = {}) : Path(std::move(path)) {}

    QString Path;
    mutable RecordingConsole Console;

protected:
    QString FlexFileName() const override { return Path; }
    VokConsole& FlexConsole() const override { return Console; }
};
