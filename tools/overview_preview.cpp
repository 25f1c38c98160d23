// Shows the main window's parameter overview for a drive made by hand (the
// test fixture drive), to look at it while the shipped drive database has no
// drive content: overview_preview [--node STATE_INDEX] [--editor NUMBER]
// [--parameters COUNT]. Not shipped.

#include "../tests/app/FixtureDrive.h"

#include "app/mainwindow/Mainform1.h"
#include "app/dialogs/MessagePresenters.h"
#include "app/parameters/PRMGRP2.h"
#include "model/UnitInitialization.h"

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

    int32_t node = -1;
    int32_t parameters = 0;
    QString editor;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == u"--node")
            node = args[i + 1].toInt();
        else if (args[i] == u"--editor")
            editor = args[i + 1];
        else if (args[i] == u"--parameters")
            parameters = args[i + 1].toInt();
    }

    TFixtureDrive fixture;
    if (parameters > 0)
        fixture.fillTo(parameters);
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
    if (!editor.isEmpty() && fixture.index(editor) > 0)
        QTimer::singleShot(300, &window, [&] { window.display_parameter_group(fixture.index(editor)); });
    const int result = app.exec();
    delete GroupPRM2;
    GroupPRM2 = nullptr;
    return result;
}
