/*
 * Runs the options dialog and acts on what the user changed in it. RunOptionsCommand compares
 * settings from before and after the modal run and reaches the project, the restart and the
 * overview through the functions in TOptionsCommandCalls, which Program fills with the real ones.
 * The main form is marked inactive first and active again on both ways out.
 */
#include "OptionsCommand.h"

#include "app/dialogs/Setup.h"
#include "app/mainwindow/Mainform1.h"
#include "app/mainwindow/MainformTexts.h"
#include "app/startup/ProgramRestart.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>

TOptionsCommandCalls TOptionsCommandCalls::Program()
{
    TOptionsCommandCalls c;
    // Without a main form there is nothing to save, so the answer is true and a restart may go on.
    c.checkProjectActiveSave = [] { return !Mainform1 || Mainform1->Check_Project_Active_Save(); };
    c.restartProgram = [] { RestartProgramWhenItEnds(); };
    c.projectActive = [] { return Project_Status == Project_Tabs_Type::Project_Active; };
    c.rebuildOverview = [] {
        if (!Mainform1)
            return;
        Mainform1->clear_drive_setting_overview();
        // Lets the cleared overview be painted before the rebuild starts; other waiting events run
        // here too.
        QCoreApplication::processEvents();
        if (QStandardItemModel* tree = Mainform1->ParameterGroupTreeModel(); tree && tree->rowCount() > 0) {
            Mainform1->ParameterGroupTreeView()->setCurrentIndex(tree->index(0, 0));
            Mainform1->ParameterGroupTreeChange();
        }
        Mainform1->ParameterGrid()->viewport()->update();
        if (SetupOptions().AUTO_OVERVIEW)
            Mainform1->ParameterOverviewClick();
    };
    c.setMainFormActive = [](bool active) {
        if (Mainform1)
            Mainform1->BoolMainFormActive = active;
    };
    return c;
}

void RunOptionsCommand(TPSetup& Setup, const TOptionsCommandCalls& Calls)
{
    auto setActive = [&](bool active) {
        if (Calls.setMainFormActive)
            Calls.setMainFormActive(active);
    };
    setActive(false);
    // Copied before ShowModal, since the dialog works on this same object.
    const bool factory = Setup.FACTORY_ENABLED;
    const bool viewIndependent = Setup.VIEW_PARAMETERS_INDEPENDENT_OF_ACCESS_LEVEL;
    Setup.ShowModal();

    if (Setup.intDatabaseOrgSelected != Setup.intDatabaseNewSelected) {
        const TsiLang texts = MainformTranslationTable();
        if (AskMessageHV(texts[QStringLiteral("IDS_32")], texts[QStringLiteral("IDS_33")], 3) == mrYes) {
            // A missing or refused save check puts the original database back, so the selection
            // does not change without the restart. Both outcomes return before the overview is
            // looked at.
            if (Calls.checkProjectActiveSave && Calls.checkProjectActiveSave()) {
                if (Calls.restartProgram)
                    Calls.restartProgram();
            } else {
                Setup.SetActiveDB(Setup.intDatabaseOrgSelected);
            }
            setActive(true);
            return;
        }
        // Any other answer keeps the new database for the next start.
    }

    const bool accessChanged = factory || Setup.VIEW_PARAMETERS_INDEPENDENT_OF_ACCESS_LEVEL != viewIndependent;
    if (Calls.projectActive && Calls.projectActive() && accessChanged != Setup.FACTORY_ENABLED && Calls.rebuildOverview)
        Calls.rebuildOverview();
    setActive(true);
}
