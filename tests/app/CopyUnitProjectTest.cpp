// The main window's copy-unit commands against the test peer as a copy unit
// on a socat serial pair, declared to the program as a user trying the
// feature does (TVSIM_COPY_UNIT_PORT): a new project from the copy unit and
// the project written back into it and started from it again.

#include "comm/CopyUnitProject.h"
#include "CopyUnitEmulator.h"
#include "DriveEmulator.h"
#include "DrivePersona.h"
#include "EmulatorTransports.h"
#include "EnterAtEachBox.h"
#include "LoopbackTestDrive.h"
#include "MainWindowInput.h"
#include "ModalRunner.h"
#include "ProjectStartFixture.h"
#include "SocatPair.h"
#include "app/dialogs/MessagePresenters.h"
#include "app/project/Projectinfo.h"
#include "comm/CommErrorQuestion.h"
#include "comm/CommSetupDialog.h"
#include "comm/SerialDevices.h"
#include "comm/SerialPortNames.h"
#include "model/DatabasePassword.h"
#include "model/DriveRecords.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "model/ProjectModified.h"
#include "model/SetValue.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace project_test;

namespace
{

class CopyUnitProject : public ProjectStartTest
{
protected:
    void SetUp() override
    {
        ProjectStartTest::SetUp();
        if (!emu::SocatPair::available())
            GTEST_SKIP() << "socat is not installed";
        ASSERT_TRUE(cable.start());
        ASSERT_TRUE(port.open(cable.endB()));
        unit.copyUnit = store;
        qputenv(kCopyUnitPortVariable, cable.endA().toUtf8());
        openShippedDatabase();
        window->Services.zendraConnected = [this] { return link->Link.ZENDRA_CONNECTED; };
    }
    void TearDown() override
    {
        qunsetenv(kCopyUnitPortVariable);
        ProjectStartTest::TearDown();
        ClearSerialPortDevices();
    }

    // The copy unit holds a Tivera Max with some parameters changed.
    void holdDrive(const QList<std::pair<QString, uint16_t>>& values)
    {
        emu::PersonaDescription d;
        d.series = QStringLiteral("TVM");
        d.version = 1010;
        d.model = 0x46;
        d.controlMethod = 2;
        QString error;
        ASSERT_TRUE(emu::LoadPersona(QDir(Program_Folder).filePath(QStringLiteral("STD.TVPSIMDATA")),
                                     QByteArray(kDefaultDatabasePassword), d, persona, error))
            << qPrintable(error);
        emu::CopyUnitContent content = emu::CopyUnitContentOf(persona);
        for (const auto& [number, value] : values)
            content.entries.append({addressOf(number), value});
        store->image = emu::BuildCopyUnitImage(content);
    }
    uint16_t addressOf(const QString& number) const
    {
        for (const emu::PersonaRegister& r : persona.parameters)
            if (r.number == number)
                return r.address;
        ADD_FAILURE() << "no parameter " << qPrintable(number);
        return 0;
    }
    void startFromCopyUnit()
    {
        answers.setDefaultAnswer(mrOk);
        window->ButtonZendraNewProjectClick();
    }

    emu::SocatPair cable;
    emu::DriveEmulator unit;
    emu::RtuEmulatorPort port{unit};
    std::shared_ptr<emu::CopyUnitStore> store = std::make_shared<emu::CopyUnitStore>();
    emu::Persona persona;
    modal::ScriptedAnswers answers;
};

TEST_F(CopyUnitProject, ANewProjectTakesTheCopyUnitsDriveAndValues)
{
    holdDrive({{QStringLiteral("C1-01"), 123}, {QStringLiteral("d2-02"), 55}});
    ASSERT_TRUE(link->Link.ZENDRA_CONNECTED);
    // The project information as its dialog was left: the new project takes it as its default.
    ProjectInformationDialog().Set_Project_Info(QStringLiteral("Booster station"), QStringLiteral("Anna"), QString(),
                                                false);
    startFromCopyUnit();
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    EXPECT_TRUE(answers.asked().empty());
    const Drive_Prm_Array& d = DriveRecord(1);
    EXPECT_EQ(d.Active_Drive_Series_Index, seriesIndexOf(352));
    EXPECT_EQ(Product_Series[d.Active_Drive_Series_Index]->Flash_Series[d.Active_Flash_Series_Index]->flash_version,
              1010);
    EXPECT_EQ(parameterValue(1, QStringLiteral("o2-04")), 0x46);
    EXPECT_EQ(parameterValue(1, QStringLiteral("A1-02")), 2);
    EXPECT_EQ(parameterValue(1, QStringLiteral("C1-01")), 123);
    EXPECT_EQ(parameterValue(1, QStringLiteral("d2-02")), 55);
    EXPECT_EQ(Project_Network.Project_Info, QStringLiteral("Zendra Project"));
    EXPECT_EQ(Project_Network.Project_Name, QStringLiteral("Booster station"));
    EXPECT_EQ(Project_Network.User_Name, QStringLiteral("Anna"));
    // The copy unit's port was used and let go: the link has the project drive's own setup again.
    EXPECT_NE(SerialPortDeviceOf(link->Link.Communication_Setup), cable.endA());
    EXPECT_EQ(SerialPortDeviceOf(link->Link.Communication_Setup), SerialPortDeviceOf(DriveRecord(1).Comm_setup));
    EXPECT_FALSE(link->Link.COMM_OPEN());
}

// The project's drive link is set up for a drive on Ethernet: Write to Copy
// Unit and reading the unit for the project use the unit's serial port, and
// afterwards the link is the Ethernet one again, so that the next Connect
// reaches the drive.
TEST_F(CopyUnitProject, TheDriveLinksOwnEthernetSetupComesBackAfterTheCopyUnit)
{
    holdDrive({});
    LoopbackTestDrive testDrive;
    ASSERT_NO_FATAL_FAILURE(testDrive.listenAsSeries(QStringLiteral("TVM")));
    TCommSetupDialog& setup = link->Setup;
    const auto chooseEthernet = [&] {
        setup.SER2Click();
        setup.Fields.ipSelection = 1;
        setup.Fields.ipAddress[1] = QStringLiteral("127.0.0.1");
        setup.Fields.ipPort[1] = QString::number(testDrive.server->port());
        link->showState();
    };
    const auto expectEthernet = [&](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(setup.Fields.medium, 1);
        EXPECT_EQ(setup.Fields.ipAddress[1], QStringLiteral("127.0.0.1"));
        link->transfer_settings_to_comm_setup();
        EXPECT_EQ(link->Link.Communication_Setup.Serial_Medium, 1);
        // The next Connect opens the Ethernet link to the drive.
        EXPECT_TRUE(link->Link.open_communications()) << link->Link.Error_code;
        link->Link.close_communications();
    };
    startFromCopyUnit();
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);

    chooseEthernet();
    answers.push(mrYes);
    window->ButtonZendraWriteClick();
    EXPECT_EQ(answers.asked().back().text, QStringLiteral("The project was written to the Zendra."));
    expectEthernet("Write to Copy Unit");

    // New from Copy Unit with the project open reads the unit, then asks before it replaces the project: No.
    chooseEthernet();
    answers.push(mrNo);
    window->ButtonZendraNewProjectClick();
    EXPECT_EQ(answers.asked().back().kind, messages::kMessageDialogKind);
    expectEthernet("New from Copy Unit");
}

TEST_F(CopyUnitProject, ANewProjectFromTheCopyUnitIsOffline)
{
    holdDrive({});
    startFromCopyUnit();
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    // The copy unit is no drive, and its port was let go: nothing is online.
    EXPECT_FALSE(DriveRecord(1).Comm_setup.Online_Active);
    window->Services.connectionText = [this] { return link->Link.Communication_Setup.Active_Connection_Str; };
    window->StatusBarInfoUpdateTimer();
    EXPECT_EQ(window->findChild<QToolButton*>(QStringLiteral("btnOnlineOffline"))->text(), QStringLiteral("OFFLINE"));
    EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("stCommunicationInfo"))->isVisibleTo(window.get()));
}

TEST_F(CopyUnitProject, AProjectWrittenToTheCopyUnitStartsAgainFromIt)
{
    holdDrive({{QStringLiteral("C1-01"), 123}});
    startFromCopyUnit();
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    Drive_Prm_Array& d = DriveRecord(1);
    const int32_t c102 = FindParameterByNumber(1, QStringLiteral("C1-02"));
    const int32_t c201 = FindParameterByNumber(1, QStringLiteral("C2-01"));
    ASSERT_EQ(SetParameterValue(1, d, c102, 321, false, false, true, true), 0);
    ASSERT_EQ(SetParameterValue(1, d, c201, 40, false, false, true, true), 0);

    answers.push(mrYes);
    window->ButtonZendraWriteClick();
    ASSERT_EQ(answers.asked().size(), 2u);
    EXPECT_EQ(answers.asked()[1].text, QStringLiteral("The project was written to the Zendra."));
    emu::CopyUnitContent held;
    QString error;
    ASSERT_TRUE(emu::ReadCopyUnitImage(store->image, held, error)) << qPrintable(error);
    EXPECT_EQ(held.model, 0x46);
    EXPECT_EQ(held.controlMethod, 2);
    EXPECT_EQ(held.softwareNumber, 1010);
    for (const auto& [number, value] : {std::pair{"C1-01", 123}, {"C1-02", 321}, {"C2-01", 40}})
        EXPECT_TRUE(held.entries.contains({addressOf(QString::fromLatin1(number)), uint16_t(value)})) << number;

    // Started again from the copy unit, the project has the written values.
    ClearProjectModified();
    window->CloseProjectClick();
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Closed);
    startFromCopyUnit();
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    EXPECT_EQ(parameterValue(1, QStringLiteral("C1-01")), 123);
    EXPECT_EQ(parameterValue(1, QStringLiteral("C1-02")), 321);
    EXPECT_EQ(parameterValue(1, QStringLiteral("C2-01")), 40);
}

// Reading the copy unit into the open project changes the project: Close then
// asks to save it.
TEST_F(CopyUnitProject, ACopyUnitReadIntoTheProjectMarksItModified)
{
    holdDrive({{QStringLiteral("C1-01"), 123}});
    startFromCopyUnit();
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    ClearProjectModified(); // as saved
    holdDrive({{QStringLiteral("C1-01"), 200}});
    answers.push(mrYes); // read the copy unit into the project
    window->ButtonZendraNewProjectClick();
    EXPECT_EQ(parameterValue(1, QStringLiteral("C1-01")), 200);
    EXPECT_TRUE(ProjectIsModified());

    answers.push(mrNo);
    window->CloseProjectClick();
    ASSERT_FALSE(answers.asked().empty());
    EXPECT_EQ(answers.asked().back().text, QStringLiteral("Save active project?"));
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Closed);
}

TEST_F(CopyUnitProject, AWriteToTheCopyUnitThatIsAbortedSaysHowFarItGot)
{
    holdDrive({});
    startFromCopyUnit();
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    // The unit takes three blocks and then stays silent until the user aborts.
    unit.injectOnce(emu::Fault{}, 3);
    unit.injectAlways(emu::Fault::of(emu::FaultKind::Silence));
    answers.handle(kCommErrorQuestionKind, [](modal::Question&) { return comm_error_answer::Abort; });
    answers.push(mrYes);
    window->ButtonZendraWriteClick();
    ASSERT_EQ(answers.count(kCommErrorQuestionKind), 1);
    const modal::Question& told = answers.asked().back();
    EXPECT_EQ(told.text,
              QStringLiteral("Writing to the Zendra was stopped after 3 of its 41 steps. The Zendra may hold a "
                             "partly written image: write the project to it again before you copy it "
                             "into a drive."));
    EXPECT_FALSE(link->Link.COMM_OPEN());
}

TEST_F(CopyUnitProject, WithoutACopyUnitBothCommandsSaySo)
{
    link->Link.ZENDRA_CONNECTED = false;
    window->ButtonZendraNewProjectClick();
    window->ButtonZendraWriteClick();
    ASSERT_EQ(answers.asked().size(), 2u);
    for (const modal::Question& q : answers.asked())
        EXPECT_EQ(q.comment, QStringLiteral("To use this option a Zendra has to be connected to this computer."));
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Closed);
    EXPECT_TRUE(unit.framesSeen().isEmpty());
}

// Writing to the Zendra asks to confirm the command: Enter in the real box
// answers Yes, the box's default, and the project is written.
TEST_F(CopyUnitProject, EnterAtTheWriteQuestionWritesTheProject)
{
    holdDrive({});
    startFromCopyUnit();
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    const int32_t c102 = FindParameterByNumber(1, QStringLiteral("C1-02"));
    ASSERT_EQ(SetParameterValue(1, DriveRecord(1), c102, 321, false, false, true, true), 0);
    QStringList asked; // each box and the button that was its default
    modal::ScriptedAnswers enterAtEachBox;
    EnterAtEachBox(enterAtEachBox, asked);
    window->ButtonZendraWriteClick();
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Write the drive of the active project and its modified parameters to "
                                                 "the Zendra? What the Zendra holds now is replaced. -> &Yes"),
                                  QStringLiteral("The project was written to the Zendra. -> OK")}));
    emu::CopyUnitContent held;
    QString error;
    ASSERT_TRUE(emu::ReadCopyUnitImage(store->image, held, error)) << qPrintable(error);
    EXPECT_TRUE(held.entries.contains({addressOf(QStringLiteral("C1-02")), uint16_t(321)}));
}

// New from Copy Unit, clicked in the ribbon, with a copy unit that holds
// C1-01 above its range and b1-01 not in its list: both keep their defaults
// and one warning names them, the other values are taken. With a project
// open, the command sets every parameter to its default first: the two keep
// the defaults again, not the user's value.
TEST_F(CopyUnitProject, StoredValuesOutsideTheProjectsRangeOrListKeepTheirDefaultsAndAreNamed)
{
    holdDrive({{QStringLiteral("C1-01"), 65000}, {QStringLiteral("b1-01"), 9}, {QStringLiteral("d2-02"), 55}});
    const QString named =
        QStringLiteral("Not taken from the Zendra, outside the project's range or list:\n"
                       "b1-01 Frequency Reference Selection 1: 9 \u2014 not in its list; the project keeps 1\n"
                       "C1-01 Acceleration Time 1: 6500.0 s \u2014 outside 0.0 \u2026 6000.0; the project keeps 5.0 s");
    const auto warnings = [this] {
        QStringList texts;
        for (const modal::Question& q : answers.asked())
            if (q.kind == messages::kMessageDialogKind &&
                q.details.value(QStringLiteral("type")).toInt() == int(TMsgDlgType::mtWarning))
                texts << q.text;
        return texts;
    };
    answers.setDefaultAnswer(mrOk);
    window->show();
    window->StatusBarInfoUpdateTimer();
    ASSERT_TRUE(window_input::clickRibbonButton(*window, QStringLiteral("ButtonZendraNewProject")));
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    EXPECT_EQ(warnings(), QStringList{named});
    EXPECT_EQ(parameterValue(1, QStringLiteral("C1-01")), 50);
    EXPECT_EQ(parameterValue(1, QStringLiteral("b1-01")), 1);
    EXPECT_EQ(parameterValue(1, QStringLiteral("d2-02")), 55);

    Drive_Prm_Array& d = DriveRecord(1);
    ASSERT_EQ(SetParameterValue(1, d, FindParameterByNumber(1, QStringLiteral("C1-01")), 70, false, false, true, true),
              0);
    answers.push(mrYes); // take the copy unit's drive and values into the open project
    window->StatusBarInfoUpdateTimer();
    ASSERT_TRUE(window_input::clickRibbonButton(*window, QStringLiteral("ButtonZendraNewProject")));
    EXPECT_EQ(warnings(), (QStringList{named, named}));
    EXPECT_EQ(parameterValue(1, QStringLiteral("C1-01")), 50);
    EXPECT_EQ(parameterValue(1, QStringLiteral("b1-01")), 1);
    EXPECT_EQ(parameterValue(1, QStringLiteral("d2-02")), 55);
}

} // namespace
