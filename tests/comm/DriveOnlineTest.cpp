// A drive of each series of a drive database, played by the test drive from
// the database and a persona description, over Modbus TCP on the loopback
// address: identified by the dialog's scan and the project scans, its
// parameters read into a project and compared, the connection test, a
// silent drive, and the link quality falling when the drive goes away.

#include "AskedTexts.h"
#include "CommFixture.h"

#include "SocatPair.h"
#include "app/dialogs/Setup.h"
#include "comm/CommErrorQuestion.h"
#include "comm/ParameterTransfer.h"
#include "comm/ReadWriteStatus.h"
#include "comm/SerialPortNames.h"
#include "comm/TransferCalls.h"
#include "comm/forms/DriveInfo.h"
#include "comm/forms/StatusDialog.h"
#include "model/Catalogue.h"
#include "model/DriveRecords.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// Drives the connection dialog, the project transfers and the heartbeat against the emulated
// drive, with every question the program asks answered from a script. A communication error gets
// Abort unless a test says otherwise, so a failed exchange ends instead of being repeated. The
// script also keeps what was asked, and the tests judge messages by those records.
class DriveOnline : public CommFixture
{
protected:
    void SetUp() override
    {
        CommFixture::SetUp();
        script.setDefaultAnswer(comm_error_answer::Abort);
    }
    void TearDown() override
    {
        // The transfer calls outlive a single test. One test puts a lambda there that captures the
        // fixture, so the defaults must be back before the fixture is destroyed.
        Transfer_Calls() = DefaultTransferCalls();
        CommFixture::TearDown();
    }

    // The comments of the program's own message boxes that were shown.
    QStringList messageComments() const { return AskedComments(script, messages::kMessageKind); }
    QStringList dialogTexts() const { return AskedTexts(script, messages::kMessageDialogKind); }
    QString text(const char* key) const { return form->Setup.siLang1[QString::fromLatin1(key)]; }

    modal::ScriptedAnswers script;
};

// The version and kva fields are values as the catalogue lists them, turned into indexes by
// versionIndex and modelIndex. The last two fields are one-based indexes already.
struct PersonaCase {
    const char* description;
    const char* series;
    int32_t version;
    int32_t kva;
    int32_t controlMethod; // catalogue index
    int32_t initMode;      // catalogue index (the dialog's first entry without a register)
};

TEST_F(DriveOnline, TheDialogScanIdentifiesEachPersona)
{
    // A register value is not an index: init-mode = 1 of the first TVA row is expected as
    // catalogue index 2, and so is control-method = 1 of the TVC row.
    const PersonaCase cases[] = {
        {"series = TVA\nversion = 1000\nmodel = 0x12\ncontrol-method = 2\ninit-mode = 1", "TVA", 1000, 0x12, 2, 2},
        {"series = TVA", "TVA", 1010, 0x11, 1, 1},
        {"series = TVB", "TVB", 70000, 33, 1, 1},
        {"series = TVC\ncontrol-method = 1", "TVC", 2000, 65, 2, 1},
        {"series = TVD", "TVD", 3000, 81, 1, 1},
    };
    for (const PersonaCase& c : cases) {
        SCOPED_TRACE(c.description);
        startDrive(QString::fromLatin1(c.description));
        useDriveSettings();
        // With no series selected, a selection left by the previous persona cannot make this pass
        // succeed.
        form->setItemIndex(DriveSelectionList::Series, -1);
        ASSERT_TRUE(form->ScanDriveSerialSetup(false));
        const int32_t s = seriesIndex(QString::fromLatin1(c.series));
        const int32_t v = versionIndex(s, c.version);
        // Catalogue indexes start at 1 and list entries at 0, hence the - 1 in each check: control
        // method 2 is list entry 1.
        EXPECT_EQ(form->itemIndex(DriveSelectionList::Series), s - 1);
        EXPECT_EQ(form->itemIndex(DriveSelectionList::SoftwareVersion), v - 1);
        EXPECT_EQ(form->itemIndex(DriveSelectionList::Model), modelIndex(s, v, c.kva) - 1);
        EXPECT_EQ(form->itemIndex(DriveSelectionList::ControlMethod), c.controlMethod - 1);
        EXPECT_EQ(form->itemIndex(DriveSelectionList::InitMode), c.initMode - 1);
        EXPECT_EQ(form->Link.Communication_Status, 1);
        EXPECT_TRUE(messageComments().isEmpty()) << qPrintable(messageComments().join(u'\n'));
        form->close_communications();
        stopDrive();
    }
}

TEST_F(DriveOnline, TheProjectScansReturnTheCatalogueIndexes)
{
    startDrive(QStringLiteral("series = TVB"));
    const int32_t s = seriesIndex(QStringLiteral("TVB"));
    buildProjectDrive(s, 1, 1, 1, 1);
    ASSERT_TRUE(connectProjectDrive());
    // All results start at 0, so a series, version, model or method of 1 or more must have been
    // written by the scan.
    int32_t series = 0, version = 0, model = 0, method = 0, mode = 0;
    ASSERT_TRUE(form->Scan.Scan_Drive_Setup(1, series, version, model, method, mode, false));
    EXPECT_EQ(series, s);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(model, 1);
    EXPECT_EQ(method, 1); // no register: the first control method
    // The dialog scan shows its first entry for this same series, while the project scan returns
    // 0. A caller has to treat 0 as no mode and not as an index.
    EXPECT_EQ(mode, 0);   // no register: none
    // The own-series scan reads the two-register version as well.
    series = version = 0;
    EXPECT_TRUE(form->Scan.Scan_Drive_Setup_Connected(1, series, version, model, method, mode, false));
    EXPECT_EQ(series, s);
    EXPECT_EQ(version, 1);
}

TEST_F(DriveOnline, AllParametersAreReadIntoTheProject)
{
    // The drive differs from the project built below in model, control method and initialization
    // mode, so the read has to change the setup before it can take the values. Register 300 holds
    // 200 to show that a parameter hidden by the drive's control method is left alone.
    startDrive(QStringLiteral("series = TVA\nversion = 1010\nmodel = 0x12\ncontrol-method = 2\ninit-mode = 1\n"
                              "set 0x0103 = 3\nset 0x0105 = 1234\nset 0x0106 = 0xFFF6\nset 300 = 200\n"));
    const int32_t s = seriesIndex(QStringLiteral("TVA"));
    const int32_t v = versionIndex(s, 1010);
    buildProjectDrive(s, v, modelIndex(s, v, 0x11), 1, 1);
    ASSERT_TRUE(connectProjectDrive());
    // Raised by hand so that the check after the read can show that the read lowers it.
    DriveRecord(1).Parameters[parameterIndex(QStringLiteral("b1-02"))]->Refresh_Prm2 = true;

    ASSERT_TRUE(form->Read_All_Parameters_From_Drive(1));
    const Drive_Prm_Array& d = DriveRecord(1);
    const auto value = [&](const char* number) {
        return d.Parameters[parameterIndex(QString::fromLatin1(number))]->Actual_Value.Value();
    };
    // The drive's setup came over through the role changes.
    EXPECT_EQ(d.Active_Model_Series_Index, modelIndex(s, v, 0x12));
    EXPECT_EQ(d.Active_Control_Method_Index, 2);
    EXPECT_EQ(d.Active_Init_Mode_Index, 2);
    // The setup is checked twice: as active indexes above, and here as the parameters that carry
    // it. The model parameter holds the drive's code 0x12, not the model's index.
    EXPECT_EQ(value("o2-04"), 0x12);
    EXPECT_EQ(value("A1-02"), 2);
    EXPECT_EQ(value("b1-01"), 3);
    EXPECT_EQ(value("C1-01"), 1234);
    // The register holds 0xFFF6, which is 65526 unsigned; read as a signed 16-bit number it is
    // 65526 - 65536 = -10.
    EXPECT_EQ(value("d1-01"), -10);
    EXPECT_TRUE(d.Parameters[parameterIndex(QStringLiteral("C1-01"))]->Refresh_Prm);
    // Shown only for V/f control: the drive runs open loop vector, so it is not transferred.
    EXPECT_EQ(value("E1-01"), 400);
    EXPECT_FALSE(d.Parameters[parameterIndex(QStringLiteral("b1-02"))]->Refresh_Prm2);
    EXPECT_GT(d.tmdtDataPrmReadfromDrive, 40000.0);
    EXPECT_FALSE(Parameter_Transfer_Busy);
    EXPECT_TRUE(messageComments().isEmpty()) << qPrintable(messageComments().join(u'\n'));

    // Compare: equal values say so; a changed drive value is marked and kept apart.
    ASSERT_TRUE(form->Compare_Parameters_With_Drive(1));
    // The script collects texts over the whole test. This count is 1 after the first comparison
    // and must still be 1 after the second, which shows that the second one did not report
    // equality.
    EXPECT_EQ(dialogTexts().count(ReadWriteStatusForm().text(9)), 1);
    drive.registers.set(0x0105, 99);
    ASSERT_TRUE(form->Compare_Parameters_With_Drive(1));
    EXPECT_EQ(dialogTexts().count(ReadWriteStatusForm().text(9)), 1);
    const PRM_Rec& c1 = *d.Parameters[parameterIndex(QStringLiteral("C1-01"))];
    // A comparison writes the drive's 99 to Drive_Value only. The project's 1234 must survive,
    // since comparing is not reading.
    EXPECT_EQ(c1.Drive_Value, 99);
    EXPECT_EQ(c1.Actual_Value.Value(), 1234);
}

TEST_F(DriveOnline, AnAbortedReadLeavesTheProjectAsItWas)
{
    startDrive(QStringLiteral("series = TVA\nversion = 1000\nset 0x0105 = 1234\nset 300 = 200"));
    const int32_t s = seriesIndex(QStringLiteral("TVA"));
    buildProjectDrive(s, 1, 1, 1, 1);
    ASSERT_TRUE(connectProjectDrive());
    // Abort is pressed once the Data Transfer window shows the read.
    QTimer abort;
    // With an interval of 0 the timer fires whenever the read lets events through. The window may
    // not exist yet at the first ticks, so the pointer is tested before its state.
    QObject::connect(&abort, &QTimer::timeout, [&abort] {
        if (StatusDlg && StatusDlg->State() == TransferState::Running) {
            StatusDlg->AbortClick();
            abort.stop();
        }
    });
    abort.start(0);
    EXPECT_FALSE(form->Read_All_Parameters_From_Drive(1));
    // The timer stops only after pressing Abort, so an inactive timer proves that the read failed
    // because of the abort and not before the window was running.
    EXPECT_FALSE(abort.isActive());
    const Drive_Prm_Array& d = DriveRecord(1);
    // The drive holds 1234 and 200 for these two, so 100 and 400 are the project's own values:
    // nothing read before the abort was kept.
    EXPECT_EQ(d.Parameters[parameterIndex(QStringLiteral("C1-01"))]->Actual_Value.Value(), 100);
    EXPECT_EQ(d.Parameters[parameterIndex(QStringLiteral("E1-01"))]->Actual_Value.Value(), 400);
    EXPECT_FALSE(Parameter_Transfer_Busy);
    EXPECT_TRUE(messageComments().isEmpty()) << qPrintable(messageComments().join(u'\n'));
}

// The drive's C1-01 (123.4 s) fits the project's range when the read takes
// it, but a parameter read after it lowers C1-01's maximum to 100.0 s: the
// project keeps its own value, and the read names C1-01.
TEST_F(DriveOnline, AValueALaterDependencyMovesOutsideItsRangeIsNotKeptAndIsNamed)
{
    startDrive(QStringLiteral("series = TVA\nversion = 1000\nset 0x0105 = 1234"));
    const int32_t s = seriesIndex(QStringLiteral("TVA"));
    buildProjectDrive(s, 1, 1, 1, 1);
    ASSERT_TRUE(connectProjectDrive());
    Drive_Prm_Array& d = DriveRecord(1);
    const int32_t accel = parameterIndex(QStringLiteral("C1-01"));
    ASSERT_EQ(d.Parameters[accel]->Actual_Value.Value(), 100);
    // The drive's 1234 must be inside the range at the start. Otherwise it would be refused when
    // it is read, and the later change of the maximum would not be tested.
    ASSERT_GT(d.Parameters[accel]->Max.Value(), 1234);
    // Looks for the first transferable parameter after C1-01. The script has to hang on one that
    // is read later, because the maximum must drop after 1234 was accepted. Indexes run from 1 to
    // Number_of_Parameters inclusive, so a result above that means none was found.
    int32_t later = accel + 1;
    while (later <= d.Number_of_Parameters && !TParameterTransfer::IsTransferable(1, later))
        ++later;
    ASSERT_LE(later, d.Number_of_Parameters);
    // The drive holds another value of it than the project, so that the read sets it.
    const PRM_Rec& dependent = *d.Parameters[later];
    // One step up, or one step down when the value is already at its maximum: with a maximum of
    // 10, 5 becomes 6 and 10 becomes 9. The value therefore differs without exceeding the maximum.
    const int32_t other = dependent.Actual_Value.Value() < dependent.Max.Value() ? dependent.Actual_Value.Value() + 1
                                                                                 : dependent.Actual_Value.Value() - 1;
    drive.registers.set(static_cast<uint16_t>(dependent.ADDRESS), static_cast<uint16_t>(other));
    d.Parameters[later]->Script_Available = true;
    // The new maximum of 1000 lies below the drive's 1234 but above the project's 100, so the
    // project's value is still valid after the change.
    d.Parameters[later]->Script = QStringLiteral("N\r\nSET C1-01.MAX = 1000");
    // The dependency is the program's own script, not the drive data library's.
    struct ScriptServed {
        bool& used;
        const bool was = used;
        ~ScriptServed() { used = was; }
    } const served{Product_Series[s]->Flash_Series[1]->boolExternalDLLUsed};
    served.used = false;

    ASSERT_TRUE(form->Read_All_Parameters_From_Drive(1));
    EXPECT_EQ(d.Parameters[accel]->Max.Value(), 1000);
    EXPECT_EQ(d.Parameters[accel]->Actual_Value.Value(), 100);
    const QStringList told = dialogTexts();
    ASSERT_FALSE(told.isEmpty());
    EXPECT_TRUE(
        told.last().startsWith(QStringLiteral("Not taken from the drive, outside the project's range or list:")))
        << qPrintable(told.last());
    // The leading line break means that C1-01 is listed on a line of its own below the heading.
    EXPECT_TRUE(told.last().contains(QStringLiteral("\nC1-01 "))) << qPrintable(told.last());
}

TEST_F(DriveOnline, ADriveWithoutAnInitializationModeRegisterKeepsTheProjectsMode)
{
    startDrive(QStringLiteral("series = TVB\nset 4097 = 77"));
    buildProjectDrive(seriesIndex(QStringLiteral("TVB")), 1, 1, 1, 1);
    ASSERT_TRUE(connectProjectDrive());
    ASSERT_TRUE(form->Read_All_Parameters_From_Drive(1));
    // The scan returns mode 0 for this series. The read must not copy that into the project, which
    // keeps index 1; the 77 below shows that the parameters were read all the same.
    EXPECT_EQ(DriveRecord(1).Active_Init_Mode_Index, 1);
    EXPECT_EQ(DriveRecord(1).Parameters[parameterIndex(QStringLiteral("P1-02"))]->Actual_Value.Value(), 77);
}

TEST_F(DriveOnline, AnotherSeriesIsReadOnlyWhenTheUserAgrees)
{
    startDrive(QStringLiteral("series = TVC\nset 1281 = 7"));
    const int32_t a = seriesIndex(QStringLiteral("TVA"));
    const int32_t c = seriesIndex(QStringLiteral("TVC"));
    buildProjectDrive(a, 1, 1, 1, 1);
    ASSERT_TRUE(connectProjectDrive());

    int32_t answer = mrCancel;
    // The handler refers to the variable, so changing answer later changes the reply without a new
    // handler.
    script.handle(messages::kMessageKind, [&answer](modal::Question&) { return answer; });
    EXPECT_FALSE(form->Read_All_Parameters_From_Drive(1));
    ASSERT_EQ(messageComments().size(), 1);
    EXPECT_EQ(messageComments()[0],
              ReadWriteStatusForm().text(2) + QStringLiteral("Tivera C") + ReadWriteStatusForm().text(3));
    EXPECT_EQ(DriveRecord(1).Active_Drive_Series_Index, a);

    // Agreed: the project becomes the drive's series, its tables are built anew, then read.
    answer = mrOk;
    // Stands in for the program's table builder. By the time it is called the record already names
    // the drive's series, so the tables are built from the record's active indexes. The settings
    // of the open link are then put into the record so that the read can go on over the same
    // connection.
    Transfer_Calls().create_drive_table = [this](int32_t, bool) {
        const Drive_Prm_Array& d = DriveRecord(1);
        buildProjectDrive(d.Active_Drive_Series_Index, d.Active_Flash_Series_Index, d.Active_Model_Series_Index,
                          d.Active_Control_Method_Index, d.Active_Init_Mode_Index);
        DriveRecord(1).Comm_setup = form->Link.Communication_Setup;
        return true;
    };
    ASSERT_TRUE(form->Read_All_Parameters_From_Drive(1));
    EXPECT_EQ(DriveRecord(1).Active_Drive_Series_Index, c);
    // Register 1281 supplies b1-01 here, while the TVA test sets it through 0x0103. Getting 7
    // shows that the read used the new series' tables.
    EXPECT_EQ(DriveRecord(1).Parameters[parameterIndex(QStringLiteral("b1-01"))]->Actual_Value.Value(), 7);
}

TEST_F(DriveOnline, CompareNeedsTheSameDriveSetup)
{
    startDrive(QStringLiteral("series = TVA\nversion = 1010\nmodel = 0x12"));
    const int32_t s = seriesIndex(QStringLiteral("TVA"));
    const int32_t v = versionIndex(s, 1010);
    buildProjectDrive(s, v, modelIndex(s, v, 0x11), 1, 1);
    ASSERT_TRUE(connectProjectDrive());
    // The model differs just as in the full read test. A read adopts the drive's model, but a
    // comparison refuses, and its one text is the only dialog shown.
    EXPECT_FALSE(form->Compare_Parameters_With_Drive(1));
    EXPECT_EQ(dialogTexts(), QStringList{ReadWriteStatusForm().text(11)});
}

TEST_F(DriveOnline, TransfersRefuseAnOfflineOrUnknownDrive)
{
    // No drive 3 was built, which gives text 0. Drive 1 is built but never connected, so reading
    // and comparing both give text 6. The expected list follows the order of the calls.
    EXPECT_FALSE(form->Read_All_Parameters_From_Drive(3));
    buildProjectDrive(seriesIndex(QStringLiteral("TVA")), 1, 1, 1, 1);
    EXPECT_FALSE(form->Read_All_Parameters_From_Drive(1));
    EXPECT_FALSE(form->Compare_Parameters_With_Drive(1));
    EXPECT_EQ(dialogTexts(), (QStringList{ReadWriteStatusForm().text(0), ReadWriteStatusForm().text(6),
                                          ReadWriteStatusForm().text(6)}));
}

TEST_F(DriveOnline, ASilentDriveCannotBeIdentified)
{
    startDrive(QStringLiteral("series = TVA"));
    drive.injectAlways(emu::Fault::of(emu::FaultKind::Silence));
    useDriveSettings();
    // A short response delay keeps the test quick, since every request to the silent drive has to
    // run out.
    form->Setup.Fields.responseDelayIp[1] = QStringLiteral("100");
    EXPECT_FALSE(form->ScanDriveSerialSetup(false));
    EXPECT_EQ(messageComments(), QStringList{text("IDS_389")});
    // Silence during a scan ends in the scan's own message. The communication error question must
    // not appear as well.
    EXPECT_EQ(script.count(kCommErrorQuestionKind), 0);
}

TEST_F(DriveOnline, ASilentSerialPortCannotBeIdentified)
{
    if (!emu::SocatPair::available())
        GTEST_SKIP() << "socat is not installed";
    emu::SocatPair cable; // nothing answers at its other end
    ASSERT_TRUE(cable.start());
    form->Setup.SER1Click();
    form->Setup.Fields.comportDevice = cable.endA();
    form->Setup.Fields.responseDelay = QStringLiteral("50");
    form->showState();
    EXPECT_FALSE(form->ScanDriveSerialSetup(false));
    EXPECT_EQ(messageComments(), QStringList{text("IDS_389")});
    EXPECT_EQ(script.count(kCommErrorQuestionKind), 0);
    // The serial device names are kept outside this fixture, so they are cleared for the tests
    // that follow.
    ClearSerialPortDevices();
}

TEST_F(DriveOnline, ADriveOfAnUnknownSoftwareVersionIsNamed)
{
    startDrive(QStringLiteral("series = TVD\nset 112 = 3001"));
    useDriveSettings();
    // A known selection is made before the scan, so that the last check can tell a restored list
    // from an untouched default.
    form->setItemIndex(DriveSelectionList::Series, 2);
    EXPECT_FALSE(form->ScanDriveSerialSetup(false));
    EXPECT_EQ(messageComments(), QStringList{text("IDS_391")});
    EXPECT_EQ(form->itemIndex(DriveSelectionList::Series), 2); // the lists are restored
}

TEST_F(DriveOnline, ANoMediumMessageWhenTheLinkCannotOpen)
{
    useDriveSettings();
    form->Setup.Fields.ipPort[1] = QStringLiteral("1"); // nothing listens there
    EXPECT_FALSE(form->ScanDriveSerialSetup(false));
    // Unlike a silent drive, a link that cannot open brings up the communication error question,
    // and the scan adds no message of its own.
    ASSERT_EQ(script.count(kCommErrorQuestionKind), 1);
    EXPECT_EQ(form->Link.Error_code, 7);
    EXPECT_TRUE(messageComments().isEmpty());
}

TEST_F(DriveOnline, TheConnectionTestFillsItsBar)
{
    startDrive(QStringLiteral("series = TVA"));
    useDriveSettings();
    form->setItemIndex(DriveSelectionList::Series, seriesIndex(QStringLiteral("TVA")) - 1);
    QList<int32_t> bars;
    // Records the bar at each change of the fields, because the bar's course during the test
    // cannot be seen from its final value.
    form->Setup.View.fieldsChanged = [&] { bars << form->Setup.Fields.testBar; };
    form->Setup.btnTestClick();
    EXPECT_TRUE(bars.contains(100));
    EXPECT_FALSE(form->Link.COMM_OPEN());
    EXPECT_EQ(script.count(kCommErrorQuestionKind), 0);

    // A drive that stops answering: the error dialog (answered Abort) and the bar back at 0.
    drive.injectAlways(emu::Fault::of(emu::FaultKind::Silence));
    bars.clear();
    form->Setup.btnTestClick();
    EXPECT_EQ(script.count(kCommErrorQuestionKind), 1);
    EXPECT_EQ(bars.last(), 0);
}

TEST_F(DriveOnline, TheLinkQualityFallsAndTheLinkClosesWhenTheDriveStops)
{
    startDrive(QStringLiteral("series = TVA"));
    buildProjectDrive(seriesIndex(QStringLiteral("TVA")), 1, 1, 1, 1);
    ASSERT_TRUE(connectProjectDrive());
    drive.registers.set(512, 0x0001); // running
    // The heartbeat sends without waiting: its reply is taken when it comes.
    const auto beat = [&] {
        form->Serial_Heart_Beat(1, 32);
        EXPECT_TRUE(form->Heartbeat.Waiting());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Heartbeat.Waiting(); }, 5000));
    };
    beat();
    EXPECT_EQ(form->Link.COMMUNICATION_ERROR, 0);
    EXPECT_EQ(DriveRecord(1).Monitors[1]->Actual_Value, 1);
    EXPECT_EQ(form->Serial_Status_Strength(1), 100);

    // The drive falls silent on a connection that stays up.
    drive.injectAlways(emu::Fault::of(emu::FaultKind::Silence));
    QList<int32_t> quality;
    // Beats until the quality reaches 0, with 40 as a limit so that a quality that never falls
    // cannot hang the test. The list is empty on the first pass, so it is tested before last() is
    // called.
    for (int i = 0; i < 40 && (quality.isEmpty() || quality.last() > 0); ++i) {
        beat();
        quality << form->Serial_Status_Strength(1);
    }
    ASSERT_FALSE(quality.isEmpty());
    EXPECT_EQ(quality.last(), 0);
    // The quality may stay level between beats but must not rise: 80 followed by 80 passes, 80
    // followed by 90 fails.
    for (int i = 1; i < quality.size(); ++i)
        EXPECT_LE(quality[i], quality[i - 1]);
    EXPECT_LT(quality.size(), 30);
    EXPECT_FALSE(form->Link.COMM_OPEN());
    EXPECT_FALSE(DriveRecord(1).Comm_setup.Online_Active);
    // The failed heartbeats are not shown; the drive that fell silent is, once, after the link closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.count(kCommErrorQuestionKind) > 0; }, 2000));
    ASSERT_EQ(script.count(kCommErrorQuestionKind), 1);
    EXPECT_EQ(script.asked().back().text, QStringLiteral("The Tivera A stopped answering!"));
}

TEST_F(DriveOnline, TheMonitorOverviewRefreshesRoundRobin)
{
    startDrive(QStringLiteral("series = TVA"));
    buildProjectDrive(seriesIndex(QStringLiteral("TVA")), 1, 1, 1, 1);
    ASSERT_TRUE(connectProjectDrive());
    drive.registers.set(512, 11);
    drive.registers.set(513, 22);
    drive.registers.set(514, 33);
    QList<int32_t> redrawn;
    form->Heartbeat.Calls.Update_Monitor_Table_Entry = [&](int32_t, int32_t index) { redrawn << index; };
    // Each refresh sends without waiting; its row is redrawn when the reply comes.
    const auto refresh = [&](const QString& SearchText, bool SearchActive) {
        form->Update_monitor_panel(1, 32, SearchText, SearchActive);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Heartbeat.Waiting(); }, 5000));
    };
    // Each refresh handles one row. Four of them over three monitors show the wrap from row 3 back
    // to row 1.
    for (int i = 0; i < 4; ++i)
        refresh(QString(), false);
    EXPECT_EQ(redrawn, (QList<int32_t>{1, 2, 3, 1}));
    EXPECT_EQ(DriveRecord(1).Monitors[2]->Actual_Value, 22);
    EXPECT_EQ(DriveRecord(1).Monitors[3]->Actual_Value, 33);

    // A search that matches nothing reads nothing and starts over.
    redrawn.clear();
    const int before = drive.requestsSeen();
    // Nothing is sent, so the wait inside refresh ends at once. The round robin stood at row 2
    // after the four refreshes and is set back to 1.
    refresh(QStringLiteral("no such monitor"), true);
    EXPECT_TRUE(redrawn.isEmpty());
    EXPECT_EQ(drive.requestsSeen(), before);
    EXPECT_EQ(DriveRecord(1).Active_Monitor_Update_Index, 1);
    refresh(QStringLiteral("u1-03"), true);
    EXPECT_EQ(redrawn, QList<int32_t>{3});

    // Offline the rows are redrawn from the stored values without traffic.
    form->close_communications();
    DriveRecord(1).Comm_setup.Online_Active = false;
    redrawn.clear();
    // Counted anew, because the search that found row 3 made a request of its own.
    const int requests = drive.requestsSeen();
    refresh(QString(), false);
    EXPECT_EQ(redrawn, QList<int32_t>{1});
    EXPECT_TRUE(DriveRecord(1).Monitors[1]->Refresh_Mon);
    EXPECT_EQ(drive.requestsSeen(), requests);
}

TEST_F(DriveOnline, TheScanningResultsShowUnlessSwitchedOff)
{
    startDrive(QStringLiteral("series = TVA"));
    buildProjectDrive(seriesIndex(QStringLiteral("TVA")), 2, 1, 1, 1);
    ASSERT_TRUE(connectProjectDrive());
    PSetup = new TPSetup;
    // The global pointer is only borrowed; this object owns the options. The global is cleared at
    // the end of the test, before the options are deleted.
    const std::unique_ptr<TPSetup> options(PSetup);
    script.handle(kDriveInformationKind, [](modal::Question& q) {
        EXPECT_EQ(q.details.value(QStringLiteral("series")).toString(), QStringLiteral("Tivera A"));
        EXPECT_EQ(q.details.value(QStringLiteral("model")).toString(), QStringLiteral("TVA-2A1"));
        return kDriveInformationStopShowing;
    });
    ASSERT_TRUE(form->Read_All_Parameters_From_Drive(1));
    ASSERT_TRUE(form->Read_All_Parameters_From_Drive(1));
    // Two reads but one window: the first answer switches the display off for the second read.
    EXPECT_EQ(script.count(kDriveInformationKind), 1);
    TReg reg;
    reg.setPath(kSetupKeyPath);
    // The default passed is true, so false can only come from an entry stored by the answer.
    EXPECT_FALSE(reg.ReadBoolean(QStringLiteral("PRG"), QStringLiteral("L12"), true));
    PSetup = nullptr;
}

} // namespace
