#include "BackupExportCommand.h"

#include "app/dialogs/HVMessage.h"
#include "model/MainWindowLogic.h"
#include "ProjectCommands.h"
#include "platform/RichTextRtf.h"

#include "files/BackupExport.h"
#include "model/DriveRecords.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocument>

TBackupExportCommand::TBackupExportCommand(const TsiLang& Texts, QWidget* Parent) : texts_(Texts), parent_(Parent)
{
}

bool TBackupExportCommand::Run()
{
    if (Project_Status != Project_Tabs_Type::Project_Active) {
        ShowInformationMessage(text("IDS_3"), parent_);
        return false;
    }
    if (!IsValidDriveNumber(Active_Drive_Record) || !Backup_Source_Available(DriveRecord(Active_Drive_Record))) {
        ShowInformationMessage(kBackupNeedsLibraryText, parent_);
        return false;
    }
    SaveBackupFile.Title = kBackupDialogTitle;
    SaveBackupFile.Filter = kBackupDialogFilter;
    SaveBackupFile.FilterIndex = 0;
    SaveBackupFile.FileName =
        ActiveProjectFileName(Project_Network.Saved_File_Name, Project_Network.Project_Name, strDefault_Filename);
    if (!SaveBackupFile.Execute(parent_))
        return false;
    const QString name = ChangeFileNameExtension(SaveBackupFile.FileName, u'.' + kBackupFileExtension);
    if (QFileInfo::exists(name) && MessageDlg(name + text("IDS_174") + u'\r' + text("IDS_175"), TMsgDlgType::mtWarning,
                                              mbYes | mbNo, parent_) != mrYes)
        return false;

    TBackupDetails details;
    details.Update_Time = now ? now() : QDateTime::currentDateTime();
    details.Project_Info_Lines = ProjectInfoPlainLines(Project_Network.Project_Info);
    DisplayWaitMessage(QStringLiteral("Creating mobile file..., please wait."));
    const bool saved = Save_Backup_Archive(Project_Network, name, details);
    HideWaitMessage();
    return saved;
}

QStringList ProjectInfoPlainLines(const QString& ProjectInfo)
{
    if (!IsRtfText(ProjectInfo))
        return ProjectInfo.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    QTextDocument document;
    RtfToDocument(ProjectInfo, document);
    return document.toPlainText().split(u'\n');
}
