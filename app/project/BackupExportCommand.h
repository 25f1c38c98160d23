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
struct Drive_Prm_Array;

// The file dialog's title and filter.
inline const QString kBackupDialogTitle = QStringLiteral("Save Mobile App Backup File");
inline const QString kBackupDialogFilter = QStringLiteral("Mobile App Backup (*.cmbkp)|*.cmbkp|");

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

// Why no backup for the mobile app can be made of the drive, in the user's
// terms; empty when one can.
QString BackupUnavailableText(const Drive_Prm_Array& Drive);

// The plain-text lines of the project information (RTF source or plain text).
QStringList ProjectInfoPlainLines(const QString& ProjectInfo);
