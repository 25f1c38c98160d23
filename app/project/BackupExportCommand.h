#pragma once
// The main window's "Mobile Backup" command: asks for the backup file (the
// save-file question of the modal seam), asks before it replaces one, shows
// the wait window while the backup archive of the active drive is made, and
// leaves every other message to the backup export itself.

#include "ProjectFileDialogs.h"
#include "model/TranslationStore.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The file dialog's title and filter.
inline const QString kBackupDialogTitle = QStringLiteral("Save Mobile App Backup File");
inline const QString kBackupDialogFilter = QStringLiteral("Mobile App Backup (*.cmbkp)|*.cmbkp|");
inline const QString kBackupNeedsLibraryText =
    QStringLiteral("Backups for the mobile app are made from the drive data library of the drive software. "
                   "The software version of the active drive is served by the drive database, which has none.");

class TBackupExportCommand
{
public:
    // Texts: the main window's translation table (IDS_3, IDS_174, IDS_175).
    TBackupExportCommand(const TsiLang& Texts, QWidget* Parent);

    TFileDialog SaveBackupFile{TFileDialog::Kind::Save};
    // The time written into the backup; the clock by default.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    // True when a backup archive was saved.
    bool Run();

private:
    QString text(const char* key) const { return texts_[QString::fromLatin1(key)]; }

    const TsiLang& texts_;
    QWidget* parent_;
};

// The plain-text lines of the project information (RTF source or plain text).
QStringList ProjectInfoPlainLines(const QString& ProjectInfo);
