/*
 * Builds the monitor window with its row of meters and runs the cycle that reads a drive's signals
 * into them. START1Click prepares the signals through Logic and starts MonitorTimer; each timeout
 * is one refresh, in which nextPass takes the meters in turn and the reply to one reading starts
 * the next. Stopping is a request: STOP1Click sets global flags, and nextPass sees them and lets
 * endLoop put the controls back. Meter settings, signal positions and the run flags are globals
 * indexed or shared across windows, with meters counted from 1. The drive control window is
 * reached only through the callbacks in DriveControl, which are tested before each call because
 * they may be unset.
 */
#include "MonitorPanel.h"

#include "OprPanelForm.h"
#include "SetMoni.h"
#include "SignalScalingDialog.h"
#include "app/dialogs/InformationWindows.h"
#include "app/drivelink/DriveSelectSerialSetup.h"
#include "app/mainwindow/MainCommands.h"
#include "app/mainwindow/Mainform1.h"
#include "comm/DriveLink.h"
#include "comm/MeterScale.h"
#include "comm/PanelFlags.h"
#include "comm/PendingRequest.h"
#include "comm/SignalScaling.h"
#include "controls/AnalogDisplay.h"
#include "controls/DialGauge.h"
#include "controls/LedBar.h"
#include "controls/Ribbon.h"
#include "controls/SevenSegmentDisplay.h"
#include "controls/SlidingScale.h"
#include "controls/StripChart.h"
#include "controls/WindowPlacement.h"
#include "model/DriveRecords.h"
#include "model/MainWindowLogic.h"
#include "model/MonitorSignalList.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "model/SetupOptions.h"
#include "model/TranslationHandling.h"
#include "platform/uHelp.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Set by ShowMonitorPanel and put back to null by the destructor, so a non-null value means the
// window object exists, not that it is visible.
TMonitorPanel* MonitorPanel = nullptr;

namespace
{

const QColor kSignalChosen(255, 255, 0);  // yellow
const QColor kNoSignal(0xD9, 0xE9, 0xFB); // light blue
const QColor kNoSignalText(0x80, 0x80, 0x80);

// The readout's text height on the dial for the scale's font size.
double valueTextSizeOf(int32_t FontSize)
{
    // There are just two sizes: a font size of 10 gives 11.5 and 11 gives 14.0.
    return FontSize >= 11 ? 14.0 : 11.5;
}

// An empty hint makes the caption without its mnemonic mark the tooltip, so "Sta&rt" shows
// "Start". The action is also added to the owner widget, which lets its shortcut work in the
// window whichever ribbon tab is open.
QAction* ribbonAction(QWidget* owner, const QString& name, const QString& caption, const QString& hint,
                      const QString& icon)
{
    auto* a = new QAction(ProgramIcon(icon), caption, owner);
    a->setObjectName(name);
    a->setToolTip(hint.isEmpty() ? QString(caption).remove(u'&') : hint);
    owner->addAction(a);
    return a;
}

} // namespace

TMonitorPanel::TMonitorPanel(std::function<TDriveLink*()> Link, QWidget* parent)
    : QDialog(parent), Logic(std::move(Link))
{
    setObjectName(QStringLiteral("MonitorPanel"));
    setWindowTitle(QStringLiteral("Monitor Panel"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // Has to be set before the first FormShow, which loads the meter settings through REGIST.
    REGIST.setPath(kMonitorSettingsKeyPath);
    Logic.Beep = [] { QApplication::beep(); };
    // Looks at DriveControl when it is called, not now, because ShowMonitorPanel fills in the
    // callbacks only after construction. Without a callback the answer is false.
    Logic.DriveControl.updating = [this] {
        return DriveControl.boolOperatorUpdating && DriveControl.boolOperatorUpdating();
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildRibbon();
    layout->addWidget(Ribbon);

    MonitorSelection = new QStackedWidget(this);
    MonitorSelection->setObjectName(QStringLiteral("MonitorSelection"));
    auto* meters = new QWidget(MonitorSelection);
    meters->setObjectName(QStringLiteral("MonitorPage"));
    auto* grid = new QHBoxLayout(meters);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setSpacing(10);
    for (int32_t k = 1; k <= kMeterCount; ++k)
        grid->addWidget(buildMeter(k, meters), 1);
    MonitorSelection->addWidget(meters);
    MonitorSelection->addWidget(buildReportPage(MonitorSelection));
    layout->addWidget(MonitorSelection, 1);

    auto* status = new QStatusBar(this);
    StatusPanel1 = new QLabel(QStringLiteral("OFFLINE"), status);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setMinimumWidth(90);
    StatusPanel2 = new QLabel(status);
    StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    status->addWidget(StatusPanel1);
    status->addWidget(StatusPanel2, 1);
    status->setSizeGripEnabled(false);
    layout->addWidget(status);

    StatusTimer = new QTimer(this);
    StatusTimer->setObjectName(QStringLiteral("StatusTimer"));
    StatusTimer->setInterval(kMonitorStatusIntervalMs);
    connect(StatusTimer, &QTimer::timeout, this, &TMonitorPanel::StatusTimerTimer);
    MonitorTimer = new QTimer(this);
    MonitorTimer->setObjectName(QStringLiteral("MonitorTimer"));
    // Single shot, so the next refresh is scheduled only when the last one is finished. A
    // repeating timer could start a new refresh while a reply is still awaited.
    MonitorTimer->setSingleShot(true);
    connect(MonitorTimer, &QTimer::timeout, this, &TMonitorPanel::MonitorTimerTimer);

    setMoni_ = new TSetMoni(this);
    scale_ = new TSCALE(this);

    Logic.DEMO_ACTIVE = false;
    // Position 1 stands for no signal; the reading code takes a meter into account only when its
    // position is greater than 1.
    Meter_Signal_Position.fill(1);
    MonitorSelection->setCurrentIndex(0);
    const int dpi = logicalDpiY();
    // Above 96 dpi the height grows with the resolution: 96 dpi gives 620, and 120 dpi gives 620 +
    // 120 - 86 = 654. FittedToScreen then has the last word.
    resize(controls::FittedToScreen(this, QSize(1240, dpi > 96 ? 620 + dpi - 86 : 620)));
}

TMonitorPanel::~TMonitorPanel()
{
    // Only the window the global points to may clear it. ShowMonitorPanel then creates a new one
    // next time instead of using a deleted object.
    if (MonitorPanel == this)
        MonitorPanel = nullptr;
    // The run flags are globals and outlive the window, so a run cut short here must not leave
    // them saying that meters are still active.
    if (Monitor_Panel_Active || loopRunning_) {
        Monitor_Panel_Active = false;
        Monitor_Stop_Request = true;
    }
}

void TMonitorPanel::buildRibbon()
{
    Ribbon = new controls::Ribbon(this);
    Ribbon->fileButton()->hide();
    Ribbon->addTab(QStringLiteral("TabMonitor"), QStringLiteral("Monitor"));
    Ribbon->addTab(QStringLiteral("TabHelp"), QStringLiteral("Help"));
    controls::RibbonGroup* control =
        Ribbon->addGroup(QStringLiteral("TabMonitor"), QStringLiteral("grpControl"), QStringLiteral("Control"));
    START1 = ribbonAction(this, QStringLiteral("START1"), QStringLiteral("Sta&rt"), {}, QStringLiteral("start"));
    STOP1 = ribbonAction(this, QStringLiteral("STOP1"), QStringLiteral("S&top"), {}, QStringLiteral("stop"));
    DigitalOperatorControl = ribbonAction(this, QStringLiteral("DigitalOperatorControl"),
                                          QStringLiteral("&Drive Control"), {}, QStringLiteral("drivecontrol"));
    for (QAction* a : {START1, STOP1, DigitalOperatorControl})
        control->addAction(a);
    controls::RibbonGroup* report =
        Ribbon->addGroup(QStringLiteral("TabMonitor"), QStringLiteral("grpReport"), QStringLiteral("Report"));
    PreviewButton = ribbonAction(this, QStringLiteral("PreviewButton"), QStringLiteral("Pre&view"),
                                 QStringLiteral("Preview monitor report"), QStringLiteral("preview"));
    PrintButton = ribbonAction(this, QStringLiteral("PrintButton"), QStringLiteral("&Print"),
                               QStringLiteral("Print monitor report"), QStringLiteral("print"));
    ExportButton = ribbonAction(this, QStringLiteral("ExportButton"), QStringLiteral("E&xport"),
                                QStringLiteral("Export monitor report"), QStringLiteral("export"));
    EmailButton = ribbonAction(this, QStringLiteral("EmailButton"), QStringLiteral("&E-mail"),
                               QStringLiteral("E-mail monitor report"), QStringLiteral("mail"));
    for (QAction* a : {PreviewButton, PrintButton, ExportButton, EmailButton})
        report->addAction(a);
    controls::RibbonGroup* mode =
        Ribbon->addGroup(QStringLiteral("TabMonitor"), QStringLiteral("grpMode"), QStringLiteral("Mode"));
    DemoMode = ribbonAction(this, QStringLiteral("DemoMode"), QStringLiteral("De&mo"),
                            QStringLiteral("Generated values without a drive"), QStringLiteral("demo"));
    DemoMode->setCheckable(true);
    mode->addAction(DemoMode);
    controls::RibbonGroup* help =
        Ribbon->addGroup(QStringLiteral("TabHelp"), QStringLiteral("grpHelp"), QStringLiteral("Help"));
    HelpButton = ribbonAction(this, QStringLiteral("HelpButton"), QStringLiteral("Help (F1)"),
                              QStringLiteral("Help on the monitor panel"), QStringLiteral("help"));
    HelpButton->setShortcut(Qt::Key_F1);
    help->addAction(HelpButton);
    Ribbon->setCurrentTab(QStringLiteral("TabMonitor"));

    connect(START1, &QAction::triggered, this, &TMonitorPanel::START1Click);
    connect(STOP1, &QAction::triggered, this, &TMonitorPanel::STOP1Click);
    connect(DigitalOperatorControl, &QAction::triggered, this, &TMonitorPanel::DigitalOperatorControlClick);
    // The button shows DEMO_ACTIVE (the status timer keeps it so); a click toggles it.
    connect(DemoMode, &QAction::triggered, this, [this] {
        DemoModeClick();
        DemoMode->setChecked(Logic.DEMO_ACTIVE);
    });
    connect(PreviewButton, &QAction::triggered, this, &TMonitorPanel::PreviewClick);
    connect(PrintButton, &QAction::triggered, this, &TMonitorPanel::PrintClick);
    connect(ExportButton, &QAction::triggered, this, &TMonitorPanel::ExportClick);
    connect(EmailButton, &QAction::triggered, this, &TMonitorPanel::ExportClick);
    // Help is tested at the click because it is assigned after the window has been built.
    connect(HelpButton, &QAction::triggered, this, [this] {
        if (Help)
            Help(help_topic::Monitor_Panel);
    });
}

// Creates all controls of meter k, stores them in Meters[k] and returns the frame that owns them
// through Qt's parent links. The four faces lie in one stack: applyMeterLook picks the visible
// one, while UPDATE_METERS feeds them all, so changing the type shows the current value at once.
QWidget* TMonitorPanel::buildMeter(int32_t k, QWidget* parent)
{
    Meter& m = Meters[k];
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("Meter%1").arg(k));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(frame);
    v->setContentsMargins(8, 8, 8, 8);
    auto* title = new QLabel(QStringLiteral("Meter %1").arg(k), frame);
    title->setObjectName(QStringLiteral("MeterTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v->addWidget(title);

    m.Face = new QStackedWidget(frame);
    m.Face->setMinimumSize(180, 200);
    m.L = new controls::DialGauge(m.Face);
    m.L->setObjectName(QStringLiteral("L%1").arg(k));
    m.L->setShowPeakNeedle(true);
    // A disabled widget gets no mouse input; unlike the other three faces, the dial does not open
    // the type dialog when clicked.
    m.L->setEnabled(false);
    m.LS = new controls::SlidingScale(m.Face);
    m.LS->setObjectName(QStringLiteral("LS%1").arg(k));
    m.DIGP = new QWidget(m.Face);
    m.DIGP->setObjectName(QStringLiteral("DIG%1P").arg(k));
    auto* led = new QVBoxLayout(m.DIGP);
    led->addStretch(1);
    m.DIG = new controls::SevenSegmentDisplay(m.DIGP);
    m.DIG->setObjectName(QStringLiteral("DIG%1").arg(k));
    m.DIG->setDigitCount(5);
    m.DIG->setMinimumHeight(70);
    m.DIGB = new controls::LedBar(m.DIGP);
    m.DIGB->setObjectName(QStringLiteral("DIG%1B").arg(k));
    m.DIGB->setOrientation(Qt::Horizontal);
    m.DIGB->setFixedHeight(22);
    led->addWidget(m.DIG);
    led->addWidget(m.DIGB);
    led->addStretch(1);
    m.CHART = new controls::StripChart(m.Face);
    m.CHART->setObjectName(QStringLiteral("CHART0%1").arg(k));
    m.CHART->setShowLegend(false);
    m.CHART->setCapacity(20000);
    m.CHART->addChannel(QStringLiteral("Time"), MeterSignalColor(0));
    for (QWidget* w : std::initializer_list<QWidget*>{m.L, m.LS, m.DIGP, m.CHART})
        m.Face->addWidget(w);
    v->addWidget(m.Face, 1);

    m.V = new controls::AnalogDisplay(frame);
    m.V->setObjectName(QStringLiteral("V%1").arg(k));
    m.V->setMinimumHeight(34);
    v->addWidget(m.V);
    m.MonSig = new QComboBox(frame);
    m.MonSig->setObjectName(QStringLiteral("MonSig%1").arg(k));
    m.MonSig->addItem(kNoSignalSelected);
    m.MonSig->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m.MonSig->setMinimumContentsLength(12);
    v->addWidget(m.MonSig);
    // Two rows, so that four meters fit side by side on a 1024 pixel screen.
    auto* buttons = new QGridLayout;
    m.btnMeterType = new QPushButton(QStringLiteral("Type"), frame);
    m.btnMeterType->setObjectName(QStringLiteral("btnMeterType0%1").arg(k));
    m.btnMeterType->setToolTip(QStringLiteral("Choose the meter type"));
    m.btnSetScale = new QPushButton(QStringLiteral("Set Scale"), frame);
    m.btnSetScale->setObjectName(QStringLiteral("btnSetScale%1").arg(k));
    m.btnSetScale->setToolTip(QStringLiteral("Set a custom scale"));
    m.btnResetMax = new QPushButton(QStringLiteral("Reset Peak"), frame);
    m.btnResetMax->setObjectName(QStringLiteral("btnResetMax%1").arg(k));
    m.btnResetMax->setToolTip(QStringLiteral("Reset Peak Value"));
    // Push buttons in a dialog are auto-default, so without this the Enter key could press one of
    // them.
    for (QPushButton* b : {m.btnMeterType, m.btnSetScale, m.btnResetMax})
        b->setAutoDefault(false);
    buttons->addWidget(m.btnMeterType, 0, 0);
    buttons->addWidget(m.btnSetScale, 0, 1);
    buttons->addWidget(m.btnResetMax, 1, 0, 1, 2);
    v->addLayout(buttons);

    connect(m.btnMeterType, &QPushButton::clicked, this, [this, k] { btnMeterTypeClick(k); });
    connect(m.btnSetScale, &QPushButton::clicked, this, [this, k] { btnSetScaleClick(k); });
    connect(m.btnResetMax, &QPushButton::clicked, this, [this, k] { btnResetMaxClick(k); });
    connect(m.MonSig, &QComboBox::currentIndexChanged, this, [this, k] { MonSigChange(k); });
    connect(m.LS, &controls::Instrument::clicked, this, [this, k] { btnMeterTypeClick(k); });
    connect(m.DIG, &controls::Instrument::clicked, this, [this, k] { btnMeterTypeClick(k); });
    // The chart's click is picked up in eventFilter instead of through a signal.
    m.CHART->installEventFilter(this);

    // Brings the instruments into their state without a signal. It touches every control of the
    // meter, so it has to come after all of them are created.
    UPDATE_METERS(k, monitor_info{}, 0);
    applyListColours(k);
    return frame;
}

// Opens the type dialog when the left button is released over a meter's chart. Returning true ends
// the event there, so the chart itself does not see that release; everything else goes to the base
// class.
bool TMonitorPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        for (int32_t k = 1; k <= kMeterCount; ++k)
            if (watched == Meters[k].CHART) {
                btnMeterTypeClick(k);
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

QWidget* TMonitorPanel::VisibleMeter(int32_t k) const
{
    return Meters[k].Face->currentWidget();
}

// Contents, link watch and status are brought up to date before the base class handles the event.
// The direct call to StatusTimerTimer fills the status line without waiting for the first
// interval.
void TMonitorPanel::showEvent(QShowEvent* event)
{
    FormShow();
    watchLink();
    StatusTimer->start();
    StatusTimerTimer();
    QDialog::showEvent(event);
}

void TMonitorPanel::hideEvent(QHideEvent* event)
{
    StatusTimer->stop();
    QDialog::hideEvent(event);
}

void TMonitorPanel::FormShow()
{
    if (Operator_Panel_Active && DriveControl.setPopupParent)
        DriveControl.setPopupParent(this);
    // While the meters run, their lists, scales and settings must stay as they are, so the rest of
    // the preparation is left out.
    if (Monitor_Panel_Active)
        return;
    setMonitorType();
    MonitorSelection->setCurrentIndex(0);
    Logic.boolPANELTRIGGER = false;

    const bool online = Logic.ActiveDriveOnline();
    setWindowTitle(Logic.Caption());
    DigitalOperatorControl->setEnabled(online && DriveControl.ShowDigitalOperatorForm != nullptr);
    HelpButton->setEnabled(Help != nullptr);
    set_email_subject(TMonitorPanelLogic::MailSubject(DriveText ? DriveText() : QString()));

    // Without an active project there are no signals to choose: ClearMonitors disables the
    // commands and puts a placeholder in the lists.
    if (Project_Status != Project_Tabs_Type::Project_Active) {
        ClearMonitors();
        return;
    }
    DemoMode->setEnabled(true);
    START1->setEnabled(true);
    STOP1->setEnabled(false);

    if (Logic.SignalListsStale())
        fillSignalLists(false);
    setListsEnabled(true);
    raise();
    if (SetupOptions().MONITOR_SIGNAL_STORE)
        for (int32_t k = 1; k <= kMeterCount; ++k) {
            QComboBox* list = Meters[k].MonSig;
            // Keeps MonSigChange from running for each restored choice; the colours are applied
            // for all meters in the loop after this one.
            const QSignalBlocker quiet(list);
            // A stored signal that is not in the present list gives -1 from findText, which
            // becomes 0, the entry for no signal.
            list->setCurrentIndex(std::max(0, list->findText(LoadMeterSignal(REGIST, k))));
        }
    for (int32_t k = 1; k <= kMeterCount; ++k)
        applyListColours(k);
}

// Puts Logic's signal names into every list. With KeepChoices a selection is found again by its
// text, not its position, so a signal that moved from item 5 to item 7 stays chosen, while one
// that is gone falls back to item 0.
void TMonitorPanel::fillSignalLists(bool KeepChoices)
{
    const QStringList& items = Logic.FillSignalLists();
    for (int32_t k = 1; k <= kMeterCount; ++k) {
        QComboBox* list = Meters[k].MonSig;
        // Must be read before clear, which empties the current text.
        const QString chosen = list->currentText();
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItems(items);
        list->setCurrentIndex(KeepChoices ? std::max(0, list->findText(chosen)) : 0);
        applyListColours(k);
    }
}

void TMonitorPanel::setListsEnabled(bool Enabled)
{
    for (int32_t k = 1; k <= kMeterCount; ++k)
        Meters[k].MonSig->setEnabled(Enabled);
}

// Item 0 is the entry for no signal and -1 means an empty list, so only an index above 0 counts as
// chosen. The value display below the meter gets the same colours as the list.
void TMonitorPanel::applyListColours(int32_t k)
{
    Meter& m = Meters[k];
    const bool chosen = m.MonSig->currentIndex() > 0;
    const QColor back = chosen ? kSignalChosen : kNoSignal;
    // The disabled state is named as well, so the colour stays visible while the lists are locked
    // during a run.
    m.MonSig->setStyleSheet(
        QStringLiteral("QComboBox, QComboBox:disabled { background: %1; color: black; }").arg(back.name()));
    m.V->setBackgroundColor(back);
    m.V->setTextColor(chosen ? QColor(Qt::black) : kNoSignalText);
}

void TMonitorPanel::MonSigChange(int32_t k)
{
    applyListColours(k);
}

void TMonitorPanel::ClearMonitors()
{
    START1->setEnabled(false);
    STOP1->setEnabled(false);
    DemoMode->setEnabled(false);
    // The lists are about to lose Logic's signal names, so Logic must no longer count them as
    // filled; FormShow asks it about that before refilling.
    Logic.ForgetSignalLists();
    for (int32_t k = 1; k <= kMeterCount; ++k) {
        QComboBox* list = Meters[k].MonSig;
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItem(kNoProjectActiveSignal);
        list->setCurrentIndex(0);
        UPDATE_METERS(k, monitor_info{}, 0);
        applyListColours(k);
    }
}

// Loads each meter's settings into the global Meter_ arrays first, because applyMeterLook reads
// them from there.
void TMonitorPanel::setMonitorType()
{
    for (int32_t k = 1; k <= kMeterCount; ++k) {
        LoadMeterSettings(REGIST, k);
        applyMeterLook(k);
    }
}

// Makes meter k look as its global settings say: visible face, usable buttons, colours and time
// span. It must run again after any of these settings change.
void TMonitorPanel::applyMeterLook(int32_t k)
{
    Meter& m = Meters[k];
    switch (Meter_Type[k]) {
    case kMeterSlidingScale:
        m.Face->setCurrentWidget(m.LS);
        break;
    case kMeterLedDisplay:
        m.Face->setCurrentWidget(m.DIGP);
        break;
    case kMeterTrender:
        m.Face->setCurrentWidget(m.CHART);
        break;
    // Covers the angular gauge and also any type number that is not known here.
    default:
        m.Face->setCurrentWidget(m.L);
        break;
    }
    // A custom scale can be set only for the dial and the trend chart, and the peak can be reset
    // only for the dial, which has the peak needle.
    m.btnSetScale->setEnabled(Meter_Type[k] == kMeterAngularGauge || Meter_Type[k] == kMeterTrender);
    m.btnResetMax->setEnabled(Meter_Type[k] == kMeterAngularGauge);
    const QColor led = MeterLedColor(Meter_Led_Color[k]);
    m.DIG->setSegmentColor(led);
    m.DIGB->setOnColor(led);
    m.CHART->setChannelColor(0, MeterSignalColor(Meter_Signal_Color[k]));
    m.CHART->setTimeSpan(MeterTimeSpanSeconds(Meter_Time_Base[k]));
    m.CHART->setTimeWindow(QDateTime::currentMSecsSinceEpoch());
    // Keeps an out-of-range time base inside the list of texts: -1 becomes 0, and a number past
    // the end becomes the last entry.
    const int32_t span = std::clamp(Meter_Time_Base[k], 0, kMeterTimeSpanCount - 1);
    m.CHART->setXAxisTitle(QStringLiteral("Time Span: ") + MeterTimeSpanTexts().at(span));
}

void TMonitorPanel::saveMonitorType()
{
    SaveMeterTypes(REGIST);
}

void TMonitorPanel::set_email_subject(const QString& strSubject)
{
    EmailSubject->setText(strSubject);
}

// Mode 2 shows a value, Mode 1 sets the instruments up for a signal's range, unit and decimals,
// and any other mode sets them up for no signal. The setup has to come before the values, since a
// value is shown on whatever scale was set last.
void TMonitorPanel::UPDATE_METERS(int32_t k, const monitor_info& info, int32_t Mode)
{
    // Meters are numbered from 1, so 0 and anything above kMeterCount is ignored.
    if (k < 1 || k > kMeterCount)
        return;
    try {
        Meter& m = Meters[k];
        if (Mode == 2) {
            const double v = info.Mon_Actual_Value;
            m.L->setValue(v);
            m.V->setValue(v);
            m.LS->setValue(v);
            m.DIG->setValue(v);
            m.DIGB->setValue(v);
            // The peak only rises here: from a peak of 40, the values 55 and then 30 leave it at
            // 55. It is lowered by the reset button or by a setup without a signal.
            if (m.V->value() > m.L->peakValue())
                m.L->setPeakValue(m.V->value());
            // The point carries this computer's time at display, not a time from the drive.
            m.CHART->addPoint(0, QDateTime::currentMSecsSinceEpoch(), v);
            return;
        }
        const bool signal = Mode == 1;
        const TMeterScale s = signal ? MeterScaleFor(k, info.Mon_Min_Value, info.Mon_Max_Value, info.Number_of_Digits)
                                     : NoSignalMeterScale();
        m.L->setRange(s.Minimum, s.Maximum);
        // Both ends carry a tick, so 10 divisions need 11 ticks.
        m.L->setMajorTickCount(s.Divisions + 1);
        m.L->setLabelDecimals(s.LabelDecimals());
        m.L->setValueIntegerDigits(s.IntegerDigits());
        m.L->setValueDecimals(s.Decimals());
        m.L->setValueTextSize(valueTextSizeOf(s.ValueFontSize));
        m.L->setCaption(signal ? info.Mon_Unit : QString());
        m.LS->setRange(s.Minimum, s.Maximum);
        m.LS->setLabelDecimals(s.LabelDecimals());
        m.DIGB->setRange(s.Minimum, s.Maximum);
        const double span = s.Maximum - s.Minimum;
        // Turns a limit in the signal's unit into a share of the range: from -100 to 100, a limit
        // of 50 gives (50 + 100) / 200 = 0.75. An empty range would divide by zero, so both limits
        // then go to the end of the bar.
        m.DIGB->setWarningFraction(span > 0 ? (s.LedSection1 - s.Minimum) / span : 1.0);
        m.DIGB->setAlarmFraction(span > 0 ? (s.LedSection2 - s.Minimum) / span : 1.0);
        m.DIG->setDecimals(signal ? info.Number_of_Digits : 0);
        m.V->setUnitsText(signal ? info.Mon_Unit_wSp : QString());
        m.V->setPrecision(signal ? info.Number_of_Digits : 0);
        // Only a meter without a signal is set to zero. In Mode 1 the instruments keep their value
        // and peak until the next reading.
        if (!signal) {
            m.L->setValue(0);
            m.L->setPeakValue(0);
            m.V->setValue(0);
            m.LS->setValue(0);
            m.DIG->setValue(0);
            m.DIGB->setValue(0);
        }
        // Each setup empties the trend, because points drawn so far belong to the earlier scale or
        // signal. That also happens when only the scale is changed during a run.
        m.CHART->clearData();
        m.CHART->setAutoScaleMaximum(false);
        m.CHART->setYRange(s.Minimum, s.Maximum);
        // The range is set with automatic scaling off. It is switched on afterwards only for a
        // signal without a custom scale, so a scale the user has set stays as entered.
        m.CHART->setAutoScaleMaximum(signal && !Monitor_Scale_Active[k]);
    } catch (...) {
        // A meter that cannot take the value keeps what it shows.
    }
}

void TMonitorPanel::START1Click()
{
    if (Monitor_Panel_Active)
        return;
    // True only while the run is being prepared; it is reset as soon as the first refresh has been
    // scheduled or the preparation has failed.
    Monitor_Running = true;
    Logic.HoldsLastValues = false;
    if (Operator_Panel_Active && DriveControl.Update_Status_Label)
        DriveControl.Update_Status_Label();
    StatusTimerTimer();
    // Starting the timer with 0 only queues the refresh: it runs once control is back in the event
    // loop, after this method has finished.
    if (Initialize_Monitor())
        MonitorTimer->start(0); // the first refresh at once
    Monitor_Running = false;
    StatusTimerTimer();
}

// Hands the chosen items to Logic and sets up each meter's scale. It returns false with the lists
// unlocked if the run cannot start, and true with the lists locked until the run is stopped.
bool TMonitorPanel::Initialize_Monitor()
{
    MonitorSelection->setCurrentIndex(0);
    if (Monitor_Panel_Active)
        return false;
    // This array counts from 0 and the meters from 1, so items[0] belongs to meter 1.
    std::array<int32_t, kMeterCount> items{};
    for (int32_t k = 1; k <= kMeterCount; ++k)
        items[static_cast<std::size_t>(k - 1)] = Meters[k].MonSig->currentIndex();
    setListsEnabled(false);
    if (!Logic.Initialize_Monitor(items)) {
        setListsEnabled(true);
        // A second attempt makes sense only if the preparation itself changed the signal lists;
        // any other failure is final.
        if (!Logic.ListsChangedByRead)
            return false;
        // The drive read into the project is another model or control method: its lists, then the start.
        fillSignalLists(true);
        // The positions read earlier belong to the old lists. After refilling, the same signal may
        // stand elsewhere or be gone, so they are read again.
        for (int32_t k = 1; k <= kMeterCount; ++k)
            items[static_cast<std::size_t>(k - 1)] = Meters[k].MonSig->currentIndex();
        setListsEnabled(false);
        // There is no third attempt: if this one fails too, the lists are unlocked and the start
        // is given up.
        if (!Logic.Initialize_Monitor(items)) {
            setListsEnabled(true);
            return false;
        }
    }
    for (int32_t k = 1; k <= kMeterCount; ++k) {
        if (Meter_Signal_Position[k] <= 1) {
            UPDATE_METERS(k, monitor_info{}, 0);
            continue;
        }
        // This reading serves for range, unit and decimals only, as Mode 1 does not show its
        // value; the first value comes with the first refresh.
        const TMeterReading r = Logic.ReadMeter(k, false);
        UPDATE_METERS(k, r.Info, 1);
    }
    return true;
}

void TMonitorPanel::MonitorTimerTimer()
{
    // Runs once per start, at the first timeout. From here on loopRunning_ tells a late reply
    // whether it is still wanted.
    if (!loopRunning_) {
        START1->setEnabled(false);
        STOP1->setEnabled(true);
        loopRunning_ = true;
    }
    // One refresh: a pass for each meter in turn, each with at most one
    // reading, sent without waiting; the next pass follows its reply.
    passMeter_ = 1;
    nextPass();
}

// Goes on with the refresh from passMeter_. With signals on meters 1 and 3 only, it sends for 1
// and returns; that reply brings it back at 2, which needs no reading, and it sends for 3. Once
// the last meter is done the timer is started for the next refresh.
void TMonitorPanel::nextPass()
{
    // The counter moves on before the pass begins, so when the reply calls nextPass it already
    // points to the next meter.
    while (passMeter_ <= kMeterCount && !Monitor_Stop_Request)
        if (livePass(passMeter_++))
            return; // a reading is out: its reply goes on
    // Reached after the last meter or as soon as a stop is requested, so a stop takes effect
    // between two readings.
    if (Monitor_Stop_Request || !Monitor_Panel_Active) {
        endLoop();
        STOP1Click();
        return;
    }
    // The interval counts from the end of this refresh. If it were 500 ms and the readings took
    // 200 ms, values would renew about every 700 ms.
    MonitorTimer->start(RefreshIntervalMs);
}

// Handles one meter and returns true only if a reading was sent, in which case its reply has to
// call nextPass. On false the caller goes on with the next meter itself.
bool TMonitorPanel::livePass(int32_t k)
{
    // A click on the drive control button during a run is only noted; the window is opened here,
    // between two readings. The mark is cleared first so that it opens once.
    if (Logic.boolPANELTRIGGER) {
        Logic.boolPANELTRIGGER = false;
        showDriveControl();
    }
    const bool closing =
        Operator_Panel_Active && DriveControl.boolClosingOperator && DriveControl.boolClosingOperator();
    if (!closing && Meter_Signal_Position[k] > 1) {
        if (TPendingRequest* read = Logic.SendMeterRead(k)) {
            // The window is the context object, so the connection ends with it and a late reply
            // cannot reach a deleted panel.
            connect(read, &TPendingRequest::finished, this, [this, k, read] {
                if (!loopRunning_)
                    return; // the window stopped the meters meanwhile
                showReading(k, Logic.MeterReading(k, true, &read->outcome()));
                nextPass();
            });
            return true;
        }
        // No request was sent, so Logic gives the result at once, without an outcome to evaluate.
        showReading(k, Logic.MeterReading(k, true, nullptr));
        return false;
    }
    // A meter without a signal still ends its pass properly, so the drive control window's status
    // goes on being updated.
    passEnd(false);
    return false;
}

// Shows one result. An offline result stops the run, a result marked KeepLast leaves the meter as
// it is, and any other is displayed on meter k. In each case the status line is refreshed and the
// pass is ended.
void TMonitorPanel::showReading(int32_t k, const TMeterReading& r)
{
    if (r.Offline) {
        // Every meter renders the closed link the same way: the last values
        // seen when a loss closed it, else nothing.
        Logic.HoldsLastValues = r.KeepLast;
        if (!r.KeepLast)
            for (int32_t m = 1; m <= kMeterCount; ++m)
                if (Meter_Signal_Position[m] > 1)
                    UPDATE_METERS(m, monitor_info{}, 2);
        // Only requests the stop. The loop ends when nextPass runs after this method and finds the
        // flag.
        STOP1Click();
    } else if (!r.KeepLast) {
        UPDATE_METERS(k, r.Info, 2);
    }
    StatusTimerTimer();
    passEnd(r.Unanswered);
}

void TMonitorPanel::passEnd(bool Silent)
{
    // A drive that did not answer the reading would keep the cycle waiting as
    // long again; the drive control window shows the link lost from its state.
    if (Operator_Panel_Active && !Silent && DriveControl.update_operator_status)
        DriveControl.update_operator_status();
    // A pending close of the drive control window is completed here, with no reading under way:
    // the motor stop is called first, and only then is the mark cleared, so livePass goes on
    // skipping readings until that is done.
    if (DriveControl.boolClosingOperator && DriveControl.boolClosingOperator()) {
        if (DriveControl.stop_motor)
            DriveControl.stop_motor(false);
        if (DriveControl.clearClosingOperator)
            DriveControl.clearClosingOperator();
    }
}

void TMonitorPanel::endLoop()
{
    MonitorTimer->stop();
    // The dials drop to zero unless the last values before a lost link are to stay readable;
    // endLoop itself leaves the other faces unchanged.
    if (!Logic.HoldsLastValues)
        for (int32_t k = 1; k <= kMeterCount; ++k)
            Meters[k].L->setValue(0);
    setListsEnabled(true);
    Monitor_Panel_Active = false;
    // From now on a reply still on its way is ignored by the handler in livePass.
    loopRunning_ = false;
    START1->setEnabled(Project_Status == Project_Tabs_Type::Project_Active);
    STOP1->setEnabled(false);
}

// Asks the cycle to stop and unlocks the lists, but leaves the timer and the buttons alone. During
// a run, endLoop takes care of those at the next reply or timeout; START1 stays disabled until
// then, so a new run cannot overlap the old one.
void TMonitorPanel::STOP1Click()
{
    Monitor_Panel_Active = false;
    Monitor_Stop_Request = true;
    setListsEnabled(true);
    Logic.boolPANELTRIGGER = false;
}

void TMonitorPanel::DemoModeClick()
{
    Logic.DEMO_ACTIVE = !Logic.DEMO_ACTIVE;
    // Leaving the demo stops the meters, so generated values do not pass over into drive readings.
    // Entering it does not start a run.
    if (!Logic.DEMO_ACTIVE)
        STOP1Click();
    StatusTimerTimer();
}

void TMonitorPanel::showDriveControl()
{
    if (!DriveControl.ShowDigitalOperatorForm)
        return;
    if (DriveControl.setPopupParent)
        DriveControl.setPopupParent(this);
    DriveControl.ShowDigitalOperatorForm(this, Active_Drive_Record, 1, false);
}

void TMonitorPanel::DigitalOperatorControlClick()
{
    if (Operator_Panel_Active)
        return;
    // During a run the window must not open in the middle of a reading, so the request waits for
    // livePass. Otherwise it opens at once.
    if (Monitor_Panel_Active)
        Logic.boolPANELTRIGGER = true;
    else
        showDriveControl();
}

// The dialog gets its meter through the global Meter_Selected, which therefore has to be set
// before exec. The settings are saved and applied however the dialog was closed.
void TMonitorPanel::btnMeterTypeClick(int32_t k)
{
    Meter_Selected = k;
    setMoni_->exec();
    SaveMeterSettings(REGIST, k);
    applyMeterLook(k);
}

// The scale dialog likewise gets its mode and meter through globals. Afterwards the meter is set
// up again from the signal's monitor record, with the custom scale applied on top.
void TMonitorPanel::btnSetScaleClick(int32_t k)
{
    Scale_Mode = kScaleModeMonitor;
    Scale_Signal_Index = k;
    scale_->exec();
    const int32_t index = TMonitorPanelLogic::MonitorIndexOfItem(Meters[k].MonSig->currentIndex());
    // Ends here when no signal is chosen, no valid drive is active, or the drive has fewer
    // monitors than the index asks for. The new scale is then picked up when a run starts.
    if (index <= 0 || !IsValidDriveNumber(Active_Drive_Record) ||
        index > DriveRecord(Active_Drive_Record).Number_of_Monitors)
        return;
    MON_Rec* mon = DriveRecord(Active_Drive_Record).Monitors[index];
    if (!mon)
        return;
    monitor_info info;
    FormatMonitorInfo(Active_Drive_Record, *mon, false, info);
    TMonitorPanelLogic::ApplyCustomScale(k, info);
    UPDATE_METERS(k, info, 1);
}

void TMonitorPanel::btnResetMaxClick(int32_t k)
{
    // The minimum, not zero, lets the needle follow signals below zero: on a scale from -100 to
    // 100 it goes to -100, and a reading of -20 then raises it to -20.
    Meters[k].L->setPeakValue(Meters[k].L->minimum());
}

// Called by the timer and also directly after state changes, so it only displays what Logic
// reports and can run at any time. Red text marks values left over from before the link was lost.
void TMonitorPanel::StatusTimerTimer()
{
    DemoMode->setChecked(Logic.DEMO_ACTIVE);
    // The link's state as the main window's status bar says it.
    StatusPanel1->setText(LinkStateText(Logic.LinkShown(), QStringLiteral("ONLINE"), QStringLiteral("OFFLINE")));
    StatusPanel2->setText(Logic.StatusText());
    StatusPanel2->setStyleSheet(Logic.ShowsLastValues() ? QStringLiteral("color: #FF0000;") : QString());
}

// Follows the link that is current at each show. It returns early if that link is already
// connected, since a second connection would run the handler twice for every change.
void TMonitorPanel::watchLink()
{
    TDriveLink* l = Logic.link();
    if (l == watched_ && linkState_)
        return;
    disconnect(linkState_);
    watched_ = l;
    // The status bar changes on the same signal: both say the same at once.
    if (l)
        linkState_ = connect(l, &TDriveLink::stateChanged, this, [this] {
            setWindowTitle(Logic.Caption());
            StatusTimerTimer();
        });
}

// Ends everything the window has started, in an order that matters: the drive control window is
// given back to the main window before it is closed, then the run is stopped and the choices are
// stored.
void TMonitorPanel::closeAction()
{
    if (Operator_Panel_Active) {
        if (DriveControl.setPopupParent)
            DriveControl.setPopupParent(Mainform1);
        if (DriveControl.closeWindow)
            DriveControl.closeWindow();
    }
    Monitor_Stop_Request = true;
    Monitor_Panel_Active = false;
    // Without an active project the lists hold only the placeholder, which must not overwrite the
    // stored signals.
    if (Project_Status == Project_Tabs_Type::Project_Active && SetupOptions().MONITOR_SIGNAL_STORE)
        for (int32_t k = 1; k <= kMeterCount; ++k)
            SaveMeterSignal(REGIST, k, Meters[k].MonSig->currentText());
    saveMonitorType();
    Logic.DEMO_ACTIVE = false;
    // The window is closing, so the loop is ended directly instead of waiting for the next timeout
    // to notice the flags.
    if (loopRunning_)
        endLoop();
}

// Every way of closing the dialog comes through here, so closeAction runs before it disappears.
void TMonitorPanel::done(int result)
{
    closeAction();
    QDialog::done(result);
}

// Creates the window at the first call and reuses it afterwards, so the callbacks are assigned
// only once. They look up the link, the main window and its label each time they are called, and
// return an empty result when one is missing.
void ShowMonitorPanel()
{
    if (!MonitorPanel) {
        MonitorPanel = new TMonitorPanel(
            [] { return Drive_Select_Serial_Setup ? &Drive_Select_Serial_Setup->Link : nullptr; }, Mainform1);
        MonitorPanel->DriveText = [] {
            const auto* label =
                Mainform1 ? Mainform1->findChild<QToolButton*>(QStringLiteral("stDriveInfoLabel")) : nullptr;
            return label ? label->text() : QString();
        };
        MonitorPanel->Help = ShowHelpTopic;
        MonitorPanel->DriveControl = DriveControlCalls();
        MonitorPanel->Logic.ReadAllParameters = [] { return Mainform1 && Mainform1->ReadAllParametersIntoProject(); };
        MonitorPanel->ProjectFileTitle = [] {
            return Mainform1 ? Mainform1->Get_active_project_filename() : QString();
        };
    }
    // Returns when the window is closed. The object stays alive as a child of the main window,
    // ready for the next call.
    MonitorPanel->exec();
}
