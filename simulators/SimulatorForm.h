#pragma once
// The frame of every simulator window: a modal dialog that shows its
// controller's controls (the drive picture, sliders, edit boxes, buttons,
// lamps, displays and the pump system) and hands the user's actions to it.
// A window is created once at start-up and shown any number of times.

#include "SimulatorController.h"
#include "SimulatorLayout.h"

#include <QDialog>
#include <QHash>
#include <QLabel>
#include <memory>

class QComboBox;
class QLineEdit;
class QTabBar;
class QTabWidget;
class QToolButton;
class QFrame;
class QBoxLayout;
class TContactorPicture;
class TLiveDriveScheduler;
class TSimulatorPicture;
class TStatusRows;
class TTransducerPicture;
namespace controls
{
class AnalogDisplay;
class DialGauge;
class GradientShape;
class InstrumentSlider;
class Led;
class Motor;
class Pipe;
class Pump;
class ScrollingSheet;
class SwitchLed;
class StripChart;
class SwitchSlider;
class Tank;
class Valve;
} // namespace controls

// A label that opens a parameter when clicked.
class TLinkLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TSimulatorForm : public QDialog
{
    Q_OBJECT
public:
    // Unit defaults to the program's unit of the window's kind. With a
    // scheduler given the drives run in that (simulated) time; otherwise in
    // real time while the window is shown.
    TSimulatorForm(const TSimulatorWindowTraits& Traits, const TSimulatorLayout& Layout, TSimulatorUnit* Unit = nullptr,
                   TModelScheduler* SimulatedTime = nullptr, QWidget* parent = nullptr);
    ~TSimulatorForm() override;

    TSimulatorController& Controller() { return *controller_; }
    const TSimulatorWindowTraits& Traits() const { return traits_; }

    // Shows the window modally; returns when it is closed.
    int ShowModal();
    // Shows the controller's state in the widgets.
    void SyncControls();

    void setVisible(bool visible) override;
    void done(int result) override;
    // Escape does not close a simulator window.
    void reject() override {}

    // The controls by their component names.
    QWidget* Control(const QString& Name) const { return named_.value(Name); }

    // The window's scrolled area and the sheet of the design size that holds its controls.
    controls::ScrollingSheet* Scroller = nullptr;
    QWidget* Sheet = nullptr;
    TSimulatorPicture* Picture = nullptr;
    QTabWidget* PageControl1 = nullptr;
    // The networked windows' row of PageControl1's tabs across the window (its own tabs are hidden).
    QTabBar* PageTabs = nullptr;
    controls::InstrumentSlider *SetPoint = nullptr, *Feedback = nullptr, *Output_Current = nullptr,
                               *Output_CurrentValve = nullptr, *Output_Current_ZeroDummy = nullptr,
                               *ValvePercent = nullptr;
    QLineEdit *SETPOINT_EDITBOX = nullptr, *FEEDBACK_EDITBOX = nullptr, *MOTORCURRENT_EDITBOX = nullptr;
    QLabel* FB_UNIT = nullptr;
    QToolButton *btnAuto = nullptr, *btnOff = nullptr, *btnReset = nullptr;
    controls::Led* RUNLED = nullptr;
    controls::SwitchLed* S1 = nullptr;
    controls::AnalogDisplay *FOUT1 = nullptr, *MOTORRPM_OUTPUT1 = nullptr, *MotorCurrentDisplay1 = nullptr;
    controls::DialGauge *FoutGauge = nullptr, *RPMGauge = nullptr, *FeedbackGauge = nullptr;
    controls::Tank* BladderTank = nullptr;
    controls::GradientShape* advBladder = nullptr;
    controls::Motor* MOTOR1_MODE1A = nullptr;
    controls::Pump* Pump1 = nullptr;
    controls::Valve* VALVE1 = nullptr;
    TLinkLabel* OvcURL2 = nullptr;
    // The window's help topic (also F1).
    TLinkLabel* HELP = nullptr;
    // The pump-down level window's tank, level readout, sensor selector and transducer pictures.
    controls::Tank* LevelTank = nullptr;
    controls::AnalogDisplay* TANKLEVEL_DISPLAY = nullptr;
    controls::SwitchSlider* fdbSelection = nullptr;
    TTransducerPicture *imgSubTransducer = nullptr, *imgUltraSound = nullptr;
    // The networked windows' flow readout and each drive's strip chart (PumpChart1..3).
    controls::AnalogDisplay* FLOW_DISPLAY = nullptr;
    std::vector<controls::StripChart*> PumpCharts;
    // The lag pump window's selector of the number of lag pumps.
    QComboBox* LagPumps = nullptr;

    // A twin name that links a control to nothing.
    static inline const QString kNoLink = QStringLiteral("-");

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeLinks();
    friend class TStatusRows;
    void buildControlPanel(const TSimulatorLayout& layout);
    void buildMotorCurrent(QWidget* parent, const QRect& sliders, const QRect& editBox);
    void buildDigitalInputs();
    void buildStatusPanel(const TSimulatorLayout& layout);
    void buildAlarmsAndFaults(TStatusRows& rows, QWidget* panel);
    void buildPumpSystem(const TSimulatorLayout& layout);
    // Drive n's output frequency, motor speed and current readouts.
    void buildReadouts(const TSimulatorLayout& layout, const QRect& drive, int n);
    void buildLevelScene(const TSimulatorLayout& layout);
    void syncLevelScene();
    // The networked windows: the lamp grid of the drives, the drives with
    // their pumps, the staging and flow readouts, each drive's inputs and faults.
    bool networked() const;
    int driveCount() const;
    void buildStatusGrid(QWidget* page, const TSimulatorLayout& layout);
    // The room of a page: the page control less its frame and its tab strip, when it shows one.
    QSize pageRoom() const;
    // The row of tabs across the window follows the page control's tabs, and chooses its pages.
    void buildPageTabs(const QRect& row);
    void buildPumpColumns(const TSimulatorLayout& layout);
    void buildStagingAndFlow(const TSimulatorLayout& layout);
    void buildDriveInputs(int drive);
    void buildDriveFaults(int drive);
    void syncDrive(int drive);
    void syncNetworked();
    // The flow readout with its caption above it.
    void buildFlowDisplay(const QRect& box, const QString& captionName);
    // The lag pump window: the box of the number of lag pumps, staging times
    // and boost on the control panel; the lag pumps' lamps, captions and
    // contactor pictures, and the flow.
    void buildLagPumpBox(QWidget* page, const TSimulatorLayout& layout);
    void buildLagPumps(const TSimulatorLayout& layout);
    void syncLagPumps();
    void addChartPoint(int drive, double piOutput, double speed);
    void clearCharts();
    void name(QWidget* widget, const QString& objectName);
    // Twin: the drive-1 component whose parameter link the control takes (its own name when empty).
    controls::Led* lamp(QWidget* parent, const QString& objectName, const QColor& colour,
                        const QString& twin = QString());
    controls::AnalogDisplay* timerDisplay(QWidget* parent, const QString& objectName, const QString& units,
                                          int precision, const QString& twin = QString());
    TLinkLabel* statusLabel(QWidget* parent, const QString& objectName, const QString& caption,
                            const QString& twin = QString());
    void bindLink(QWidget* control, const QString& twin = QString());
    // An input switch of a digital input page: drive's input (2 to 8).
    void bindInputSwitch(controls::SwitchLed* widget, int drive, int input, bool switchable);
    void bindEditBox(QLineEdit* box, void (TSimulatorController::*exit)(), void (TSimulatorController::*keypad)());
    // The keys that open an edit box's keypad, as a double click does.
    static bool opensKeypad(const QLineEdit& box, const QEvent& event);
    void syncSlider(controls::InstrumentSlider* widget, const TSimSlider& slider);
    void syncEditBox(QLineEdit* widget, const TSimEditBox& box);
    void finishShowing();
    void placeOnScreen();

    const TSimulatorWindowTraits& traits_;
    std::unique_ptr<TLiveDriveScheduler> live_;
    std::unique_ptr<TSimulatorController> controller_;
    QHash<QString, QWidget*> named_;
    QHash<QLineEdit*, QString> shownText_;
    QHash<QLineEdit*, void (TSimulatorController::*)()> exits_;
    QHash<QLineEdit*, void (TSimulatorController::*)()> keypads_;
    std::vector<controls::Pipe*> mainPipes_;
    // The networked windows: each pump's own pipes (by drive) and the common header.
    std::vector<std::pair<controls::Pipe*, int>> pumpPipes_;
    std::vector<controls::Pipe*> headerPipes_;
    std::vector<TContactorPicture*> contactors_;
    std::vector<controls::Motor*> motors_;
    struct TInputSwitch {
        controls::SwitchLed* widget;
        int drive;
        int input;
    };
    std::vector<TInputSwitch> inputSwitches_;
    // Where "Supported Functions" and "Help" lie: a line, or two when one is too short for both.
    QRect linkRoom_;
    std::vector<controls::Pump*> pumps_;
    qint64 chartOrigin_ = 0;
};
