/*
 * Describes the start-up as an ordered list of steps, each with a class name, a loading text and a
 * function that creates the window, and then runs that list. Building the list creates no window,
 * so a caller can inspect or change it first. The order matters: the main window comes first
 * because later windows take Mainform1 as their parent, and option reads get defaults until the
 * TPSetup step has run.
 */
#include "StartupSequence.h"

#include "Loadscr.h"
#include "Mainform1.h"
#include "PRMGRP2.h"
#include "Setup.h"
#include "StartupSeams.h"
#include "model/TranslationConstVariables.h"

namespace {

// The class name is captured by value because the step runs after the list builder has returned.
std::function<void()> pending(const QString& formClass)
{
    return [formClass] { CreatePendingForm(formClass); };
}

void createMainWindow()
{
    MainWindowServices services = MainWindowServices::Program();
    // Replaces the program's default service. The pointer is cleared at once, so other code stops
    // using the screen, while deleteLater leaves the deletion to the event loop in case one of the
    // screen's own handlers is still running.
    services.hideLoadingScreen = [] {
        if (LOADING) {
            LOADING->hide();
            LOADING->deleteLater();
            LOADING = nullptr;
        }
    };
    Mainform1 = new TMainform1(std::move(services));
}

} // namespace

std::vector<StartupFormStep> StartupFormSteps()
{
    const QString simulator = kCreatingSimulatorText;
    // An empty loading text is still passed to the advance callback, so the callback has to cope
    // with it.
    std::vector<StartupFormStep> steps = {
        {QStringLiteral("TMainform1"), {}, createMainWindow},
        {QStringLiteral("TSimInformation"), {}, pending(QStringLiteral("TSimInformation"))},
    };
    for (const char* sim : {"TSimTV2", "TSimTV1A", "TSimTV1B", "TSimTV3", "TSimTV2A", "TSimTV1C"})
        steps.push_back({QString::fromLatin1(sim), simulator, pending(QString::fromLatin1(sim))});
    steps.push_back({QStringLiteral("TKeypad"), {}, pending(QStringLiteral("TKeypad"))});
    steps.push_back({QStringLiteral("TProjectView2"), {}, pending(QStringLiteral("TProjectView2"))});
    steps.push_back({QStringLiteral("TProjectView3"), {}, [] {
                         CreatePendingForm(QStringLiteral("TProjectView3"));
                         // Paints immediately instead of waiting for the event loop, which may not
                         // run between the steps.
                         if (LOADING)
                             LOADING->repaint();
                     }});
    steps.push_back({QStringLiteral("TUpdateAvailableDialog"), {}, pending(QStringLiteral("TUpdateAvailableDialog"))});
    steps.push_back({QStringLiteral("TPSetup"), {}, [] { PSetup = new TPSetup; }});
    for (const char* form : {"TETHForm", "TDrive_Select_Serial_Setup", "TREVHIS1"})
        steps.push_back({QString::fromLatin1(form), {}, pending(QString::fromLatin1(form))});
    steps.push_back({QStringLiteral("TGroupPRM2"), {}, [] {
                         // Keeps a window that already exists, so running the step again neither
                         // leaks nor replaces it.
                         if (!GroupPRM2)
                             GroupPRM2 = new TGroupPRM2(Mainform1);
                     }});
    for (const char* form : {"TAboutBox", "TNewProjectSelect", "TDriveConverterSelect"})
        steps.push_back({QString::fromLatin1(form), {}, pending(QString::fromLatin1(form))});
    for (const char* form : {"TProject_Information", "TShowMessageHV", "TERRFORM", "TDriveInformation", "TSearchIt",
                             "TProjectView", "TStatusDlg", "TfrmScriptEngineChanges", "TModifiedSelection", "TADVPRM",
                             "TDocForm"})
        steps.push_back({QString::fromLatin1(form), simulator, pending(QString::fromLatin1(form))});
    steps.push_back({QStringLiteral("TTranslationFormVariables"), {}, [] {
                         if (!TranslationFormVariables)
                             TranslationFormVariables = new TTranslationFormVariables;
                     }});
    steps.push_back({QStringLiteral("TReadWriteStatusForm"), {}, pending(QStringLiteral("TReadWriteStatusForm"))});
    steps.push_back({QStringLiteral("THVMsg"), kFinalizingText, pending(QStringLiteral("THVMsg"))});
    return steps;
}

void CreateStartupForms(const std::vector<StartupFormStep>& steps, const std::function<void(const QString&)>& advance)
{
    for (const StartupFormStep& step : steps) {
        // The text is announced before the window is created, so it is in place during the slow
        // part. A step without a create function still advances.
        advance(step.loadingText);
        if (step.create)
            step.create();
    }
}
