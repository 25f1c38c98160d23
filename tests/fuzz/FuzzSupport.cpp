#include "FuzzSupport.h"

#include "pumpmodel/UnitInitialization.h"

#include <QGuiApplication>
#include <QTemporaryDir>

namespace fuzz
{

QString ScratchFolder()
{
    static QTemporaryDir dir;
    return dir.path();
}

void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TVSIM_SETTINGS", (ScratchFolder() + QStringLiteral("/settings.ini")).toLocal8Bit());
    qputenv("TMPDIR", ScratchFolder().toLocal8Bit());
    static int argc = 1;
    static char name[] = "tvsim-fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    InitializeProgramUnits();
}

} // namespace fuzz
