// Connecting to the test drive over Modbus TCP from the drive selection
// dialog of the program's main window (New Project, Connect) until the new
// project is shown with its application picker, against the same requests
// made by the drive link alone plus opening the same project from a file in
// the same window until its picker shows. Goal: connecting costs at most 1.5
// times that, so that the user waits for little more than the traffic and
// building the project.
// The program is started as its main() starts it, with the test drive in a
// thread of its own.

#include "app/drivelink/DriveSelectSerialSetup.h"
#include "app/mainwindow/Mainform1.h"
#include "app/startup/DeferredStartupForms.h"
#include "app/startup/Loadscr.h"
#include "app/startup/StartupSeams.h"
#include "app/startup/StartupSequence.h"
#include "comm/DriveLink.h"
#include "comm/forms/CommSetupPage.h"
#include "files/FileProject.h"
#include "helpers/BenchIterations.h"
#include "helpers/BenchPaths.h"
#include "helpers/BenchProgram.h"
#include "helpers/ModalDriver.h"
#include "helpers/TestDriveThread.h"
#include "model/DriveRecords.h"
#include "model/DrvDatabase.h"
#include "model/ProgramGlobals.h"
#include "model/TranslationHandling.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <mutex>

namespace
{

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The request frames the test drive is sent, noted in its thread.
class FrameLog
{
public:
    void note(const QByteArray& frame)
    {
        const std::lock_guard lock(mutex_);
        frames_.push_back(frame);
    }
    std::vector<QByteArray> take()
    {
        const std::lock_guard lock(mutex_);
        return std::exchange(frames_, {});
    }

private:
    std::mutex mutex_;
    std::vector<QByteArray> frames_;
};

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

        persona = ShippedPersona(SeriesDescription(QStringLiteral("TVM")));
        drive = std::make_unique<TestDriveThread>(persona, nullptr,
                                                  [this](const QByteArray& frame) { sentFrames.note(frame); });
        projectFile = folder.filePath(QStringLiteral("connected.KTVSIMProj"));
    }

    void closeProject()
    {
        ClearProjectModified();
        Mainform1->CloseProjectClick();
    }

    // New Project, station 1 at the test drive, Connect; the seconds until the picker shows.
    double connect()
    {
        closeProject();
        sentFrames.take();
        TDrive_Select_Serial_Setup* link = Drive_Select_Serial_Setup;
        Clock::time_point clicked;
        double seconds = -1;
        ModalDriver driver;
        driver.onDriveSelection = [&](QWidget*) {
            TCommSetupPage& page = *link->CommunicationSetupPage;
            link->SER2->click();
            page.Station[1]->click();
            page.IPADDR[1]->setText(QStringLiteral("127.0.0.1"));
            page.PortNo[1]->setText(QString::number(drive->port));
            clicked = Clock::now();
            link->btnConnect->click();
        };
        driver.onPicker = [&](QWidget* picker) {
            seconds = secondsSince(clicked);
            picker->close();
        };
        Mainform1->NewProjectClick();
        frames = sentFrames.take();
        return seconds;
    }

    // The frames of the last connect, sent again by a drive link of its own.
    double requestsAlone()
    {
        TDriveLink link;
        link.Initialize_Comm();
        comm_setup_record& s = link.Communication_Setup;
        ResetCommSetupRecord(s);
        s.Serial_Medium = s.protocol = 1;
        s.Address_Offset = 1;
        s.IP_Selection = 1;
        s.IP_Address[1] = QStringLiteral("127.0.0.1");
        s.IP_Port[1] = QString::number(drive->port);
        s.Response_Delay_IP[1] = 1000;
        link.SetWatchdogInterval(100);
        const auto t0 = Clock::now();
        if (!link.open_communications())
            return -1;
        std::vector<uint16_t> words(256);
        for (const QByteArray& f : frames) {
            const auto byte = [&f](int i) { return static_cast<uint8_t>(f.at(i)); };
            if (f.size() < 12)
                continue;
            const auto reg = static_cast<uint16_t>(byte(8) << 8 | byte(9));
            if (byte(7) == 0x03) {
                const auto count = static_cast<uint16_t>(byte(10) << 8 | byte(11));
                link.Read_Data_Multiple(s, static_cast<uint16_t>(reg + s.Address_Offset), count, words,
                                        QStringLiteral("bench"), 0, false);
            } else if (byte(7) == 0x74) {
                uint32_t value = 0;
                const uint32_t address =
                    uint32_t(byte(8)) << 24 | uint32_t(byte(9)) << 16 | uint32_t(byte(10)) << 8 | byte(11);
                link.Read_Ram_Data(s, address + s.Address_Offset, value, QStringLiteral("bench"), 0, false);
            }
        }
        const double seconds = secondsSince(t0);
        link.close_communications();
        return seconds;
    }

    // The connected project, opened from its file in the main window: the
    // seconds until its application picker shows, as after a connect.
    double openFromFile()
    {
        closeProject();
        double seconds = -1;
        ModalDriver driver; // the project information the opening shows is closed at once
        const auto t0 = Clock::now();
        driver.onPicker = [&](QWidget* picker) {
            seconds = secondsSince(t0);
            picker->close();
        };
        Mainform1->OpenFile(projectFile);
        return seconds;
    }

    QTemporaryDir folder;
    QString projectFile;
    emu::Persona persona;
    FrameLog sentFrames;
    std::unique_ptr<TestDriveThread> drive;
    std::vector<QByteArray> frames;
};

Program& program()
{
    static Program p;
    return p;
}

void BM_ConnectOverRequestsAndOpening(benchmark::State& state)
{
    Program& p = program();
    if (p.connect() < 0 || !Write_Project_File(Project_Network, p.projectFile)) {
        state.SkipWithError("the connect did not reach the application picker");
        return;
    }
    double connect = 0, requests = 0, open = 0;
    std::size_t frames = 0;
    for (auto _ : state) {
        const double c = p.connect();
        const double r = p.requestsAlone();
        const double o = p.openFromFile();
        if (c < 0 || r < 0 || o < 0 || Project_Status != Project_Tabs_Type::Project_Active) {
            state.SkipWithError("a step failed");
            return;
        }
        connect += c;
        requests += r;
        open += o;
        frames = p.frames.size();
        state.SetIterationTime(c);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["connect_ms"] = connect * 1000 / n;
    state.counters["requests_ms"] = requests * 1000 / n;
    state.counters["open_ms"] = open * 1000 / n;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["ratio"] = connect / (requests + open);
    state.counters["goal"] = 1.5;
}
BENCHMARK(BM_ConnectOverRequestsAndOpening)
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
