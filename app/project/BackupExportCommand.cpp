/*
 * Makes a mobile backup archive of the active drive, or explains why none can be made. Run passes
 * its guards first (active project, valid drive number, backup source), then asks for the file and
 * whether to replace an existing one, and writes only after all of these pass; an early stop
 * returns false. BackupUnavailableText builds the refusal from the catalogue's series and version
 * records. ProjectInfoPlainLines turns the project information into the lines stored with the
 * backup.
 */
#include "BackupExportCommand.h"

#include "ProjectCommands.h"
#include "app/dialogs/HVMessage.h"
#include "model/MainWindowLogic.h"
#include "platform/RichTextRtf.h"

#include "files/BackupExport.h"
#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "model/DriveRecords.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "model/SetupOptions.h"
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
    // The number is checked before DriveRecord uses it; an invalid one ends the command without a
    // message.
    if (!IsValidDriveNumber(Active_Drive_Record))
        return false;
    if (const QString why = BackupUnavailableText(DriveRecord(Active_Drive_Record)); !why.isEmpty()) {
        ShowInformationMessage(why, parent_);
        return false;
    }
    SaveBackupFile.Title = kBackupDialogTitle;
    SaveBackupFile.Filter = kBackupDialogFilter;
    SaveBackupFile.FilterIndex = 0;
    SaveBackupFile.FileName =
        ActiveProjectFileName(Project_Network.Saved_File_Name, Project_Network.Project_Name, strDefault_Filename);
    // Beside the project's file; a project that has none starts in the default project folder.
    SaveBackupFile.InitialDir = Project_Network.Saved_File_Name.isEmpty()
                                    ? SetupOptions().ProjectFolderDefault
                                    : QFileInfo(Project_Network.Saved_File_Name).absolutePath();
    if (!SaveBackupFile.Execute(parent_))
        return false;
    // The extension is settled before the existence check, so the question below is about the file
    // that is really written: pump.zip becomes pump plus the backup extension.
    const QString name = ChangeFileNameExtension(SaveBackupFile.FileName, u'.' + kBackupFileExtension);
    if (QFileInfo::exists(name) && MessageDlg(name + text("IDS_174") + u'\r' + text("IDS_175"), TMsgDlgType::mtWarning,
                                              mbYes | mbNo, parent_, mbNo) != mrYes)
        return false;

    TBackupDetails details;
    // An empty now falls back to the clock.
    details.Update_Time = now ? now() : QDateTime::currentDateTime();
    details.Project_Info_Lines = ProjectInfoPlainLines(Project_Network.Project_Info);
    DisplayWaitMessage(QStringLiteral("Creating mobile file..., please wait."));
    const bool saved = Save_Backup_Archive(Project_Network, name, details);
    HideWaitMessage();
    return saved;
}

namespace
{

QString seriesName(const Drive_Series_Rec& Series)
{
    return Series.display_name.isEmpty() ? Series.SeriesName : Series.display_name;
}

// The series of the catalogue that come with a drive data library.
QStringList librarySeriesNames()
{
    QStringList names;
    // The series table counts from 1 and may hold null entries, which are skipped.
    for (int32_t s = 1; s <= Product_Series_Count; ++s)
        if (const Drive_Series_Rec* series = Product_Series[s]; series && series->DriveSeriesDLLBased)
            names << seriesName(*series);
    return names;
}

} // namespace

QString BackupUnavailableText(const Drive_Prm_Array& Drive)
{
    if (Backup_Source_Available(Drive))
        return {};
    const Drive_Series_Rec* series = ActiveSeriesOf(Drive);
    const Inverter_Flash_Version_Rec* version = ActiveVersionOf(Drive);
    // A version without a display name shows its number, so a flash_version of 4105 gives "
    // (software 4105)"; without a version the text stays empty and %2 below disappears.
    const QString software = !version
                                 ? QString()
                                 : QStringLiteral(" (software %1)")
                                       .arg(version->display_name.isEmpty() ? QString::number(version->flash_version)
                                                                            : version->display_name);
    // Name and software go in through one arg call, so a %2 inside a series name is not taken for
    // a place marker.
    const QString head =
        series ? QStringLiteral("Mobile Backup is not available for %1 drives%2").arg(seriesName(*series), software)
               : QStringLiteral("Mobile Backup is not available for this drive");
    if (IsLibraryServed(Drive))
        return head + QStringLiteral(": the drive data library of the drive is not loaded.");
    const QStringList others = librarySeriesNames();
    return head +
           QStringLiteral(". The mobile app takes backups only of drive series that come with their own drive data "
                          "library") +
           (others.isEmpty() ? QStringLiteral(", and none is installed.")
                             : QStringLiteral(" (here: %1).").arg(others.join(QStringLiteral(", ")))) +
           QStringLiteral(" To keep the settings of this drive, save the project.");
}

QStringList ProjectInfoPlainLines(const QString& ProjectInfo)
{
    // The two-character line end stands first in the pattern so that it counts as one break:
    // "a\r\nb\rc" gives a, b and c, with no empty line between a and b.
    if (!IsRtfText(ProjectInfo))
        return ProjectInfo.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    QTextDocument document;
    RtfToDocument(ProjectInfo, document);
    return document.toPlainText().split(u'\n');
}
