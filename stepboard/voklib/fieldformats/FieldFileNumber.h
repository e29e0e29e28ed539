// The field file number in a field file's name.
#pragma once

#include <QString>

/// "FFID_01234.sgy" gives 1234: the name up to its last dot, without the non-digits at either end. A
/// name with several numbers, or none, gives 0.
int FieldFileNumberIn(const QString& fileName);
