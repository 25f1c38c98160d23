// Every series of the drive database shipped beside the program, played by
// the test drive over Modbus TCP on the loopback address: the dialog's scan
// identifies it, all its parameters are read into a project, and a value
// changed on the drive shows in the comparison. The communication setup's
// Test passes against the test drive over Modbus TCP and over Modbus RTU on a
// serial pair, and shows the time-out against a drive that stays silent.

#include "CommFixture.h"

#include "SocatPair.h"
#include "comm/CommErrorQuestion.h"
#include "comm/DriveScan.h"
#include "comm/ParameterTransfer.h"
#include "comm/forms/CommSetupPage.h"
#include "comm/forms/SerialPortCombo.h"
#include "model/Catalogue.h"
#include "model/DriveRecords.h"
#include "platform/ModalSeam.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace
{

class ShippedDrives : public CommFixture
{
protected:
    static void SetUpTestSuite() { SetUpShippedDatabase(); }

    void SetUp() override
    {
        CommFixture::SetUp();
        script.setDefaultAnswer(comm_error_answer::Abort);
    }

    // The catalogue index of the entry whose value is the persona's.
    static int32_t controlMethodIndex(const Inverter_Flash_Version_Rec& v, int32_t value)
    {
        for (int32_t c = 1; c <= v.ControlMethod_Total; ++c)
            if (v.ControlMethod_Series[c] && v.ControlMethod_Series[c]->control_method_data == value)
                return c;
        return 0;
    }
    static int32_t initModeIndex(const Inverter_Flash_Version_Rec& v, int32_t value)
    {
        for (int32_t i = 1; i <= v.Initmode_Series_Total; ++i)
            if (v.Initmode_Series[i] && v.Initmode_Series[i]->init_mode_data == value)
                return i;
        return 0;
    }

    // A value inside the parameter's limits other than its own; nullopt when there is none.
    static std::optional<int32_t> otherValue(const PRM_Rec& p)
    {
        const int32_t min = p.Min.Value(), max = p.Max.Value(), now = p.Actual_Value.Value();
        if (min >= max || min < -0x8000 || max > 0xFFFF)
            return std::nullopt;
        return now != max ? max : min;
    }

    // Shows the dialog with the Tivera Max chosen and opens the setup page of a medium by its "Modify" link.
    void openSetupPage(QLabel* modifyLink)
    {
        form->show();
        form->DriveSeries_Combo->setCurrentIndex(seriesIndex(QStringLiteral("TVM")) - 1);
        emit modifyLink->linkActivated(QStringLiteral("modify"));
    }
    // Types into a field of the dialog in place of its text.
    static void retype(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // The test drive on Modbus TCP, set up as the README says: station S1 with
    // the drive's address and port, and S1 selected.
    void startNetworkDrive()
    {
        startDrive(QStringLiteral("series = TVM"));
        openSetupPage(form->LinkEthernetSetup);
        TCommSetupPage& page = *form->CommunicationSetupPage;
        retype(page.IPADDR[1], QStringLiteral("127.0.0.1"));
        retype(page.PortNo[1], QString::number(port));
        QTest::mouseClick(page.Station[1], Qt::LeftButton);
    }
    // The test drive on one end of a serial pair, the other end typed into the Port field.
    void startSerialDrive(emu::SocatPair& cable, std::unique_ptr<emu::RtuEmulatorPort>& rtu,
                          const QString& responseDelay = QStringLiteral("50"))
    {
        startDrive(QStringLiteral("series = TVM"));
        ASSERT_TRUE(cable.start());
        rtu = std::make_unique<emu::RtuEmulatorPort>(drive);
        ASSERT_TRUE(rtu->open(cable.endB()));
        openSetupPage(form->LinkSerialSetup);
        TCommSetupPage& page = *form->CommunicationSetupPage;
        retype(page.Comport_Selection->lineEdit(), cable.endA());
        retype(page.Response_Delay_Comm, responseDelay);
    }
    // Back to the drive selection and "Connect to Drive / Go Online": the dialog
    // closes with the test drive identified.
    void expectConnects()
    {
        QTest::mouseClick(form->CommunicationSetupPage->CloseCommSetup, Qt::LeftButton);
        drive.forgetFrames();
        QTest::mouseClick(form->btnConnect, Qt::LeftButton);
        EXPECT_GT(drive.requestsSeen(), 0);
        EXPECT_EQ(form->Communication_Window_Result, 1);
        EXPECT_EQ(form->itemIndex(DriveSelectionList::Series), seriesIndex(QStringLiteral("TVM")) - 1);
        const int32_t v = form->itemIndex(DriveSelectionList::SoftwareVersion) + 1;
        EXPECT_EQ(versionIndex(seriesIndex(QStringLiteral("TVM")), persona.version), v);
        EXPECT_EQ(script.count(kCommErrorQuestionKind), 0);
    }
    // Clicks Test; the values the bar took on the way.
    QList<int> clickTest()
    {
        QList<int> bar;
        QProgressBar* progress = form->CommunicationSetupPage->Communication_test_bar;
        const auto watch = QObject::connect(progress, &QProgressBar::valueChanged, [&bar](int v) { bar << v; });
        QTest::mouseClick(form->CommunicationSetupPage->btnTest, Qt::LeftButton);
        QObject::disconnect(watch);
        return bar;
    }
    // The connection test passed: the bar went to 100 with no error and the link is closed again.
    void expectPassed(const QList<int>& bar)
    {
        EXPECT_EQ(bar.value(bar.size() - 1), 100) << bar.size();
        EXPECT_EQ(script.count(kCommErrorQuestionKind), 0)
            << qPrintable(script.asked().empty() ? QString() : script.asked().back().text);
        EXPECT_FALSE(form->Link.COMM_OPEN());
        EXPECT_TRUE(form->CommunicationSetupPage->btnTest->isEnabled());
    }
    // The connection test met a silent drive: the time-out of the Communication
    // Error dialog (Retry, Ignore and Abort; answered Abort) after the attempts
    // of the medium, the bar back at 0 and the link closed.
    void expectTimedOut(const QList<int>& bar, int attempts)
    {
        ASSERT_EQ(script.count(kCommErrorQuestionKind), 1);
        const modal::Question& q = script.asked().back();
        EXPECT_EQ(q.text, QStringLiteral("Timeout: No message received from the Drive!"));
        EXPECT_EQ(q.comment, CommErrorCauseTexts(1, QString()).causes);
        EXPECT_EQ(q.details.value(QStringLiteral("selector")).toInt(), 1);
        EXPECT_EQ(q.mode, 1);
        EXPECT_EQ(drive.requestsSeen(), attempts);
        EXPECT_EQ(form->CommunicationSetupPage->Communication_test_bar->value(), 0);
        EXPECT_FALSE(bar.contains(100));
        EXPECT_FALSE(form->Link.COMM_OPEN());
        EXPECT_TRUE(form->CommunicationSetupPage->btnTest->isEnabled());
    }

    modal::ScriptedAnswers script;
};

TEST_F(ShippedDrives, TheConnectionTestPassesOverModbusTcp)
{
    startNetworkDrive();
    expectPassed(clickTest());
    EXPECT_EQ(drive.requestsSeen(), 10);
    expectConnects();
}

TEST_F(ShippedDrives, TheConnectionTestPassesOverModbusRtu)
{
    if (!emu::SocatPair::available())
        GTEST_SKIP() << "socat is not installed";
    emu::SocatPair cable;
    std::unique_ptr<emu::RtuEmulatorPort> rtu;
    startSerialDrive(cable, rtu);
    expectPassed(clickTest());
    EXPECT_EQ(drive.requestsSeen(), 10);
    EXPECT_EQ(form->Communication_Setup.Active_Connection_Str,
              QStringLiteral("Serial [") + cable.endA() + QStringLiteral(", Addr: 1F]"));
    expectConnects();
}

TEST_F(ShippedDrives, TheConnectionTestTimesOutAgainstASilentDrive)
{
    // Modbus TCP makes a single attempt before the dialog.
    startNetworkDrive();
    drive.injectAlways(emu::Fault::of(emu::FaultKind::Silence));
    retype(form->CommunicationSetupPage->Response_Delay_Ethernet[1], QStringLiteral("100"));
    expectTimedOut(clickTest(), 1);
}

TEST_F(ShippedDrives, TheConnectionTestTimesOutAgainstASilentSerialDrive)
{
    // The serial port makes the test's two attempts before the dialog.
    if (!emu::SocatPair::available())
        GTEST_SKIP() << "socat is not installed";
    emu::SocatPair cable;
    std::unique_ptr<emu::RtuEmulatorPort> rtu;
    startSerialDrive(cable, rtu, QStringLiteral("10"));
    drive.injectAlways(emu::Fault::of(emu::FaultKind::Silence));
    expectTimedOut(clickTest(), 2);
}

TEST_F(ShippedDrives, EachSeriesIsIdentifiedReadAndCompared)
{
    int32_t tried = 0;
    for (int32_t s = 1; s <= Product_Series_Count; ++s) {
        const Drive_Series_Rec& series = *Product_Series[s];
        if (series.DriveSeriesDLLBased || TDriveScan::Select_Scan_Method(s) < 0)
            continue;
        SCOPED_TRACE(series.SeriesName.toStdString());
        ++tried;
        startDrive(QStringLiteral("series = ") + series.SeriesName);

        // The dialog's scan names the persona's drive.
        useDriveSettings();
        form->setItemIndex(DriveSelectionList::Series, -1);
        ASSERT_TRUE(form->ScanDriveSerialSetup(false));
        const int32_t v = versionIndex(s, persona.version);
        ASSERT_GT(v, 0);
        const Inverter_Flash_Version_Rec& version = *series.Flash_Series[v];
        const int32_t model = modelIndex(s, v, persona.model);
        const int32_t method = controlMethodIndex(version, persona.controlMethod);
        const int32_t mode = persona.initModeAddress > 0 ? initModeIndex(version, persona.initMode) : 1;
        EXPECT_EQ(form->itemIndex(DriveSelectionList::Series), s - 1);
        EXPECT_EQ(form->itemIndex(DriveSelectionList::SoftwareVersion), v - 1);
        EXPECT_EQ(form->itemIndex(DriveSelectionList::Model), model - 1);
        EXPECT_EQ(form->itemIndex(DriveSelectionList::ControlMethod), method - 1);
        EXPECT_EQ(form->itemIndex(DriveSelectionList::InitMode), mode - 1);
        form->close_communications();

        // Reading: every parameter the drive holds apart from the project's comes over.
        buildProjectDrive(s, v, model, method, mode);
        const Drive_Prm_Array& d = DriveRecord(1);
        QList<std::pair<int32_t, int32_t>> changed; // parameter index, the drive's value
        for (int32_t i = 1; i <= d.Number_of_Parameters; ++i) {
            if (i == d.control_method_motor1_address || i == d.init_mode_selection_address ||
                i == d.kva_selection_address || !TParameterTransfer::IsTransferable(1, i))
                continue;
            if (const std::optional<int32_t> value = otherValue(*d.Parameters[i])) {
                drive.registers.set(static_cast<uint16_t>(d.Parameters[i]->ADDRESS), static_cast<uint16_t>(*value));
                changed.append({i, *value});
            }
        }
        ASSERT_FALSE(changed.isEmpty());
        ASSERT_TRUE(connectProjectDrive());
        ASSERT_TRUE(form->Read_All_Parameters_From_Drive(1));
        for (const auto& [i, value] : changed)
            EXPECT_EQ(d.Parameters[i]->Actual_Value.Value(), value) << qPrintable(d.Parameters[i]->Parameter_Number);

        // Comparing after the drive's value changed: the drive's value is kept apart from the project's.
        const auto [index, read] = changed.first();
        const PRM_Rec& p = *d.Parameters[index];
        const int32_t other = read == p.Max.Value() ? p.Min.Value() : p.Max.Value();
        drive.registers.set(static_cast<uint16_t>(p.ADDRESS), static_cast<uint16_t>(other));
        ASSERT_TRUE(form->Compare_Parameters_With_Drive(1));
        EXPECT_EQ(p.Drive_Value, other);
        EXPECT_EQ(p.Actual_Value.Value(), read);
        EXPECT_EQ(script.count(kCommErrorQuestionKind), 0);

        form->close_communications();
        stopDrive();
        freeProjectDrive();
    }
    // The shipped database has series a scan finds: none tried is a fault of the scan's choice.
    EXPECT_GT(tried, 0) << "no series of the shipped database is recognised by a scan";
}

} // namespace
