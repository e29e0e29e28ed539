/*
 * Strips the non-digits at both ends of a file's base name and converts the rest.
 */
#include "voklib/fieldformats/FieldFileNumber.h"

#include <QFileInfo>
#include <QRegularExpression>

int FieldFileNumberIn(const QString& fileName)
{
    static const QRegularExpression aroundTheDigits("^\\D*|\\D*$");
    return QFileInfo(fileName).completeBaseName().remove(aroundTheDigits).toInt();
}
