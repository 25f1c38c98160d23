// A new Tivera Max project of the shipped database, as a new user starts it:
// its parameter operations lead to the overview with its group tree and its
// quick setup rows, and Compare reads the test drive over Modbus TCP on the
// loopback address and shows the drive's values beside the working values.
// A read that libmodbus's server refuses names the parameters and the code.

#include "LibmodbusPeer.h"
#include "LoopbackTestDrive.h"
#include "MainWindowInput.h"
#include "ModalRunner.h"
#include "ModalSequence.h"
#include "ProjectStartFixture.h"
#include "StrayKeys.h"
#include "app/parameters/MODSELECT.h"
#include "app/parameters/ParameterGroupTree.h"
#include "comm/CommErrorQuestion.h"
#include "comm/forms/CommSetupPage.h"
#include "comm/forms/Commerr.h"
#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "model/QuickSetupList.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace project_test;

using namespace window_input;

namespace
{

class DriveCompare : public ProjectStartTest
{
protected:
    QString cell(const QString& number, int column)
    {
        TParameterOverview& o = window->ParameterOverview();
        return o.Rows().Cell(o.RowOfParameter(parameterIndex(number)), column);
    }
    static int32_t parameterIndex(const QString& number)
    {
        const Drive_Prm_Array& d = DriveRecord(1);
        for (int32_t i = 1; i <= d.Number_of_Parameters; ++i)
            if (d.Parameters[i] && d.Parameters[i]->Parameter_Number == number)
                return i;
        return -1;
    }
    QStringList rootChildren()
    {
        QStandardItemModel* m = window->ParameterGroupTreeModel();
        QStringList texts;
        for (int r = 0; r < m->rowCount(m->index(0, 0)); ++r)
            texts << m->index(r, 0, m->index(0, 0)).data().toString();
        return texts;
    }

    // Project information, Drive Selection, Select Drive, Escape in the application picker.
    void startNewProject()
    {
        startNewShippedProject();
        window->Services.chooseModifiedOverview = ChooseModifiedOverview;
    }
    // A value of the parameter within its limits other than its working value.
    static int32_t otherValue(const PRM_Rec& p)
    {
        return p.Actual_Value.Value() == p.Max.Value() ? p.Min.Value() : p.Max.Value();
    }

    void TearDown() override
    {
        if (link)
            link->close_communications();
        testDrive.server.reset();
        delete ModifiedSelection;
        ProjectStartTest::TearDown();
    }

    // The test drive as the project's drive, and the drive link joined to it.
    void startTestDrive(const std::function<void(emu::DriveEmulator&)>& adjust) { testDrive.start(*link, {}, adjust); }

    LoopbackTestDrive testDrive;
};

TEST_F(DriveCompare, ANewProjectLeadsToItsOverviewAndComparesWithTheTestDrive)
{
    ASSERT_NO_FATAL_FAILURE(startNewProject());

    // Parameter Operations, then its Parameter Overview.
    window->command(QStringLiteral("ParameterOperationsButton"))->trigger();
    EXPECT_EQ(window->CurrentPage(), 2);
    auto* overviewLink = window->findChild<QToolButton*>(QStringLiteral("ParameterOverviewButtonLink"));
    ASSERT_NE(overviewLink, nullptr);
    overviewLink->click();
    EXPECT_EQ(window->CurrentPage(), 1);
    QStandardItemModel* tree = window->ParameterGroupTreeModel();
    ASSERT_EQ(tree->rowCount(), 2);
    EXPECT_EQ(tree->index(0, 0).data().toString(), QStringLiteral("Parameter Groups Tivera Max"));
    EXPECT_EQ(tree->index(1, 0).data().toString(), QStringLiteral("Monitors Tivera Max"));
    EXPECT_TRUE(rootChildren().contains(QStringLiteral("Modified Parameters (Std)")));
    EXPECT_GT(shownParameters(*window).size(), 100);
    EXPECT_TRUE(shownParameters(*window).contains(QStringLiteral("C1-01")));

    // The quick setup node: the parameters of the application's quick setup rows.
    const LPSCRIPTGETDBINFO quick = QuickSetupParameterRows(1);
    ASSERT_FALSE(quick.empty());
    ASSERT_TRUE(window->SelectTreeNode(window->TreeIndexOfNodeId(kTreeNodeQuickSetup)));
    const QStringList quickRows = shownParameters(*window);
    EXPECT_FALSE(quickRows.isEmpty());
    for (const QString& number : quickRows) {
        const int32_t address = DriveRecord(1).Parameters[parameterIndex(number)]->ADDRESS;
        EXPECT_TRUE(std::any_of(quick.begin(), quick.end(), [&](const SCRIPTGETDBINFO& r) {
            return r.lValue == address;
        })) << qPrintable(number);
    }

    // The test drive holds another acceleration time.
    const PRM_Rec& accel = *DriveRecord(1).Parameters[parameterIndex(QStringLiteral("C1-01"))];
    const int32_t working = accel.Actual_Value.Value();
    const int32_t other = otherValue(accel);
    startTestDrive([&](emu::DriveEmulator& d) { d.registers.set(uint16_t(accel.ADDRESS), uint16_t(other)); });
    modal::ScriptedAnswers answers;
    answers.setDefaultAnswer(mrOk);
    window->command(QStringLiteral("CompareParametersButton"))->trigger();
    EXPECT_EQ(answers.count(kCommErrorQuestionKind), 0);
    EXPECT_EQ(accel.Drive_Value, other);
    EXPECT_EQ(accel.Actual_Value.Value(), working);
    EXPECT_TRUE(window->BoolMainFormActive);

    // The overview shows the drive's value beside the working value, in yellow.
    EXPECT_EQ(window->CurrentPage(), 1);
    EXPECT_FALSE(window->ParameterGrid()->isColumnHidden(PrmCol::DriveSetting));
    EXPECT_NE(cell(QStringLiteral("C1-01"), PrmCol::DriveSetting), cell(QStringLiteral("C1-01"), PrmCol::WORKVALUE));
    const int row = window->ParameterOverview().RowOfParameter(parameterIndex(QStringLiteral("C1-01")));
    EXPECT_EQ(TParameterOverview::CellStyle(window->ParameterOverview().Rows(), row, PrmCol::DriveSetting).Background,
              OverviewColours::DriveDiffers);

    // The modified view of the working values against the drive's lists it.
    answers.handle(kModifiedSelectionKind, [](modal::Question& q) {
        TModifiedSelection* d = std::any_cast<TModifiedSelection*>(q.payload);
        d->ProgramDrive->setChecked(true);
        d->AcceptButtonClick();
        return int(mrOk);
    });
    window->command(QStringLiteral("ModifiedParameterOverviewButton"))->trigger();
    EXPECT_EQ(answers.count(kModifiedSelectionKind), 1);
    EXPECT_EQ(window->TreeIndexOfNodeId(kTreeNodeModifiedStandard), window->SelectedTreeStateIndex());
    EXPECT_TRUE(shownParameters(*window).contains(QStringLiteral("C1-01")))
        << qPrintable(shownParameters(*window).join(u' '));
}

TEST_F(DriveCompare, ReadingTakesTheDrivesValuesAndRestoringGivesTheDefaultsBack)
{
    ASSERT_NO_FATAL_FAILURE(startNewProject());
    PRM_Rec& accel = *DriveRecord(1).Parameters[parameterIndex(QStringLiteral("C1-01"))];
    const int32_t original = accel.Actual_Value.Value();
    const int32_t other = otherValue(accel);
    startTestDrive([&](emu::DriveEmulator& d) { d.registers.set(uint16_t(accel.ADDRESS), uint16_t(other)); });
    window->WelcomeWindowClick();
    {
        modal::ScriptedAnswers answers;
        answers.setDefaultAnswer(mrOk);
        window->ReadAllParametersClick();
        EXPECT_EQ(answers.count(kCommErrorQuestionKind), 0);
    }
    EXPECT_EQ(accel.Actual_Value.Value(), other);
    EXPECT_EQ(window->CurrentPage(), 1); // the overview follows a read
    EXPECT_TRUE(window->BoolMainFormActive);

    {
        modal::ScriptedAnswers answers;
        answers.push(mrCancel);
        window->RestoreParametersClick();
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked().front().text,
                  QStringLiteral("Restore TVM parameters in the active project to factory default?"));
        EXPECT_EQ(answers.asked().front().mode, 1);
    }
    EXPECT_EQ(accel.Actual_Value.Value(), other);
    {
        modal::ScriptedAnswers answers;
        answers.push(mrOk);
        window->WelcomeWindowClick();
        window->RestoreParametersClick();
    }
    EXPECT_EQ(accel.Actual_Value.Value(), original);
    EXPECT_EQ(window->CurrentPage(), 1);
    EXPECT_GT(shownParameters(*window).size(), 100);
}

// A user who goes on typing ("yes", Enter) at a question: reading a drive
// of another software version would replace the project's drive, which the
// user did not name, so the project keeps its values; restoring the defaults
// is what the user just asked for, so Enter answers OK.
TEST_F(DriveCompare, AStrayKeyReplacesNoValuesTheUserDidNotName)
{
    ASSERT_NO_FATAL_FAILURE(startNewProject());
    Drive_Prm_Array& d = DriveRecord(1);
    PRM_Rec& accel = *d.Parameters[parameterIndex(QStringLiteral("C1-01"))];
    const int32_t original = accel.Actual_Value.Value();
    const int32_t changed = otherValue(accel);
    accel.Actual_Value.SetValue(changed);
    const int32_t version = d.Active_Flash_Series_Index;
    ASSERT_NO_FATAL_FAILURE(testDrive.start(*link, QStringLiteral("version = 1010\n")));
    ASSERT_NE(d.Active_Flash_Series_Index, FindFlashVersion(d.Active_Drive_Series_Index, 1010));

    modal::ScriptedAnswers answers;
    answers.handle(messages::kMessageKind, stray_keys::Answer);
    window->ReadAllParametersClick();
    EXPECT_EQ(accel.Actual_Value.Value(), changed);
    EXPECT_EQ(d.Active_Flash_Series_Index, version);
    window->RestoreParametersClick();
    QStringList asked;
    for (const modal::Question& q : answers.asked())
        if (q.kind == messages::kMessageKind)
            asked << q.text;
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Drive configuration does not match."),
                                  QStringLiteral("Restore TVM parameters in the active project to factory default?")}));
    EXPECT_EQ(accel.Actual_Value.Value(), original);
    EXPECT_EQ(d.Active_Flash_Series_Index, version);
}

// The drive refuses the reads of C1-01 with an
// exception reply: the Communication Error window names the parameters read
// and the drive's reason, above the causes of a bad reply.
TEST_F(DriveCompare, AReadTheDriveRefusesNamesTheParametersAndTheDrivesReason)
{
    ASSERT_NO_FATAL_FAILURE(startNewProject());
    const auto accel = uint16_t(DriveRecord(1).Parameters[parameterIndex(QStringLiteral("C1-01"))]->ADDRESS);
    const std::pair<uint8_t, const char*> refusals[] = {
        {0x02, "Register error code received from the Tivera Max!"},
        {0x04, "Not enough data received from the Tivera Max! The drive answered with exception code 04h."},
    };
    for (const auto& [code, reason] : refusals) {
        SCOPED_TRACE(code);
        emu::LibmodbusServer server(0x10000);
        server.refuseReadsOf(accel - 1, code); // numbered from one lower over Modbus TCP
        ASSERT_NO_FATAL_FAILURE(testDrive.startLibmodbus(*link, server));
        QString message, causes;
        modal::ScriptedAnswers answers;
        answers.setDefaultAnswer(mrOk);
        answers.handle(kCommErrorQuestionKind, [&](modal::Question& q) {
            TERRFORM form(window.get());
            const WhenModalShows act([&](QWidget* w) {
                auto* shown = qobject_cast<TERRFORM*>(w);
                ASSERT_NE(shown, nullptr);
                message = shown->ERRMES2->text();
                causes = shown->ERRCAUSE->text();
                shown->btnabort->click();
            });
            return int(form.Ask(std::any_cast<CommErrorQuestion>(q.payload)));
        });
        window->ReadAllParametersClick();
        EXPECT_EQ(answers.count(kCommErrorQuestionKind), 1);
        const QRegularExpression named(QStringLiteral("^[A-Za-z]\\d-\\d\\d( to [A-Za-z]\\d-\\d\\d)? ") +
                                       QRegularExpression::escape(QString::fromLatin1(reason)) + u'$');
        EXPECT_TRUE(named.match(message).hasMatch()) << qPrintable(message);
        EXPECT_TRUE(causes.startsWith(QStringLiteral("Communication cable not connected or wired incorrectly.")))
            << qPrintable(causes);
        link->close_communications();
    }
}

// The drive refuses the read that covers C1-01 (exception 04h), and the user
// chooses Ignore: neither a compare nor a read takes the working values for
// the drive's, and each says which parameters it could not read.
class RefusedRead : public DriveCompare
{
protected:
    void SetUp() override
    {
        DriveCompare::SetUp();
        ASSERT_NO_FATAL_FAILURE(startNewProject());
        accel = DriveRecord(1).Parameters[parameterIndex(QStringLiteral("C1-01"))];
        const auto address = uint16_t(accel->ADDRESS);
        server = std::make_unique<emu::LibmodbusServer>(0x10000);
        server->refuseReadsOf(address - 1, 0x04); // numbered from one lower over Modbus TCP
        ASSERT_NO_FATAL_FAILURE(testDrive.startLibmodbus(*link, *server));
        server->setReg(address - 1, 123); // 12.3 s on the drive
        answers = std::make_unique<modal::ScriptedAnswers>();
        answers->handle(kCommErrorQuestionKind, [](modal::Question&) { return comm_error_answer::Ignore; });
        answers->setDefaultAnswer(mrOk);
    }
    void TearDown() override
    {
        if (link)
            link->close_communications();
        server.reset();
        answers.reset();
        DriveCompare::TearDown();
    }
    QStringList told(const QString& kind) const
    {
        QStringList texts;
        for (const modal::Question& q : answers->asked())
            if (q.kind == kind)
                texts << q.text;
        return texts;
    }

    std::unique_ptr<emu::LibmodbusServer> server;
    std::unique_ptr<modal::ScriptedAnswers> answers;
    PRM_Rec* accel = nullptr;
};

TEST_F(RefusedRead, ACompareShowsTheRegisterAsNotReadAndSaysSo)
{
    const QString working = cell(QStringLiteral("C1-01"), PrmCol::WORKVALUE);
    window->command(QStringLiteral("CompareParametersButton"))->trigger();
    EXPECT_EQ(answers->count(kCommErrorQuestionKind), 1);
    const QStringList messages = told(messages::kMessageDialogKind);
    ASSERT_EQ(messages.size(), 1) << qPrintable(messages.join(u'\n'));
    EXPECT_FALSE(messages.front().contains(QStringLiteral("There are no differences")));
    EXPECT_TRUE(messages.front().startsWith(QStringLiteral("Not read from the drive: ")));
    EXPECT_TRUE(messages.front().contains(QStringLiteral("C1-01")));
    EXPECT_TRUE(messages.front().endsWith(QStringLiteral(". Their drive settings show as not read.")));

    // The compare view shows C1-01 as not read, never as a value of the drive's.
    EXPECT_FALSE(window->ParameterGrid()->isColumnHidden(PrmCol::DriveSetting));
    EXPECT_EQ(cell(QStringLiteral("C1-01"), PrmCol::DriveSetting), QStringLiteral("Not read"));
    EXPECT_EQ(cell(QStringLiteral("C1-01"), PrmCol::WORKVALUE), working);
    // A parameter the drive answered for shows the drive's value.
    EXPECT_EQ(cell(QStringLiteral("b1-01"), PrmCol::DriveSetting), cell(QStringLiteral("b1-01"), PrmCol::WORKVALUE));
}

TEST_F(RefusedRead, AReadSaysWhichParametersKeepTheirWorkingValues)
{
    const int32_t working = accel->Actual_Value.Value();
    window->ReadAllParametersClick();
    EXPECT_EQ(answers->count(kCommErrorQuestionKind), 1);
    const QStringList messages = told(messages::kMessageDialogKind);
    ASSERT_EQ(messages.size(), 1) << qPrintable(messages.join(u'\n'));
    EXPECT_TRUE(messages.front().startsWith(QStringLiteral("Not read from the drive: ")));
    EXPECT_TRUE(messages.front().contains(QStringLiteral("C1-01")));
    EXPECT_TRUE(messages.front().endsWith(QStringLiteral(". They keep their working values.")));
    EXPECT_EQ(accel->Actual_Value.Value(), working);
}

// A reply to the block read that belongs to another transaction ends the
// read at once, without the Communication Error window: the read says so
// and what it did not read, and the project keeps its values and stays unread.
TEST_F(DriveCompare, AReadStoppedByAReplyOfAnotherTransactionSaysWhatItDidNotRead)
{
    ASSERT_NO_FATAL_FAILURE(startNewProject());
    PRM_Rec& accel = *DriveRecord(1).Parameters[parameterIndex(QStringLiteral("C1-01"))];
    const int32_t working = accel.Actual_Value.Value();
    const auto address = uint16_t(accel.ADDRESS);
    startTestDrive([&](emu::DriveEmulator& d) { d.registers.set(address, uint16_t(otherValue(accel))); });
    emu::DriveEmulator& drive = testDrive.drive;
    testDrive.server->onRequest = [&drive, address](const QByteArray& frame) {
        // A read that takes in C1-01 (registers one lower over Modbus TCP).
        if (frame.size() < 12 || uint8_t(frame[7]) != 0x03)
            return;
        const int first = ((uint8_t(frame[8]) << 8) | uint8_t(frame[9])) + 1;
        const int count = (uint8_t(frame[10]) << 8) | uint8_t(frame[11]);
        if (first <= address && address < first + count)
            drive.injectOnce(emu::Fault::of(emu::FaultKind::WrongTransaction));
    };
    modal::ScriptedAnswers answers;
    answers.setDefaultAnswer(mrOk);
    window->ReadAllParametersClick();
    EXPECT_EQ(answers.count(kCommErrorQuestionKind), 0);
    QStringList messages;
    for (const modal::Question& q : answers.asked())
        if (q.kind == messages::kMessageDialogKind)
            messages << q.text;
    ASSERT_EQ(messages.size(), 1) << qPrintable(messages.join(u'\n'));
    EXPECT_TRUE(messages.front().startsWith(QStringLiteral(
        "Reading from the drive stopped before every parameter was read. Transaction ID returned does not match! "
        "Not read: ")))
        << qPrintable(messages.front());
    EXPECT_TRUE(messages.front().contains(QStringLiteral("C1-01")));
    EXPECT_TRUE(messages.front().endsWith(QStringLiteral(". The project keeps its values.")));
    EXPECT_EQ(accel.Actual_Value.Value(), working);
    EXPECT_EQ(DriveRecord(1).tmdtDataPrmReadfromDrive, 0.0); // never read from the drive
}

// The drive holds C1-01 = 65000 (6500.0 s, above the project's 0.0 to
// 6000.0 s) and b1-01 = 9 (not one of its settings). Neither is taken as a
// working value without a word: a read keeps the project's values and names
// them, a compare shows the drive's values as outside and counts them.
class OutsideDriveValues : public DriveCompare
{
protected:
    void TearDown() override
    {
        answers.reset();
        DriveCompare::TearDown();
    }
    // The drive's registers of the two parameters set so.
    static void holdOutsideValues(emu::DriveEmulator& d)
    {
        d.registers.set(kAccelRegister, 65000);
        d.registers.set(kSourceRegister, 9);
    }
    // A new Tivera Max project with the test drive joined to it.
    void startProjectWithDrive(const QString& Extra = {})
    {
        ASSERT_NO_FATAL_FAILURE(startNewProject());
        accel = DriveRecord(1).Parameters[parameterIndex(QStringLiteral("C1-01"))];
        source = DriveRecord(1).Parameters[parameterIndex(QStringLiteral("b1-01"))];
        ASSERT_EQ(accel->ADDRESS, kAccelRegister);
        ASSERT_EQ(source->ADDRESS, kSourceRegister);
        ASSERT_EQ(accel->Actual_Value.Value(), 50);
        ASSERT_EQ(source->Actual_Value.Value(), 1);
        ASSERT_NO_FATAL_FAILURE(testDrive.start(*link, Extra, holdOutsideValues));
        window->refreshCommandStates(); // as the status tick after the link joined
        window->show();
        window->ParameterOverviewClick();
        answers = std::make_unique<modal::ScriptedAnswers>();
        answers->setDefaultAnswer(mrOk);
    }
    // What the overview grid shows in a column of a parameter's row.
    QString shown(const QString& number, int column)
    {
        const int row = static_cast<int>(shownParameters(*window).indexOf(number));
        if (row < 0)
            return QStringLiteral("(no row)");
        return window->ParameterGrid()->model()->index(row, column).data().toString();
    }
    QStringList told() const
    {
        QStringList texts;
        for (const modal::Question& q : answers->asked())
            if (q.kind == messages::kMessageDialogKind)
                texts << q.text;
        return texts;
    }
    void expectDriveSettingsShownOutside()
    {
        EXPECT_FALSE(window->ParameterGrid()->isColumnHidden(PrmCol::DriveSetting));
        EXPECT_EQ(shown(QStringLiteral("C1-01"), PrmCol::DriveSetting),
                  QStringLiteral("6500.0 s \u2014 outside 0.0 \u2026 6000.0"));
        EXPECT_EQ(shown(QStringLiteral("b1-01"), PrmCol::DriveSetting), QStringLiteral("9 \u2014 not in its list"));
        // The column shows the text whole, the range too.
        QTableView* grid = window->ParameterGrid();
        EXPECT_GT(grid->columnWidth(PrmCol::DriveSetting),
                  grid->fontMetrics().horizontalAdvance(shown(QStringLiteral("C1-01"), PrmCol::DriveSetting)) + 12);
    }

    static constexpr int32_t kAccelRegister = 0x0201, kSourceRegister = 0x0181;
    static inline const QString kNamed =
        QStringLiteral("Not taken from the drive, outside the project's range or list:\n"
                       "b1-01 Frequency Reference Selection 1: 9 \u2014 not in its list; the project keeps 1\n"
                       "C1-01 Acceleration Time 1: 6500.0 s \u2014 outside 0.0 \u2026 6000.0; the project keeps 5.0 s");

    std::unique_ptr<modal::ScriptedAnswers> answers;
    PRM_Rec* accel = nullptr;
    PRM_Rec* source = nullptr;
};

TEST_F(OutsideDriveValues, ACompareShowsThemAsTheDrivesValuesOutsideAndCountsThemAsDifferences)
{
    ASSERT_NO_FATAL_FAILURE(startProjectWithDrive());
    ASSERT_TRUE(clickRibbonButton(*window, QStringLiteral("CompareParametersButton")));
    EXPECT_EQ(told(), QStringList()); // differences: no "There are no differences ..."
    expectDriveSettingsShownOutside();
    EXPECT_EQ(shown(QStringLiteral("C1-01"), PrmCol::WORKVALUE), QStringLiteral("5.0 s"));
    EXPECT_EQ(accel->Actual_Value.Value(), 50);
    EXPECT_EQ(source->Actual_Value.Value(), 1);
    for (const char* number : {"C1-01", "b1-01"}) {
        const int row = window->ParameterOverview().RowOfParameter(parameterIndex(QString::fromLatin1(number)));
        EXPECT_EQ(
            TParameterOverview::CellStyle(window->ParameterOverview().Rows(), row, PrmCol::DriveSetting).Background,
            OverviewColours::DriveDiffers)
            << number;
    }

    // The working values against the drive's: both are listed.
    answers->handle(kModifiedSelectionKind, [](modal::Question& q) {
        TModifiedSelection* d = std::any_cast<TModifiedSelection*>(q.payload);
        d->ProgramDrive->setChecked(true);
        d->AcceptButtonClick();
        return int(mrOk);
    });
    window->command(QStringLiteral("ModifiedParameterOverviewButton"))->trigger();
    EXPECT_TRUE(shownParameters(*window).contains(QStringLiteral("C1-01")));
    EXPECT_TRUE(shownParameters(*window).contains(QStringLiteral("b1-01")));
}

// New Project, Connect in Drive Selection: the project goes online from the
// drive and reads it, the two keep their defaults and are named, and the
// compare that follows still shows the drive's own values.
TEST_F(OutsideDriveValues, GoingOnlineFromTheDriveKeepsTheirDefaultsAndNamesThem)
{
    ASSERT_NO_FATAL_FAILURE(openShippedDatabase());
    window->BoolMainFormActive = true;
    ASSERT_NO_FATAL_FAILURE(testDrive.listenAsSeries(QStringLiteral("TVM"), holdOutsideValues));

    answers = std::make_unique<modal::ScriptedAnswers>();
    answers->setDefaultAnswer(mrOk);
    {
        ModalSequence steps;
        steps
            .then([&](QWidget*) {
                link->SER2->click();
                TCommSetupPage& page = *link->CommunicationSetupPage;
                page.Station[1]->click();
                page.IPADDR[1]->setText(QStringLiteral("127.0.0.1"));
                page.PortNo[1]->setText(QString::number(testDrive.server->port()));
                link->btnConnect->click();
            })
            .then([](QWidget* picker) { picker->close(); });
        window->NewProjectClick();
    }
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    ASSERT_TRUE(DriveRecord(1).Comm_setup.Online_Active);
    EXPECT_GT(DriveRecord(1).tmdtDataPrmReadfromDrive, 0.0); // read on going online
    EXPECT_EQ(told(), QStringList{kNamed});
    EXPECT_EQ(parameterValue(1, QStringLiteral("C1-01")), 50);
    EXPECT_EQ(parameterValue(1, QStringLiteral("b1-01")), 1);

    window->show();
    window->ParameterOverviewClick();
    window->refreshCommandStates();
    ASSERT_TRUE(clickRibbonButton(*window, QStringLiteral("CompareParametersButton")));
    EXPECT_EQ(told(), QStringList{kNamed});
    expectDriveSettingsShownOutside();
}

// A drive of another software version: OK builds the project anew from the
// drive, and the two values the project's range and list refuse keep their defaults.
TEST_F(OutsideDriveValues, AProjectBuiltAnewFromTheDriveKeepsTheirDefaultsAndNamesThem)
{
    ASSERT_NO_FATAL_FAILURE(startProjectWithDrive(QStringLiteral("version = 1010\n")));
    accel->Actual_Value.SetValue(70);
    const int32_t version = FindFlashVersion(DriveRecord(1).Active_Drive_Series_Index, 1010);
    ASSERT_NE(DriveRecord(1).Active_Flash_Series_Index, version);
    window->ReadAllParametersClick();
    EXPECT_EQ(DriveRecord(1).Active_Flash_Series_Index, version);
    EXPECT_EQ(told(), QStringList{kNamed});
    EXPECT_EQ(parameterValue(1, QStringLiteral("C1-01")), 50);
    EXPECT_EQ(parameterValue(1, QStringLiteral("b1-01")), 1);
}

} // namespace
