/*
 * Builds the ordered list of windows made at start-up and runs it. StartupFormSteps only fills a
 * vector; no window is made until CreateStartupForms walks the list, moving the loading screen on
 * and then calling the step's create. The main window has to come first, because later steps pass
 * the global Mainform1 as parent. Other results land in global pointers too, while some steps hand
 * a class name to CreatePendingForm instead of constructing the window themselves.
 */
#include "StartupSequence.h"

#include "DeferredStartupForms.h"
#include "Loadscr.h"
#include "StartupSeams.h"
#include "app/dialogs/PRMADV.h"
#include "app/dialogs/Setup.h"
#include "app/drivelink/DriveSelectSerialSetup.h"
#include "app/mainwindow/Mainform1.h"
#include "app/parameters/MODSELECT.h"
#include "app/parameters/PRMGRP2.h"
#include "app/parameters/SearchIt.h"
#include "app/project/ApplicationPickers.h"
#include "app/project/NewProjectSelect.h"
#include "comm/forms/CommForms.h"
#include "files/forms/DriveConvert.h"
#include "model/DrvDatabase.h"
#include "model/TranslationConstVariables.h"
#include "script/forms/ScriptEngineUnit.h"

namespace {

std::function<void()> pending(const QString& formClass)
{
    // The name is captured by value: the callers pass temporaries, which are gone before the step
    // runs.
    return [formClass] { CreatePendingForm(formClass); };
}

void createMainWindow()
{
    MainWindowServices services = MainWindowServices::Program();
    services.hideLoadingScreen = [] {
        if (LOADING) {
            // Clearing the pointer makes a second call do nothing and lets later code that tests
            // LOADING skip it. deleteLater leaves the deletion to the event loop, so the window
            // outlives the call that hides it.
            LOADING->hide();
            LOADING->deleteLater();
            LOADING = nullptr;
        }
    };
    services.finishStartupForms = FinishStartupForms;
    services.runBehindShownWindow = RunBehindShownWindow;
    // The hooks have to be set before this line, since the services are moved into the main window
    // here.
    Mainform1 = new TMainform1(std::move(services));
    // The drive database's "Status" window shows over the main window.
    if (DDB)
        DDB->SetPopupParent(Mainform1);
}

} // namespace

std::vector<StartupFormStep> StartupFormSteps()
{
    const QString simulator = kCreatingSimulatorText;
    // Exactly two entries stand before the simulator loop, which makes steps[2] further down the
    // TSimTV2 step. An entry added or removed here would move that override to another step, so
    // the index has to change with it.
    std::vector<StartupFormStep> steps = {
        {QStringLiteral("TMainform1"), {}, createMainWindow},
        {QStringLiteral("TSimInformation"), {}, pending(QStringLiteral("TSimInformation"))},
    };
    // The simulator windows are created when one is first shown (SimulatorWindowFor): their
    // steps only move the loading screen on.
    for (const char* sim : {"TSimTV2", "TSimTV1A", "TSimTV1B", "TSimTV3", "TSimTV2A", "TSimTV1C"})
        steps.push_back({QString::fromLatin1(sim), simulator, nullptr});
    // The older simulator window comes with the duplex window's step.
    steps[2].create = [] { CreatePendingForm(QStringLiteral("TSimTV1")); };
    steps.push_back({QStringLiteral("TKeypad"), {}, pending(QStringLiteral("TKeypad"))});
    steps.push_back({QStringLiteral("TProjectView2"), {}, [] { ProjectView2 = new TProjectView2(Mainform1); }});
    steps.push_back({QStringLiteral("TProjectView3"), {}, [] {
                         ProjectView3 = new TProjectView3(Mainform1);
                         // repaint draws at once instead of waiting for the event loop, to which
                         // the loop over the steps does not return between windows. The test is
                         // needed because the hideLoadingScreen hook clears the pointer.
                         if (LOADING)
                             LOADING->repaint();
                     }});
    steps.push_back({QStringLiteral("TUpdateAvailableDialog"), {}, pending(QStringLiteral("TUpdateAvailableDialog"))});
    steps.push_back({QStringLiteral("TPSetup"), {}, [] { PSetup = new TPSetup(Mainform1); }});
    steps.push_back({QStringLiteral("TETHForm"), {}, pending(QStringLiteral("TETHForm"))});
    steps.push_back({QStringLiteral("TDrive_Select_Serial_Setup"), {},
                     [] {
                         // One step makes two windows: TDDBApp has no entry of its own in the
                         // list, so the loading screen does not move on for it.
                         CreateCommunicationForm(QStringLiteral("TDrive_Select_Serial_Setup"));
                         // The application list opens after the drive selection dialog.
                         CreatePendingForm(QStringLiteral("TDDBApp"));
                     }});
    steps.push_back({QStringLiteral("TREVHIS1"), {}, pending(QStringLiteral("TREVHIS1"))});
    steps.push_back({QStringLiteral("TGroupPRM2"), {}, [] {
                         // A window that already exists is kept. Creating a second one would
                         // overwrite the global pointer and lose the first. The other steps with
                         // such a test follow the same rule.
                         if (!GroupPRM2)
                             GroupPRM2 = new TGroupPRM2(Mainform1);
                     }});
    steps.push_back({QStringLiteral("TAboutBox"), {}, pending(QStringLiteral("TAboutBox"))});
    steps.push_back({QStringLiteral("TNewProjectSelect"), {}, [] { NewProjectSelect = new TNewProjectSelect(Mainform1); }});
    steps.push_back({QStringLiteral("TDriveConverterSelect"), {}, [] {
                         if (!DriveConverterSelect)
                             DriveConverterSelect = new TDriveConverterSelect(Mainform1);
                     }});
    for (const char* form : {"TProject_Information", "TShowMessageHV", "TERRFORM", "TDriveInformation"})
        steps.push_back({QString::fromLatin1(form), simulator, pending(QString::fromLatin1(form))});
    steps.push_back({QStringLiteral("TSearchIt"), simulator, [] {
                         if (!SearchIt)
                             SearchIt = new TSearchIt(Mainform1);
                     }});
    steps.push_back({QStringLiteral("TProjectView"), simulator, [] { ProjectView = new TProjectView(Mainform1); }});
    steps.push_back({QStringLiteral("TStatusDlg"), simulator, pending(QStringLiteral("TStatusDlg"))});
    steps.push_back({QStringLiteral("TfrmScriptEngineChanges"), simulator, CreateScriptEngineChangesForm});
    steps.push_back({QStringLiteral("TModifiedSelection"), simulator, [] {
                         if (!ModifiedSelection)
                             ModifiedSelection = new TModifiedSelection(Mainform1);
                     }});
    steps.push_back({QStringLiteral("TADVPRM"), simulator, [] {
                         if (!ADVPRM)
                             ADVPRM = new TADVPRM(Mainform1);
                     }});
    steps.push_back({QStringLiteral("TDocForm"), simulator, pending(QStringLiteral("TDocForm"))});
    // Constructed without Mainform1 as parent, unlike the windows the other steps construct here.
    steps.push_back({QStringLiteral("TTranslationFormVariables"), {}, [] {
                         if (!TranslationFormVariables)
                             TranslationFormVariables = new TTranslationFormVariables;
                     }});
    steps.push_back({QStringLiteral("TReadWriteStatusForm"), {}, pending(QStringLiteral("TReadWriteStatusForm"))});
    // The only step with this text, so it has to stay last for the loading screen to end on it.
    steps.push_back({QStringLiteral("THVMsg"), kFinalizingText, pending(QStringLiteral("THVMsg"))});
    return steps;
}

void CreateStartupForms(const std::vector<StartupFormStep>& steps, const std::function<void(const QString&)>& advance)
{
    for (const StartupFormStep& step : steps) {
        // The text is set before the window is built, so that it stands there during the wait.
        // Steps without a create still count: the full list gives 34 calls of advance but 29 of
        // create, the difference being the five simulator windows after TSimTV2.
        advance(step.loadingText);
        if (step.create)
            step.create();
    }
}
