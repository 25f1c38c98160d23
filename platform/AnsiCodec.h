#pragma once
// The program's ANSI text files: Windows-1252 with CR LF line ends.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

QString fromWindows1252(const QByteArray& bytes);
// Characters without a Windows-1252 code become "?".
QByteArray toWindows1252(const QString& text);

// Splits an ANSI text into lines (CR LF, LF or CR ends a line).
QStringList ansiLines(const QByteArray& bytes);
// Joins the lines with CR LF after each one.
QByteArray ansiText(const QStringList& lines);

} // namespace platform
