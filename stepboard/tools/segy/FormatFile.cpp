/*
 * Reads a format file through SegyFormatXml, or leaves the format at its defaults if the path is
 * no file.
 */
#include "tools/segy/FormatFile.h"

#include "base/Prompts.h"
#include "voklib/segy/SegyFormatXml.h"

#include <QFileInfo>

FormatFile::FormatFile(const QString& path, QObject* parent) : Exists(QFileInfo(path).isFile())
{
    if (!Exists) {
        // A missing file is no error, so the default format has to pass the callers' IsValid()
        // test.
        Format.SetValid(true);
        return;
    }
    SegyFormatXml reader(path);
    if (!reader.Read())
        Prompt().Warning(parent, WarningTitle,
                         QString("Cannot read format file %1:\n%2").arg(path, reader.ErrorText()));
    Format = reader.Format();
    Name = reader.Name();
    Description = reader.Description();
}
