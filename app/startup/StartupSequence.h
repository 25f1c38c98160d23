#pragma once
// The windows the start-up creates, in their order, each after a step of the
// loading screen with its text.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

inline const QString kCreatingSimulatorText = QStringLiteral("Creating Simulator, please wait...");
inline const QString kFinalizingText = QStringLiteral("Finalizing..., Please wait...");
inline const QString kStartingText = QStringLiteral("Starting..., please wait...");
// The last start-up form that the shown main window needs; the later ones are
// created behind it (DeferredStartupForms.h).
inline const QString kLastFormBeforeShowing = QStringLiteral("TPSetup");
// Forms before it that the shown main window does not need either: they are
// created behind it too, in their order.
inline const QStringList kEarlierFormsBehindShowing = {QStringLiteral("TSimInformation"), QStringLiteral("TKeypad"),
                                                       QStringLiteral("TProjectView2"),
                                                       QStringLiteral("TProjectView3")};
// The name shared by all running instances of the program.
inline const QString kSingleInstanceName = QStringLiteral("Maridex - Tivera Edition");
// The application's title (message box titles).
inline const QString kApplicationTitle = QStringLiteral("Korvane Maridex");

struct StartupFormStep {
    QString formClass;
    QString loadingText; // empty: the loading screen's default text
    std::function<void()> create;
};

// The program's start-up forms.
std::vector<StartupFormStep> StartupFormSteps();

// Creates the forms: before each, advance(text) moves the loading screen one step.
void CreateStartupForms(const std::vector<StartupFormStep>& steps, const std::function<void(const QString&)>& advance);
