/*
 * Swaps a set of files in the program folder as one unit, with a journal on disk to tell a later
 * run how far it got. InstallUpdateFiles writes the journal, stages every copy, marks the journal
 * Staged, swaps the files one by one, deletes the old ones and removes the journal last.
 * FinishInterruptedUpdate takes over a journal left behind: it rolls forward when Staged was
 * reached and each new file is whole, and rolls back otherwise. Both find their paths through
 * placeOf, so a name in the journal is enough to find the new and the old copy.
 */
#include "UpdateInstallation.h"

#include "UpdateInstallationFiles.h"
#include "UpdateJournal.h"
#include "platform/TrustedFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

namespace
{

constexpr int64_t kCopyChunkBytes = 1024 * 1024;

QByteArray path8(const QString& path)
{
    return QFile::encodeName(path);
}

bool renameOver(const QString& from, const QString& to)
{
    return std::rename(path8(from).constData(), path8(to).constData()) == 0;
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// exists() follows links and is false for one that leads nowhere, yet such a link still occupies
// the name.
bool present(const QString& path)
{
    const QFileInfo f(path);
    return f.exists() || f.isSymLink();
}

// Where one file goes, where it is staged and where its old one is kept.
struct Place {
    QString final, stage, aside;
};

// For "tvsim" these are tvsim, .tvsim.update and .tvsim.old. All lie in one folder, so the renames
// and links between them do not cross file systems. Changing the pattern would hide the copies of
// an earlier run from recovery.
Place placeOf(const QString& folder, const QString& name)
{
    return {folder + u'/' + name, folder + QStringLiteral("/.") + name + QStringLiteral(".update"),
            folder + QStringLiteral("/.") + name + QStringLiteral(".old")};
}

// Copies source to stage, hashing exactly the bytes written, and syncs it; empty, or why not.
QString copyChecked(const UpdateFileToInstall& file, const QString& stage)
{
    QFile in(file.Source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 could not be read").arg(shown(file.Source));
    QFile out(stage);
    // NewOnly fails when the name is taken, so the caller clears an old staged copy first.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QStringLiteral("%1 could not be written").arg(shown(stage));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    int64_t copied = 0;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kCopyChunkBytes);
        // Nothing read before the end is a failure too; going on could loop without end.
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return QStringLiteral("%1 could not be written").arg(shown(stage));
        hash.addData(chunk);
        copied += chunk.size();
    }
    // flush hands Qt's buffer to the system and fsync puts it on disk. Both must be done before
    // the journal says Staged, or a power cut could leave that mark beside incomplete files.
    if (!out.flush() || ::fsync(out.handle()) != 0)
        return QStringLiteral("%1 could not be written").arg(shown(stage));
    if (copied != file.Size || hash.result() != file.Sha256)
        return QStringLiteral("%1 changed after it was checked").arg(file.Name);
    return QString();
}

// Keeps the old file under the aside name: a second link to it, so the final
// name never stands empty; a rename where the folder allows no links.
QString keepAside(const Place& p)
{
    // link fails when its target name exists, so an old leftover goes first. After the fallback
    // rename the final name is empty until the new file arrives, and rollBack fills it again from
    // the aside name.
    QFile::remove(p.aside);
    if (::link(path8(p.final).constData(), path8(p.aside).constData()) == 0 || renameOver(p.final, p.aside))
        return QString();
    return QStringLiteral("%1 could not be kept aside").arg(shown(p.final));
}

// Whether the file at path of the opened folder is the new file of the entry, whole.
bool holdsNew(const platform::TrustedHandle& dir, const QString& path, const UpdateJournalEntry& e)
{
    const std::optional<UpdateFileDigest> digest = DigestOfUpdateFile(dir, QFileInfo(path).fileName());
    return digest && digest->Size == e.Size && digest->Sha256 == e.Sha256;
}

// Why a file the journal names may not be touched; empty when each may.
QString namedFileRefusal(const platform::TrustedHandle& dir, const QString& folder,
                         const QList<UpdateJournalEntry>& entries)
{
    for (const UpdateJournalEntry& e : entries) {
        const Place p = placeOf(folder, e.Name);
        for (const QString& path : {p.final, p.stage, p.aside})
            if (const QString why = UpdateFileRefusal(dir, QFileInfo(path).fileName()); !why.isEmpty())
                return why;
    }
    return QString();
}

// Puts every old file back and removes every new one the journal names; the files it could not put back.
QStringList rollBack(const platform::TrustedHandle& dir, const QString& folder,
                     const QList<UpdateJournalEntry>& entries, const InstallStepFunction& step)
{
    QStringList notBack;
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        const Place p = placeOf(folder, e->Name);
        // An aside copy is taken as the old version and goes back over whatever the final name
        // holds now.
        if (present(p.aside)) {
            // Where both names are links to the old file, the rename leaves them both.
            if (renameOver(p.aside, p.final) && (!present(p.aside) || QFile::remove(p.aside)))
                step();
            else
                notBack << QStringLiteral("%1 (its old version is %2)").arg(shown(p.final), shown(p.aside));
        } else if (!e->HadOld && holdsNew(dir, p.final, *e)) {
            // Only a file with exactly the new size and digest is deleted; anything else found
            // under that name is left alone.
            if (QFile::remove(p.final))
                step();
            else
                notBack << shown(p.final);
        } else if (e->HadOld && !present(p.final)) {
            notBack << QStringLiteral("%1 (missing)").arg(shown(p.final));
        }
        if (present(p.stage) && QFile::remove(p.stage))
            step();
    }
    SyncFolder(folder);
    return notBack;
}

// Puts every new file in place and removes the old ones kept aside, when each
// new file is there whole; false, with every old file still at hand, when not.
bool rollForward(const platform::TrustedHandle& dir, const QString& folder, const QList<UpdateJournalEntry>& entries,
                 const InstallStepFunction& step)
{
    // Nothing is changed until every entry has passed. A missing staged copy is taken to mean that
    // the file was already swapped: with two files and a stop after the first swap, the first is
    // checked at its final name and the second at its stage.
    for (const UpdateJournalEntry& e : entries) {
        const Place p = placeOf(folder, e.Name);
        if (!holdsNew(dir, present(p.stage) ? p.stage : p.final, e))
            return false;
    }
    for (const UpdateJournalEntry& e : entries) {
        const Place p = placeOf(folder, e.Name);
        if (!present(p.stage))
            continue;
        // An aside copy already there is taken as the old version, kept before the stop; calling
        // keepAside again would delete it first.
        if (e.HadOld && present(p.final) && !present(p.aside)) {
            if (!keepAside(p).isEmpty())
                return false;
            step();
        }
        if (!renameOver(p.stage, p.final))
            return false;
        step();
    }
    // The swaps are synced before any old file goes, and a failure here leaves the aside copies
    // for rollBack.
    if (!SyncFolder(folder))
        return false;
    for (const UpdateJournalEntry& e : entries) {
        const Place p = placeOf(folder, e.Name);
        if (present(p.aside) && QFile::remove(p.aside))
            step();
    }
    return true;
}

QString namesOf(const QList<UpdateJournalEntry>& entries)
{
    QStringList names;
    for (const UpdateJournalEntry& e : entries)
        names << e.Name;
    return names.join(QStringLiteral(", "));
}

// Undoes the journal's installation, marked as being undone; the journal goes
// once every old file is back, else it stays for the next start. The files it
// could not put back.
QStringList undoInstallation(UpdateJournal& journal, const platform::TrustedHandle& dir, const QString& folder,
                             const InstallStepFunction& step)
{
    // The mark comes before the first change, so that a run killed halfway through undoing goes on
    // undoing at the next start instead of trying to roll forward.
    if (journal.Reached() != UpdateJournal::Stage::Back) {
        journal.Mark(UpdateJournal::Stage::Back);
        step();
    }
    const QStringList notBack = rollBack(dir, folder, journal.Entries(), step);
    if (notBack.isEmpty()) {
        journal.Remove();
        step();
    }
    return notBack;
}

// The step function, or one that does nothing.
InstallStepFunction stepOrNothing(const InstallStepFunction& afterStep)
{
    return afterStep ? afterStep : InstallStepFunction([] {});
}

} // namespace

std::optional<QByteArray> Sha256OfFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData is false when the device could not be read to its end, so the digest of a part is
    // not returned.
    if (!hash.addData(&f))
        return std::nullopt;
    return hash.result();
}

QString InstallUpdateFiles(const QList<UpdateFileToInstall>& files, const QString& folder,
                           const ReplaceFileFunction& replaceFile, const InstallStepFunction& afterStep)
{
    const ReplaceFileFunction replace = replaceFile ? replaceFile : ReplaceFileFunction(renameOver);
    const InstallStepFunction step = stepOrNothing(afterStep);
    const QString asItWas = QStringLiteral("; the program was left as it was");

    // A start obeys the journal only in a trusted folder: a run killed in another could not be mended.
    const platform::TrustedHandle dir = platform::OpenTrustedFolder(folder, kUpdateFolderLabel);
    if (!dir.trusted())
        return QStringLiteral("No update is installed into %1: %2").arg(shown(folder), dir.Reason);
    // An installation that a killed run left comes first.
    using Outcome = TInterruptedUpdate::Outcome;
    const TInterruptedUpdate earlier = FinishInterruptedUpdate(folder, afterStep);
    if (earlier.Result == Outcome::Busy)
        return QStringLiteral("Another update is being installed") + asItWas;
    if (earlier.Result == Outcome::Failed || earlier.Result == Outcome::Refused || earlier.Result == Outcome::LeftAlone)
        return earlier.Message;

    QList<UpdateJournalEntry> entries;
    for (const UpdateFileToInstall& f : files) {
        const Place p = placeOf(folder, f.Name);
        // A rename cannot put a file over a folder. This is found out before the new journal
        // exists, so nothing needs undoing.
        if (QFileInfo(p.final).isDir())
            return QStringLiteral("%1 is a folder").arg(shown(p.final)) + asItWas;
        // HadOld is noted before anything changes; rollBack later uses it to tell a lost old file
        // from a new file to delete.
        entries << UpdateJournalEntry{f.Name, f.Size, f.Sha256, present(p.final)};
    }
    UpdateJournal journal;
    if (QString why; !journal.Begin(folder, entries, why))
        return why + asItWas;
    step();
    const auto giveUp = [&](const QString& why) {
        const QStringList notBack = undoInstallation(journal, dir, folder, step);
        if (!notBack.isEmpty())
            return why + QStringLiteral("; these files could not be put back: ") + notBack.join(QStringLiteral(", "));
        return why + asItWas;
    };

    // This loop touches only the hidden staged names, so a failure in it comes before any new file
    // is in use.
    for (const UpdateFileToInstall& f : files) {
        const Place p = placeOf(folder, f.Name);
        if (present(p.stage) && QFile::remove(p.stage))
            step();
        const QString copied = copyChecked(f, p.stage);
        step();
        if (!copied.isEmpty())
            return giveUp(copied);
        // The new file takes the old one's permissions, so a program stays executable; one without
        // a predecessor is writable by its owner and readable by everyone.
        const QFileDevice::Permissions permissions =
            QFileInfo(p.final).isFile() ? QFile::permissions(p.final)
                                        : (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        if (!QFile::setPermissions(p.stage, permissions))
            return giveUp(QStringLiteral("%1 could not be written").arg(shown(p.stage)));
    }
    // The turning point: an installation stopped before this mark is undone, one stopped after it
    // is finished if the new files are whole. The folder is synced first, so that the staged names
    // are on disk before the journal counts on them.
    if (!SyncFolder(folder) || !journal.Mark(UpdateJournal::Stage::Staged))
        return giveUp(QStringLiteral("%1 could not be written").arg(shown(UpdateJournal::PathIn(folder))));
    step();
    for (const UpdateJournalEntry& e : std::as_const(entries)) {
        const Place p = placeOf(folder, e.Name);
        if (e.HadOld) {
            if (const QString why = keepAside(p); !why.isEmpty())
                return giveUp(why);
            step();
        }
        // One step: the final name holds the old file or the new one, also for a running program.
        if (!replace(p.stage, p.final))
            return giveUp(QStringLiteral("%1 could not be replaced").arg(shown(p.final)));
        step();
    }
    SyncFolder(folder);
    for (const UpdateJournalEntry& e : std::as_const(entries)) {
        if (!e.HadOld)
            continue;
        QFile::remove(placeOf(folder, e.Name).aside);
        step();
    }
    // Last of all: a run killed while deleting old files leaves a Staged journal, and the next
    // start finds the new files whole and clears the rest. Without the journal no later start
    // would look for them.
    journal.Remove();
    step();
    return QString();
}

TInterruptedUpdate FinishInterruptedUpdate(const QString& folder, const InstallStepFunction& afterStep)
{
    using Outcome = TInterruptedUpdate::Outcome;
    const InstallStepFunction step = stepOrNothing(afterStep);
    const QString journalPath = shown(UpdateJournal::PathIn(folder));
    const auto refused = [&](const QString& why) {
        return TInterruptedUpdate{
            Outcome::Refused,
            QStringLiteral("The program folder holds the journal of an update, %1, which is not obeyed: %2. Nothing "
                           "was renamed or deleted; should an update of the program have been cut short, install the "
                           "program again.")
                .arg(journalPath, why)};
    };
    UpdateJournal journal;
    QString why;
    switch (journal.TakeOver(folder, why)) {
    case UpdateJournal::Found::None:
        return {};
    case UpdateJournal::Found::Busy:
        return {Outcome::Busy, {}};
    case UpdateJournal::Found::Refused:
        return refused(why);
    case UpdateJournal::Found::LeftAlone:
        return {Outcome::LeftAlone,
                QStringLiteral("The update journal %1 is left as it is: %2.").arg(journalPath, why)};
    case UpdateJournal::Found::NotAJournal:
        return {
            Outcome::Failed,
            QStringLiteral("An update of the program was cut short, and what it did cannot be told: %1. The program "
                           "folder may hold old and new files together; install the program again.")
                .arg(why)};
    case UpdateJournal::Found::Taken:
        break;
    }
    const QList<UpdateJournalEntry> entries = journal.Entries();
    const platform::TrustedHandle dir = platform::OpenTrustedFolder(folder, kUpdateFolderLabel);
    // Checked for all three names of each entry before any rename or deletion, so a refusal leaves
    // the folder's files untouched.
    if (const QString refusal = dir.trusted() ? namedFileRefusal(dir, folder, entries) : dir.Reason; !refusal.isEmpty())
        return refused(refusal);
    // rollForward is tried only after Staged. If it fails partway, the old files it moved are
    // still at their aside names, and the undoing below can start from there.
    if (journal.Reached() == UpdateJournal::Stage::Staged && rollForward(dir, folder, entries, step)) {
        journal.Remove();
        step();
        return {Outcome::Finished,
                QStringLiteral("An update of the program that was cut short has been finished; the new versions of "
                               "these files are in place: %1.")
                    .arg(namesOf(entries))};
    }
    const QStringList notBack = undoInstallation(journal, dir, folder, step);
    if (!notBack.isEmpty())
        return {Outcome::Failed,
                QStringLiteral("An update of the program that was cut short could not be undone: %1 could not be put "
                               "back. Install the program again.")
                    .arg(notBack.join(QStringLiteral(", ")))};
    return {Outcome::Undone,
            QStringLiteral("An update of the program that was cut short has been undone; these files are as they were "
                           "before it: %1.")
                .arg(namesOf(entries))};
}
