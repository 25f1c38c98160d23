/*
 * Tests how a drive library is found by name, loaded, bound to a table of function pointers,
 * called and freed. One library is loaded at a time and shared through globals: its handle, the
 * function table, the bound count and the last error. Loading looks in Program_Folder, so the
 * fixture points that at the sample libraries and some tests at a folder of copies. Calls go
 * through wrappers that turn an unbound function into an error code and keep text results within
 * their buffer. Each test must leave the globals as it found them, which TearDown does by freeing
 * first and then restoring the folder.
 */
#include "drivedata/DriveDllBinding.h"

#include "SampleDriveLibraryFixture.h"
#include "TestSupport.h"
#include "model/ProgramGlobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

class DriveDllBinding : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedFolder_ = Program_Folder;
        Program_Folder = sampleFolder_;
    }
    void TearDown() override
    {
        // Runs also after a test stopped at a failed assertion, so no library stays loaded for the
        // next one. With nothing loaded it does nothing.
        FreeDriveDll();
        Program_Folder = savedFolder_;
    }
    // A program folder of its own holding copies of the given files under new names.
    QString folderWith(const QList<QPair<QString, QString>>& copies)
    {
        const QString folder = testing_support::scratchFolder() + QStringLiteral("/prog%1").arg(++folders_);
        QDir().mkpath(folder);
        // QFile::copy does not overwrite an existing file and returns false instead, which is why
        // each call needs a new folder.
        for (const auto& [from, to] : copies)
            EXPECT_TRUE(QFile::copy(from, folder + u'/' + to)) << from.toStdString();
        return folder;
    }
    QString sampleLibrary() const { return sampleFolder_ + QStringLiteral("/TVP_01013.so"); }

    const QString sampleFolder_ = testing_support::sampleProgramFolder();
    QString savedFolder_;
    static inline int folders_ = 0; // each folder new, across the tests
};

TEST_F(DriveDllBinding, FileNamesFollowTheLibraryPattern)
{
    // The version is padded to five digits, so 1013 becomes 01013, while 123456 keeps its six.
    EXPECT_EQ(DriveDllFileName(u"ABC"_qs, 1013), u"ABC_01013.so"_qs);
    EXPECT_EQ(DriveDllFileName(u"ABC"_qs, 123456), u"ABC_123456.so"_qs);
    EXPECT_EQ(DriveDllFileName(u"TV-P_2"_qs, 0), u"TV-P_2_00000.so"_qs);
    // Path characters, spaces, dots and a leading dash give an empty name, so a series name cannot
    // lead out of the program folder.
    for (const char16_t* bad : {u"", u"../ABC", u"A/B", u"A B", u"-x", u"A.B"})
        EXPECT_TRUE(DriveDllFileName(QString::fromUtf16(bad), 1013).isEmpty()) << QString::fromUtf16(bad).toStdString();
    EXPECT_TRUE(DriveDllFileName(u"ABC"_qs, -1).isEmpty());

    EXPECT_TRUE(IsDriveDllFileName(u"ABC_01013.so"_qs));
    // The whole name has to match: four digits, another ending, a missing underscore, a path in
    // front or text behind the ending are each refused.
    for (const char16_t* bad : {u"ABC_1013.so", u"ABC_01013.dll", u"ABC01013.so", u"../ABC_01013.so", u"ABC_01013.so.1"})
        EXPECT_FALSE(IsDriveDllFileName(QString::fromUtf16(bad))) << QString::fromUtf16(bad).toStdString();
}

TEST_F(DriveDllBinding, LoadsBindsAndFreesTheSampleLibrary)
{
    EXPECT_EQ(DriveDllExportCount(), 188);
    ASSERT_TRUE(LoadDriveDll(u"TVP"_qs, 1013)) << DriveDllLastError().toStdString();
    EXPECT_TRUE(DriveDllLoaded());
    EXPECT_NE(DriveDllHandle, nullptr);
    EXPECT_NE(DriveDllFunctions.InitDLL, nullptr);
    EXPECT_NE(DriveDllFunctions.Param_GetDependParamPreview, nullptr);
    // Optional exports the library lacks stay empty and count as failed calls.
    EXPECT_EQ(DriveDllFunctions.Param_GetWriteProtect, nullptr);
    // The sample library lacks some optional exports, so the count lies below the 188 the table
    // knows, and loading still succeeds.
    EXPECT_GT(DriveDllBoundCount(), 80);
    EXPECT_LT(DriveDllBoundCount(), 188);
    int32_t out = 0;
    // The wrapper checks the pointer before calling and returns this code, so callers need no null
    // check of their own.
    EXPECT_EQ(CallDriveDll(DriveDllFunctions.Param_GetWriteProtect, 1102, &out), kDriveDllNotBound);

    EXPECT_EQ(CallDriveDll(DriveDllFunctions.InitDLL, 0), 0);
    int32_t version = 0;
    EXPECT_EQ(CallDriveDll(DriveDllFunctions.Ver_GetSoftVer, &version), 0);
    EXPECT_EQ(version, 1013);
    QString series;
    EXPECT_EQ(CallDriveDllText(DriveDllFunctions.Ver_GetDriveSeries, 30, series), 0);
    EXPECT_EQ(series, u"TVP"_qs);

    FreeDriveDll();
    EXPECT_FALSE(DriveDllLoaded());
    EXPECT_EQ(DriveDllHandle, nullptr);
    EXPECT_EQ(DriveDllBoundCount(), 0);
    // Freeing also empties the table. Otherwise this call would jump into code that may no longer
    // be in memory.
    EXPECT_EQ(CallDriveDll(DriveDllFunctions.Ver_GetSoftVer, &version), kDriveDllNotBound);
    FreeDriveDll(); // nothing loaded: nothing happens
}

TEST_F(DriveDllBinding, RefusesALibraryWithoutARequiredExport)
{
    Program_Folder = folderWith({{testing_support::brokenSampleLibrary(), u"TVPX_01013.so"_qs}});
    EXPECT_FALSE(LoadDriveDll(u"TVPX"_qs, 1013));
    EXPECT_FALSE(DriveDllLoaded());
    // One missing required export undoes the whole load, so no half-filled table is left behind.
    EXPECT_EQ(DriveDllBoundCount(), 0);
    EXPECT_FALSE(DriveDllLastError().isEmpty());
}

TEST_F(DriveDllBinding, ASecondLoadFreesTheFirstEvenWhenItFails)
{
    ASSERT_TRUE(LoadDriveDll(u"TVP"_qs, 1013));
    // The loaded library is given up before the new one is known to work, so after a failure
    // nothing is loaded, not even the old one.
    EXPECT_FALSE(LoadDriveDll(u"TVP"_qs, 1014)); // no such file
    EXPECT_FALSE(DriveDllLoaded());
    EXPECT_EQ(DriveDllBoundCount(), 0);
    ASSERT_TRUE(LoadDriveDll(u"TVP"_qs, 1013));
    EXPECT_TRUE(DriveDllLoaded());
}

TEST_F(DriveDllBinding, LoadsOnlyLibraryNamesOfTheProgramFolder)
{
    // Both files are copies of the same working library, so only the name can be the reason for
    // refusing the second.
    Program_Folder = folderWith({{sampleLibrary(), u"TVP_01013.so"_qs}, {sampleLibrary(), u"notalibrary.so"_qs}});
    EXPECT_TRUE(LoadDriveDllFile(Program_Folder + u"/TVP_01013.so"_qs));
    EXPECT_FALSE(LoadDriveDllFile(Program_Folder + u"/notalibrary.so"_qs));
    EXPECT_FALSE(DriveDllLoaded());
    // The same name in another folder is not loaded.
    EXPECT_FALSE(LoadDriveDllFile(sampleLibrary()));
    EXPECT_FALSE(LoadDriveDll(u"../bin/TVP"_qs, 1013));
    EXPECT_FALSE(DriveDllLoaded());
}

// A library that stays in memory after it was freed (as one with unique C++
// symbols does) is never taken for the library loaded after it.
TEST_F(DriveDllBinding, ALibraryThatStaysInMemoryIsNotTakenForTheNextOne)
{
    Program_Folder = folderWith(
        {{testing_support::residentSampleLibrary(), u"TVP_01013.so"_qs}, {sampleLibrary(), u"TVP_01014.so"_qs}});
    ASSERT_TRUE(LoadDriveDll(u"TVP"_qs, 1013)) << DriveDllLastError().toStdString();
    // Kept only to compare with later handles; it is not used for calls after the library is
    // freed.
    void* const resident = DriveDllHandle;
    FreeDriveDll();
    ASSERT_TRUE(LoadDriveDll(u"TVP"_qs, 1014)) << DriveDllLastError().toStdString();
    EXPECT_NE(DriveDllHandle, resident);
    FreeDriveDll();
    // Loaded again it is the same library; no further descriptor stays open, and
    // no other name comes to stand for it.
    const auto openDescriptors = [] {
        // Each entry is one open descriptor of this process. QDir::System is needed to list links
        // without a real target, such as pipes. The descriptor used for the listing itself is in
        // both counts and cancels out.
        return QDir(QStringLiteral("/proc/self/fd"))
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
            .size();
    };
    const qsizetype before = openDescriptors();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(LoadDriveDll(u"TVP"_qs, 1013));
        EXPECT_EQ(DriveDllHandle, resident);
        FreeDriveDll();
    }
    EXPECT_EQ(openDescriptors(), before);
    ASSERT_TRUE(LoadDriveDll(u"TVP"_qs, 1014));
    EXPECT_NE(DriveDllHandle, resident);
}

// A library that fills a text buffer to its end without a NUL character.
int32_t fillWithoutNul(int32_t sizeInBytes, char16_t* buffer, int32_t)
{
    // The size is in bytes and a character takes two: 30 bytes give 15 characters, and 7 give 3
    // with one byte left over.
    for (int32_t i = 0; i < sizeInBytes / 2; ++i)
        buffer[i] = u'X';
    return 0;
}
int32_t refuseText(int32_t, int32_t, char16_t* buffer, int32_t)
{
    // Writes before it fails, so the test can tell whether text from a failed call reaches the
    // caller.
    buffer[0] = u'Y';
    return 3;
}

TEST_F(DriveDllBinding, TextResultsNeverReadBeyondTheBuffer)
{
    QString text = u"old"_qs;
    // The buffer is full and has no end mark, so the length has to come from its size and not from
    // a search for NUL.
    EXPECT_EQ(CallDriveDllText(&fillWithoutNul, 30, text), 0);
    EXPECT_EQ(text, QString(15, u'X'));
    EXPECT_EQ(CallDriveDllText(&fillWithoutNul, 7, text), 0);
    EXPECT_EQ(text, QString(3, u'X'));
    // A failed call leaves the text alone.
    text = u"kept"_qs;
    EXPECT_EQ(CallDriveDllText(&refuseText, 1, 80, text), 3);
    EXPECT_EQ(text, u"kept"_qs);
}

TEST_F(DriveDllBinding, FailureSwitchesOfTheSampleLibrary)
{
    ASSERT_TRUE(LoadDriveDll(u"TVP"_qs, 1013));
    ASSERT_EQ(DriveDllFunctions.InitDLL(0), 0);
    const auto setFailures = testing_support::setSampleLibraryFailures;

    // A switch names a function, with "@" and a parameter number to limit it and "=" for the code
    // to return. Here Param_SetValue fails with 5 for 3101 only, and Param_GetUnitName fails
    // without a number or code given.
    ASSERT_TRUE(setFailures("Param_SetValue@3101=5, Param_GetUnitName"));
    EXPECT_EQ(DriveDllFunctions.Param_SetValue(3101, 300), 5);
    EXPECT_EQ(DriveDllFunctions.Param_SetValue(3102, 300), 0);
    QString unit = u"-"_qs;
    EXPECT_NE(CallDriveDllText(DriveDllFunctions.Param_GetUnitName, 3102, 80, unit), 0);
    // The earlier text is still there, as a failed call must not change it.
    EXPECT_EQ(unit, u"-"_qs);

    setFailures("");
    EXPECT_EQ(DriveDllFunctions.Param_SetValue(3101, 300), 0);
    EXPECT_EQ(CallDriveDllText(DriveDllFunctions.Param_GetUnitName, 3102, 80, unit), 0);
    EXPECT_EQ(unit, u"s"_qs);
}

} // namespace
