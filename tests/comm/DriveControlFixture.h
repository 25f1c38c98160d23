#pragma once
// The Tivera Max of the shipped drive database twice: as the project drive
// (loaded by the drive database object, with every role of its parameters and
// monitors) and as the test drive, whose motor follows its command word.
// The two are joined over Modbus TCP on the loopback address or over Modbus
// RTU on a socat pair, and the drive control logic works on project drive 1.

#include "CommFixture.h"

#include "DriveMotion.h"
#include "SocatPair.h"
#include "comm/OprPanelLogic.h"
#include "model/ProgramGlobals.h"
#include "model/SetupOptions.h"
#include "platform/ModalSeam.h"

#include <functional>
#include <memory>

enum class ControlMedium { Tcp, Rtu };

// The control cycle's pause in the tests that do not look at it: they wait for its results.
constexpr int kTestControlIntervalMs = 10;

class DriveControlFixture : public CommFixture
{
protected:
    static void SetUpTestSuite() { SetUpShippedDatabase(); }
    void SetUp() override;
    void TearDown() override;

    // Starts the test drive (TVM, the persona's "set" lines added) and connects
    // project drive 1 to it over the medium; false when the medium is not to be had.
    bool connectDrive(ControlMedium medium, const QString& extra = {});
    // The services of the drive link form.
    TOprPanelServices services();
    // Opens the drive control on drive 1 as the window does (with the tests' pause between
    // cycles) and waits for a cycle after showing.
    bool open(TOprPanelLogic& logic);
    // Lets events run (the control timer's cycles, the motor's ramp) until the condition holds.
    bool waitFor(const std::function<bool()>& condition, int ms = 8000);
    // Lets events run for the time given (to show that nothing more comes).
    void letRun(int ms);
    // The test drive as another session left it: its sources set for the PC (PcSetting), the raw
    // reference and the run command written; true once the motor runs at the reference.
    bool leaveRunningUnderPc(uint16_t PcSetting, uint16_t Reference);
    // Makes the fixture's link form the program's and drive 1 the active drive,
    // where the monitor panel and the drive control window look for them, until the test ends.
    void useAsProgramLink();

    static int32_t index(const char* number) { return parameterIndex(QString::fromLatin1(number)); }
    uint16_t reg(uint16_t address) const { return drive.registers.value(address); }
    // The values written to a register since the drive started.
    QVector<uint16_t> writesTo(uint16_t address) const;
    // The messages of the program's own message box (their comments), in order.
    QStringList messages() const;

    // How the safety warning is answered: Accept or Cancel, the box left ticked or not.
    bool warningAccepted = true;
    bool warningKeepsShowing = true;
    TPSetupOptions options;
    modal::ScriptedAnswers script;
    std::unique_ptr<emu::DriveMotion> motion;
    QStringList emulatorLog; // the test drive's lines, one per command word written
    std::unique_ptr<emu::SocatPair> cable;
    std::unique_ptr<emu::RtuEmulatorPort> port;
    Project_Tabs_Type savedProjectStatus_{};
    TDrive_Select_Serial_Setup* savedLinkForm_ = nullptr;
    int32_t savedActiveDrive_ = 0;
    bool programLink_ = false;
};
