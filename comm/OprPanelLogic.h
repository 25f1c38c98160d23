#pragma once
// The drive control window's logic: it operates the connected drive from the
// PC like a keypad. ON and OFF switch the drive's reference and run command
// source to the PC and back; Run Forward, Run Reverse, Stop and Reset set and
// clear bits of the drive's command word; a knob or a typed value sets the
// frequency reference. Every command is queued by a flag and carried out by
// the next control cycle (ControlTimer, or the monitor panel's live loop), so
// that key presses never interleave with the cycle's requests. The window
// (comm/forms/OprPanelForm.h) shows Display and forwards the user's input.
// The cycle is bound to the link and the drive it was opened on: when the
// link closes or reaches another drive, the window closes and nothing more is
// written. Switching control to the PC writes the drive's source selection
// parameters, never the project's; giving control back puts the drive's own
// settings back. Closing the window while the PC controls the drive gives
// control back, and a motor that runs is stopped first unless the user
// chooses to leave it running; a link lost meanwhile is said to leave the
// drive as it was.

#include "DriveControlClosing.h"
#include "RequestOutcome.h"
#include "model/CommSetup.h"
#include "model/DrvDatabase.h"
#include "model/LinkState.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class TDriveLink;

// Everything the window shows.
struct TOprPanelDisplay {
    enum Key { RunFwdKey, RunRevKey, StopKey, ResetKey, KeyCount };

    bool Run = false, Ready = false, Rev = false, Fault = false; // status LEDs
    bool RUNFWD = false, RUNREV = false;                         // the LEDs of the run keys
    bool LedComRef = false, LedComSeq = false;
    bool OnEnabled = false, OffEnabled = false;
    bool ControlsEnabled = false; // the entry field, the knob, Stop, Run Forward, Run Reverse and Reset
    // The output frequency and current shown were read from the drive since
    // the window opened: while the link is not online they are the last values seen.
    bool MetersRead = false;
    double Fout = 0.0;
    int32_t FoutDigits = 0;
    QString FoutUnit = QStringLiteral(" Hz");
    double Iout = 0.0;
    int32_t IoutDigits = 0;
    QString IoutUnit = QStringLiteral(" A.");
    QString RefUnit = QStringLiteral("Hz");
    QString RefText;
    bool RefError = false; // the entry field shows "ERROR" in red
    int32_t RefTag = 0;    // the parameter whose units the entry field takes
    double KnobMaximum = 60.0;
    double KnobPosition = 0.0;
    QString MinLabel, MaxLabel;
    QString StatusText = QStringLiteral("-");
    bool StatusRed = false;
    bool StatusVisible = true;
    bool SyncVisible = false;                // the blinking dot
    std::array<bool, KeyCount> KeyPressed{}; // a key shown pressed until its command ran
};

// What the logic uses of the rest of the program; the program's defaults
// come from the drive link and the drive database object.
struct TOprPanelServices {
    TDriveLink* Link = nullptr;
    // 1 running, 0 stopped, -1 the status read failed (the run-status monitor, 3 retries by default).
    std::function<int32_t(int32_t Drive_Record)> Get_Drive_Run_Status;
    std::function<bool(int32_t Drive_Record)> Read_All_Parameters_From_Drive;
    std::function<bool(int32_t Drive_Record, auto_tuning_command_array& Commands)> Get_Motor_AutoTuning_Commands;
};

class TOprPanelLogic : public QObject
{
    Q_OBJECT
public:
    // The control timer's interval: the pause between two cycles.
    static constexpr int kControlIntervalMs = 100;

    explicit TOprPanelLogic(QObject* parent = nullptr);
    ~TOprPanelLogic() override;

    TOprPanelServices Services;
    TOprPanelDisplay Display;
    // Called whenever Display changed.
    std::function<void()> Changed;
    // Closes the window, whose closing runs FormClose; unset, FormClose runs itself.
    std::function<void()> CloseWindow;

    // ---- state
    int32_t Private_Drive_Record = 1;
    bool boolLocalOperatorActive = false;
    bool boolSwitchControlOn = false, boolSwitchControlOff = false;
    bool boolSetFrequency = false, boolStopCommand = false, boolRunFwdCommand = false, boolRunRevCommand = false,
         boolResetCommand = false;
    bool bool_runfwd_runrev_control = false;
    double RealMinimumReference = 0.0, RealMaximumReference = 60.0, RealOprReference = 0.0;
    double RealMaxRefUnitCoef = 0.1;
    int32_t intNumberofDigits = 1;
    int32_t LIRefFrequency = 0;
    int32_t intReferenceIndex = 0, intSequenceIndex = 0;
    uint16_t WordReferenceSourceSettingOld = 0, WordReferenceSourceSequenceOld = 0;
    int32_t intStatusNumber = 0, intFlashStatusIndex = 0;
    auto_tuning_command_array autotuning_cmd_mon;
    bool boolClosingOperator = false, boolOperatorUpdating = false, boolOperatorRunning = false;

    QTimer ControlTimer; // kControlIntervalMs
    QTimer MsgTimer;     // 500 ms

    // The checks and the safety warning before the window opens; true when
    // the window is to be shown (then ControlTimer runs while the drive is online).
    bool ShowDigitalOperatorForm(int32_t Drive_Record, int32_t OnlineID);
    // The window is shown / closes. Closing ends the cycle at once, asks what
    // becomes of a running motor (unless the option OPR_STOP_ON_CLOSE stops it
    // anyway), and gives control back once, when the link is free.
    void FormShow();
    void FormClose();

    // One control cycle; false while the monitor panel prepares its start.
    // The status line's number while the drive refuses a meter's read.
    static constexpr int32_t kMeterRefusedStatus = 7;
    bool update_operator_status();
    // The cycle sent without waiting: returns at once; false when none starts.
    bool startOperatorCycle();
    // Always False. With Overide: the command word and the reference to 0 on an
    // online drive whose run command or reference comes from the PC, only on
    // the drive the window was opened for. Without Overide: what closing owes
    // the drive (the stop, control given back), made once whichever path calls
    // it first.
    bool stop_motor(bool Overide);
    void Set_Status_Number(int32_t n);
    void Update_Status_Label();
    bool operator_control(int32_t Drive_Record, bool ControlOn);
    bool get_operator_control_status(int32_t Drive_Record, bool& ComRef, bool& ComSeq);
    bool InitializeOperator();
    bool send_tuning_command(int32_t FixedId, int32_t Command, int32_t Value, bool InverseOperation);

    // The link's state as the window shows it ("Comm:"), the status bar's:
    // its link's while the window is bound to it and its drive is online, else Offline.
    LinkState LinkShown() const;
    // Follows the link's state: "Status:" says LOST or OFFLINE, and the window is shown anew.
    void showLinkState();

    // ---- the user's input
    void RunFwdKeyClick();
    void RunRevKeyClick();
    void StopKeyClick();
    void ResetKeyClick();
    void btnOnClick();
    void btnOffClick();
    void FRefKNOBChange(double Position);
    void FRefKNOBReleased();
    // Whether a typed character reaches the entry field.
    static bool RefEditKeyAccepted(QChar Key);
    // Enter, or leaving the field, with the text typed.
    void RefEditCheck(const QString& Text);

    void ControlTimerTimer();
    void MsgTimerTimer();

private:
    bool online() const;
    // The link and the drive are still those the window was opened on.
    bool bindingHolds() const;
    void bind();
    // Whether the cycle under way goes on, and whether a write may be sent.
    bool cycleGoesOn() const { return !boolClosingOperator && bindingHolds(); }
    bool mayWrite() const { return bindingHolds() && (!boolClosingOperator || stopping_); }
    bool finishCycle(bool Completed);
    // LinkLost: the drive is not reached any more; nothing is owed to it then.
    void requestClose(bool LinkLost);
    void setReferenceUnits();
    void changed();
    bool readStatusBit(int32_t MonitorIndex, bool& Bit);

    // ---- the cycle of the program's own (the control timer, the monitor
    // panel's passes): its reads go out without waiting, one after another;
    // once the last reply is in, update_operator_status runs on their outcomes.
    struct CycleRead {
        bool monitor = true; // a monitor by index, else a register by address
        int32_t key = 0;
        bool done = false;  // its outcome is in
        bool taken = false; // the cycle has used it
        RequestOutcome outcome;
        uint16_t word = 0;
    };
    // The reads update_operator_status will make, in its order.
    std::vector<CycleRead> plannedCycleReads() const;
    void sendNextCycleRead();
    void runCycleOnReads();
    // The read of the cycle that runs: its outcome from those sent ahead, else read now.
    RequestOutcome cycleReadMonitor(int32_t MonitorIndex);
    RequestOutcome cycleReadRaw(uint16_t Address, uint16_t& Value);
    std::vector<CycleRead> cycleReads_;
    std::size_t cycleReadsSent_ = 0;
    bool cycleReadsStopped_ = false; // the drive left one unanswered: the rest were not sent
    bool servingCycleReads_ = false;
    bool cyclePrefetching_ = false; // the cycle's reads are out or waiting for their turn
    uint32_t cycleGeneration_ = 0;  // a reply of an abandoned cycle's read is dropped
    // A closing goes first: the reads still out are left to end on their own.
    void abandonCycleReads();
    // The meter whose read the drive refused (its number and name).
    QString refusedMeter_;
    uint8_t refusedCode_ = 0;
    bool writeCommandBits(uint16_t Bits, bool Clear);
    bool writeWhole(int32_t MonitorIndex, uint16_t Value);
    // A source selection's own setting on the drive, before control from the PC replaced it.
    struct TakenSource {
        bool held = false;
        uint16_t value = 0;
    };
    // Reads a source selection's setting on the drive; false (and the user told) when the drive's value did not come.
    bool readOwnSetting(int32_t Drive_Record, int32_t Index, int32_t Address, int32_t IndexError, uint16_t& Own);
    bool switchSource(int32_t Drive_Record, bool ControlOn, int32_t Index, int32_t Address, int32_t Setting,
                      uint16_t Own, uint16_t Remembered, bool KeepRemembered, int32_t IndexError, TakenSource& Taken);
    void executeQueuedKeys();
    // The drive left a request of the cycle unanswered: "LOST" and "Communication Lost!".
    void tellSilence();
    // The status the link's state calls for: 5 offline, 4 lost, else 0.
    int32_t linkStatusNumber() const;
    // A refusal the user is told of once the cycle has ended (the status line's text is soon replaced).
    void tellAfterCycle(const QString& Text);
    // Reads the drive into the project for a setting the drive holds otherwise; false
    // when the read failed or the project could not take the drive's value.
    bool projectTookDriveSetting(int32_t Drive_Record, const PRM_Rec& Setting);
    // Clears every queued command (nothing queued before the window opened reaches the drive).
    void clearQueuedCommands();

    // After closing while another request held the link: makes what closing owes once it is free.
    void closingWatchTimer();

    // What closing owes the drive: nothing, control given back, or the motor
    // stopped first. Decided (and asked) as the window closes, made when the link is free.
    enum class ClosingAction { None, GiveBack, StopAndGiveBack };
    ClosingAction decideClosing();
    bool closingOwed() const { return closingAction_ != ClosingAction::None; }
    void carryOutClosing();
    // The command word and the reference to 0, as far as they come from the PC.
    void writeStop();
    // Lets pending events run once; the user's input stays queued while an exchange of the program's own holds it.
    void passEvents();
    // Waits until the drive says the motor stands (bounded); false when it does not.
    bool waitForStandstill();
    // While the motor stops: the output frequency read anew and the run LEDs
    // as the drive's status says (Run: 1 running, 0 standing, -1 not known).
    void showStopping(int32_t Run);
    // The source selection parameters, as "b1-01 and b1-02".
    QString sourceNames() const;
    // What giving control back did (the outcomes Stopped and GivenBack), naming the defaults given back.
    QString givenBackText(drive_control_closing::Outcome What) const;
    // Tells the user what closing did.
    void tellClosing(drive_control_closing::Outcome What);
    // Control from the PC on this drive was switched on by the window (ON), and not given back since.
    bool tookControlHere() const;

    // The window opened on a drive whose control was from the PC already (left so by
    // an earlier session): it only shows it, writing nothing (not even the
    // keep-alive) until the user gives a command here.
    bool openingCycle_ = false;
    bool foundUnderPc_ = false;
    bool stopAfterCycle_ = false;
    bool shown_ = false;    // between FormShow and FormClose
    bool stopping_ = false; // what closing owes is being written (the stop, control given back)
    bool closingLost_ = false;
    ClosingAction closingAction_ = ClosingAction::None;
    // The drive's own source settings while control is from the PC, and the drive they belong to;
    // kept when the window closes with the motor left running.
    TakenSource takenReference_, takenSequence_;
    bool tookControl_ = false;
    // The source selections the last OFF gave their defaults instead of settings the drive refuses.
    QList<drive_control_closing::DefaultGivenBack> defaultsGiven_;
    comm_setup_record takenFrom_;
    TDriveLink* boundLink_ = nullptr;
    uint32_t boundSession_ = 0;
    comm_setup_record boundSetup_;
    QMetaObject::Connection linkClosing_;
    QMetaObject::Connection linkState_;
    QTimer closingWatch_;
};
