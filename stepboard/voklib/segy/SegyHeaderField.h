// A named field of the trace header, as format files and the format editor list them.
#pragma once

#include "voklib/segy/SegyHeaderWord.h"

#include <QString>

#include <vector>

struct SegyHeaderField
{
    QString LongName;
    QString ShortName;
    SegyWordLocation Location;
    bool InIndexFile = false;

    bool operator==(const SegyHeaderField&) const = default;
};

/// The fields of the standard layout. Some share their bytes.
const std::vector<SegyHeaderField>& StandardHeaderFields();
