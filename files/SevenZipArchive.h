#pragma once
// Password-protected 7-Zip archives, read with the system's 7-Zip program
// (7z, 7za or 7zz from the path). The password goes to the program on its
// standard input, never on its command line. The program runs without a
// controlling terminal, so that it asks nobody but that input.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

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
// missing or cannot read the archive with this password.
bool ListItems(const QString& Archive, const QByteArray& Password, QList<TSevenZipItem>& Items, QString& Error);

// Extracts one listed item, without its folders, into Folder (which should be
// empty). False, with a message, when the program fails.
bool ExtractItem(const QString& Archive, const QByteArray& Password, const QString& ItemPath, const QString& Folder,
                 QString& Error);

} // namespace sevenzip
