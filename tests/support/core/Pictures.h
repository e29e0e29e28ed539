// Lets a developer look at what a test has built.
#pragma once

#include <QDir>
#include <QWidget>

/// Saves the widget as <name>.png in the folder that STEPBOARD_PICTURES names; nothing when it is unset.
inline void SavePicture(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("STEPBOARD_PICTURES");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        widget.grab().save(folder + '/' + name + ".png");
}
