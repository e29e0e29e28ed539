// The icons that are built into the program, from resources/icons.
#pragma once

#include <QIcon>

/// For a path such as ":/Resources/up.png". Going through here is what gets the icons linked in.
QIcon ProgramIcon(const QString& path);
