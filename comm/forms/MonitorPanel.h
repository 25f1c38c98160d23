#pragma once
// The "Monitor Panel" window: four meters that show monitors of the active
// drive live. Each meter takes a signal from its list and shows it as an
// angular gauge with a peak needle, a sliding scale, an LED display or a
// trender, with an optional custom scale. The readings come from the
// connected drive, or are generated in demo mode. The second page exports or
// mails the monitor report. The logic lives in comm/MonitorPanelLogic.h; the
// window shows what it reads, one meter per tick of its monitor timer.

#include "comm/MeterSettings.h"
#include "comm/MonitorPanelLogic.h"
#include "comm/MonitorReport.h"
#include "files/ReportExport.h"
#include "model/MainWindowLogic.h"
#include "model/uReg.h"
#include "platform/OneBased.h"

#include <QDialog>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class TDriveLink;
class TSCALE;
class TSetMoni;
namespace controls
{
class AnalogDisplay;
class DialGauge;
class LedBar;
class Ribbon;
class SevenSegmentDisplay;
class SlidingScale;
class StripChart;
} // namespace controls

// What the panel calls of the drive control window; empty while there is none.
struct TDriveControlCalls {
    std::function<void(QWidget* PopupParent, int32_t Drive_Record, int32_t Mode, bool Modal)> ShowDigitalOperatorForm;
    std::function<void()> update_operator_status;
    std::function<void(bool ResetReference)> stop_motor;
    std::function<void()> Update_Status_Label;
    std::function<bool()> boolOperatorUpdating;
    std::function<bool()> boolClosingOperator;
    std::function<void()> clearClosingOperator;
    std::function<void(QWidget* PopupParent)> setPopupParent;
    std::function<void()> closeWindow;
};

// The meters are refreshed at the heartbeat's rate: the main window's
// heartbeat rests while they run, and the panel reads in its place.
constexpr int kMonitorRefreshIntervalMs = kHeartbeatInterval;
constexpr int kMonitorStatusIntervalMs = 500;

class TMonitorPanel : public QDialog
{
    Q_OBJECT
public:
    explicit TMonitorPanel(std::function<TDriveLink*()> Link, QWidget* parent = nullptr);
    ~TMonitorPanel() override;

    TMonitorPanelLogic Logic;
    TReg REGIST;
    TDriveControlCalls DriveControl;
    std::function<void(const QString& Topic)> Help;    // the main window's help
    std::function<QString()> DriveText;                // the main window's drive label
    std::function<QString()> ProjectFileTitle;         // the active project's file name without folder
    int RefreshIntervalMs = kMonitorRefreshIntervalMs; // between two refreshes of the live loop

    // ---- events
    void FormShow();
    void START1Click();
    void STOP1Click();
    void DemoModeClick();
    void DigitalOperatorControlClick();
    void btnMeterTypeClick(int32_t Meter);
    void btnSetScaleClick(int32_t Meter);
    void btnResetMaxClick(int32_t Meter);
    void MonSigChange(int32_t Meter);
    void StatusTimerTimer();
    void MonitorTimerTimer();

    bool Initialize_Monitor();
    // Mode 0 a meter without signal, 1 the meter's scale for the signal, 2 a value.
    void UPDATE_METERS(int32_t Meter_Index, const monitor_info& Signal_Info, int32_t Mode);
    void ClearMonitors();
    void setMonitorType();
    void saveMonitorType();
    void set_email_subject(const QString& strSubject);

    // ---- the monitor report (MonitorPanelReport.cpp)
    void PreviewClick();
    void PrintClick();
    void ExportClick();
    void ExportFormatClick(TReportExportFormat Format);
    void CreateMailClick();
    void BackToMonitorClick();
    TMonitorReportContent ReportContent() const;

    // ---- components
    controls::Ribbon* Ribbon = nullptr;
    QAction* START1 = nullptr;
    QAction* STOP1 = nullptr;
    QAction* DigitalOperatorControl = nullptr;
    QAction* DemoMode = nullptr;
    QAction* PreviewButton = nullptr;
    QAction* PrintButton = nullptr;
    QAction* ExportButton = nullptr;
    QAction* EmailButton = nullptr;
    QAction* HelpButton = nullptr;
    QStackedWidget* MonitorSelection = nullptr;
    QLabel* StatusPanel1 = nullptr;
    QLabel* StatusPanel2 = nullptr;
    QTimer* StatusTimer = nullptr;
    QTimer* MonitorTimer = nullptr;

    struct Meter {
        QStackedWidget* Face = nullptr; // shows the component of the meter's type
        controls::DialGauge* L = nullptr;
        controls::SlidingScale* LS = nullptr;
        QWidget* DIGP = nullptr;
        controls::SevenSegmentDisplay* DIG = nullptr;
        controls::LedBar* DIGB = nullptr;
        controls::StripChart* CHART = nullptr;
        controls::AnalogDisplay* V = nullptr;
        QComboBox* MonSig = nullptr;
        QPushButton* btnMeterType = nullptr;
        QPushButton* btnSetScale = nullptr;
        QPushButton* btnResetMax = nullptr;
    };
    OneBased<Meter, kMeterCount> Meters;
    // The component that shows meter k now.
    QWidget* VisibleMeter(int32_t Meter) const;

    QLineEdit* EmailFormAddr = nullptr;
    QLineEdit* EmailSubject = nullptr;
    QPlainTextEdit* EmailBody = nullptr;
    QPushButton* CreateMail = nullptr;
    QLabel* MAILSTAT = nullptr;
    QPushButton* exportButton(TReportExportFormat Format) const;

    // Every way of closing: the close action (meters stopped, settings saved), then closed.
    void done(int result) override;

    TSetMoni* MeterSelection() const { return setMoni_; }
    TSCALE* SignalScaling() const { return scale_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildRibbon();
    QWidget* buildMeter(int32_t k, QWidget* parent);
    QWidget* buildReportPage(QWidget* parent);
    void applyListColours(int32_t Meter);
    void applyMeterLook(int32_t Meter);
    void setListsEnabled(bool Enabled);
    // Fills the four lists from the active drive; KeepChoices keeps each list's signal where it is still offered.
    void fillSignalLists(bool KeepChoices);
    // One pass of the live loop: meter k is read and shown when it has a signal.
    // One meter's pass of a refresh; true when its reading is out (the refresh goes on with its reply).
    bool livePass(int32_t Meter);
    void nextPass();
    void showReading(int32_t Meter, const TMeterReading& Reading);
    // What follows each meter's reading: Drive Control's cycle, its closing.
    void passEnd(bool Silent);
    int32_t passMeter_ = 1;
    // The live loop has ended: meters at 0, lists usable, Start again.
    void endLoop();
    void closeAction();
    void showDriveControl();
    bool noProjectMessage();
    bool loadReport(TReport& Report);
    QString projectFileTitle() const;
    // Shows the link's state the moment it changes (the link the panel reads through).
    void watchLink();

    TSetMoni* setMoni_ = nullptr;
    TSCALE* scale_ = nullptr;
    bool loopRunning_ = false;
    // Whether the PDF export opens the file it wrote: off until an e-mail leaves it on.
    bool pdfOpenAfterExport_ = false;
    TDriveLink* watched_ = nullptr;
    QMetaObject::Connection linkState_;
};

extern TMonitorPanel* MonitorPanel;

// Shows the monitor panel modally over the main window (made at its first use).
void ShowMonitorPanel();
