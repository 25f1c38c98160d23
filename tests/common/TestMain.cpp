// Entry point of every test program: an offscreen application, a settings
// file and a temporary folder of its own, and the program's start-up state.

#include "TestSupport.h"
#include "model/UnitInitialization.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray settings = (testing_support::scratchFolder() + "/settings.ini").toLocal8Bit();
    qputenv("TVSIM_SETTINGS", settings);
    // A temporary folder of this test program's own: test programs that run
    // side by side would otherwise share the program's scratch files there.
    const QString temp = testing_support::scratchFolder() + "/tmp";
    QDir().mkpath(temp);
    qputenv("TMPDIR", QFile::encodeName(temp));
    if (qEnvironmentVariableIsEmpty("TVSIM_PROGRAM_FOLDER"))
        qputenv("TVSIM_PROGRAM_FOLDER", TVSIM_TEST_PROGRAM_FOLDER);

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    InitializeProgramUnits();
    return RUN_ALL_TESTS();
}
