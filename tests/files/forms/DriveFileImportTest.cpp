// Importing a Ctrlmate drive file (made by the test) from the Open command:
// the import information shows the file's drive for confirmation, the Drive
// Conversion window builds it from the file's parameters on the shipped
// drive database, and Transfer makes it a new project; Cancel keeps the
// open project, and a file that cannot be read safely is refused with its
// reason.

#include "ShippedDriveDatabase.h"
#include "TestSupport.h"
#include "app/ModalRunner.h"
#include "app/dialogs/HVMessage.h"
#include "app/project/ProjectCommands.h"
#include "files/CmpFile.h"
#include "files/CmpFileFixture.h"
#include "files/DriveConversion.h"
#include "files/DriveConversionTexts.h"
#include "files/FakeSevenZip.h"
#include "files/FileProject.h"
#include "files/SevenZipArchive.h"
#include "files/forms/DriveConvert.h"
#include "files/forms/DriveImport.h"
#include "model/CatalogueLookups.h"
#include "model/DrvDatabase.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

using namespace cmpfixture;

class DriveFileImport : public ShippedDriveDatabaseTest
{
public:
    void SetUp() override
    {
        testing_support::useFreshSettings();
        if (sevenzip::ProgramPath().isEmpty())
            GTEST_SKIP() << "the 7-Zip program is not installed (scripts/install-deps)";
        ASSERT_NO_FATAL_FAILURE(openShippedDatabase());
        Project_Status = Project_Tabs_Type::Project_Closed;
        DriveConverterSelect = new TDriveConverterSelect;
        DriveImportInformation = new TDriveImportInformation;
    }
    void TearDown() override
    {
        delete DriveConverterSelect;
        delete DriveImportInformation;
        if (!ddb)
            return;
        closeShippedDatabase();
        Project_Status = Project_Tabs_Type::Project_Closed;
        Project_Network.Project_Modified = false;
    }

    QString driveFile(const QList<Member>& Members)
    {
        const QString path = testing_support::scratchFolder() + "/Booster North.cmp";
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(DriveFile(HeaderBlock(), SevenZip(Members, kDefaultCmpArchivePassword)));
        return path;
    }
    QString goodFile()
    {
        const QList<Parameter> parameters = {
            {"C1-01", "12.5", "s", "Accel Time 1"},           // 5.0 s by default
            {"b1-01", "2", "", "Reference Source"},           // 1 by default
            {"o2-04", "26", "", "Drive Model"},               // the model selection is never taken
            {"ZZ-99", "1", "", "Not a Tivera Max parameter"}, // passed over without a line
            {"b1-02", "abc", "", "Run Command Source"},       // not a number
        };
        return driveFile({{"Data/CmEdtPrm.qpf", ParameterList(parameters)}});
    }
    // The Open command's import with the real dialogs, acting on each as it shows.
    TProjectCommands commands(std::function<void(TDriveImportInformation&)> OnInformation,
                              std::function<void(TDriveConverterSelect&)> OnConversion)
    {
        ProjectCommandCalls c = ProjectCommandCalls::Program();
        c.dataBaseOpen = [] { return true; };
        c.setProjectStatus = [](Project_Tabs_Type Mode) { Project_Status = Mode; };
        c.confirmDriveImport = [OnInformation, base = c.confirmDriveImport](const TCmpImportIdentity& Drive) {
            WhenModalShows act([&](QWidget*) { OnInformation(*DriveImportInformation); });
            return base(Drive);
        };
        c.convertDriveFile = [OnConversion](int32_t Drive_Record) {
            WhenModalShows act([&](QWidget*) { OnConversion(*DriveConverterSelect); });
            return ShowDriveFileConversion(Drive_Record);
        };
        return TProjectCommands(std::move(c), DriveConversionTexts());
    }
    // The same cancelling both windows; Shown tells whether the import information showed.
    TProjectCommands cancellingCommands(bool& Shown)
    {
        return commands(
            [&Shown](TDriveImportInformation& w) {
                Shown = true;
                w.btnCancel->click();
            },
            [](TDriveConverterSelect& w) { w.btnCancel->click(); });
    }
    void loadProject(int32_t Version)
    {
        ASSERT_NO_FATAL_FAILURE(loadDrive(1, Version, 2));
        Project_Status = Project_Tabs_Type::Project_Active;
        Project_Network.Project_Name = "open project";
    }
    QByteArray savedProject(const QString& Name)
    {
        const QString file = testing_support::scratchFolder() + u'/' + Name + ".KTVSIMProj";
        EXPECT_TRUE(Write_Project_File(Project_Network, file));
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int32_t value(const char* Number)
    {
        const int32_t i = FindParameterByNumber(1, QString::fromLatin1(Number));
        return i > 0 ? DriveRecord(1).Parameters[i]->Actual_Value.Value() : -12345;
    }
};

TEST_F(DriveFileImport, ShowsTheFilesDriveAndConvertsItIntoANewProject)
{
    modal::ScriptedAnswers answers;
    answers.push(mrYes); // view the log
    QString log;
    TProjectCommands c = commands(
        [](TDriveImportInformation& w) {
            EXPECT_EQ(w.windowTitle(), "Information");
            EXPECT_EQ(w.lblTitle->text(), "Import Ctrlmate drive file");
            EXPECT_EQ(w.Lbl_001->text(), "Tivera Max (TVM)");
            EXPECT_EQ(w.Lbl_002->text(), "1010");
            EXPECT_EQ(w.Lbl_003->text(), "TVM-2A0021");
            EXPECT_EQ(w.Lbl_004->text(), "V/f Control");
            EXPECT_TRUE(w.Memo_001->toPlainText().contains("Booster pump north"));
            EXPECT_TRUE(w.Memo_001->toPlainText().contains("Parameters in the file: 5"));
            EXPECT_EQ(w.height(), 550);
            w.btnYes->click();
        },
        [&log](TDriveConverterSelect& w) {
            EXPECT_EQ(w.Lbl_001->text(), "TVM");
            EXPECT_EQ(w.Lbl_002->text(), "1010");
            EXPECT_EQ(w.Lbl_003->text(), "TVM-2A0021");
            EXPECT_FALSE(w.cbConvertNonKVA->isVisible());
            EXPECT_EQ(w.SoftwareVersion_Combo->currentText(), "1020");
            EXPECT_EQ(w.ModelRating_Combo->currentIndex(), 1); // the file's size
            w.YesButton->click();
            log = w.PInfo->toPlainText();
            EXPECT_TRUE(w.btnTransfer2->isEnabled());
            w.btnTransfer2->click();
        });
    c.OpenFile(goodFile());

    EXPECT_TRUE(log.startsWith("Conversion from: TVM TVM-2A0021 V/f Control #1010 to Tivera Max")) << qPrintable(log);
    EXPECT_TRUE(log.contains("C1-01")) << qPrintable(log);
    EXPECT_TRUE(log.contains("Transfer Error: b1-02 Run Command Source")) << qPrintable(log);
    EXPECT_FALSE(log.contains("ZZ-99"));
    EXPECT_FALSE(log.contains("o2-04"));
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    EXPECT_EQ(Active_Drive_Record, 1);
    const Drive_Prm_Array& d = DriveRecord(1);
    EXPECT_EQ(ActiveSeriesOf(d)->SeriesName, "TVM");
    EXPECT_EQ(ActiveVersionOf(d)->flash_version, 1020);
    EXPECT_EQ(d.Active_Model_Series_Index, 2);
    EXPECT_EQ(value("C1-01"), 125);
    EXPECT_EQ(value("b1-01"), 2);
    EXPECT_EQ(value("o2-04"), 0x25);
    EXPECT_TRUE(Project_Network.Project_Modified);
    EXPECT_EQ(Project_Network.Saved_File_Name, "");
    EXPECT_TRUE(c.ProposedFileName.endsWith("/Booster North.KTVSIMProj")) << qPrintable(c.ProposedFileName);
    EXPECT_FALSE(ImportedCmpFile.m_blnHeaderLoaded); // forgotten once imported
}

TEST_F(DriveFileImport, CancelKeepsTheOpenProject)
{
    loadProject(1010);
    const QByteArray before = savedProject("before");
    modal::ScriptedAnswers answers;
    answers.push(mrNo); // stay on the selection page
    TProjectCommands c = commands([](TDriveImportInformation& w) { w.btnYes->click(); },
                                  [](TDriveConverterSelect& w) {
                                      w.YesButton->click();
                                      EXPECT_TRUE(w.btnTransfer->isEnabled());
                                      w.btnCancel->click();
                                  });
    c.OpenFile(goodFile());
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    EXPECT_EQ(Project_Network.Project_Name, "open project");
    EXPECT_EQ(savedProject("after"), before);
}

TEST_F(DriveFileImport, DecliningTheImportChangesNothing)
{
    bool converted = false;
    TProjectCommands c = commands([](TDriveImportInformation& w) { w.close(); }, // the close box
                                  [&converted](TDriveConverterSelect& w) {
                                      converted = true;
                                      w.btnCancel->click();
                                  });
    c.OpenFile(goodFile());
    EXPECT_FALSE(converted);
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Closed);
}

TEST_F(DriveFileImport, AnUnsafeArchiveIsRefusedWithItsReason)
{
    const struct {
        QList<Member> members;
        const char* reason;
    } cases[] = {
        {{{"../CmEdtPrm.qpf", ParameterList({})}}, "\"../CmEdtPrm.qpf\" would be placed outside the folder"},
        // The list checked and a much larger one of the same name.
        {{{"CmEdtPrm.qpf", ParameterList({})}, {"CmEdtPrm.qpf", QByteArray(100000, '\0')}},
         "it holds more than one item named \"CmEdtPrm.qpf\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        modal::ScriptedAnswers answers;
        bool asked = false;
        cancellingCommands(asked).OpenFile(driveFile(c.members));
        EXPECT_FALSE(asked);
        ASSERT_EQ(answers.count(messages::kMessageDialogKind), 1);
        const QString text = answers.asked().back().text;
        EXPECT_TRUE(text.startsWith("The drive file Booster North.cmp cannot be imported.")) << qPrintable(text);
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.reason))) << qPrintable(text);
    }
}

// A read that takes long (a 7-Zip that starts late here) shows the wait
// message with Cancel over a program that waits; Cancel ends the read and its
// 7-Zip, and nothing is imported or reported.
TEST_F(DriveFileImport, ASlowReadShowsTheWaitMessageWhoseCancelEndsIt)
{
    const QByteArray sevenZip = QFile::encodeName(sevenzip::ProgramPath());
    const fake7z::FakeSevenZip fake("echo $$ >> %DIR%/pids\nsleep 5\nexec '" + sevenZip + "' \"$@\"\n");
    THVMsg window;
    HVMsg = &window;
    const int timeout = ImportedCmpFile.ArchiveTimeoutMs;
    ImportedCmpFile.ArchiveTimeoutMs = 10000;
    bool cancelled = false;
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!window.isVisible() || window.btnCancel->isHidden())
            return;
        user.stop();
        EXPECT_EQ(window.lblMessage->text(), kCmpReadingWaitText);
        EXPECT_EQ(QApplication::activeModalWidget(), &window) << "the rest of the program waits";
        cancelled = true;
        QTest::mouseClick(window.btnCancel, Qt::LeftButton);
    });
    user.start();
    modal::ScriptedAnswers answers;
    bool asked = false;
    cancellingCommands(asked).OpenFile(goodFile());
    ImportedCmpFile.ArchiveTimeoutMs = timeout;
    HVMsg = nullptr;
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(answers.asked().empty()) << "a cancelled read is no error: "
                                         << qPrintable(answers.asked().front().text);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Closed);
    const QList<qint64> pids = fake7z::pidsIn(fake.file("pids"));
    EXPECT_EQ(pids.size(), 1);
    EXPECT_TRUE(fake7z::allEnd(pids));
    fake7z::endAll(pids);
}
