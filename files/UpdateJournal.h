#pragma once
// The journal of an update's installation, kept in the program folder beside
// the files it replaces: which files are replaced, with the size and SHA-256
// of each new one and whether an old one was there, then how far the
// installation came. It is in place and synced before the first file is
// staged, and removed once the folder is whole again. The run that installs
// or mends holds the program folder's install lock (UpdateInstallLock.h),
// which ends with that run however it ends: a journal while nobody holds it
// is one a killed run left. Anyone may read the journal, and the run holds a
// write lock on it too, which only those who may write it can take, so that
// another user's start can tell an installation under way from one cut short;
// a read lock on it, which anyone can take, stands for nothing.
//
// A journal is obeyed only under the rules of the files the program trusts
// (platform/TrustedFiles.h): the program folder and every folder above it,
// and the journal itself, are this user's or root's and closed to others.
//
//     tvsim update journal 1
//     file <name> <size> <SHA-256 in hexadecimal> <1 when an old file was there, else 0>
//     staged      every new file lies synced under its staging name
//     back        the installation is being undone

#include "UpdateInstallLock.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

struct UpdateJournalEntry {
    QString Name; // a plain file name in the program folder
    int64_t Size = -1;
    QByteArray Sha256;
    bool HadOld = false;
};

class UpdateJournal
{
public:
    enum class Stage { Begun, Staged, Back };
    enum class Found {
        None,        // there is no journal
        Taken,       // read and held: this run finishes or undoes its installation
        Busy,        // a running installation holds it (the install lock, or the journal's write lock)
        Refused,     // it, or the folder, fails the rules of trusted files: not obeyed
        LeftAlone,   // not a regular file, or one this user cannot read or change
        NotAJournal, // held, but what it holds is no journal of an update
    };

    UpdateJournal() = default;
    // Lets go of the journal and the install lock; the journal stays.
    ~UpdateJournal();
    UpdateJournal(const UpdateJournal&) = delete;
    UpdateJournal& operator=(const UpdateJournal&) = delete;

    // Writes the journal of a new installation into Folder and holds it;
    // false, with the reason, when there is one already or it cannot be written.
    bool Begin(const QString& Folder, const QList<UpdateJournalEntry>& Entries, QString& Why);
    // Takes the journal a run left in Folder, never blocking; Why says what
    // was found for Refused, LeftAlone and NotAJournal.
    Found TakeOver(const QString& Folder, QString& Why);
    // Records the stage reached, synced; false when it cannot.
    bool Mark(Stage Reached);
    // Removes the journal: the folder is whole again.
    bool Remove();

    const QList<UpdateJournalEntry>& Entries() const { return entries_; }
    Stage Reached() const { return stage_; }

    static QString PathIn(const QString& Folder);

private:
    void release();

    int fd_ = -1;
    UpdateInstallLock install_;
    QString folder_;
    QList<UpdateJournalEntry> entries_;
    Stage stage_ = Stage::Begun;
};

// Syncs the entries of a folder (what was renamed or removed in it); false when it cannot.
bool SyncFolder(const QString& Folder);
