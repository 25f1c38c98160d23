#pragma once
// Puts the files of a checked update into the program folder all together or
// not at all. The installation first writes its journal (UpdateJournal.h);
// then each file is copied beside its old one under a hidden name, checked
// once more against its size and SHA-256 as it is copied, and synced; then
// each is renamed over its old one, which is kept aside under another hidden
// name until every new one is in place. On any failure every old file is put
// back and every new one removed.
//
// A run killed on the way leaves the journal behind: the next start finishes
// that installation when every new file is there whole, else undoes it, so
// that the folder holds either every old file or every new one. The journal
// and every file it names are taken only under the rules of the files the
// program trusts (platform/TrustedFiles.h); otherwise nothing is touched. The
// installation, too, goes only into a folder that passes them.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

struct UpdateFileToInstall {
    QString Name;   // a plain file name in the program folder
    QString Source; // the downloaded file
    int64_t Size = -1;
    QByteArray Sha256;
};

// Replaces `to` by `from` in one step; false when it cannot.
using ReplaceFileFunction = std::function<bool(const QString& from, const QString& to)>;
// Called after each change the installation makes in the program folder (tests stop it there).
using InstallStepFunction = std::function<void()>;

// Installs the files into folder; empty when every one is in place, else why none is.
QString InstallUpdateFiles(const QList<UpdateFileToInstall>& files, const QString& folder,
                           const ReplaceFileFunction& replaceFile = {}, const InstallStepFunction& afterStep = {});

struct TInterruptedUpdate {
    enum class Outcome {
        None,      // no installation was cut short
        Busy,      // an installation is running in another run of the program
        Finished,  // every new file is in place
        Undone,    // every old file is back
        Failed,    // neither could be done, or the journal holds no journal; it stays for the next start
        Refused,   // the journal, its folder or a file it names fails the rules: nothing was touched
        LeftAlone, // a journal this user cannot read or change, or no regular file: no sign of a cut-short update
    };
    Outcome Result = Outcome::None;
    // What was done or found, in words for the user; empty for None and Busy.
    QString Message;
};

// Finishes or undoes the installation whose journal a killed run left in folder.
TInterruptedUpdate FinishInterruptedUpdate(const QString& folder, const InstallStepFunction& afterStep = {});

// The SHA-256 of a file's bytes, read in pieces; nothing when it cannot be read.
std::optional<QByteArray> Sha256OfFile(const QString& path);
