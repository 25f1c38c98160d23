// The program's entry: one instance per user, the loading screen, the
// start-up forms (those the main window does not need behind it once it is
// shown), then the main window's message loop.

#include "app/dialogs/InformationWindows.h"
#include "app/dialogs/MessagePresenters.h"
#include "app/dialogs/Setup.h"
#include "app/mainwindow/Mainform1.h"
#include "app/project/ProjectFileDialogs.h"
#include "app/startup/CrashReporter.h"
#include "app/startup/DeferredStartupForms.h"
#include "app/startup/Loadscr.h"
#include "app/startup/ProgramExit.h"
#include "app/startup/ProgramRestart.h"
#include "app/startup/SingleInstance.h"
#include "app/startup/StartupProbe.h"
#include "app/startup/StartupSeams.h"
#include "app/startup/StartupSequence.h"
#include "app/startup/TerminateHandler.h"
#include "app/startup/UnhandledExceptions.h"
#include "app/startup/UpdateRecoveryAtStart.h"
#include "controls/AppStyle.h"
#include "controls/DeferredSvgIcon.h"
#include "files/CmpWorkFolders.h"
#include "files/CommandLineFile.h"
#include "files/forms/ReportPreview.h"
#include "model/ProgramGlobals.h"
#include "model/SharedHelpers.h"
#include "model/TranslationConstVariables.h"
#include "model/TranslationHandling.h"
#include "platform/FileReplacement.h"
#include "platform/Folders.h"
#include "platform/Messages.h"
#include "platform/TrustedFilesReport.h"
#include "pumpmodel/UnitInitialization.h"

#include <QDebug>
#include <QIcon>
#include <QProgressBar>
#include <cstdlib>
#include <optional>

namespace
{

// A later start: bring the running window forward and hand over the file.
// Empty when the socket is another user's: this start then goes on by itself;
// otherwise the exit status of this start (not 0 when nothing was handed over).
std::optional<int> handOverToRunningInstance(const SingleInstance& instance, const QStringList& arguments)
{
    // The running instance has its own working folder: hand over a full path.
    const QString file = CommandLineProjectFile(arguments);
    if (const TCommandLineProblem problem = CommandLineProblem(arguments); !problem.Empty())
        qWarning().noquote() << problem.Message << problem.Detail;
    switch (instance.handOver(file)) {
    case HandOverResult::Handled:
        return 0;
    case HandOverResult::NoAnswer:
        return 1;
    case HandOverResult::ForeignServer:
        break;
    }
    qWarning("starting without the single-instance claim");
    return std::nullopt;
}

// The program from its start to the end of its shutdown.
int runProgram(int argc, char* argv[])
{
    // Before the first file is written: a file-size limit fails a write, which is named, and ends nothing.
    platform::IgnoreFileSizeSignal();
    // Before anything reads the program folder: an update a killed run left half installed is finished or undone.
    const TInterruptedUpdate interruptedUpdate = RecoverInterruptedUpdateAtStart(argv);
    // The key derivation of the databases runs on worker threads while Qt and the windows start.
    OpenDatabasesAhead();
    TGuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tvsim"));
    QApplication::setApplicationVersion(QStringLiteral(TVSIM_VERSION));
    InstallTerminateHandler();
    InitializeProgramUnits();
    // The definition files registered next report their errors in message boxes.
    RegisterMessagePresenters();
    if (interruptedUpdate.Result == TInterruptedUpdate::Outcome::Undone)
        ShowInformationMessage(interruptedUpdate.Message);
    else if (interruptedUpdate.Result == TInterruptedUpdate::Outcome::Failed)
        ShowErrorMessage(interruptedUpdate.Message);
    else if (interruptedUpdate.Result == TInterruptedUpdate::Outcome::Refused)
        MessageDlg(interruptedUpdate.Message, TMsgDlgType::mtWarning, mbOK);
    // The one application style stands in for the skins: no skin file is read.
    controls::applyApplicationStyle(app);
    RunDriveDatabaseUnitStartup();

    // Ends after the single-instance claim below, so that a restarted program can claim it.
    const RestartOnExit restartAfterUpdate;
    SingleInstance instance(kSingleInstanceName);
    if (!instance.claim() && instance.available())
        if (const std::optional<int> status = handOverToRunningInstance(instance, QCoreApplication::arguments())) {
            ForgetDatabasesOpenedAhead();
            return *status;
        }
    instance.listen();
    DrawLoadingPictureAhead();

    RegisterFileDialogPresenters();
    RegisterReportPresenters();
    InstallProgramLinks();
    SetProgramTerminator(ReportingTerminator([] { std::exit(0); }));
    // Loading the options switches the crash reporter by the "Event log" option.
    SetEventLogSwitch(SetCrashReportingEnabled);
    QApplication::setWindowIcon(
        controls::SvgIcon(platform::ReadTrustedPicture(Program_Folder + QStringLiteral("/tvsim.svg"))));

    TranslationHandlingForm = new TTranslationHandlingForm;
    CreateDriveDatabaseObjects();

    LOADING = new TLOADING;
    LOADING->show();
    // Its first activation paints it and handles the events of its showing before it loads.
    LOADING->FormActivate();

    const auto advanceLoadingScreen = [](const QString& text) {
        if (LOADING)
            LOADING->UpdateBar(text, 0, false);
    };
    std::vector<StartupFormStep> steps = StartupFormSteps();
    std::vector<StartupFormStep> later = StepsAfter(steps, kLastFormBeforeShowing, kEarlierFormsBehindShowing);
    HoldBehindShownWindow();
    // Work folders of drive file reads that a killed run left behind.
    RunBehindShownWindow([] { RemoveStaleCmpWorkFolders(); });
    CreateStartupForms(steps, advanceLoadingScreen);
    // The application list is open when the window shows (its dialog opens it), though the
    // drive selection dialog it follows comes behind the window.
    CreatePendingForm(QStringLiteral("TDDBApp"));
    ForgetDatabasesOpenedAhead();
    if (LOADING)
        LOADING->UpdateBar(kStartingText, RoundHalfAway(LOADING->cxLoadBar->maximum()), false);

    QObject::connect(&instance, &SingleInstance::activationRequested, Mainform1, &TMainform1::BringToFront);
    QObject::connect(&instance, &SingleInstance::handedOver, Mainform1, &TMainform1::WMCopyData);

    Mainform1->show();
    CreateStartupFormsBehind(Mainform1, std::move(later), advanceLoadingScreen);
    // A later start that handed over its file meanwhile has waited for the window.
    instance.deliverHandOvers();
    ReportShownMainWindowWhenProbed(Mainform1);
    app.exec();

    delete Mainform1;
    delete PSetup;
    PSetup = nullptr;
    delete TranslationFormVariables;
    TranslationFormVariables = nullptr;
    delete TranslationHandlingForm;
    TranslationHandlingForm = nullptr;
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    EndProgramProcess(runProgram(argc, argv));
}
