// The red framed lines in which the ray tracing and datuming steps report a geometry that does not fit.
#pragma once

#include <QStringList>

class VokConsole;

/// `lines` between two rows of `stars` asterisks, in red. Gives false, for `return Banner(...)`.
bool Banner(VokConsole& console, int stars, const QStringList& lines);
