#pragma once
// The program's date and time patterns and the one place that writes dates
// and times by them. A pattern is read as the program's own formatter reads
// it, whatever the letters' case: d, dd (day), ddd, dddd (day name), ddddd
// (short date), dddddd (long date); m, mm (month, or minutes right after an
// hour), mmm, mmmm (month name); yy, yyyy; h, hh (a 12-hour clock when the
// pattern holds an am/pm marker); n, nn (minutes); s, ss; z, zzz; am/pm, a/p,
// ampm; c (short date and short time), t (short time), tt (long time); "/" and
// ":" for the date and time separators; text in quotes as it stands. The
// locale's short formats come in Qt's notation, which reads the same but for
// its am/pm marker "AP" or "ap", taken here as well.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// The pattern in Qt's notation, for QDateTime::toString and QLocale::toDate.
QString QtDateTimeFormat(const QString& Pattern);

// The date and time in the pattern, with the locale's names.
QString FormatDateTimePattern(const QString& Pattern, const QDateTime& When);

// The program's date and time format: its short date, a blank, its short time.
QString ProgramDateTimeText(const QDateTime& When);
// The program's short date.
QString ProgramDateText(const QDate& When);
