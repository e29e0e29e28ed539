// A small dataset whose index holds both kinds of appended run: two shots of three channels indexed by
// shot and channel, a third shot appended in that order and the first appended again, which joins its
// record and so carries an order of its own. The data file keeps fixed times of change, so that the
// index of every run records the same file, and a run of the index fuzz program can be replayed here.
#pragma once

#include <QByteArray>
#include <QString>

class VokConsole;

namespace appended_line {

/// The data file's name in a folder.
QString DataPath(const QString& folder);
QString IndexPath(const QString& folder);

/// Writes `line.sgy` and its index into the folder and gives the index's bytes.
QByteArray Write(VokConsole* console, const QString& folder);

} // namespace appended_line
