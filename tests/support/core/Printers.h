// Lets a failed expectation show Qt's strings as text.
#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QByteArray& bytes, std::ostream* out) { PrintTo(QString(bytes.left(400)), out); }
inline std::ostream& operator<<(std::ostream& out, const QString& text) { return out << text.toStdString(); }
