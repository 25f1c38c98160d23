#pragma once
// Opening, saving and closing projects in the main window: the Open command
// and the Browse of the backstage view (which also imports drive support
// files), Save, Save As, Close Project, and the save question asked before
// the active project is replaced or dropped. The project file itself is read
// and written by the project file unit; this class decides when, with which
// dialogs and questions, and what the window does afterwards. The window owns
// one instance and gives it the calls below; every question goes through the
// modal seam.

#include "ProjectFileDialogs.h"
#include "files/CmpImport.h"
#include "model/DriveRecords.h"
#include "model/ProgramGlobals.h"
#include "model/TranslationStore.h"

#include <QString>
#include <functional>

class QWidget;

inline const QString kSupportFileExtension = QStringLiteral("KCMTVPFls");

// What the commands call outside themselves. An empty call is skipped.
struct ProjectCommandCalls {
    // The main window.
    std::function<void(Project_Tabs_Type)> setProjectStatus;
    std::function<void(bool)> enableMenuFunctions;
    std::function<void()> processMessages;
    std::function<void()> showStartPage;
    std::function<void()> hideBackstage;
    // Empties the window's views of the project that an opened one replaces
    // (overviews, search, mail form, drive-setting columns, tree).
    std::function<void()> clearProjectViews;
    std::function<void()> clearDriveSettingOverview;
    std::function<void(int32_t)> initializeParameterTree;
    std::function<void()> clearAndEnableSearch;
    std::function<void()> clearEmailForm;
    std::function<void()> showParameterOverview;
    std::function<void()> startApplicationDemo;
    std::function<void()> newProject;
    // The save question's Yes; when empty, SaveProject.
    std::function<bool()> saveProject;
    // Recent documents and the project information dialog.
    std::function<void(const QString&)> addRecentFile;
    std::function<int32_t(QString& Name, QString& User, QString& Info)> showProjectInfo;
    QWidget* parent = nullptr;

    // The rest of the program.
    std::function<bool()> dataBaseOpen;
    // Reads a project file into Project_Network, leaving the open project as
    // it was when the file cannot be read (the user was told why).
    std::function<bool(const QString&)> openProjectFile;
    std::function<bool(const Drive_network&, const QString&)> writeProjectFile;
    std::function<void()> restartProgram;
    // The import of a Ctrlmate drive file: the question with the file's
    // drive, the drive conversion that builds it in a drive record (1 when
    // the user transferred it), and the end of an online link.
    std::function<bool(const TCmpImportIdentity&)> confirmDriveImport;
    std::function<int32_t(int32_t Drive_Record)> convertDriveFile;
    std::function<void()> closeCommunications;

    // The program's own calls for the rest of the program; the window adds its own.
    static ProjectCommandCalls Program();
};

class TProjectCommands
{
public:
    TProjectCommands(ProjectCommandCalls calls, const TsiLang& texts);

    TFileDialog LoadDriveFile{TFileDialog::Kind::Open};
    TFileDialog SaveDriveFile{TFileDialog::Kind::Save};
    // What Save As proposes for a project without a file (a converted one);
    // cleared once the project is saved, opened or closed.
    QString ProposedFileName;

    void OpenFileClick();
    void OpenFile(const QString& FileName);
    // Browse on the Open page; true when the user confirmed the dialog.
    bool OpenProject();
    // True when the project was written.
    bool SaveProject();
    bool SaveProjectAs();
    void SaveClickProject();
    void SaveAsProjectClick();
    void CloseProjectClick();
    void stProjectActiveClick();
    // False when the user cancelled or the save failed; true leaves the project closed.
    bool Check_Project_Active_Save();
    // True when no project is active (after telling the user).
    bool No_Project_Active_Message();
    // "Project Info": the project information dialog, or the offer of a new project.
    void projectInformationButtonClick();

    ProjectCommandCalls& Calls() { return calls_; }

private:
    // The save question without closing the project: false stops the caller.
    bool askToSaveChanges();
    void activateOpenedProject(const QString& FileName);
    void importSupportFile(const QString& FileName);
    // A Ctrlmate drive file: read, confirmed, converted into a new project.
    void importDriveFile(const QString& FileName);
    void setOpenDialog();
    bool runDialog(TFileDialog& dialog);
    QString text(const char* key) const { return texts_[QString::fromLatin1(key)]; }

    ProjectCommandCalls calls_;
    const TsiLang& texts_;
};

// The extension of a file name with its dot ("" when the name has none);
// dots in folder names do not count.
QString FileNameExtension(const QString& FileName);
// The file name with its extension replaced by Extension (which starts with a dot).
QString ChangeFileNameExtension(const QString& FileName, const QString& Extension);
// Copies Source over Target through a temporary file beside it, so that a
// failed copy leaves Target as it was; Why then names the file and the reason.
bool CopyFileReplacing(const QString& Source, const QString& Target, QString* Why = nullptr);
