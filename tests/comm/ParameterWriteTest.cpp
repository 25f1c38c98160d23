// Writing project parameters to the test drive, over Modbus TCP on the
// loopback address and Modbus RTU over a socat pair: the order of the
// exchanges byte for byte, a drive of another size, series or software
// version, a running drive, a drive of another control method, and writes
// that end part way (an exception reply, a silent drive, Abort, a store the
// drive does not confirm) with what they leave on the drive and in the project.

#include "CommFixture.h"

#include "AbortAtBar.h"
#include "SocatPair.h"
#include "comm/CommErrorQuestion.h"
#include "comm/ParameterWrite.h"
#include "comm/ReadWriteStatus.h"
#include "comm/SerialPortNames.h"
#include "comm/TransferCalls.h"
#include "files/TransferProgress.h"
#include "model/Catalogue.h"
#include "model/DatabasePassword.h"
#include "model/DriveRecords.h"
#include "model/ProgramGlobals.h"
#include "model/SetupOptions.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <gtest/gtest.h>

namespace
{

// Tivera W: a drive with store commands, an automatic dependency setting
// (A1-05, register 0110h, held at 2 while values go in), a drive status with
// its run bit, parameters that may change while it runs (Changeflg 1), a
// motor parameter that depends on the drive size (E2-01) and two control
// methods; a drive of it runs software 1000 unless told otherwise. Tivera X
// answers at the same identity register with another code.
const char* kWriteSql = R"SQL(
.series TVW
INSERT INTO Inverters (InverterID, SeriesName, InverterType, InvMemoAdr, InvMemoKey, CPUID,
    softwareversion_address, Invmodel_address, ctrlmethod_address, Initmode_address, EnterNonVolatile,
    EnterVolatile, Autodependency_address, Autodependency_data, Autodependency_ID, DisplayName, DispOrder)
VALUES (1, 'TVW', 1, 16, 0, '4660', 32, 33, 34, 0, 2304, 2320, 272, 2, 'A1-05', 'Tivera W', 1);
INSERT INTO TVW_Version (InverterID, Version, DispOrder, BaseVer, ControlMethodOPEPrm) VALUES
  (1, 1100, 1, 0, 'E2-01,C6-01'), (1, 1010, 2, 0, 'E2-01,C6-01'), (1, 1000, 3, 0, 'E2-01,C6-01');
INSERT INTO TVW_InvForm (InverterID, kVAval, FormName, Capacity, Voltage) VALUES
  (1, 33, 'TVW-2A1', '0.75', 200), (1, 34, 'TVW-2A2', '1.5', 200);
INSERT INTO InvControlInit (InverterID, FlashID, ControlPosition, DataValue, InitName, DefaultValue, DefaultVisible)
VALUES (1, 0, 1, 0, 'V/f Control', 0, 1), (1, 0, 2, 2, 'Open Loop Vector', 0, 1);
INSERT INTO InvLocalInit (InverterID, FlashID, VerMin, InitNameID, InitName, DefaultValue, DefaultVisible)
VALUES (1, 0, 0, 1, 'Standard', 0, 1);
INSERT INTO TVW_Parameter (ParameterID, Constant, ParamNameID, Address, Size, MinVal, MaxVal, DefVal, UnitID,
    UnitCoef, ControlDisp, fixed_id, Changeflg, Dispflg, KVADependent, OffLineEdit, EditType) VALUES
  (1, 'A1-01', 0, 257, 2, 0, 2, 2, 0, 1, '44', 2, 1, 2, 0, 1, 1),
  (2, 'A1-02', 0, 258, 2, 0, 2, 0, 0, 1, '44', 1, 0, 1, 0, 1, 1),
  (3, 'A1-03', 0, 259, 2, 0, 9999, 0, 0, 1, '44', 5, 0, 1, 0, 1, 1),
  (4, 'A1-04', 0, 260, 2, 0, 9999, 0, 0, 1, '44', 3, 0, 2, 0, 1, 1),
  (5, 'A1-05', 0, 272, 2, 0, 2, 1, 0, 1, '44', 0, 0, 1, 0, 1, 1),
  (6, 'b1-01', 0, 384, 2, 0, 4, 1, 0, 1, '44', 0, 0, 1, 0, 1, 1),
  (7, 'C1-01', 0, 512, 2, 0, 6000, 100, 0, 1, '44', 0, 1, 1, 0, 1, 1),
  (8, 'C1-02', 0, 513, 2, 0, 6000, 100, 0, 1, '44', 0, 1, 1, 0, 1, 1),
  (9, 'C6-01', 0, 544, 2, 0, 1, 0, 0, 1, '44', 0, 0, 1, 0, 1, 1),
  (10, 'E2-01', 0, 768, 2, 0, 1000, 50, 0, 1, '44', 0, 0, 1, 1, 1, 1),
  (11, 'o2-04', 0, 261, 2, 0, 255, 33, 0, 1, '44', 7, 0, 1, 0, 1, 1);
INSERT INTO TVW_Monitor (MonitorID, Constant, MonNameID, Address, Size, BitPosition, ControlDisp, fixed_id) VALUES
  (1, 'U1-12', 0, 64, 2, 1, '44', 1015), (2, 'U1-01', 0, 65, 2, 0, '44', 0);

.series TVX
INSERT INTO Inverters (InverterID, SeriesName, InverterType, InvMemoAdr, InvMemoKey, CPUID,
    softwareversion_address, Invmodel_address, ctrlmethod_address, Initmode_address, DisplayName, DispOrder)
VALUES (2, 'TVX', 1, 16, 0, '4661', 32, 33, 0, 0, 'Tivera X', 2);
INSERT INTO TVX_Version (InverterID, Version, DispOrder, BaseVer) VALUES (2, 2000, 1, 0);
INSERT INTO TVX_InvForm (InverterID, kVAval, FormName, Capacity, Voltage) VALUES (2, 65, 'TVX-4A1', '2.2', 400);
INSERT INTO InvControlInit (InverterID, FlashID, ControlPosition, DataValue, InitName, DefaultValue, DefaultVisible)
VALUES (2, 0, 1, 0, 'V/f Control', 0, 1);
INSERT INTO InvLocalInit (InverterID, FlashID, VerMin, InitNameID, InitName, DefaultValue, DefaultVisible)
VALUES (2, 0, 0, 1, 'Standard', 0, 1);
INSERT INTO TVX_Parameter (ParameterID, Constant, ParamNameID, Address, Size, MinVal, MaxVal, DefVal, UnitID,
    UnitCoef, ControlDisp, fixed_id, Changeflg, Dispflg, KVADependent, OffLineEdit, EditType) VALUES
  (1, 'C1-01', 0, 512, 2, 0, 6000, 100, 0, 1, '4', 0, 1, 1, 0, 1, 1);
INSERT INTO TVX_Monitor (MonitorID, Constant, MonNameID, Address, Size, BitPosition, ControlDisp, fixed_id) VALUES
  (1, 'U1-12', 0, 64, 2, 1, '4', 1015);
)SQL";

constexpr uint16_t kIdentity = 16, kVersionRegister = 32, kModelRegister = 33, kMethodRegister = 34;
constexpr uint16_t kStatus = 64, kAutoDependency = 272, kStore = 2304, kVolatileStore = 2320;
constexpr uint8_t kStation = 0x1F;

enum class Wire { Tcp, Rtu };

class ParameterWrite : public CommFixture, public ::testing::WithParamInterface<Wire>
{
protected:
    static void SetUpTestSuite() { SetUpDatabase("Write fixture", kWriteSql); }

    void SetUp() override
    {
        CommFixture::SetUp();
        options.SHOWSCAN_DIALOG = false;
        RegisterSetupOptions(&options);
        DDB = ddb_.get();
        script.setDefaultAnswer(comm_error_answer::Abort);
        tvw = seriesIndex(QStringLiteral("TVW"));
        ASSERT_GT(tvw, 0);
    }
    void TearDown() override
    {
        Transfer_Calls() = DefaultTransferCalls();
        write.reset();
        CommFixture::TearDown();
        rtuPort.reset();
        cable.reset();
        ClearSerialPortDevices();
        DDB = nullptr;
        RegisterSetupOptions(nullptr);
    }

    Wire wire() const { return GetParam(); }

    // The test drive as a persona of the suite's database, the project drive
    // loaded like the program loads it, and the two joined on the medium.
    void connect(const QString& description, int32_t version = 1000, int32_t kva = 33, int32_t method = 1)
    {
        emu::PersonaDescription d;
        QString error;
        ASSERT_TRUE(emu::PersonaDescription::parse(description, d, error)) << qPrintable(error);
        ASSERT_TRUE(emu::LoadPersona(databaseFile(), QByteArray(kDefaultDatabasePassword), d, persona, error))
            << qPrintable(error);
        emu::ApplyPersona(persona, drive);
        TearDownDriveRecord();
        Drive_Prm_Array& r = DriveRecord(1);
        ResetDriveHeader(1);
        ResetDriveState(1);
        const int32_t v = versionIndex(tvw, version);
        r.Active_Drive_Series_Index = tvw;
        r.Active_Flash_Series_Index = v;
        r.Active_Model_Series_Index = modelIndex(tvw, v, kva);
        r.Active_Control_Method_Index = method;
        r.Active_Init_Mode_Index = 1;
        ASSERT_TRUE(DDB->create_drive_table(1, false));
        ResetCommSetup(1);
        if (wire() == Wire::Tcp) {
            server = std::make_unique<emu::TcpEmulatorServer>(drive);
            ASSERT_TRUE(server->listen());
            port = server->port();
            ASSERT_TRUE(connectProjectDrive());
        } else {
            if (!emu::SocatPair::available())
                GTEST_SKIP() << "socat is not installed";
            cable = std::make_unique<emu::SocatPair>();
            ASSERT_TRUE(cable->start());
            rtuPort = std::make_unique<emu::RtuEmulatorPort>(drive);
            ASSERT_TRUE(rtuPort->open(cable->endB()));
            TCommSetupDialog& s = form->Setup;
            s.SER1Click();
            s.Fields.comportDevice = cable->endA();
            s.Fields.connectionType = 1;
            s.Fields.responseDelay = QStringLiteral("20");
            form->showState();
            form->transfer_settings_to_comm_setup();
            form->close_communications();
            ASSERT_TRUE(form->open_communications());
            s.Fields.online = true;
            form->save_settings_drive_record(1);
            ASSERT_TRUE(DriveRecord(1).Comm_setup.Online_Active);
        }
        write = std::make_unique<TParameterWrite>(form->Link, form->Scan);
        write->Pause = [](int32_t) {};
        drive.forgetFrames();
    }
    static void TearDownDriveRecord() { TDDB::Dispose_active_record(DriveRecord(1)); }

    int32_t index(const char* number) { return parameterIndex(QString::fromLatin1(number)); }
    PRM_Rec& prm(const char* number) { return *DriveRecord(1).Parameters[index(number)]; }
    void setValue(const char* number, int32_t value) { prm(number).Actual_Value.SetValue(value); }
    uint16_t onDrive(const char* number) { return drive.registers.value(static_cast<uint16_t>(prm(number).ADDRESS)); }
    bool writeList(std::initializer_list<const char*> numbers)
    {
        std::vector<write_prm_array> list;
        for (const char* n : numbers)
            list.push_back({index(n), PrmWriteInCommand::ENone});
        return write->Write_Project_Parameters_To_Drive(1, list);
    }

    // A request as the drive must see it, from its function code on.
    static QByteArray word(uint16_t v)
    {
        QByteArray b;
        b.append(static_cast<char>(v >> 8));
        b.append(static_cast<char>(v & 0xFF));
        return b;
    }
    static QByteArray read(uint16_t reg) { return QByteArray(1, '\x03') + word(reg) + word(1); }
    static QByteArray put(uint16_t reg, uint16_t value) { return QByteArray(1, '\x06') + word(reg) + word(value); }
    // The frames of those requests on this medium, from the transaction
    // identifier of the first frame seen on Modbus TCP.
    QVector<QByteArray> framed(const QList<QByteArray>& pdus) const
    {
        QVector<QByteArray> out;
        const QVector<QByteArray> seen = drive.framesSeen();
        uint16_t tid = seen.isEmpty() || seen[0].size() < 2
                           ? 0
                           : static_cast<uint16_t>((uint8_t(seen[0][0]) << 8) | uint8_t(seen[0][1]));
        for (QByteArray pdu : pdus) {
            if (wire() == Wire::Tcp) {
                // The option card numbers registers from one lower.
                const uint16_t reg = static_cast<uint16_t>(((uint8_t(pdu[1]) << 8) | uint8_t(pdu[2])) - 1);
                pdu.replace(1, 2, word(reg));
                const char unit = pdu[0] == '\x03' ? '\x00' : '\x01';
                out << word(tid++) + word(0) + word(static_cast<uint16_t>(pdu.size() + 1)) + QByteArray(1, unit) + pdu;
            } else {
                QByteArray f = QByteArray(1, static_cast<char>(kStation)) + pdu;
                emu::AppendCrc(f);
                out << f;
            }
        }
        return out;
    }
    // What the identification of a Tivera W asks.
    static QList<QByteArray> identification()
    {
        return {read(kIdentity), read(kVersionRegister), read(kModelRegister), read(kMethodRegister)};
    }
    // The registers written, in order.
    QList<uint16_t> writtenRegisters() const
    {
        QList<uint16_t> out;
        const int f = wire() == Wire::Tcp ? 7 : 1;
        for (const QByteArray& frame : drive.framesSeen())
            if (frame.size() > f + 2 && frame[f] == '\x06')
                out << static_cast<uint16_t>(((uint8_t(frame[f + 1]) << 8) | uint8_t(frame[f + 2])) +
                                             (wire() == Wire::Tcp ? 1 : 0));
        return out;
    }
    QStringList asked(const QString& kind) const
    {
        QStringList out;
        for (const modal::Question& q : script.asked())
            if (q.kind == kind)
                out << (q.comment.isEmpty() ? q.text : q.text + u'|' + q.comment);
        return out;
    }
    static QString text(int n) { return ReadWriteStatusForm().text(n); }

    TPSetupOptions options;
    modal::ScriptedAnswers script;
    std::unique_ptr<TParameterWrite> write;
    std::unique_ptr<emu::SocatPair> cable;
    std::unique_ptr<emu::RtuEmulatorPort> rtuPort;
    int32_t tvw = 0;
};

// A list write on the wire: the drive is identified and its run state
// asked, the automatic dependency setting is read, held and stored in working
// memory, the values go in list order (the size-dependent one left out, as
// agreed), the one the drive refused at first goes again, the setting's own
// parameter comes last, then the store.
TEST_P(ParameterWrite, AListGoesOutInItsOrderByteForByte)
{
    connect(QStringLiteral("series = TVW\nversion = 1000\nmodel = 34"));
    setValue("C1-01", 250);
    setValue("E2-01", 77);
    setValue("b1-01", 3);
    setValue("C1-02", 300);
    const int32_t unwritten = prm("E2-01").Drive_Value;
    // The drive refuses b1-01 at first (before C1-02 is in), as drives do with dependent values.
    drive.injectOnce(emu::Fault{}, 9);
    drive.injectOnce(emu::Fault::exception(0x21));
    script.handle(messages::kMessageKind, [](modal::Question&) { return mrYes; });

    ASSERT_TRUE(writeList({"C1-01", "E2-01", "b1-01", "C1-02", "A1-05"}));

    QList<QByteArray> pdus = identification();
    pdus << read(kStatus) << read(kAutoDependency) << put(kAutoDependency, 2) << put(kVolatileStore, 0) << put(512, 250)
         << put(384, 3) << put(513, 300) << put(384, 3) << put(kAutoDependency, 1) << put(kStore, 0);
    EXPECT_EQ(drive.framesSeen(), framed(pdus));
    // The drive's request log, one frame a line, in the test report (--gtest_output=xml).
    QStringList log;
    for (const QByteArray& frame : drive.framesSeen())
        log << QString::fromLatin1(frame.toHex(' ').toUpper());
    RecordProperty("requests", log.join(u'\n').toStdString());
    ASSERT_EQ(asked(messages::kMessageKind),
              QStringList{u"Tivera W"_qs + text(33) + u'|' + text(34) + u"\r\r"_qs + text(35)});
    EXPECT_EQ(onDrive("E2-01"), 50); // left out: it depends on the drive size
    EXPECT_EQ(onDrive("b1-01"), 3);
    EXPECT_EQ(write->Report().written,
              (std::vector<int32_t>{index("C1-01"), index("C1-02"), index("b1-01"), index("A1-05")}));
    EXPECT_TRUE(write->Report().stored);
    EXPECT_EQ(prm("C1-02").Drive_Value, 300);
    EXPECT_EQ(prm("E2-01").Drive_Value, unwritten);
}

TEST_P(ParameterWrite, ADriveOfAnotherSeriesOrSoftwareTakesNothing)
{
    struct Case {
        const char* description;
        int32_t projectVersion;
        int main, comment;
        const char* name;
    };
    const Case cases[] = {
        {"series = TVX", 1000, 24, 26, "Tivera X"},
        {"series = TVW\nversion = 1000", 1100, 27, 29, "Tivera W"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        connect(QString::fromLatin1(c.description), c.projectVersion);
        EXPECT_FALSE(writeList({"C1-01"}));
        EXPECT_EQ(asked(messages::kMessageKind).last(),
                  text(c.main) + u'|' + text(13) + QString::fromLatin1(c.name) + text(c.comment));
        EXPECT_TRUE(writtenRegisters().isEmpty());
        form->close_communications();
        server.reset();
        rtuPort.reset();
        cable.reset();
    }
}

TEST_P(ParameterWrite, ACompatibleSoftwareVersionTakesTheList)
{
    connect(QStringLiteral("series = TVW\nversion = 1010"), 1000);
    setValue("C1-01", 123);
    EXPECT_TRUE(writeList({"C1-01"}));
    EXPECT_EQ(onDrive("C1-01"), 123);
}

// Without the option the drive is still identified: its size is found out and asked about.
TEST_P(ParameterWrite, WithoutTheDriveCheckTheDriveIsStillIdentified)
{
    options.CHECK_DRIVE_SETUP = false;
    connect(QStringLiteral("series = TVW\nmodel = 34"));
    script.push(mrCancel);
    EXPECT_FALSE(writeList({"C1-01"}));
    EXPECT_EQ(asked(messages::kMessageKind),
              QStringList{u"Tivera W"_qs + text(33) + u'|' + text(34) + u"\r\r"_qs + text(35)});
    EXPECT_EQ(drive.framesSeen().mid(0, 4), framed(identification()));
    EXPECT_TRUE(writtenRegisters().isEmpty());

    // With the size warning off the size-dependent parameters are left out unasked.
    options.WARNING_KVA_DOES_NOT_MATCH = false;
    setValue("E2-01", 77);
    setValue("C1-01", 222);
    drive.forgetFrames();
    EXPECT_TRUE(writeList({"E2-01", "C1-01"}));
    EXPECT_EQ(onDrive("E2-01"), 50);
    EXPECT_EQ(onDrive("C1-01"), 222);
    EXPECT_EQ(asked(messages::kMessageKind).size(), 1u);
}

TEST_P(ParameterWrite, ARunningDriveTakesOnlyWhatMayChangeWhileItRuns)
{
    connect(QStringLiteral("series = TVW\nrunning = yes"));
    setValue("b1-01", 3);
    setValue("C1-01", 444);

    // The edited parameter may not change while the drive runs: nothing is written.
    EXPECT_FALSE(writeList({"b1-01", "C1-01"}));
    EXPECT_EQ(asked(messages::kMessageKind),
              QStringList{u"Tivera W"_qs + text(36) + u'|' + text(87) + u"Tivera W"_qs + text(44)});
    EXPECT_TRUE(writtenRegisters().isEmpty());

    // A run-locked dependent: Yes writes the others only; the held setting stays alone.
    script.push(mrYes);
    drive.forgetFrames();
    EXPECT_TRUE(writeList({"C1-01", "b1-01"}));
    EXPECT_EQ(asked(messages::kMessageKind).last(),
              u"Tivera W"_qs + text(36) + u'|' + text(43) + u"Tivera W"_qs + text(44) + u"\r\r"_qs + text(45));
    EXPECT_EQ(writtenRegisters(), (QList<uint16_t>{512, kStore}));
    EXPECT_EQ(onDrive("C1-01"), 444);
    EXPECT_EQ(onDrive("b1-01"), 1);
    // What was left out is listed for the user, with its reason.
    const CommErrorLog& listed = write->Report().refused;
    ASSERT_EQ(listed.intPrmCountError, 1);
    EXPECT_EQ(listed.PrmErrorIndex[1].Parameter_Index, index("b1-01"));
    EXPECT_EQ(CommErrorLog::GetErrorfromLog(listed.PrmErrorIndex[1].Error_Code), u"Not written while running"_qs);

    // One parameter: the drive says why it cannot take it.
    drive.forgetFrames();
    EXPECT_FALSE(write->Write_One_Parameter_To_Drive(1, index("b1-01"), 2, true, 2));
    EXPECT_EQ(asked(messages::kMessageDialogKind).last(), text(65));
    EXPECT_TRUE(writtenRegisters().isEmpty());
    // Stopped, it takes it and stores it.
    drive.registers.setRunning(false);
    EXPECT_TRUE(write->Write_One_Parameter_To_Drive(1, index("b1-01"), 2, true, 2));
    EXPECT_EQ(writtenRegisters(), (QList<uint16_t>{384, kStore}));
    EXPECT_EQ(onDrive("b1-01"), 2);
}

// One value the drive takes but does not store is a failed write, told as such.
TEST_P(ParameterWrite, OneValueThatTheDriveDoesNotStoreIsAFailedWrite)
{
    connect(QStringLiteral("series = TVW"));
    drive.registers.readOnly(kStore);
    EXPECT_FALSE(write->Write_One_Parameter_To_Drive(1, index("C1-01"), 432, true, 2));
    EXPECT_EQ(writtenRegisters(), (QList<uint16_t>{512, kStore}));
    EXPECT_EQ(onDrive("C1-01"), 432);
    EXPECT_TRUE(write->Report().sentAll);
    EXPECT_FALSE(write->Report().stored);
    ASSERT_FALSE(asked(messages::kMessageDialogKind).isEmpty());
    EXPECT_TRUE(asked(messages::kMessageDialogKind).last().contains(u"non-volatile memory (ENTER)"_qs));
}

// A running drive never gets another control method, whether or not the
// change initializes it.
TEST_P(ParameterWrite, ARunningDriveIsRefusedAControlMethodChange)
{
    connect(QStringLiteral("series = TVW\ncontrol-method = 2\nrunning = yes"));
    for (const bool initialize : {false, true}) {
        options.CTRLMETHOD_INITIALIZE = initialize;
        drive.forgetFrames();
        EXPECT_FALSE(writeList({"C1-01"}));
        EXPECT_EQ(asked(messages::kMessageKind).last(),
                  u"Tivera W"_qs + text(36) + u'|' + (initialize ? text(37) : text(65)));
        EXPECT_TRUE(writtenRegisters().isEmpty());
    }
}

// The drive runs another control method: the version's parameters for the
// change go first, then the control method with the volatile store, then
// every writable parameter, the refused ones again, and the store.
TEST_P(ParameterWrite, AnotherControlMethodIsWrittenWithEveryParameter)
{
    connect(QStringLiteral("series = TVW\ncontrol-method = 2"));
    setValue("C6-01", 1);
    setValue("C1-02", 321);
    ASSERT_TRUE(writeList({"C1-02"}));
    const QList<uint16_t> every = {257, 258, 259, 260, 384, 512, 513, 544, 768, 261};
    QList<uint16_t> expected = {768, 544, kVolatileStore, 258, kVolatileStore, kAutoDependency, kVolatileStore};
    for (const uint16_t reg : every) {
        expected << reg;
        if (reg == 258)
            expected << kVolatileStore;
    }
    expected << kAutoDependency << kStore;
    EXPECT_EQ(writtenRegisters(), expected);
    EXPECT_EQ(drive.registers.value(258), 0);
    EXPECT_EQ(onDrive("C6-01"), 1);
    EXPECT_EQ(onDrive("C1-02"), 321);
}

// Changing the control method by initializing the drive: the user picks the
// initialization, which goes between two writes of the change's parameters.
TEST_P(ParameterWrite, AControlMethodChangeByInitializationAsksForIt)
{
    options.CTRLMETHOD_INITIALIZE = true;
    connect(QStringLiteral("series = TVW\ncontrol-method = 2"));
    int32_t offered = 0;
    bool choose = false;
    Transfer_Calls().choose_advanced_parameter_value = [&](int32_t d, int32_t& value) {
        offered = DriveRecord(d).Parameter_Index_Selected;
        value = 1110;
        return choose;
    };
    EXPECT_FALSE(writeList({"C1-02"}));
    EXPECT_EQ(offered, index("A1-03"));
    EXPECT_TRUE(writtenRegisters().isEmpty());

    choose = true;
    drive.forgetFrames();
    ASSERT_TRUE(writeList({"C1-02"}));
    const QList<uint16_t> written = writtenRegisters();
    const QList<uint16_t> change = {768, 544, kVolatileStore, 258, kVolatileStore, 259, kStore,
                                    768, 544, kVolatileStore};
    EXPECT_EQ(written.mid(0, change.size()), change);
    EXPECT_EQ(written.last(), kStore);
    EXPECT_EQ(onDrive("A1-03"), 0); // the every-parameter write puts the project's value last
}

// Each way a list write can stop part way leaves a message that says what
// reached the drive, and a project whose drive values say the same.
TEST_P(ParameterWrite, AWriteThatStopsPartWaySaysWhatReachedTheDrive)
{
    enum class Stop { Refused, Silent, Aborted, NotStored };
    struct Case {
        Stop stop;
        const char* why;
    };
    const Case cases[] = {
        // Abort in the Communication Error box is the user's stop, as Abort in the progress window.
        {Stop::Refused, "Writing to the drive was stopped."},
        {Stop::Silent, "Writing to the drive was stopped."},
        {Stop::Aborted, "Writing to the drive was stopped."},
        {Stop::NotStored, "The drive did not store the written parameters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        connect(QStringLiteral("series = TVW"));
        setValue("C1-01", 111);
        setValue("C1-02", 222);
        setValue("b1-01", 3);
        const int32_t unwritten = prm("b1-01").Drive_Value;
        // Identification, status and the held setting take eight requests.
        switch (c.stop) {
        case Stop::Refused:
            drive.registers.readOnly(384);
            break;
        case Stop::Silent:
            drive.injectOnce(emu::Fault{}, 10);
            drive.injectAlways(emu::Fault::of(emu::FaultKind::Silence));
            break;
        case Stop::Aborted:
            delete StatusDlg;
            StatusDlg = new AbortAtBar(4); // after C1-02
            break;
        case Stop::NotStored:
            drive.registers.readOnly(kStore);
            break;
        }
        const int dialogs = script.count(kCommErrorQuestionKind);
        EXPECT_FALSE(writeList({"C1-01", "C1-02", "b1-01"}));
        const ParameterWriteReport& report = write->Report();
        const QString message = UnfinishedWriteText(1, report);
        EXPECT_TRUE(message.startsWith(QString::fromLatin1(c.why))) << qPrintable(message);
        if (c.stop == Stop::NotStored) {
            EXPECT_TRUE(report.sentAll);
            EXPECT_TRUE(asked(messages::kMessageDialogKind).last().contains(u"non-volatile"_qs));
            EXPECT_EQ(onDrive("b1-01"), 3);
        } else {
            EXPECT_EQ(report.written, (std::vector<int32_t>{index("C1-01"), index("C1-02")}));
            EXPECT_TRUE(message.contains(u"Written to the drive: C1-01, C1-02."_qs)) << qPrintable(message);
            EXPECT_EQ(prm("C1-02").Drive_Value, 222);
            EXPECT_EQ(prm("b1-01").Drive_Value, unwritten);
            if (c.stop != Stop::Silent) { // a silent drive may have taken it: nobody knows
                EXPECT_EQ(onDrive("b1-01"), 1);
            }
            EXPECT_FALSE(writtenRegisters().contains(kStore));
        }
        EXPECT_EQ(script.count(kCommErrorQuestionKind) - dialogs,
                  c.stop == Stop::Refused || c.stop == Stop::Silent ? 1 : 0);
        drive.clearFaults();
        delete StatusDlg;
        StatusDlg = nullptr;
        form->close_communications();
        server.reset();
        rtuPort.reset();
        cable.reset();
    }
}

// The drive did not answer the read of its automatic dependency setting and
// the user chose Ignore: no made-up value is written back afterwards.
TEST_P(ParameterWrite, AnIgnoredReadOfTheHeldSettingIsNotWrittenBack)
{
    connect(QStringLiteral("series = TVW"));
    setValue("C1-01", 99);
    drive.injectOnce(emu::Fault{}, 5);
    // Modbus TCP asks once before the dialog, the serial link twice.
    drive.injectOnce(emu::Fault::of(emu::FaultKind::Silence), wire() == Wire::Tcp ? 1 : 2);
    script.handle(kCommErrorQuestionKind, [](modal::Question&) { return comm_error_answer::Ignore; });
    EXPECT_TRUE(writeList({"C1-01"}));
    EXPECT_EQ(writtenRegisters(), (QList<uint16_t>{kAutoDependency, kVolatileStore, 512, kStore}));
    EXPECT_EQ(drive.registers.value(kAutoDependency), 2);
    ASSERT_FALSE(asked(messages::kMessageDialogKind).isEmpty());
    EXPECT_TRUE(asked(messages::kMessageDialogKind).last().contains(u"A1-05"_qs));
}

// A list that names a parameter twice sends it once, committed as strongly as either entry asks.
TEST_P(ParameterWrite, AParameterListedTwiceGoesOnce)
{
    connect(QStringLiteral("series = TVW"));
    setValue("C1-01", 321);
    const std::vector<write_prm_array> list = {{index("C1-01"), PrmWriteInCommand::ENone},
                                               {index("b1-01"), PrmWriteInCommand::ENone},
                                               {index("C1-01"), PrmWriteInCommand::ERAM}};
    ASSERT_TRUE(write->Write_Project_Parameters_To_Drive(1, list));
    EXPECT_EQ(writtenRegisters(),
              (QList<uint16_t>{kAutoDependency, kVolatileStore, 512, kVolatileStore, 384, kAutoDependency, kStore}));
    EXPECT_EQ(onDrive("C1-01"), 321);
}

// One reply to a value written comes back garbled: the value is sent again
// before anyone is asked, on either medium, and the write goes on.
TEST_P(ParameterWrite, AGarbledReplyToAWriteIsAskedAgainFirst)
{
    const emu::FaultKind garbled[] = {emu::FaultKind::WrongFunction, emu::FaultKind::WrongRegister,
                                      emu::FaultKind::WrongValue};
    for (const emu::FaultKind fault : garbled) {
        SCOPED_TRACE(int(fault));
        connect(QStringLiteral("series = TVW"));
        setValue("C1-01", 111);
        setValue("C1-02", 222);
        const int dialogs = script.count(kCommErrorQuestionKind);
        drive.injectOnce(emu::Fault{}, 8); // identification, status and the held setting
        drive.injectOnce(emu::Fault::of(fault));
        EXPECT_TRUE(writeList({"C1-01", "C1-02"}));
        EXPECT_EQ(script.count(kCommErrorQuestionKind), dialogs);
        EXPECT_EQ(writtenRegisters(),
                  (QList<uint16_t>{kAutoDependency, kVolatileStore, 512, 512, 513, kAutoDependency, kStore}));
        EXPECT_EQ(write->Report().written, (std::vector<int32_t>{index("C1-01"), index("C1-02")}));
        drive.clearFaults();
        form->close_communications();
        server.reset();
        rtuPort.reset();
        cable.reset();
    }
}

// The drive takes b1-01 but its reply comes back garbled every time, or
// belongs to another transaction: the stop message cannot say it was
// written, nor that it was not.
TEST_P(ParameterWrite, AWriteWhoseReplyWasGarbledHasAnUnknownOutcome)
{
    struct Case {
        emu::FaultKind fault;
        int times; // replies garbled
        Wire only; // the medium the garbling belongs to
        bool both; // on either medium
        const char16_t* why;
    };
    // Abort in the Communication Error box stops the write; a reply of another transaction ends it unasked.
    const Case cases[] = {
        {emu::FaultKind::WrongRegister, 2, Wire::Tcp, true, u"Writing to the drive was stopped."},
        {emu::FaultKind::WrongTransaction, 1, Wire::Tcp, false,
         u"Writing to the drive stopped before every parameter was written."},
        {emu::FaultKind::BadCrc, 2, Wire::Rtu, false, u"Writing to the drive was stopped."},
    };
    for (const Case& c : cases) {
        if (!c.both && c.only != wire())
            continue;
        SCOPED_TRACE(int(c.fault));
        connect(QStringLiteral("series = TVW"));
        setValue("C1-01", 111);
        setValue("b1-01", 3);
        setValue("C1-02", 222);
        drive.injectOnce(emu::Fault{}, 9); // up to and with C1-01
        drive.injectOnce(emu::Fault::of(c.fault), c.times);
        EXPECT_FALSE(writeList({"C1-01", "b1-01", "C1-02"}));
        EXPECT_EQ(onDrive("b1-01"), 3); // the drive took it
        const ParameterWriteReport& report = write->Report();
        EXPECT_EQ(report.written, std::vector<int32_t>{index("C1-01")});
        EXPECT_EQ(report.uncertain, std::vector<int32_t>{index("b1-01")});
        EXPECT_EQ(
            UnfinishedWriteText(1, report),
            QString::fromUtf16(c.why) +
                u" Written to the drive: C1-01. The "
                "drive has not stored them in its non-volatile memory: they may be lost when it is switched off. "
                "Outcome unknown: b1-01 (sent, but no valid reply said whether the drive took them). Not written: 1 "
                "of the 3 parameters (C1-02)."_qs);
        drive.clearFaults();
        form->close_communications();
        server.reset();
        rtuPort.reset();
        cable.reset();
    }
}

// A write that stops after it held the drive's automatic dependency setting
// (A1-05, the drive's own 1, held at 2) gives it back while the drive still
// answers, and says so when it cannot; the next write then takes the drive's
// own value, never the one this program left there.
TEST_P(ParameterWrite, AStoppedWriteGivesTheAutomaticDependencySettingBack)
{
    connect(QStringLiteral("series = TVW"));
    ASSERT_EQ(drive.registers.value(kAutoDependency), 1);
    setValue("C1-01", 111);
    setValue("C1-02", 222);

    // Aborted after C1-01: the link answers, the setting goes back.
    delete StatusDlg;
    StatusDlg = new AbortAtBar(3);
    EXPECT_FALSE(writeList({"C1-01", "C1-02"}));
    EXPECT_TRUE(write->Report().aborted);
    EXPECT_EQ(drive.registers.value(kAutoDependency), 1);
    EXPECT_FALSE(write->Report().settingLeft.has_value());
    EXPECT_FALSE(UnfinishedWriteText(1, write->Report()).contains(u"A1-05"_qs));
    delete StatusDlg;
    StatusDlg = nullptr;

    // The drive hears nothing more after C1-01: the setting stays held, and the message says so.
    drive.forgetFrames();
    drive.injectOnce(emu::Fault{}, 9);
    drive.injectAlways(emu::Fault::of(emu::FaultKind::Deaf));
    EXPECT_FALSE(writeList({"C1-01", "C1-02"}));
    EXPECT_EQ(drive.registers.value(kAutoDependency), 2);
    EXPECT_TRUE(UnfinishedWriteText(1, write->Report())
                    .endsWith(u" The drive's automatic dependency setting (A1-05) could not be set back to 1: it may "
                              "still be 2."_qs))
        << qPrintable(UnfinishedWriteText(1, write->Report()));

    // It answers again: the next write reads the held 2, and gives back the drive's own 1.
    drive.clearFaults();
    drive.forgetFrames();
    ASSERT_TRUE(writeList({"C1-01", "C1-02"}));
    EXPECT_EQ(writtenRegisters(),
              (QList<uint16_t>{kAutoDependency, kVolatileStore, 512, 513, kAutoDependency, kStore}));
    EXPECT_EQ(drive.registers.value(kAutoDependency), 1);

    // The drive's own setting is the transfer's 2: a write that stops leaves it as it was and says nothing of it.
    drive.registers.set(kAutoDependency, 2);
    drive.forgetFrames();
    drive.injectOnce(emu::Fault{}, 9);
    drive.injectAlways(emu::Fault::of(emu::FaultKind::Deaf));
    EXPECT_FALSE(writeList({"C1-01", "C1-02"}));
    EXPECT_EQ(drive.registers.value(kAutoDependency), 2);
    EXPECT_FALSE(write->Report().settingLeft.has_value());
    EXPECT_FALSE(UnfinishedWriteText(1, write->Report()).contains(u"A1-05"_qs))
        << qPrintable(UnfinishedWriteText(1, write->Report()));
    drive.clearFaults();
}

INSTANTIATE_TEST_SUITE_P(Media, ParameterWrite, ::testing::Values(Wire::Tcp, Wire::Rtu),
                         [](const ::testing::TestParamInfo<Wire>& info) {
                             return info.param == Wire::Tcp ? "Tcp" : "Rtu";
                         });

TEST(SoftwareVersions, CompatibleWithinTheirHundredAndAcrossTheTwins)
{
    struct Case {
        int32_t a, b;
        bool compatible;
    };
    const Case cases[] = {{1012, 1087, true}, {1099, 1100, false}, {1000, 5099, true},
                          {5050, 1010, true}, {2010, 2020, true},  {1010, 2010, false}};
    for (const Case& c : cases)
        EXPECT_EQ(TParameterWrite::SoftwareVersionsCompatible(c.a, c.b), c.compatible) << c.a << " " << c.b;
}

} // namespace
