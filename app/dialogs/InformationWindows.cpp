/*
 * Runs the information windows for the main window's commands and ties links and help to them.
 * InstallProgramLinks hands functions to the link labels, the help pages and the simulators, so a
 * simulator's help request ends in ShowHelpTopic and the one hlpHelp object. CreateInformationForm
 * calls the same accessors as the Show functions, but without showing a window.
 */
#include "InformationWindows.h"

#include "app/dialogs/AboutBox.h"
#include "app/dialogs/DriveDoc.h"
#include "app/dialogs/HelpWindow.h"
#include "app/dialogs/OptionsCommand.h"
#include "app/dialogs/REVHIS1.h"
#include "app/dialogs/Setup.h"
#include "controls/uLink.h"
#include "model/ProgramGlobals.h"
#include "model/TranslationHandling.h"
#include "platform/LinkOpener.h"
#include "platform/MainWindowHandle.h"
#include "platform/Messages.h"
#include "platform/uHelp.h"
#include "simulators/SimulatorServices.h"

QWidget* MainWindowForInformation()
{
    return MainWindowHandle();
}

void ShowOptionsDialog()
{
    // PSetup is shared, so a dialog made earlier is used again with the values it holds.
    if (!PSetup)
        PSetup = new TPSetup(MainWindowForInformation());
    RunOptionsCommand(*PSetup, TOptionsCommandCalls::Program());
}

void ShowAboutBox()
{
    ProgramAboutBox().ShowModal();
}

void ShowRevisionHistory()
{
    ProgramRevisionHistory().ShowModal();
}

void ShowDriveDocumentation()
{
    ProgramDocumentationList().ShowModal();
}

THelp& hlpHelp()
{
    // The help file is chosen at the first call only, so TranslationHandlingForm must exist by
    // then for its active file to be used.
    static THelp help = [] {
        THelp h;
        h.SetChmFile(TranslationHandlingForm ? TranslationHandlingForm->Get_ACTIVE_Help_FILE()
                                             : QStringLiteral("KSIMTVP.chm"));
        return h;
    }();
    return help;
}

void ShowHelpTopic(const QString& Topic)
{
    hlpHelp().HelpTopic(Topic);
}

void InstallProgramLinks()
{
    TLink::SetOpener([](const QString& Url) {
        if (platform::OpenLink(Url, Program_Folder))
            return true;
        ShowErrorMessage(QStringLiteral("The link \"%1\" cannot be opened.").arg(Url));
        return false;
    });
    TCustomHelp::SetPageViewer(ShowHelpPageInWindow);
    SimulatorServices().getHelp = ShowHelpTopic;
}

bool CreateInformationForm(const QString& formClass)
{
    if (formClass == QStringLiteral("TAboutBox"))
        ProgramAboutBox();
    else if (formClass == QStringLiteral("TREVHIS1"))
        ProgramRevisionHistory();
    else if (formClass == QStringLiteral("TDocForm"))
        ProgramDocumentationList();
    else
        return false;
    return true;
}
