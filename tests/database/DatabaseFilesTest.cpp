/*
 * Checks how drive database files are found in the program folder, put in order, opened, refused
 * and closed. A test lays files in the fixture's scratch folder and calls open(), which lists the
 * folder, makes a new TDDB and opens the databases. Results are then read from program globals
 * such as Database_Series, Active_Database_Name and boolDataBaseOpen, and from the ddb object.
 * Settings have to be written before open(), and a modal::ScriptedAnswers has to be alive before
 * the call whose dialogs a test counts.
 */
#include "AskedTexts.h"
#include "DatabaseFixture.h"
#include "ProgramFolderTampering.h"
#include "UserGroups.h"

#include "model/Catalogue.h"
#include "model/DatabaseMessages.h"
#include "model/DatabasePassword.h"
#include "model/ProgramGlobals.h"
#include "model/uReg.h"
#include "platform/ModalSeam.h"
#include "platform/TrustedFilesReport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <sys/stat.h>

using db_test::baseSql;
using db_test::seriesSql;

namespace
{

class DatabaseFiles : public db_test::ProgramFolderTest
{
public:
    QString oneSeries()
    {
        // The copy reads A_InvForm, so it has to follow the text of seriesSql, whose .series line
        // brings the tables of series A.
        return seriesSql("A", 1, {"1000"}) + "CREATE TABLE A_1000_InvForm AS SELECT * FROM A_InvForm;\n";
    }
    QString activeSetting()
    {
        TReg reg;
        reg.setPath(kSetupKeyPath);
        return reg.ReadString("PRG", "ACTIVE_DB", "<none>");
    }
    void setActive(const QString& name)
    {
        TReg reg;
        reg.setPath(kSetupKeyPath);
        reg.WriteString("PRG", "ACTIVE_DB", name);
    }
};

TEST_F(DatabaseFiles, DefaultFileComesFirstWhateverItsCase)
{
    // Content doesn't matter here: listing goes by name, and one byte is enough. The files are
    // written in another order than the expected one, with the extension in both letter cases.
    writeFile("b.TVPSIMDATA", "x");
    writeFile("std.tvpsimdata", "x");
    writeFile("A.tvpsimdata", "x");
    writeFile("notes.txt", "x");
    // Four files are written and three counted: notes.txt has the wrong extension.
    ASSERT_EQ(TDDB::Find_Database_Files(), 3);
    // Slots count from 1. The std file takes slot 1 though its name sorts behind A and b.
    EXPECT_EQ(Database_Series[1]->strDBName, "std.tvpsimdata");
    EXPECT_EQ(Database_Series[2]->strDBName, "A.tvpsimdata");
    EXPECT_EQ(Database_Series[3]->strDBName, "b.TVPSIMDATA");
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(Database_Series[i]->intNum, i);
        // Listing alone doesn't mark a file as valid; that has to wait for the opening.
        EXPECT_FALSE(Database_Series[i]->DBValid);
    }
}

TEST_F(DatabaseFiles, UnreadableFileIsDroppedAndTheOthersKeepTheirOwnData)
{
    makeDatabase("A.TVPSIMDATA", baseSql("1.1", "First") + oneSeries());
    // The bad file sits in the middle, so dropping it moves C from slot 3 to slot 2.
    writeFile("B.TVPSIMDATA", QByteArray(4096, '\x5a'));
    makeDatabase("C.TVPSIMDATA", baseSql("3.3", "Third") + oneSeries());
    ASSERT_TRUE(open());
    ASSERT_EQ(Database_Series_Count, 2);
    EXPECT_EQ(Database_Series[1]->strDBName, "A.TVPSIMDATA");
    EXPECT_EQ(Database_Series[1]->strRevNumber, "1.1");
    EXPECT_EQ(Database_Series[2]->strDBName, "C.TVPSIMDATA");
    // Revision and display name differ per file. If only the file name moved up when B is dropped,
    // slot 2 would not show 3.3 and "Third".
    EXPECT_EQ(Database_Series[2]->strRevNumber, "3.3");
    EXPECT_EQ(Database_Series[2]->strDisplayName, "Third");
    EXPECT_TRUE(Database_Series[2]->DBValid);
    EXPECT_EQ(Active_Database_Name, "A.TVPSIMDATA");
    EXPECT_EQ(Database_Revision_Text, "1.1");
    // The dropped file isn't lost without a trace: its name stays in the diagnostics.
    EXPECT_TRUE(DatabaseDiagnostics().join('\n').contains("B.TVPSIMDATA"));
}

// A wrong password, a damaged file, no file at all: the "not available" path
// with a reason, never a crash and never a half-open database.
TEST_F(DatabaseFiles, NoUsableDatabaseGivesTheNotAvailablePathWithAReason)
{
    struct Case {
        const char* name;
        // The fixture comes in as an argument, so the lambdas of the table need no capture.
        std::function<void(DatabaseFiles&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"wrong password",
         [](DatabaseFiles& t) { t.makeDatabase("STD.TVPSIMDATA", baseSql() + t.oneSeries(), "OTHER"); }, "password"},
        {"damaged",
         [](DatabaseFiles& t) {
             // The file starts like a plain SQLite file and goes on with 3000 zero bytes. The
             // reason must then be "damaged" and not "password".
             t.writeFile("STD.TVPSIMDATA", QByteArray("SQLite format 3") + QByteArray(3000, '\0'));
         },
         "damaged"},
        {"truncated",
         [](DatabaseFiles& t) {
             t.makeDatabase("STD.TVPSIMDATA", baseSql() + t.oneSeries());
             QFile f(QDir(t.folder).filePath("STD.TVPSIMDATA"));
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // The database was built with the default password, so the cut to 1000 bytes is what
             // makes it unreadable.
             f.resize(1000);
         },
         "damaged"},
        {"none", [](DatabaseFiles&) {}, "No drive database file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest runs SetUp and TearDown once per test, not per case. Calling them by hand
        // gives each case an empty folder and fresh globals; the last SetUp is matched by the
        // framework's own TearDown.
        TearDown();
        SetUp();
        c.make(*this);
        modal::ScriptedAnswers answers;
        EXPECT_FALSE(open());
        EXPECT_FALSE(boolDataBaseOpen);
        EXPECT_EQ(Product_Series_Count, 0);
        EXPECT_EQ(Database_Revision_Text, " Unknown");
        EXPECT_TRUE(ddb->OpenFailureText.contains(c.reason)) << qPrintable(ddb->OpenFailureText);
        // The failure text is shown to the user, so the password must not be part of it.
        EXPECT_FALSE(ddb->OpenFailureText.contains(kDefaultDatabasePassword));
        EXPECT_FALSE(ddb->MAIN_SQL("DELETE FROM REV"));
        // One dialog in total, for the failed open and the refused DELETE together.
        EXPECT_EQ(answers.count("message-dialog"), 1);
    }
}

// The drive database gives every parameter its address and default: it is read
// under the rule of the libraries. A file refused is named with the reason, and
// the start goes on as without the file.
TEST_F(DatabaseFiles, ADatabaseOthersCouldChangeIsNamedAndNotOpened)
{
    const auto cases = ProgramFolderTamperings(QStringLiteral(".TVPSIMDATA"));
    makeDatabase("built.db", baseSql("7.7", "Planted") + oneSeries());
    QFile built(folder + "/built.db");
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    // Built once; the same bytes are laid into the folder of each case. Revision 7.7 later shows
    // that this very file was read.
    const QByteArray database = built.readAll();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TamperedProgramFolder tampered(c);
        // A failed ASSERT inside lay() leaves only lay(); the macro makes it end the test too. The
        // counter gives each case its own folder: program1, program2 and so on.
        ASSERT_NO_FATAL_FAILURE(
            tampered.lay(folder + QStringLiteral("/program%1").arg(++n), "STD.TVPSIMDATA", database));
        const QString& program = tampered.program;
        // Without this, a refusal noted by an earlier case could satisfy the diagnostics check of
        // this one.
        ClearDatabaseDiagnostics();
        modal::ScriptedAnswers answers;
        // open() builds the new TDDB before the assignment frees the old one. Resetting first
        // keeps two from being alive at once.
        ddb.reset();
        // A case without a reason is one where the file must be accepted.
        EXPECT_EQ(open(), c.reason == nullptr);
        EXPECT_EQ(boolDataBaseOpen, c.reason == nullptr);
        const QStringList shown = AskedTexts(answers);
        // The usual mode comes back before the checks, so a failing ASSERT further down can't
        // leave a folder that TearDown fails to remove.
        SetFileMode(program, 0755);
        if (!c.reason) {
            EXPECT_EQ(shown, QStringList());
            EXPECT_EQ(Database_Revision_Text, "7.7");
            EXPECT_TRUE(ddb->RefusedDatabaseFiles.isEmpty());
            continue;
        }
        // The no-database message says why, from this record.
        EXPECT_EQ(ddb->RefusedDatabaseFiles.keys(), QStringList{"STD.TVPSIMDATA"});
        EXPECT_TRUE(ddb->RefusedDatabaseFiles.value("STD.TVPSIMDATA").contains(QString::fromLatin1(c.reason)))
            << qPrintable(ddb->RefusedDatabaseFiles.value("STD.TVPSIMDATA"));
        EXPECT_EQ(Database_Revision_Text, " Unknown");
        EXPECT_EQ(Product_Series_Count, 0);
        // As without the file, after the message that names it.
        EXPECT_TRUE(ddb->OpenFailureText.startsWith("No drive database file (*.TVPSIMDATA) was found"))
            << qPrintable(ddb->OpenFailureText);
        ASSERT_GE(shown.size(), 1);
        EXPECT_TRUE(
            shown[0].startsWith(u"The drive database STD.TVPSIMDATA was not read: "_qs + QString::fromLatin1(c.reason)))
            << qPrintable(shown[0]);
        EXPECT_TRUE(shown[0].endsWith(u". Only files in the program folder that no other user can change are read."_qs))
            << qPrintable(shown[0]);
        EXPECT_TRUE(DatabaseDiagnostics().join('\n').contains(u"STD.TVPSIMDATA: drive database refused ("_qs +
                                                              QString::fromLatin1(c.reason)))
            << qPrintable(DatabaseDiagnostics().join('\n'));
    }
    // Back to the state SetUp left: no database object, and the program folder is the fixture's
    // own.
    ddb.reset();
    Program_Folder = folder;
}

TEST_F(DatabaseFiles, PasswordComesFromTheSetting)
{
    makeDatabase("STD.TVPSIMDATA", baseSql() + oneSeries(), "SECRT");
    TReg reg;
    reg.setPath(kSetupKeyPath);
    // The file is not built with the default password, so this value has to be stored before
    // open() looks for it.
    reg.WriteString("PRG", "DB_PASSWORD", "SECRT");
    EXPECT_TRUE(open());
    EXPECT_TRUE(boolDataBaseOpen);
}

TEST_F(DatabaseFiles, ActiveDatabaseSettingTakesTheFilesOwnLetterCase)
{
    makeDatabase("STD.TVPSIMDATA", baseSql("1", "Standard") + oneSeries());
    makeDatabase("Extra.TVPSIMDATA", baseSql("2", "Extra drives") + oneSeries());
    // The name differs from the file's in letter case only. STD would be first in the list, so an
    // active Extra proves that the setting was followed.
    setActive("EXTRA.tvpsimdata");
    ASSERT_TRUE(open());
    EXPECT_EQ(Active_Database_Name, "Extra.TVPSIMDATA");
    EXPECT_EQ(Active_Database_Display_Name, "Extra drives");
    // The setting itself is rewritten in the spelling of the file.
    EXPECT_EQ(activeSetting(), "Extra.TVPSIMDATA");
    EXPECT_EQ(Database_Revision_Text, "2");
}

TEST_F(DatabaseFiles, ActiveDatabaseSettingNamingNoListedFileFallsBackToTheFirst)
{
    makeDatabase("STD.TVPSIMDATA", baseSql("1", "Standard") + oneSeries());
    setActive("Gone.TVPSIMDATA");
    ASSERT_TRUE(open());
    EXPECT_EQ(Active_Database_Name, "STD.TVPSIMDATA");
    // The fallback doesn't overwrite the setting: the stored name is still the missing file's.
    EXPECT_EQ(activeSetting(), "Gone.TVPSIMDATA");
}

TEST_F(DatabaseFiles, OpensReadOnlyAndClosesWithThePauses)
{
    makeDatabase("STD.TVPSIMDATA", baseSql() + oneSeries());
    ASSERT_TRUE(open());
    EXPECT_TRUE(ddb->MAINDB.isReadOnly());
    modal::ScriptedAnswers answers;
    EXPECT_FALSE(ddb->MAIN_SQL("CREATE TABLE X (A INTEGER)"));
    EXPECT_EQ(answers.count("message-dialog"), 1);
    EXPECT_EQ(answers.asked().front().text, "Database unavailable!");
    // A blank statement also fails but asks nothing, so the count stays at 1.
    EXPECT_FALSE(ddb->MAIN_SQL("   "));
    EXPECT_EQ(answers.count("message-dialog"), 1);

    // The shutdown call takes no database argument, so the global has to point at the fixture's
    // object. It is cleared at the end because TearDown destroys that object.
    DDB = ddb.get();
    bool linkClosed = false;
    QElapsedTimer timer;
    timer.start();
    CloseDriveConnectionsForShutdown([&] { linkClosed = true; });
    EXPECT_TRUE(linkClosed);
    EXPECT_FALSE(boolDataBaseOpen);
    EXPECT_FALSE(ddb->MAINDB.isOpen());
    // Only a lower bound is checked: the pauses add up to at least 700 ms, and a busy machine may
    // take longer.
    EXPECT_GE(timer.elapsed(), 700);
    DDB = nullptr;
}

} // namespace
