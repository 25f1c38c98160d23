#pragma once
// Password-protected 7-Zip archives, read with the system's 7-Zip program
// (7z, 7za or 7zz from the path; see SevenZipProgram.h for how it runs). An
// item is read through the program's standard output, never written to disk.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <cstdint>

class TCancellableWait;

struct TSevenZipItem {
    QString Path;
    int64_t Size = 0;
    bool Folder = false;
    bool Link = false;
};

namespace sevenzip
{

// Where a 7z archive (signature and a sound start header) begins within the
// first Limit bytes of Data; -1 when none does.
qsizetype FindArchiveStart(const QByteArray& Data, qsizetype Limit);

// The 7-Zip program found on the path; empty when none is installed.
QString ProgramPath();

// A path that stays inside the folder it is extracted to: relative, and no
// part of it is "..", with either kind of separator.
bool IsSafeItemPath(const QString& Path);

// The items of the archive. False, with a message, when the program is
// missing, cannot read the archive with this password, does not end before
// Deadline, lists more than ListingLimit bytes or the user cancels Wait.
bool ListItems(const QString& Archive, const QByteArray& Password, QList<TSevenZipItem>& Items, QString& Error,
               qint64 ListingLimit, QDeadlineTimer Deadline, TCancellableWait* Wait = nullptr);

// A path as the program matches it: parts split at either separator, without
// empty and "." parts, compared ignoring case.
QString ItemKey(const QString& Path);

// The first path that two items of the archive share (as ItemKey compares
// them); empty when every item has a name of its own.
QString DuplicatePath(const QList<TSevenZipItem>& Items);

// How many items the program takes when it is asked for Path: the item itself
// and every item inside it.
qsizetype ItemsSelectedBy(const QList<TSevenZipItem>& Items, const QString& Path);

// The data of one listed item, read from the program's standard output. The
// program is stopped as soon as more than Limit bytes come, and the data must
// have the item's listed size. False, with a message, otherwise (also when
// the user cancels Wait).
bool ReadItem(const QString& Archive, const QByteArray& Password, const TSevenZipItem& Item, qint64 Limit,
              QDeadlineTimer Deadline, QByteArray& Data, QString& Error, TCancellableWait* Wait = nullptr);

} // namespace sevenzip
