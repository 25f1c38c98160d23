// Shows the main window's parameter overview for a drive made by hand (the
// test fixture drive), to look at it while the shipped drive database has no
// drive content: overview_preview [--node STATE_INDEX] [--editor NUMBER]
// [--parameters COUNT] [--multiplex PUMPS] [--report-preview] [--report-export
// FOLDER]. --multiplex makes the drive a multiplex network of that many pumps
// (the larger model); the report options open the parameter report's preview,
// or write the report in every export format into the folder and end. Not
// shipped.

#include "../tests/app/FixtureDrive.h"

#include "app/dialogs/MessagePresenters.h"
#include "app/mainwindow/Mainform1.h"
#include "app/parameters/PRMGRP2.h"
#include "app/project/ProjectFileDialogs.h"
#include "files/forms/ReportPreview.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "pumpmodel/UnitInitialization.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

namespace
{

MainWindowServices previewServices()
{
    MainWindowServices s = MainWindowServices::Program();
    s.dataBaseOpen = [] { return true; };
    s.openFile = [](const QString&) {};
    s.saveProject = [] { return true; };
    s.displayLevel = [](int32_t) { return QStringLiteral("C"); };
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir settings;
    qputenv("TVSIM_SETTINGS", (settings.path() + "/settings.ini").toLocal8Bit());
    QApplication app(argc, argv);
    InitializeProgramUnits();
    RegisterMessagePresenters();
    RegisterReportPresenters();

    int32_t node = -1;
    int32_t parameters = 0;
    QString editor;
    QString exportFolder;
    int32_t multiplex = 0;
    const QStringList args = app.arguments();
    const bool reportPreview = args.contains(QStringLiteral("--report-preview"));
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == u"--report-export")
            exportFolder = args[i + 1];
        else if (args[i] == u"--multiplex")
            multiplex = args[i + 1].toInt();
        else if (args[i] == u"--node")
            node = args[i + 1].toInt();
        else if (args[i] == u"--editor")
            editor = args[i + 1];
        else if (args[i] == u"--parameters")
            parameters = args[i + 1].toInt();
    }

    TFixtureDrive fixture;
    if (parameters > 0)
        fixture.fillTo(parameters);
    if (multiplex > 0) {
        // The pump mode P1-03 at "Duplex" runs the network of P9-01 pumps.
        fixture.addParameter(u"P9-01"_qs, u"Pumps in Network"_qs, multiplex, 1, 8, 1.0, 0, {},
                             TFixtureDrive::BasicGroup);
        fixture.sort();
        fixture.prm(u"P1-03"_qs).Actual_Value.SetValue(1);
        fixture.version().strPrmOprMode = u"P1-03"_qs;
        fixture.version().liPrmOprModeData = 1;
        fixture.version().strPrmOprMode2 = u"P9-01"_qs;
        fixture.series().InverterID = 352;
    }
    Active_Drive_Record = 1;
    Project_Network.Project_Name = QStringLiteral("Booster Station");
    Project_Status = Project_Tabs_Type::Project_Active;

    TMainform1 window(previewServices());
    Mainform1 = &window;
    window.showMaximized();
    // As a project start does.
    window.Clear_Parameter_Overview();
    window.Clear_Monitor_Overview();
    window.Initialize_parameter_tree(1);
    window.ParameterOverviewClick();
    if (node > 0)
        window.SelectTreeNode(node);
    // The rows of a drive as the loader leaves them: every listed parameter in a group of the tree.
    for (int32_t i = 1; i <= fixture.drive().Number_of_Parameters; ++i)
        if (fixture.drive().Parameters[i]->Tree_Node_Subgroup_ID < 1)
            fixture.drive().Parameters[i]->Tree_Node_Subgroup_ID = fixture.drive().Parameters[i]->Tree_Node_Group_ID;
    if (!exportFolder.isEmpty()) {
        modal::ScriptedAnswers answers;
        answers.handle(file_dialogs::kSaveFileKind, [&](modal::Question& q) {
            q.details[file_dialogs::kFileName] = exportFolder + u'/' + q.details[file_dialogs::kFileName].toString();
            return int(mrOk);
        });
        for (auto command :
             {&TMainform1::PDFClick, &TMainform1::XLSClick, &TMainform1::RTFClick, &TMainform1::HTMLClick,
              &TMainform1::JPGClick, &TMainform1::GIFClick, &TMainform1::BMPClick, &TMainform1::TIFFClick})
            (window.*command)();
        return 0;
    }
    if (reportPreview)
        QTimer::singleShot(500, &window, [&] { window.Preview_reportClick(); });
    if (!editor.isEmpty() && fixture.index(editor) > 0)
        QTimer::singleShot(300, &window, [&] { window.display_parameter_group(fixture.index(editor)); });
    const int result = app.exec();
    delete GroupPRM2;
    GroupPRM2 = nullptr;
    return result;
}
