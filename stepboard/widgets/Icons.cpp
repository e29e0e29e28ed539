/*
 * Registers the Icons resource before the icon's path is looked up.
 */
#include "widgets/Icons.h"

QIcon ProgramIcon(const QString& path)
{
    Q_INIT_RESOURCE(Icons);
    return QIcon(path);
}
