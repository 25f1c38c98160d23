// A library is loaded by its real path, as any library would be, once the
// folder walk has proven that no other user can change what that path names:
// it finds its companions beside it and is told its own path. What was loaded
// must be the very file that was checked; anything else under a library's name
// (a pipe, a device, a folder) is refused with its reason.

#include "drivedata/DriveDllBinding.h"
#include "drivedata/DriveDllCache.h"
#include "drivedata/DriveDllFileVersion.h"
#include "drivedata/DriveDllRead.h"

#include "AskedTexts.h"
#include "SampleDriveLibraryFixture.h"
#include "TestSupport.h"
#include "model/Catalogue.h"
#include "model/DatabaseMessages.h"
#include "model/ProgramGlobals.h"
#include "platform/ModalSeam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace dll_load_path_test
{
namespace
{

class DriveDllLoadPath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedFolder_ = Program_Folder;
        FreeDriveDll();
        ClearDllFlashVersionTable();
        ClearDatabaseDiagnostics();
        testing_support::useFreshSettings();
        folder = testing_support::scratchFolder() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                 QStringLiteral("/program");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        Program_Folder = folder;
    }
    void TearDown() override
    {
        FreeDriveDll();
        ClearDllFlashVersionTable();
        Program_Folder = savedFolder_;
    }
    void place(const QString& from, const QString& name) const
    {
        const QString to = folder + u'/' + name;
        ASSERT_TRUE(QFile::copy(from, to)) << to.toStdString();
        ASSERT_EQ(::chmod(QFile::encodeName(to).constData(), 0644), 0);
    }
    // One program start; the messages it showed.
    static QStringList start()
    {
        modal::ScriptedAnswers answers;
        EXPECT_TRUE(BuildDriveDllCache());
        return AskedTexts(answers);
    }

    void expectRefusedAsNoRegularFile(const QString& name, int32_t version);

    QString folder;

private:
    QString savedFolder_;
};

TEST_F(DriveDllLoadPath, ALibraryFindsItsCompanionAndItsOwnPath)
{
    place(testing_support::neighbourLibrary(), u"TVQ_01013.so"_qs);
    place(testing_support::companionLibrary(), u"libtvpdep.so"_qs);
    ASSERT_TRUE(LoadDriveDll(u"TVQ"_qs, 1013)) << DriveDllLastError().toStdString();
    int32_t version = 0;
    EXPECT_EQ(CallDriveDll(DriveDllFunctions.Ver_GetSoftVer, &version), 0);
    EXPECT_EQ(version, 1013); // the companion's answer

    const auto ownPath = reinterpret_cast<int32_t (*)(char*, int32_t)>(dlsym(DriveDllHandle, "DriveLib_OwnPath"));
    ASSERT_NE(ownPath, nullptr);
    char path[4096] = {};
    ASSERT_EQ(ownPath(path, sizeof path), 0);
    EXPECT_EQ(QString::fromLocal8Bit(path), QFileInfo(folder).canonicalFilePath() + u"/TVQ_01013.so"_qs);
}

// A library that stays in memory is found again under its path's name; when
// that name now names another file, what is loaded is not what was checked.
TEST_F(DriveDllLoadPath, ALibraryOtherThanTheFileCheckedIsRefused)
{
    place(testing_support::residentSampleLibrary(), u"TVP_01013.so"_qs);
    ASSERT_TRUE(LoadDriveDll(u"TVP"_qs, 1013)) << DriveDllLastError().toStdString();
    FreeDriveDll();
    const QString name = folder + u"/TVP_01013.so"_qs;
    const QString replacement = folder + u"/replacement"_qs;
    ASSERT_TRUE(QFile::copy(testing_support::sampleProgramFolder() + u"/TVP_01013.so"_qs, replacement));
    ASSERT_EQ(::chmod(QFile::encodeName(replacement).constData(), 0644), 0);
    ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(name).constData()), 0);

    EXPECT_FALSE(LoadDriveDll(u"TVP"_qs, 1013));
    EXPECT_FALSE(DriveDllLoaded());
    EXPECT_EQ(DriveDllLastRefusal(),
              u"The drive data library TVP_01013.so was not loaded: the library loaded under its name is not the file "
              "that was checked (it was replaced). Only libraries in the program folder that no other user can change "
              "are loaded."_qs);
    EXPECT_EQ(DriveDllLastError(), u"drive data library TVP_01013.so refused: the library loaded under its name is "
                                   "not the file that was checked (it was replaced)"_qs);
}

// Nothing but a regular file is a library: anything else under a library's
// name is never opened for reading, and each start names it with the reason.
void DriveDllLoadPath::expectRefusedAsNoRegularFile(const QString& name, int32_t version)
{
    EXPECT_EQ(DriveDllFilesInProgramFolder(), QStringList{u"TVP_01013.so"_qs});
    const QString shown = QStringLiteral("The drive data library %1 was not loaded: it is not a regular file. Only "
                                         "libraries in the program folder that no other user can change are loaded.")
                              .arg(name);
    // At every start, once.
    for (int run = 0; run < 2; ++run)
        EXPECT_EQ(start().count(shown), 1);
    EXPECT_TRUE(DatabaseDiagnostics().contains(
        QStringLiteral("drive data library %1 refused: it is not a regular file").arg(name)));
    EXPECT_FALSE(LoadDriveDll(u"TVP"_qs, version));
    EXPECT_EQ(DriveDllLastRefusal(), shown);
    EXPECT_EQ(DllFileVersionOf(name), u"-"_qs);
}

TEST_F(DriveDllLoadPath, APipeOrFolderUnderALibrarysNameIsReported)
{
    const struct {
        const char* what;
        int (*make)(const char* path, mode_t mode);
    } cases[] = {
        {"a pipe", ::mkfifo},
        {"a folder", ::mkdir},
    };
    place(testing_support::sampleProgramFolder() + u"/TVP_01013.so"_qs, u"TVP_01013.so"_qs);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder + u"/TVP_44444.so"_qs;
        ASSERT_EQ(c.make(QFile::encodeName(path).constData(), 0755), 0);
        expectRefusedAsNoRegularFile(u"TVP_44444.so"_qs, 44444);
        std::filesystem::remove_all(QFile::encodeName(path).toStdString());
    }
}

TEST_F(DriveDllLoadPath, ADeviceUnderALibrarysNameIsReported)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a device needs root";
    place(testing_support::sampleProgramFolder() + u"/TVP_01013.so"_qs, u"TVP_01013.so"_qs);
    // /dev/zero's numbers: reading it would never end.
    ASSERT_EQ(::mknod(QFile::encodeName(folder + u"/TVP_44444.so"_qs).constData(), S_IFCHR | 0644, makedev(1, 5)), 0);
    expectRefusedAsNoRegularFile(u"TVP_44444.so"_qs, 44444);
}

} // namespace
} // namespace dll_load_path_test
