// The format that a tool starts from: that of the step's format file, or the standard layout if there is no
// such file.
#pragma once

#include "voklib/segy/SegyFormat.h"

class QObject;

struct FormatFile
{
    static constexpr const char* WarningTitle = "SEGY Format";

    /// A file that does not read gets a warning, and its format is not valid.
    FormatFile(const QString& path, QObject* parent);

    bool Exists;
    SegyFormat Format;
    QString Name;
    QString Description;
};
