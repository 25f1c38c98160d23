// Entry point of every test program: an offscreen application (with widgets
// for the tests of windows), a settings file, a temporary and a cache folder of its
// own, and the program's start-up state.

#include "TestSupport.h"
#include "model/DerivedDatabaseKeys.h"
#include "platform/LinkOpener.h"
#include "pumpmodel/UnitInitialization.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#ifdef TVSIM_TEST_WIDGETS
#include "controls/ButtonKeys.h"
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray settings = (testing_support::scratchFolder() + "/settings.ini").toLocal8Bit();
    qputenv("TVSIM_SETTINGS", settings);
    // The program's temporary files (and its single-instance socket) stay the
    // test program's own, apart from other test programs running beside it.
    qputenv("TMPDIR", testing_support::scratchFolder().toLocal8Bit());
    const QString runtime = testing_support::shortScratchFolder() + "/runtime";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    // The library cache a test writes outside the program folder stays out of the user's own.
    qputenv("XDG_CACHE_HOME", (testing_support::scratchFolder() + "/cache").toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("TVSIM_PROGRAM_FOLDER"))
        qputenv("TVSIM_PROGRAM_FOLDER", TVSIM_TEST_PROGRAM_FOLDER);

    TestApplication app(argc, argv);
#ifdef TVSIM_TEST_WIDGETS
    // The windows take the keys as in the program (its style sheet stays off: the tests see the default fonts).
    controls::InstallEnterPressesFocusedButton(app);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    InitializeProgramUnits();
    // No test starts the desktop's browser, mail or PDF viewer.
    platform::SetDesktopUrlOpener([](const QUrl&) { return false; });
    platform::SetPdfViewerCheck([] { return false; });
    // The fixtures' databases share one salt: their key is derived once per test program.
    derived_database_keys::UseSaltForNewFiles(QByteArray(derived_database_keys::kSaltBytes, 't'));
    return RUN_ALL_TESTS();
}
