// The copy unit over a socat serial pair, played by the test peer as a copy
// unit that holds a Tivera Max of the shipped drive database: its port found
// by USB identifiers, the image read block by block with retries, its drive
// found in the catalogue, a project drive updated from it, and a project
// drive written into it and read back.

#include "AskedTexts.h"
#include "CommFixture.h"
#include "LinkRig.h"
#include "SocatPair.h"
#include "TestSupport.h"

#include "comm/CommErrorQuestion.h"
#include "comm/CopyUnitProject.h"
#include "comm/DriveLinkTexts.h"
#include "comm/ReadWriteStatus.h"
#include "comm/SerialPortNames.h"
#include "comm/TransferCalls.h"
#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "model/DatabasePassword.h"
#include "model/DriveRecords.h"
#include "model/ProgramGlobals.h"
#include "model/SetupOptions.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace
{

using HeldEntries = QList<std::pair<uint16_t, uint16_t>>;

class CopyUnit : public CommFixture
{
protected:
    static void SetUpTestSuite() { SetUpShippedDatabase(); }

    void SetUp() override
    {
        CommFixture::SetUp();
        script.setDefaultAnswer(comm_error_answer::Abort);
        if (!emu::SocatPair::available())
            GTEST_SKIP() << "socat is not installed";
        series = seriesIndex(QStringLiteral("TVM"));
        ASSERT_GT(series, 0);
        ASSERT_EQ(CatalogueSeries(series)->ZendraSeriesID, QStringLiteral("TVMX"));

        DriveLinkDevices devices;
        auto list = std::make_unique<FixedUsbDevices>();
        usb = list.get();
        devices.usbEnumerator = std::move(list);
        form = std::make_unique<TDrive_Select_Serial_Setup>(std::move(devices));
        form->Initialize_Drive_Series();

        cable = std::make_unique<emu::SocatPair>();
        ASSERT_TRUE(cable->start());
        port = std::make_unique<emu::RtuEmulatorPort>(drive);
        ASSERT_TRUE(port->open(cable->endB()));
        drive.copyUnit = store;
        form->CopyUnit.SerialDevices = [this] {
            return QList<SerialDeviceInfo>{
                {cable->endA(), QStringLiteral("Zendra"), true, kDriveMakerUsbVendorId, kUsbProductCopyUnit}};
        };
        // Plugged in: the USB device list reports it, and its port is chosen.
        usb->list = {{kDriveMakerUsbVendorId, kUsbProductCopyUnit, QString(), QStringLiteral("1-2")}};
        form->Link.update_usb_device_list();
        ASSERT_TRUE(form->Link.ZENDRA_CONNECTED);
    }
    void TearDown() override
    {
        Transfer_Calls() = DefaultTransferCalls();
        CommFixture::TearDown();
        port.reset();
        cable.reset();
        ClearSerialPortDevices();
    }

    // The copy unit holds the drive of a persona description, its "set" lines the stored parameters.
    void holdDrive(const QString& description, const std::function<void(emu::CopyUnitContent&)>& change = {})
    {
        emu::PersonaDescription d;
        QString error;
        ASSERT_TRUE(emu::PersonaDescription::parse(description, d, error)) << qPrintable(error);
        ASSERT_TRUE(emu::LoadPersona(databaseFile(), QByteArray(kDefaultDatabasePassword), d, persona, error))
            << qPrintable(error);
        emu::CopyUnitContent content = emu::CopyUnitContentOf(persona);
        if (change)
            change(content);
        store->image = emu::BuildCopyUnitImage(content);
    }

    // Project drive 1 as the persona's drive, every parameter at its default.
    void buildPersonasDrive()
    {
        const int32_t v = versionIndex(series, persona.version);
        const Inverter_Flash_Version_Rec& version = *CatalogueSeries(series)->Flash_Series[v];
        buildProjectDrive(series, v, modelIndex(series, v, persona.model),
                          FindControlMethodByValue(series, v, persona.controlMethod), defaultInitMode(version));
    }
    // The mode whose value is the initialization-mode parameter's default: then only edits differ from defaults.
    static int32_t defaultInitMode(const Inverter_Flash_Version_Rec& v)
    {
        for (int32_t i = 1; i <= v.Initmode_Series_Total; ++i)
            if (v.Initmode_Series[i]->init_mode_data == v.Initmode_Series[i]->default_value)
                return i;
        return 1;
    }

    // Plain parameters of the project drive (no special role, the first at their register) and a value of
    // each other than its default.
    static QList<std::pair<int32_t, int32_t>> editableParameters(int count)
    {
        QList<std::pair<int32_t, int32_t>> out;
        const Drive_Prm_Array& d = DriveRecord(1);
        for (int32_t i = 1; i <= d.Number_of_Parameters && out.size() < count; ++i) {
            const PRM_Rec& p = *d.Parameters[i];
            const int32_t min = p.Min.Value(), max = p.Max.Value();
            if (p.FixedID != 0 || p.ADDRESS <= 0 || Find_Parameter_By_Register(1, uint16_t(p.ADDRESS)) != i ||
                min < 0 || max >= 0xFFFF || min >= max || p.Selections.Total_Selections.Value() > 0)
                continue;
            out.append({i, p.default_value.Value() != max ? max : min});
        }
        return out;
    }

    QStringList messageComments() const { return AskedComments(script, messages::kMessageKind); }
    QStringList dialogTexts() const { return AskedTexts(script, messages::kMessageDialogKind); }
    static int32_t valueAt(uint16_t reg)
    {
        const int32_t i = Find_Parameter_By_Register(1, reg);
        return i > 0 ? DriveRecord(1).Parameters[i]->Actual_Value.Value() : INT32_MIN;
    }

    // The 66h requests the copy unit saw: sub-function, word offset, length.
    struct Request {
        uint16_t sub, offset;
        int length;
        bool operator==(const Request&) const = default;
        friend void PrintTo(const Request& r, std::ostream* os)
        {
            *os << std::hex << r.sub << '@' << r.offset << std::dec << '/' << r.length;
        }
    };
    QList<Request> requests() const
    {
        QList<Request> out;
        for (const QByteArray& f : drive.framesSeen()) {
            EXPECT_EQ(uint8_t(f[0]), 0);
            EXPECT_EQ(uint8_t(f[1]), 0x66);
            out.append({uint16_t((uint8_t(f[2]) << 8) | uint8_t(f[3])), uint16_t((uint8_t(f[4]) << 8) | uint8_t(f[5])),
                        uint8_t(f[6])});
        }
        return out;
    }
    // The same, a request asked again at once (a reply late on a busy machine) counted once.
    QList<Request> requestsOnce() const
    {
        QList<Request> out = requests();
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
    static QList<Request> blocks(uint16_t sub)
    {
        QList<Request> out;
        for (int i = 0; i < 39; ++i)
            out.append({sub, uint16_t(16 * i), i == 38 ? 13 : 16});
        return out;
    }
    // What writing a whole image sends: its blocks, the commit, the check read.
    static QList<Request> imageWritten()
    {
        QList<Request> out = blocks(0x0079);
        out.append({0x0079, 0, 0});
        out.append({0x007A, 0, 5});
        return out;
    }
    // The persona's drive, one parameter edited, written into an empty copy unit: the entry it must then hold.
    HeldEntries writeOneEditedParameter()
    {
        holdDrive(QStringLiteral("series = TVM\nmodel = 0x46\ncontrol-method = 2"));
        buildPersonasDrive();
        const auto [index, value] = editableParameters(1).first();
        PRM_Rec& p = *DriveRecord(1).Parameters[index];
        p.Actual_Value.SetValue(value);
        store->image = QByteArray(emu::kCopyUnitImageBytes, '\0');
        QByteArray unused;
        EXPECT_TRUE(form->CopyUnit.OpenZendraSetup(1, unused, false));
        EXPECT_TRUE(form->CopyUnit.WriteZendraSetup(1, unused, false));
        return {{uint16_t(p.ADDRESS), uint16_t(value)}};
    }
    HeldEntries entriesHeld() const
    {
        emu::CopyUnitContent held;
        QString error;
        EXPECT_TRUE(emu::ReadCopyUnitImage(store->image, held, error)) << qPrintable(error);
        return held.entries;
    }

    modal::ScriptedAnswers script;
    FixedUsbDevices* usb = nullptr;
    std::unique_ptr<emu::SocatPair> cable;
    std::unique_ptr<emu::RtuEmulatorPort> port;
    std::shared_ptr<emu::CopyUnitStore> store = std::make_shared<emu::CopyUnitStore>();
    int32_t series = 0;
    TsiLang texts = DriveLinkFormTexts();
};

TEST_F(CopyUnit, TheImageIsReadBlockByBlockOnTheCopyUnitsPortAndItsDriveSelected)
{
    holdDrive(QStringLiteral("series = TVM\nversion = 1010\nmodel = 0x46\ncontrol-method = 2\nset 0x0180 = 25"));
    const int32_t v = versionIndex(series, 1010);
    QByteArray data;
    ASSERT_TRUE(form->ScanAndReadZendraSetup(data, false));
    EXPECT_EQ(data, store->image);
    EXPECT_EQ(requests(), blocks(0x007A));
    // The copy unit's port at 9600 baud on the serial medium; closed again afterwards.
    EXPECT_EQ(form->Setup.Fields.comportDevice, cable->endA());
    EXPECT_EQ(form->Setup.Fields.baudrate, 2);
    EXPECT_EQ(form->Link.Communication_Setup.Serial_Medium, 0);
    EXPECT_FALSE(form->Link.COMM_OPEN());
    EXPECT_EQ(form->itemIndex(DriveSelectionList::Series), series - 1);
    EXPECT_EQ(form->itemIndex(DriveSelectionList::SoftwareVersion), v - 1);
    EXPECT_EQ(form->itemIndex(DriveSelectionList::Model), modelIndex(series, v, 0x46) - 1);
    EXPECT_EQ(form->itemIndex(DriveSelectionList::ControlMethod), FindControlMethodByValue(series, v, 2) - 1);
    EXPECT_EQ(form->itemIndex(DriveSelectionList::InitMode),
              defaultInitMode(*CatalogueSeries(series)->Flash_Series[v]) - 1);
    EXPECT_TRUE(script.asked().empty());
}

TEST_F(CopyUnit, ABadReplyIsAskedForAgainAndTheUserAbortsAUnitThatStaysSilent)
{
    holdDrive(QStringLiteral("series = TVM"));
    drive.injectOnce(emu::Fault::of(emu::FaultKind::BadCrc));
    drive.injectOnce(emu::Fault::of(emu::FaultKind::Truncated));
    drive.injectOnce(emu::Fault::of(emu::FaultKind::WrongFunction));
    drive.injectOnce(emu::Fault::of(emu::FaultKind::WrongStation));
    QByteArray data;
    ASSERT_TRUE(form->ScanAndReadZendraSetup(data, false));
    EXPECT_EQ(data, store->image);
    EXPECT_EQ(requests().size(), 39 + 4);
    EXPECT_EQ(script.count(kCommErrorQuestionKind), 0);

    // From the fifth failure on the user is asked: Retry asks again, Abort ends the read.
    drive.forgetFrames();
    drive.injectAlways(emu::Fault::of(emu::FaultKind::Silence));
    script.push(comm_error_answer::Retry);
    script.push(comm_error_answer::Abort);
    form->Setup.Fields.responseDelay = QStringLiteral("2");
    form->showState();
    EXPECT_FALSE(form->ScanAndReadZendraSetup(data, false));
    EXPECT_TRUE(data.isEmpty());
    EXPECT_EQ(requests().size(), 6);
    ASSERT_EQ(script.count(kCommErrorQuestionKind), 2);
    EXPECT_EQ(script.asked()[0].text, texts[QStringLiteral("IDS_432")]);
    EXPECT_FALSE(form->Link.COMM_OPEN());
}

TEST_F(CopyUnit, ADamagedImageChangesNoSelection)
{
    holdDrive(QStringLiteral("series = TVM"));
    store->image[100] = char(store->image[100] ^ 0x10); // inside the block check's bytes
    form->setItemIndex(DriveSelectionList::Series, -1);
    QByteArray data;
    EXPECT_FALSE(form->ScanAndReadZendraSetup(data, false));
    EXPECT_TRUE(data.isEmpty());
    EXPECT_EQ(dialogTexts(), QStringList{texts[QStringLiteral("IDS_440")]});
    EXPECT_EQ(form->itemIndex(DriveSelectionList::Series), -1);
}

TEST_F(CopyUnit, AStoredDriveTheCatalogueLacksIsNamedByItsMissingPart)
{
    const std::vector<std::pair<std::function<void(emu::CopyUnitContent&)>, const char*>> cases = {
        {[](emu::CopyUnitContent& c) { c.seriesCode = "QQQQ"; }, "IDS_445"},
        {[](emu::CopyUnitContent& c) { c.softwareNumber = 999; }, "IDS_447"},
        {[](emu::CopyUnitContent& c) { c.model = 0x7F; }, "IDS_449"},
        {[](emu::CopyUnitContent& c) { c.controlMethod = 9; }, "IDS_451"},
    };
    for (const auto& [change, key] : cases) {
        holdDrive(QStringLiteral("series = TVM"), change);
        const auto before = script.asked().size();
        QByteArray data;
        EXPECT_FALSE(form->ScanAndReadZendraSetup(data, false)) << key;
        ASSERT_EQ(script.asked().size(), before + 1) << key;
        EXPECT_EQ(script.asked().back().text, strPROGRAM_ID_ZENDRA + texts[QStringLiteral("IDS_444")]);
        EXPECT_EQ(script.asked().back().comment, texts[QString::fromLatin1(key)]);
        EXPECT_TRUE(data.isEmpty()) << key;
    }
}

TEST_F(CopyUnit, ThePortIsChosenByTheUsbIdentifiersOfTheDevice)
{
    const QList<SerialDeviceInfo> devices = {
        {QStringLiteral("/dev/ttyUSB7"), QStringLiteral("QLMA-527"), false, 0, 0}, // a description alone is not enough
        {QStringLiteral("/dev/ttyACM3"), QStringLiteral("USB Serial Device"), true, kDriveMakerUsbVendorId,
         kUsbProductCopyUnit},
        {QStringLiteral("/dev/ttyACM4"), QStringLiteral("Drive"), true, kDriveMakerUsbVendorId,
         kUsbProductPlatformSerial},
        {QStringLiteral("/dev/ttyACM5"), QString(), true, kDriveMakerUsbVendorId, kUsbProductCopyUnit},
    };
    form->CopyUnit.SerialDevices = [&devices] { return devices; };
    form->Setup.SER2Click();
    form->CopyUnit.SetZendraComport(0);
    EXPECT_EQ(form->Setup.Fields.comportDevice, QStringLiteral("/dev/ttyACM5")); // the last one listed
    EXPECT_EQ(form->Setup.Fields.medium, 1);                                     // mode 0 keeps the medium

    form->CopyUnit.SetZendraComport(1);
    EXPECT_EQ(form->Setup.Fields.medium, 0);

    // The platform drive's serial device, only while one is plugged in.
    form->CopyUnit.SetQORComport(1);
    EXPECT_EQ(form->Setup.Fields.comportDevice, QStringLiteral("/dev/ttyACM5"));
    form->Link.QOR_DRIVE_CONNECTED = true;
    form->CopyUnit.SetQORComport(1);
    EXPECT_EQ(form->Setup.Fields.comportDevice, QStringLiteral("/dev/ttyACM4"));

    // Switched off in the options, or while a project drive is online, nothing changes.
    TPSetupOptions options;
    options.ZENDRA_AUTO_COMM = false;
    RegisterSetupOptions(&options);
    form->CopyUnit.SetZendraComport(1);
    RegisterSetupOptions(nullptr);
    EXPECT_EQ(form->Setup.Fields.comportDevice, QStringLiteral("/dev/ttyACM4"));
    form->Link.Communication_Setup.Online_Active = true;
    form->CopyUnit.SetZendraComport(1);
    EXPECT_EQ(form->Setup.Fields.comportDevice, QStringLiteral("/dev/ttyACM4"));
    form->Link.Communication_Setup.Online_Active = false;
}

// ---- a project drive and the copy unit

TEST_F(CopyUnit, AProjectDriveTakesTheStoredValuesInPlace)
{
    holdDrive(QStringLiteral("series = TVM\ncontrol-method = 2"));
    buildPersonasDrive();
    const QList<std::pair<int32_t, int32_t>> edits = editableParameters(8);
    ASSERT_EQ(edits.size(), 8);
    const Drive_Prm_Array& d = DriveRecord(1);
    // The copy unit holds another model of the same version; one value is out of range, one register unknown.
    const Inverter_Flash_Version_Rec& version = *ActiveVersionOf(d);
    const int32_t model = version.Inverter_Model_Total;
    ASSERT_NE(model, d.Active_Model_Series_Index);
    const PRM_Rec& refused = *d.Parameters[edits[0].first];
    const auto outOfRange = uint16_t(refused.Max.Value() + 1);
    holdDrive(QStringLiteral("series = TVM\ncontrol-method = 2"), [&](emu::CopyUnitContent& c) {
        c.model = uint16_t(version.Model_Series[model]->KVA_Data);
        c.entries = {{0x7FFE, 1}, {uint16_t(refused.ADDRESS), outOfRange}};
        for (const auto& [i, value] : edits.mid(1))
            c.entries.append({uint16_t(d.Parameters[i]->ADDRESS), uint16_t(value)});
    });
    Project_Network.Project_Name = QStringLiteral("Station 4");
    Project_Network.User_Name = QStringLiteral("J. Doe");
    ASSERT_TRUE(Read_Project_From_Zendra(1, 0, store->image));
    EXPECT_EQ(d.Active_Model_Series_Index, model);
    EXPECT_EQ(refused.Actual_Value.Value(), refused.default_value.Value());
    for (const auto& [i, value] : edits.mid(1))
        EXPECT_EQ(d.Parameters[i]->Actual_Value.Value(), value) << qPrintable(d.Parameters[i]->Parameter_Number);
    EXPECT_TRUE(messageComments().isEmpty());
    // The refused value is named, once, in the one warning.
    const QStringList told = dialogTexts();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Not taken from the Zendra, outside the project's range or list:\n") +
                                   refused.Parameter_Number + u' ' + refused.NAME + QStringLiteral(": ")))
        << qPrintable(told[0]);
    EXPECT_EQ(told[0].count(u'\n'), 1);
    EXPECT_EQ(script.asked().back().details.value(QStringLiteral("type")).toInt(), int(TMsgDlgType::mtWarning));
    EXPECT_EQ(Project_Network.Project_Name, QStringLiteral("Station 4"));
    EXPECT_EQ(Project_Network.User_Name, QStringLiteral("J. Doe"));
    EXPECT_EQ(Project_Network.Project_Info, ReadWriteStatusForm().text(119));
}

TEST_F(CopyUnit, AProjectDriveThatIsNotMadeTheStoredDriveTakesNothing)
{
    holdDrive(QStringLiteral("series = TVM\nversion = 1000"));
    buildPersonasDrive();
    const auto [index, value] = editableParameters(1).first();
    const auto reg = uint16_t(DriveRecord(1).Parameters[index]->ADDRESS);
    const int32_t before = valueAt(reg);
    const auto storing = [&](emu::CopyUnitContent& c) { c.entries = {{reg, uint16_t(value)}}; };
    Project_Network.Project_Name = QStringLiteral("Station 4");
    Project_Network.Project_Info = QStringLiteral("Pumps of the east well");

    // Another version: the user keeps the project's drive. OK would replace the
    // project's drive and values: the question has Cancel first, for a stray key.
    holdDrive(QStringLiteral("series = TVM\nversion = 1020"), storing);
    script.push(mrCancel);
    EXPECT_FALSE(Read_Project_From_Zendra(1, 0, store->image));
    EXPECT_EQ(messageComments(), QStringList{ReadWriteStatusForm().text(118)});
    EXPECT_TRUE(script.asked().back().details.value(QStringLiteral("cancelFirst")).toBool());
    EXPECT_EQ(DriveRecord(1).Active_Flash_Series_Index, versionIndex(series, 1000));
    EXPECT_EQ(valueAt(reg), before);

    // The same version, but the drive refuses the stored model.
    holdDrive(QStringLiteral("series = TVM\nversion = 1000"), storing);
    Transfer_Calls().change_drive_KVA_active_drive = [](int32_t, int32_t) { return false; };
    EXPECT_FALSE(Read_Project_From_Zendra(1, 0, store->image));
    EXPECT_EQ(valueAt(reg), before);
    EXPECT_EQ(Project_Network.Project_Name, QStringLiteral("Station 4"));
    EXPECT_EQ(Project_Network.Project_Info, QStringLiteral("Pumps of the east well"));

    // An image whose entries name no parameter of the drive, and a drive beyond the network.
    Transfer_Calls() = DefaultTransferCalls();
    holdDrive(QStringLiteral("series = TVM\nversion = 1000\nset 0x7FFE = 1"));
    EXPECT_FALSE(Read_Project_From_Zendra(1, 0, store->image));
    EXPECT_EQ(Project_Network.Project_Info, QStringLiteral("Pumps of the east well"));
    EXPECT_FALSE(Read_Project_From_Zendra(2, 0, store->image));
    EXPECT_EQ(dialogTexts(), QStringList{ReadWriteStatusForm().text(0)});
}

TEST_F(CopyUnit, AWrittenProjectDriveReadsBackEqual)
{
    form->Setup.Fields.responseDelay = QStringLiteral("200");
    form->showState();
    holdDrive(QStringLiteral("series = TVM\nmodel = 0x46\ncontrol-method = 2"));
    buildPersonasDrive();
    Drive_Prm_Array& d = DriveRecord(1);
    const QList<std::pair<int32_t, int32_t>> edits = editableParameters(13);
    ASSERT_EQ(edits.size(), 13);
    HeldEntries expected;
    for (const auto& [i, value] : edits) {
        d.Parameters[i]->Actual_Value.SetValue(value);
        expected.append({uint16_t(d.Parameters[i]->ADDRESS), uint16_t(value)});
    }
    // Neither a hidden parameter nor the control method and model selections (not at their defaults) go in.
    const auto hidden = edits.last();
    d.Parameters[hidden.first]->Visible_Prm = false;
    expected.removeLast();
    for (const int32_t role : {d.control_method_motor1_address, d.kva_selection_address})
        ASSERT_NE(d.Parameters[role]->Actual_Value.Value(), d.Parameters[role]->default_value.Value());
    const Inverter_Flash_Version_Rec& version = *ActiveVersionOf(d);
    const int32_t method = d.Active_Control_Method_Index;

    store->image = QByteArray(emu::kCopyUnitImageBytes, '\0');
    QByteArray unused;
    ASSERT_TRUE(form->CopyUnit.OpenZendraSetup(1, unused, false));
    ASSERT_TRUE(form->CopyUnit.WriteZendraSetup(1, unused, false));
    EXPECT_TRUE(script.asked().empty());
    EXPECT_EQ(requestsOnce(), imageWritten());
    EXPECT_EQ(store->commits, 1);
    EXPECT_FALSE(form->Link.COMM_OPEN());

    emu::CopyUnitContent held;
    QString error;
    ASSERT_TRUE(emu::ReadCopyUnitImage(store->image, held, error)) << qPrintable(error);
    EXPECT_EQ(held.seriesCode, QByteArray("TVMX"));
    EXPECT_EQ(held.softwareNumber, persona.version);
    EXPECT_EQ(held.model, 0x46);
    EXPECT_EQ(held.controlMethod, version.ControlMethod_Series[method]->control_method_data);
    EXPECT_EQ(held.entries, expected);

    // Read back into a project drive at its defaults: the same values.
    buildPersonasDrive();
    QByteArray data;
    ASSERT_TRUE(form->ScanAndReadZendraSetup(data, false));
    ASSERT_TRUE(Read_Project_From_Zendra(1, 0, data));
    EXPECT_EQ(DriveRecord(1).Active_Control_Method_Index, method);
    for (const auto& [i, value] : edits.mid(0, 12))
        EXPECT_EQ(DriveRecord(1).Parameters[i]->Actual_Value.Value(), value)
            << qPrintable(DriveRecord(1).Parameters[i]->Parameter_Number);
    EXPECT_EQ(DriveRecord(1).Parameters[hidden.first]->Actual_Value.Value(),
              DriveRecord(1).Parameters[hidden.first]->default_value.Value());
}

TEST_F(CopyUnit, OnA9600BaudLineEachBlockIsWrittenOnce)
{
    // The unit answers each request after the time the request and its reply take on the line at 9600 baud
    // (10 bits a byte, two 3.5-character gaps); the dialog's reply wait is at its least (10).
    port->onRequest = [this](const QByteArray& request) {
        const bool write = uint8_t(request[3]) == 0x79;
        const int replyBytes = write ? 7 : 9 + 2 * uint8_t(request[6]);
        const int lineMs = int((request.size() + replyBytes + 7) * 10 * 1000 / 9600);
        drive.injectAlways(emu::Fault::of(emu::FaultKind::None, lineMs));
    };
    form->Setup.Fields.responseDelay = QStringLiteral("10");
    form->showState();
    const HeldEntries edited = writeOneEditedParameter();
    // A reply that a busy machine holds past its wait has its request sent again; a wait shorter than the
    // line sends every block twice.
    EXPECT_LE(requests().size(), imageWritten().size() + 4);
    EXPECT_EQ(requestsOnce(), imageWritten());
    EXPECT_EQ(script.count(kCommErrorQuestionKind), 0);
    EXPECT_EQ(entriesHeld(), edited);
}

TEST_F(CopyUnit, AnAcknowledgementLaterThanTheWaitIsTakenAndNothingIsWrittenTwice)
{
    // A block in the middle and the commit (the unit storing its image) are acknowledged after one and a
    // half of the program's waits for them (5 x 200 ms and the frames' time on the line).
    form->Setup.Fields.responseDelay = QStringLiteral("200");
    form->showState();
    port->onRequest = [this](const QByteArray& request) {
        const auto offset = uint16_t((uint8_t(request[4]) << 8) | uint8_t(request[5]));
        const bool late = uint8_t(request[3]) == 0x79 && (uint8_t(request[6]) == 0 || offset == 320);
        drive.injectAlways(emu::Fault::of(emu::FaultKind::None, late ? 1550 : 0));
    };
    const HeldEntries edited = writeOneEditedParameter();
    EXPECT_EQ(requests(), imageWritten());
    EXPECT_EQ(store->commits, 1);
    EXPECT_EQ(script.count(kCommErrorQuestionKind), 0);
    EXPECT_EQ(entriesHeld(), edited);
}

TEST_F(CopyUnit, AtMost106ModifiedParametersAreWrittenAndMoreSendNothing)
{
    holdDrive(QStringLiteral("series = TVM"));
    buildPersonasDrive();
    Drive_Prm_Array& d = DriveRecord(1);
    QList<int32_t> changed;
    for (int32_t i = 1; i <= d.Number_of_Parameters && changed.size() < 107; ++i) {
        PRM_Rec& p = *d.Parameters[i];
        if (p.FixedID == 1 || p.FixedID == 7 || p.ADDRESS <= 0 || CopyUnitParameterQualifies(1, i))
            continue;
        p.Actual_Value.SetValue(p.default_value.Value() + 1);
        if (CopyUnitParameterQualifies(1, i))
            changed.append(i);
        else
            p.Actual_Value.SetValue(p.default_value.Value());
    }
    ASSERT_EQ(changed.size(), 107);
    QByteArray unused;
    ASSERT_TRUE(form->CopyUnit.OpenZendraSetup(1, unused, false));
    EXPECT_FALSE(form->CopyUnit.WriteZendraSetup(1, unused, false));
    EXPECT_EQ(dialogTexts(), QStringList{texts[QStringLiteral("IDS_435")]});
    EXPECT_TRUE(drive.framesSeen().isEmpty());

    d.Parameters[changed.last()]->Actual_Value.SetValue(d.Parameters[changed.last()]->default_value.Value());
    ASSERT_TRUE(form->CopyUnit.OpenZendraSetup(1, unused, false));
    ASSERT_TRUE(form->CopyUnit.WriteZendraSetup(1, unused, false));
    emu::CopyUnitContent held;
    QString error;
    ASSERT_TRUE(emu::ReadCopyUnitImage(store->image, held, error)) << qPrintable(error);
    EXPECT_EQ(held.entries.size(), 106);
}

TEST_F(CopyUnit, WithoutATemplateOrWithADamagedImageNothingIsWritten)
{
    holdDrive(QStringLiteral("series = TVM"));
    buildPersonasDrive();
    const QString saved = Program_Folder;
    Program_Folder = testing_support::scratchFolder();
    QByteArray unused;
    EXPECT_FALSE(form->CopyUnit.OpenZendraSetup(1, unused, false));
    Program_Folder = saved;
    EXPECT_EQ(dialogTexts(), QStringList{texts[QStringLiteral("IDS_437")]});

    // An image whose block check does not hold is refused before the port is opened.
    ASSERT_TRUE(form->CopyUnit.OpenZendraSetup(1, unused, false));
    QByteArray image = form->CopyUnit.icfLoad.GetImageData();
    image[200] = char(image[200] ^ 0x01);
    EXPECT_FALSE(form->CopyUnit.WriteZendra(DriveRecord(1).Comm_setup, image));
    EXPECT_EQ(dialogTexts().last(), texts[QStringLiteral("IDS_440")]);
    EXPECT_TRUE(drive.framesSeen().isEmpty());
}

} // namespace
