/*
 * Sends each line as a message of its own, with an additional line break outside either row of
 * stars.
 */
#include "steps/kit/Banner.h"

#include "base/VokConsole.h"

bool Banner(VokConsole& console, int stars, const QStringList& lines)
{
    const QString row(stars, '*');
    console.Message("\n" + row, Qt::red);
    for (const QString& line : lines)
        console.Message(line, Qt::red);
    console.Message(row + "\n", Qt::red);
    return false;
}
