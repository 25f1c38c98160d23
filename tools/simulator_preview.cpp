// Opens a simulator window on a fixture drive, running live, to look at it.
// Not shipped.
//   simulator_preview [--submersible | --pumpdown] [--run] [--low-feedback] [--keypad]
//     --submersible   the constant pressure submersible window instead of the simplex one
//     --pumpdown      the pump-down level window
//     --run           valve at 30 %, feedback 20, set point 50 and the auto button pressed
//     --low-feedback  a low feedback fault after 3 s that restarts after 5 s (valve open, feedback 20)
//     --ultrasonic    the pump-down window's sensor selector on the ultrasonic transducer
//     --keypad        opens the keypad on the set point

#include "controls/AppStyle.h"
#include "controls/InstrumentLook.h"
#include "model/ProgramGlobals.h"
#include "model/UnitInitialization.h"
#include "pumpmodel/PumpFixtureDrive.h"
#include "simulators/Keypad.h"
#include "simulators/SimulatorWindows.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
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

    std::unique_ptr<TSimulatorForm> form;
    if (parser.isSet(QStringLiteral("submersible")))
        form = std::make_unique<TSimTV1B>();
    else if (parser.isSet(QStringLiteral("pumpdown")))
        form = std::make_unique<TSimTV1C>();
    else
        form = std::make_unique<TSimTV1A>();
    form->show();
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
    if (parser.isSet(QStringLiteral("keypad")))
        QTimer::singleShot(500, form.get(), [&form] { form->Controller().SETPOINT_DISPLAYClick(); });
    const int result = app.exec();
    Keypad = nullptr;
    return result;
}
