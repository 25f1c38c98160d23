// The application list: built like the shipped one from SQL, loaded by ID up
// to 100 rows, silent when missing, and a damaged file reported as damaged
// without a crash or a half-loaded list.

#include "model/ApplicationList.h"
#include "AskedTexts.h"
#include "TestSupport.h"
#include "model/DatabasePassword.h"
#include "model/DriveDatabaseBuilder.h"
#include "model/ProgramGlobals.h"
#include "platform/ModalSeam.h"
#include "platform/TrustedFilesReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

// Used to build and to open the lists made here; the shipped list is opened with
// DatabasePassword() instead.
const QByteArray kKey = kDefaultDatabasePassword;

// row() inserts without naming columns, so its values must follow the column order given here.
const char* const kTable = "CREATE TABLE tblWizards (ID INTEGER PRIMARY KEY, AppTitle TEXT, InverterID TEXT, "
                           "VersionID TEXT, DescriptionShort TEXT, Description TEXT, Mode INTEGER, Pumps INTEGER, "
                           "Application INTEGER);\n";

// Makes the folder, including one named within the argument such as "trusted1/list.db", but not
// the file. The test of a missing list relies on that.
QString listPath(const QString& name)
{
    const QString path = testing_support::scratchFolder() + QStringLiteral("/applist/") + name;
    QDir().mkpath(QFileInfo(path).path());
    return path;
}

// A list made from SQL as the build makes the shipped one.
QString buildList(const QString& name, const QString& sql, const QByteArray& key = kKey)
{
    // Both switches are off to keep the builder's own tables out, so that the SQL of the test
    // decides what the file holds.
    const QString path = listPath(name);
    DriveDatabaseBuildOptions plain;
    plain.programTables = false;
    plain.buildWorkingTables = false;
    QString error;
    // A fatal ASSERT cannot be used in a function that returns a value. A failed build is
    // therefore recorded, and the path is returned all the same.
    EXPECT_TRUE(BuildDriveDatabase(path, key, {{name, sql}}, error, plain)) << error.toStdString();
    return path;
}

// Each arg() fills the lowest marker left, so the chain runs id, code, series, version although
// the code stands last in the text. row(7, 102) gives (7, 'Title 7', '352', '', 'Short 7', 'Long
// 7', 0, 1, 102); without a version the column is an empty text.
QString row(int id, int code, int series = 352, const QString& version = {})
{
    return QStringLiteral(
               "INSERT INTO tblWizards VALUES (%1, 'Title %1', '%3', '%4', 'Short %1', 'Long %1', 0, 1, %2);\n")
        .arg(id)
        .arg(code)
        .arg(series)
        .arg(version);
}

TEST(ApplicationList, LoadsTheRowsByIdAndFindsAnApplicationOfASeries)
{
    // Inserted in the order 7, 3, 5, 9 and expected back as 3, 5, 7, 9. Code 101 occurs in two
    // series, and only ID 9 names a version.
    const QString path =
        buildList(QStringLiteral("small.db"), QString::fromLatin1(kTable) + row(7, 102) + row(3, 101) +
                                                  row(5, 101, 355) + row(9, 103, 352, QStringLiteral("1020")));
    TApplicationList list;
    ASSERT_EQ(list.Open(path, kKey), TApplicationList::State::Online) << list.ErrorText().toStdString();
    EXPECT_TRUE(list.Application_DB_Online());
    ASSERT_EQ(list.Count(), 4);
    // Records are counted from 1, so with four rows Record(5) below is the first one past the end
    // and must throw.
    EXPECT_EQ(list.Record(1).ID, 3);
    EXPECT_EQ(list.Record(2).ID, 5);
    EXPECT_EQ(list.Record(3).ID, 7);
    const application_rec& r = list.Record(3);
    EXPECT_EQ(r.AppTitle, QStringLiteral("Title 7"));
    EXPECT_EQ(r.InverterID, QStringLiteral("352"));
    EXPECT_EQ(r.DescriptionShort, QStringLiteral("Short 7"));
    EXPECT_EQ(r.Description, QStringLiteral("Long 7"));
    EXPECT_EQ(r.Pumps, 1);
    EXPECT_EQ(r.Application, 102);
    EXPECT_THROW(list.Record(5), std::out_of_range);

    // Both the code and the series have to match: 101 leads to ID 5 in series 355 and to ID 3 in
    // series 352.
    ASSERT_NE(list.Find(101, 355), nullptr);
    EXPECT_EQ(list.Find(101, 355)->ID, 5);
    EXPECT_EQ(list.Find(101, 352)->ID, 3);
    EXPECT_EQ(list.Find(104, 352), nullptr);
    // A row of one software version serves only that version.
    EXPECT_EQ(list.Find(103, 352), nullptr);
    EXPECT_EQ(list.Find(103, 352, QStringLiteral("1020"))->ID, 9);

    // The first call closes the open list and says so; the second finds nothing left to close.
    EXPECT_TRUE(list.close_application_database());
    EXPECT_FALSE(list.close_application_database());
}

TEST(ApplicationList, TakesTheFirstHundredRowsById)
{
    QString sql = QString::fromLatin1(kTable);
    // Inserted from the highest ID down. Keeping the first hundred inserted would leave 150 to 51,
    // whereas the list must hold 1 to 100.
    for (int id = 150; id >= 1; --id)
        sql += row(id, 101);
    TApplicationList list;
    ASSERT_EQ(list.Open(buildList(QStringLiteral("long.db"), sql), kKey), TApplicationList::State::Online);
    ASSERT_EQ(list.Count(), 100);
    EXPECT_EQ(list.Record(1).ID, 1);
    EXPECT_EQ(list.Record(100).ID, 100);
}

TEST(ApplicationList, WithoutTheFileItStaysOfflineWithoutAWord)
{
    TApplicationList list;
    // A missing file is Offline with no error text, whereas a file that exists but is empty counts
    // as Damaged in the next test.
    EXPECT_EQ(list.Open(listPath(QStringLiteral("none.db")), kKey), TApplicationList::State::Offline);
    EXPECT_TRUE(list.ErrorText().isEmpty());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.close_application_database());
}

TEST(ApplicationList, ADamagedListIsReportedAndLeavesNothingLoaded)
{
    const QString table = QString::fromLatin1(kTable);
    struct Case {
        const char* what;
        // Called only inside the loop, under SCOPED_TRACE, so that a failure while building the
        // file is also reported with its case.
        std::function<QString()> make;
    };
    const std::vector<Case> cases = {
        {"bytes that are no database",
         [] {
             // The file is closed when f goes out of scope at the return, so its bytes are written
             // before the list is opened. The other cases that use a QFile depend on this too.
             const QString path = listPath(QStringLiteral("garbage.db"));
             QFile f(path);
             f.open(QIODevice::WriteOnly);
             f.write(QByteArray(4096, '\x5a'));
             return path;
         }},
        {"an empty file",
         [] {
             const QString path = listPath(QStringLiteral("empty.db"));
             QFile f(path);
             // Opening for writing is enough to create the file with a length of zero.
             f.open(QIODevice::WriteOnly);
             return path;
         }},
        {"another key", [&] { return buildList(QStringLiteral("otherkey.db"), table + row(1, 101), "other"); }},
        {"no table tblWizards",
         [] { return buildList(QStringLiteral("notable.db"), QStringLiteral("CREATE TABLE t (a INTEGER);\n")); }},
        {"a missing column",
         [] {
             return buildList(QStringLiteral("nocolumn.db"),
                              QStringLiteral("CREATE TABLE tblWizards (ID INTEGER, AppTitle TEXT);\n"
                                             "INSERT INTO tblWizards VALUES (1, 'x');\n"));
         }},
        {"text in a number column",
         [&] {
             // 'many' stands in Pumps, and the INTEGER column takes it on insert, so only the
             // reader can notice it. The sound row with ID 1 comes first to show that rows read
             // before the fault are not kept.
             return buildList(QStringLiteral("text.db"),
                              table + row(1, 101) +
                                  QStringLiteral("INSERT INTO tblWizards VALUES (2, 'a', '352', '', 'b', 'c', 0, "
                                                 "'many', 101);\n"));
         }},
        {"a cut-off file",
         [&] {
             QString sql = table;
             for (int id = 1; id <= 200; ++id)
                 sql += row(id, 101);
             const QString path = buildList(QStringLiteral("cut.db"), sql);
             QFile f(path);
             f.open(QIODevice::ReadWrite);
             // The beginning of the file stays intact and its second half is lost, so the damage
             // need not show at the start.
             f.resize(f.size() / 2);
             return path;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new list for each case, so that nothing found in it can come from the case before.
        TApplicationList list;
        EXPECT_EQ(list.Open(c.make(), kKey), TApplicationList::State::Damaged);
        EXPECT_FALSE(list.ErrorText().isEmpty());
        EXPECT_FALSE(list.Application_DB_Online());
        EXPECT_EQ(list.Count(), 0);
        // Code 101 in series 352 is what the sound rows of these files hold, so a row that slipped
        // through would be found here.
        EXPECT_EQ(list.Find(101, 352), nullptr);
        EXPECT_FALSE(list.close_application_database());
    }
}

TEST(ApplicationList, TheShippedListNamesEveryApplicationOfEachPicker)
{
    TApplicationList list;
    ASSERT_EQ(list.Open(Program_Folder + u'/' + kApplicationListFile, DatabasePassword()),
              TApplicationList::State::Online)
        << list.ErrorText().toStdString();
    // Each series with the application codes it must offer: 355 has no 104, and 357 has neither
    // 105 nor 106.
    const std::vector<std::pair<int32_t, std::vector<int32_t>>> series = {
        {352, {101, 102, 103, 104, 105, 106}}, {355, {101, 102, 103, 105, 106}}, {357, {101, 102, 103, 104}}};
    // Checked in one direction only: a row in the list that is not named above goes unnoticed.
    for (const auto& [id, codes] : series)
        for (int32_t code : codes) {
            const application_rec* r = list.Find(code, id);
            // Fatal, because r is dereferenced next. The message gives the series first and then
            // the code.
            ASSERT_NE(r, nullptr) << id << " " << code;
            EXPECT_FALSE(r->AppTitle.isEmpty());
            EXPECT_FALSE(r->Description.isEmpty());
        }
    list.close_application_database();
}

} // namespace

namespace
{

// The list is read as every data file of the program: from a folder or as a
// file others could change it is named with the reason and not read.
TEST(ApplicationList, AListOthersCouldChangeIsNamedAndNotRead)
{
    // A null reason marks the case that must be read; it selects both the expected state and the
    // expected dialog text.
    const struct {
        const char* what;
        mode_t folderMode;
        mode_t fileMode;
        const char* reason; // nullptr: read
    } cases[] = {
        {"a folder of the user alone", 0755, 0644, nullptr},
        {"a folder anyone can write", 0777, 0644, "the folder trusted2 is writable by others"},
        {"a file anyone can write", 0755, 0666, "the file is writable by others"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter gives each case its own folder, trusted1 to trusted3. The reason of the
        // second case names trusted2, so adding or moving a case before it means changing that
        // text.
        const QString path =
            buildList(QStringLiteral("trusted%1/list.db").arg(++n), QString::fromLatin1(kTable) + row(1, 101));
        const QString folder = QFileInfo(path).path();
        // Set after the list is built, since building needs the folder and creates the file. chmod
        // also sets the exact mode, which the process's umask would otherwise reduce.
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.fileMode), 0);
        platform::ForgetReportedFiles(); // a new start
        // Has to exist before Open, which may show the dialog whose text is compared below.
        modal::ScriptedAnswers answers;
        TApplicationList list;
        // A refused file leaves the list Offline, just as a missing one does; the difference is
        // that the user is told the reason.
        EXPECT_EQ(list.Open(path, kKey), c.reason ? TApplicationList::State::Offline : TApplicationList::State::Online);
        const QStringList shown = AskedTexts(answers);
        if (c.reason)
            EXPECT_EQ(shown, QStringList{QStringLiteral("The application list list.db was not read: %1. Only files in "
                                                        "the program folder that no other user can change are read.")
                                             .arg(QString::fromLatin1(c.reason))});
        else
            EXPECT_EQ(shown, QStringList());
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
}

} // namespace
