// Opens a simulator window on a fixture drive, running live, to look at it.
// Not shipped.
//   simulator_preview [--submersible | --pumpdown | --lagpumps N | --duplex | --triplex] [--run] [--low-feedback]
//                     [--keypad] [--pumps N] [--ahead S] [--page N]
//     --submersible   the constant pressure submersible window instead of the simplex one
//     --pumpdown      the pump-down level window
//     --lagpumps N    the lag pump window with N (1 to 3) lag pumps on contactors; with --pumps a
//                     demand for all of them (valve at 50 %, feedback 0, set point 55)
//     --boost         (lag pumps) after the time ahead, the set point to 15 until the first lag pump
//                     has gone and the set point boost after it runs
//     --duplex        the duplex window (two networked drives)
//     --triplex       the triplex window (three networked drives)
//     --pumps N       (duplex, triplex) a demand that N pumps share: valve at 50 %, feedback 0,
//                     set point 30, 55 or 80, the auto button pressed
//     --ahead S       runs the drives S seconds ahead before the window shows (simulated time)
//     --page N        shows tab N of the window
//     --run           valve at 30 %, feedback 20, set point 50 and the auto button pressed
//     --low-feedback  a low feedback fault after 3 s that restarts after 5 s (valve open, feedback 20)
//     --ultrasonic    the pump-down window's sensor selector on the ultrasonic transducer
//     --keypad        opens the keypad on the set point
//     --information   the information page first, as the window opens

#include "controls/AppStyle.h"
#include "controls/InstrumentLook.h"
#include "model/ProgramGlobals.h"
#include "pumpmodel/LiveDriveScheduler.h"
#include "pumpmodel/PumpFixtureDemands.h"
#include "pumpmodel/PumpFixtureDrive.h"
#include "pumpmodel/UnitInitialization.h"
#include "simulators/Keypad.h"
#include "simulators/SimInfo.h"
#include "simulators/SimulatorServices.h"
#include "simulators/SimulatorWindows.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("submersible"), QStringLiteral("The submersible window.")});
    parser.addOption({QStringLiteral("run"), QStringLiteral("Start the pump.")});
    parser.addOption({QStringLiteral("keypad"), QStringLiteral("Open the keypad on the set point.")});
    parser.addOption({QStringLiteral("pumpdown"), QStringLiteral("The pump-down level window.")});
    parser.addOption({QStringLiteral("low-feedback"), QStringLiteral("A low feedback fault and its restart.")});
    parser.addOption({QStringLiteral("ultrasonic"), QStringLiteral("The ultrasonic level transducer.")});
    parser.addOption(
        {QStringLiteral("lagpumps"), QStringLiteral("The lag pump window with N lag pumps."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("boost"), QStringLiteral("A lag pump removal and its set point boost.")});
    parser.addOption({QStringLiteral("duplex"), QStringLiteral("The duplex window.")});
    parser.addOption({QStringLiteral("triplex"), QStringLiteral("The triplex window.")});
    parser.addOption({QStringLiteral("pumps"), QStringLiteral("A demand for N pumps."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("ahead"), QStringLiteral("Run S seconds ahead."), QStringLiteral("S")});
    parser.addOption({QStringLiteral("page"), QStringLiteral("Show tab N."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("information"), QStringLiteral("The information page first.")});
    parser.addHelpOption();
    parser.process(app);

    InitializeProgramUnits();
    controls::applyApplicationStyle(app);
    controls::look::setDecimalSeparator(Decimal_Separator);
    pump_fixture::FixtureDrive drive;
    if (parser.isSet(QStringLiteral("low-feedback"))) {
        for (const auto& [number, value] :
             {std::pair{"P1-08", 30.0}, {"P1-09", 3.0}, {"P1-10", 0.0}, {"L5-01", 2.0}, {"L5-40", 1.0}, {"L5-04", 5.0}})
            drive.Set(number, value);
    }
    TKeypad keypad;
    Keypad = &keypad;

    const int pumps = parser.value(QStringLiteral("pumps")).toInt();
    const bool lagPumps = parser.isSet(QStringLiteral("lagpumps"));
    if (lagPumps) {
        pump_fixture::SetLagPumps(drive, parser.value(QStringLiteral("lagpumps")).toInt());
        drive.Set("P3-10", 5.0);
        drive.Set("P3-11", 10.0);
    } else if (pumps > 0) {
        pump_fixture::SetNetworkedPumps(drive, pumps >= 3 ? 80 : pumps == 2 ? 55 : 30);
    }
    // The drives run live, after running ahead in simulated time.
    TLiveDriveScheduler live;
    std::unique_ptr<TSimInformation> information;
    if (parser.isSet(QStringLiteral("information"))) {
        information = std::make_unique<TSimInformation>();
        // The help link shows; its topic goes to the terminal here.
        SimulatorServices().getHelp = [](const QString& topic) { std::printf("help topic %s\n", qPrintable(topic)); };
    }
    std::unique_ptr<TSimulatorForm> form;
    if (parser.isSet(QStringLiteral("submersible")))
        form = std::make_unique<TSimTV1B>(nullptr, &live.Timers());
    else if (parser.isSet(QStringLiteral("pumpdown")))
        form = std::make_unique<TSimTV1C>(nullptr, &live.Timers());
    else if (lagPumps)
        form = std::make_unique<TSimTV2A>(nullptr, &live.Timers());
    else if (parser.isSet(QStringLiteral("duplex")))
        form = std::make_unique<TSimTV2>(nullptr, &live.Timers());
    else if (parser.isSet(QStringLiteral("triplex")))
        form = std::make_unique<TSimTV3>(nullptr, &live.Timers());
    else
        form = std::make_unique<TSimTV1A>(nullptr, &live.Timers());
    form->show();
    if (pumps > 0) {
        TSimulatorController& c = form->Controller();
        c.MoveValve(50);
        c.MoveFeedback(0);
        c.btnAutoClick();
    }
    if (parser.isSet(QStringLiteral("run"))) {
        TSimulatorController& c = form->Controller();
        c.MoveValve(30);
        c.MoveFeedback(20);
        c.MoveSetPoint(50);
        c.btnAutoClick();
        form->SyncControls();
    }
    if (parser.isSet(QStringLiteral("low-feedback"))) {
        TSimulatorController& c = form->Controller();
        c.MoveValve(100);
        c.MoveFeedback(20);
        c.MoveSetPoint(50);
        c.btnAutoClick();
        form->SyncControls();
    }
    if (parser.isSet(QStringLiteral("ultrasonic"))) {
        form->Controller().MoveLevelSensorSelector(1);
        form->SyncControls();
    }
    const double ahead = parser.value(QStringLiteral("ahead")).toDouble();
    if (ahead > 0) {
        // Every tick of the time ahead, not only the last ones a live window keeps.
        live.Timers().SetMaxBacklog(0);
        live.Timers().AdvanceBy(static_cast<int64_t>(ahead * 1e9));
        if (lagPumps && parser.isSet(QStringLiteral("boost"))) {
            form->Controller().MoveSetPoint(15);
            live.Timers().AdvanceBy(static_cast<int64_t>(4.5e9));
        }
        live.Timers().SetMaxBacklog(100 * kNanosecondsPerMillisecond);
    }
    if (parser.isSet(QStringLiteral("page")))
        form->PageControl1->setCurrentIndex(parser.value(QStringLiteral("page")).toInt());
    form->SyncControls();
    live.Start();
    if (parser.isSet(QStringLiteral("keypad")))
        QTimer::singleShot(500, form.get(), [&form] { form->Controller().SETPOINT_DISPLAYClick(); });
    const int result = app.exec();
    Keypad = nullptr;
    return result;
}
