// Opens a simulator window on a fixture drive, running live, to look at it.
// Not shipped.
//   simulator_preview [--submersible] [--run]
//     --submersible   the constant pressure submersible window instead of the simplex one
//     --run           valve at 30 %, feedback 20, set point 50 and the auto button pressed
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
    parser.addHelpOption();
    parser.process(app);

    InitializeProgramUnits();
    controls::applyApplicationStyle(app);
    controls::look::setDecimalSeparator(Decimal_Separator);
    pump_fixture::FixtureDrive drive;
    TKeypad keypad;
    Keypad = &keypad;

    std::unique_ptr<TSimulatorForm> form;
    if (parser.isSet(QStringLiteral("submersible")))
        form = std::make_unique<TSimTV1B>();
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
    if (parser.isSet(QStringLiteral("keypad")))
        QTimer::singleShot(500, form.get(), [&form] { form->Controller().SETPOINT_DISPLAYClick(); });
    const int result = app.exec();
    Keypad = nullptr;
    return result;
}
