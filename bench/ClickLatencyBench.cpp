// The time from a click on a ribbon tab of the main window to the tab
// showing, while the heartbeat and the monitor list read an online drive
// that answers 1 s and 4.5 s late, beside the same click with the project
// offline. The click comes as the window system brings one (queued), at a
// moment a read is out. Goal: the window answers within 50 ms in each.
// The program is started as its main() starts it, with the test drive (and
// the relay that holds its replies back) in a thread of its own.

#include "app/drivelink/DriveSelectSerialSetup.h"
#include "app/drivelink/ProgramDriveLink.h"
#include "app/mainwindow/Mainform1.h"
#include "app/startup/DeferredStartupForms.h"
#include "app/startup/Loadscr.h"
#include "app/startup/StartupSeams.h"
#include "app/startup/StartupSequence.h"
#include "comm/DriveLink.h"
#include "comm/forms/CommSetupPage.h"
#include "controls/Ribbon.h"
#include "helpers/BenchIterations.h"
#include "helpers/BenchPaths.h"
#include "helpers/BenchProgram.h"
#include "helpers/ModalDriver.h"
#include "helpers/TestDriveThread.h"
#include "model/DriveRecords.h"
#include "model/DrvDatabase.h"
#include "model/MainWindowLogic.h"
#include "model/ProgramGlobals.h"
#include "model/TranslationHandling.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <qpa/qwindowsysteminterface.h>

namespace
{

// How long the drive is given to answer: longer than its latest reply.
constexpr int kResponseMs = 5000;

struct Program {
    Program()
    {
        RunDriveDatabaseUnitStartup();
        TranslationHandlingForm = new TTranslationHandlingForm;
        CreateDriveDatabaseObjects();
        LOADING = new TLOADING;
        LOADING->show();
        LOADING->FormActivate();
        CreateStartupForms(StartupFormSteps(), [](const QString&) {});
        CreatePendingForm(QStringLiteral("TDDBApp"));
        Mainform1->show();
        QCoreApplication::processEvents();
        drive = std::make_unique<TestDriveThread>(ShippedPersona(SeriesDescription(QStringLiteral("TVM"))), nullptr,
                                                  nullptr, true);
    }

    // New Project, station 1 at the drive, Connect: the project online, its monitor list shown.
    bool goOnline()
    {
        drive->setReplyDelay(0);
        TDrive_Select_Serial_Setup* link = Drive_Select_Serial_Setup;
        ModalDriver driver;
        driver.onDriveSelection = [&](QWidget*) {
            TCommSetupPage& page = *link->CommunicationSetupPage;
            link->SER2->click();
            page.Station[1]->click();
            page.IPADDR[1]->setText(QStringLiteral("127.0.0.1"));
            page.PortNo[1]->setText(QString::number(drive->port));
            page.Response_Delay_Ethernet[1]->setText(QString::number(kResponseMs));
            link->btnConnect->click();
        };
        driver.onPicker = [](QWidget* picker) { picker->close(); };
        Mainform1->NewProjectClick();
        TDriveLink* l = ProgramDriveLink();
        if (Project_Status != Project_Tabs_Type::Project_Active || !l || l->State() != LinkState::Online)
            return false;
        Mainform1->SelectTreeNode(kMonitorNodeStateIndex);
        Mainform1->HeartbeatTimer()->start();
        return true;
    }

    // One queued click on the tab after the shown one, at a moment a read is
    // out when Busy; the milliseconds until the tab shows (-1: it did not).
    double click(bool Busy)
    {
        controls::Ribbon* ribbon = Mainform1->RibbonMenu();
        auto* bar = ribbon->findChild<QTabBar*>();
        TDriveLink* link = ProgramDriveLink();
        if (!bar || !link)
            return -1;
        QEventLoop loop;
        QElapsedTimer clicked;
        double ms = -1;
        const QString before = ribbon->currentTab();
        const QMetaObject::Connection shown =
            QObject::connect(ribbon, &controls::Ribbon::currentTabChanged, &loop, [&](const QString&) {
                ms = static_cast<double>(clicked.nsecsElapsed()) / 1e6;
                loop.quit();
            });
        const auto send = [&] {
            const int next = (bar->currentIndex() % 4) + 1; // among PARAMETERS, STARTUP, TOOLS, HELP
            QWindow* handle = Mainform1->windowHandle();
            const QPoint centre = bar->tabRect(next).center();
            const QPointF local = bar->mapTo(Mainform1, centre);
            const QPointF global = bar->mapToGlobal(centre);
            using Input = QWindowSystemInterface;
            clicked.start();
            Input::handleMouseEvent<Input::AsynchronousDelivery>(handle, local, global, Qt::LeftButton, Qt::LeftButton,
                                                                 QEvent::MouseButtonPress);
            Input::handleMouseEvent<Input::AsynchronousDelivery>(handle, local, global, Qt::NoButton, Qt::LeftButton,
                                                                 QEvent::MouseButtonRelease);
        };
        QTimer watch; // fires inside any wait too, as the window system's events come
        watch.setInterval(1);
        bool sent = false;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (sent || (Busy && link->Communication_Status != 2))
                return;
            sent = true;
            send();
        });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        watch.start();
        loop.exec();
        QObject::disconnect(shown);
        return ribbon->currentTab() != before ? ms : -1;
    }

    std::unique_ptr<TestDriveThread> drive;
};

Program& program()
{
    static Program p;
    return p;
}

void BM_RibbonTabClick(benchmark::State& state)
{
    Program& p = program();
    const int lateMs = static_cast<int>(state.range(0));
    const bool online = lateMs >= 0;
    if (online) {
        if (Project_Status != Project_Tabs_Type::Project_Active || !ProgramDriveLink() ||
            ProgramDriveLink()->State() != LinkState::Online) {
            if (!p.goOnline()) {
                state.SkipWithError("the project did not go online");
                return;
            }
        }
        p.drive->setReplyDelay(lateMs);
    } else if (ProgramDriveLink()) {
        ProgramDriveLink()->close_communications();
    }
    double worst = 0, total = 0;
    for (auto _ : state) {
        const double ms = p.click(online);
        if (ms < 0) {
            state.SkipWithError("the tab did not show");
            return;
        }
        worst = std::max(worst, ms);
        total += ms;
        state.SetIterationTime(ms / 1000);
    }
    state.counters["click_ms"] = total / static_cast<double>(state.iterations());
    state.counters["worst_ms"] = worst;
    state.counters["goal_ms"] = 50;
}
// -1: no link (the project offline); else the drive's replies that many milliseconds late.
BENCHMARK(BM_RibbonTabClick)
    ->ArgName("late_ms")
    ->Arg(1000)
    ->Arg(4500)
    ->Arg(-1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchIterations(10));

} // namespace

int main(int argc, char** argv)
{
    BenchProgram program(argc, argv, BenchProgramFolder());
    program.answers().setDefaultAnswer(mrOk);
    program.RunBenchmarks(argc, argv);
    // The program's windows and globals go with the process, as the program's own do at its end.
    std::fflush(stdout);
    std::_Exit(0);
}
