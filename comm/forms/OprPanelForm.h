#pragma once
// The "Drive Control" window: runs the connected drive from the PC like a
// keypad (comm/OprPanelLogic.h holds what it does). Modeless; the monitor
// panel is its popup parent when it opens it. However it closes (Escape, the
// title bar, its popup parent, the link), its control cycle ends.

#include "comm/OprPanelLogic.h"

#include <QDialog>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
struct TDriveControlCalls;
namespace controls
{
class AnalogDisplay;
class Knob;
class Led;
} // namespace controls

class TOprPanelForm : public QDialog
{
    Q_OBJECT
public:
    explicit TOprPanelForm(QWidget* parent = nullptr);
    ~TOprPanelForm() override;

    TOprPanelLogic Logic;

    // Checks the drive, asks the safety warning and shows the window (modal
    // when asked); OnlineID is not used.
    void ShowDigitalOperatorForm(int32_t Drive_Record, int32_t OnlineID, bool ModalDisplay);
    bool update_operator_status() { return Logic.update_operator_status(); }
    bool stop_motor(bool Overide) { return Logic.stop_motor(Overide); }
    void Update_Status_Label() { Logic.Update_Status_Label(); }

    // Shows Logic.Display.
    void showState();
    // Makes Parent the window's popup parent; a shown window stays shown where it is.
    void setPopupParent(QWidget* Parent);
    // Every way of closing: the close action, then closed.
    void done(int result) override;

    QPushButton* btnOn = nullptr;
    QPushButton* btnOff = nullptr;
    QToolButton* btnHelp = nullptr;
    QToolButton* RunFwdKey = nullptr;
    QToolButton* RunRevKey = nullptr;
    QToolButton* StopKey = nullptr;
    QToolButton* ResetKey = nullptr;
    controls::Led* RUNFWD = nullptr;
    controls::Led* RUNREV = nullptr;
    controls::Led* LedComRef = nullptr;
    controls::Led* LedComSeq = nullptr;
    controls::Led* LedRun = nullptr;
    controls::Led* LedReady = nullptr;
    controls::Led* LedRev = nullptr;
    controls::Led* LedFault = nullptr;
    controls::Knob* FRefKNOB = nullptr;
    QLabel* lblMinRef = nullptr;
    QLabel* lblMaxRef = nullptr;
    QLineEdit* RefEdit = nullptr;
    QLabel* lblRefUnit = nullptr;
    controls::AnalogDisplay* DSPFOUT = nullptr;
    controls::AnalogDisplay* DSPIOUT = nullptr;
    QLabel* lblStatus = nullptr;
    QLabel* lblCommOk = nullptr;
    QLabel* lblCommLost = nullptr;
    QLabel* lblCommOffline = nullptr;
    QLabel* lblLastSeen = nullptr; // the meters show the last values seen
    QLabel* lblsync = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool updating_ = false;
    bool reparenting_ = false;
};

extern TOprPanelForm* OprPanelForm;

// The services of the program's drive link and drive database object.
TOprPanelServices ProgramOprPanelServices();

// Opens the drive control window for a drive record (the active drive when
// 0 or less), over Parent (the main window when null): the main window's and
// the monitor panel's command. Made when first shown.
void ShowDriveControl(QWidget* Parent = nullptr, int32_t Drive_Record = 0, bool ModalDisplay = false);
// Closes the window when it is shown (the main window's, when its project closes).
void CloseDriveControl();
// What the monitor panel calls of the window.
TDriveControlCalls DriveControlCalls();
