/*
 * Builds a pump simulator window from a layout and a set of traits, and keeps its widgets in step
 * with the controller that runs the simulation. The builders create the widgets and register them
 * by name; later code finds them through that name, so one set of tables serves windows with
 * different controls. A user's action goes from the widget's signal to a controller method, which
 * changes the controller's Controls, and SyncControls then copies that state back onto the
 * widgets. The widgets must exist before the controller is made, so the connected handlers look up
 * controller_ when they run. A showing begins in setVisible and ends in finishShowing, which start
 * and stop the live scheduler where the window has one.
 */
#include "SimulatorForm.h"

#include "SimulatorFormParts.h"
#include "SimulatorPicture.h"
#include "TransducerPicture.h"
#include "app/mainwindow/Mainform1.h"
#include "controls/AnalogDisplay.h"
#include "controls/DialGauge.h"
#include "controls/GradientShape.h"
#include "controls/InstrumentLook.h"
#include "controls/InstrumentSlider.h"
#include "controls/KeyboardLink.h"
#include "controls/Led.h"
#include "controls/Motor.h"
#include "controls/PageTabs.h"
#include "controls/Pipe.h"
#include "controls/Pump.h"
#include "controls/ScrollingSheet.h"
#include "controls/SwitchLed.h"
#include "controls/SwitchSlider.h"
#include "controls/Tank.h"
#include "controls/TypingCheck.h"
#include "controls/Valve.h"
#include "controls/WindowPlacement.h"
#include "model/NumberValidator.h"
#include "pumpmodel/LiveDriveScheduler.h"
#include "pumpmodel/SimulatorUnits.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using namespace controls;

namespace
{

using simform::Caption;
using simform::StatusRow;
using simform::ToColor;

// The lamps and displays of the status panel by component name.
struct LampSlot {
    // The component name as drive 1 has it; syncDrive turns it into the name for drive n before
    // looking the widget up.
    const char* name;
    // A pointer to member, not to a lamp: syncDrive applies it to the Lamps of the drive in hand,
    // so one row serves each drive.
    TIndicatorLamp TDriveIndicators::*lamp;
};
// A row whose widget the window does not have is skipped by syncDrive, so the table may list lamps
// that some layouts leave out. A new lamp needs a row here as well as its widget, or it never
// lights. In the last row the component name and the member name differ on purpose of lookup:
// PUMP1_RUN_LED shows the state held in DRIVE_RUN_LED.
const LampSlot kLamps[] = {
    {"SYSTEM_OK_LED", &TDriveIndicators::SYSTEM_OK_LED},
    {"DRIVE_FAULT_LED", &TDriveIndicators::DRIVE_FAULT_LED},
    {"AUTO_RESTART_LED", &TDriveIndicators::AUTO_RESTART_LED},
    {"START_LED", &TDriveIndicators::START_LED},
    {"SLEEP_LED", &TDriveIndicators::SLEEP_LED},
    {"THRUST_LED", &TDriveIndicators::THRUST_LED},
    {"PRECHARGE_LED", &TDriveIndicators::PRECHARGE_LED},
    {"SLEEP_BOOST_LED", &TDriveIndicators::SLEEP_BOOST_LED},
    {"SETPOINT_BOOST_LED", &TDriveIndicators::SETPOINT_BOOST_LED},
    {"M1M2LED", &TDriveIndicators::M1M2LED},
    {"M3M4LED", &TDriveIndicators::M3M4LED},
    {"MDMEMFLED", &TDriveIndicators::MDMEMFLED},
    {"LOW_FEEDBACK_ALARM_LED", &TDriveIndicators::LOW_FEEDBACK_ALARM_LED},
    {"HIGH_FEEDBACK_ALARM_LED", &TDriveIndicators::HIGH_FEEDBACK_ALARM_LED},
    {"OVER_CYCLING_ALARM_LED", &TDriveIndicators::OVER_CYCLING_ALARM_LED},
    {"SETPOINT_NOT_MET_ALARM_LED", &TDriveIndicators::SETPOINT_NOT_MET_ALARM_LED},
    {"LOSS_OF_PRIME_ALARM_LED", &TDriveIndicators::LOSS_OF_PRIME_ALARM_LED},
    {"PUMP_PROTECTION_FAULT_LED", &TDriveIndicators::PUMP_PROTECTION_FAULT_LED},
    {"LOW_FEEDBACK_FAULT_LED", &TDriveIndicators::LOW_FEEDBACK_FAULT_LED},
    {"HIGH_FEEDBACK_FAULT_LED", &TDriveIndicators::HIGH_FEEDBACK_FAULT_LED},
    {"PUMP_OVER_CYCLING_FAULT_LED", &TDriveIndicators::PUMP_OVER_CYCLING_FAULT_LED},
    {"THERMOSTAT_FAULT_LED", &TDriveIndicators::THERMOSTAT_FAULT_LED},
    {"EXT_PUMP_FAULT_LED", &TDriveIndicators::EXT_PUMP_FAULT_LED},
    {"LOSS_OF_PRIME_FAULT_LED", &TDriveIndicators::LOSS_OF_PRIME_FAULT_LED},
    {"PUMP1_RUN_LED", &TDriveIndicators::DRIVE_RUN_LED},
};
// Pairs a display's drive-1 component name with the member that holds its value and colour, in the
// same way as LampSlot.
struct DisplaySlot {
    const char* name;
    TIndicatorDisplay TDriveIndicators::*display;
};
const DisplaySlot kDisplays[] = {
    {"dspLowFeedbackTimer1", &TDriveIndicators::dspLowFeedbackTimer1},
    {"dspHighFeedbackTimer1", &TDriveIndicators::dspHighFeedbackTimer1},
    {"dspSetpointNotMetTimer1", &TDriveIndicators::dspSetpointNotMetTimer1},
    {"dspPumpoverCyclingTimer1", &TDriveIndicators::dspPumpoverCyclingTimer1},
    {"dspPumpoverCyclingCount1", &TDriveIndicators::dspPumpoverCyclingCount1},
    {"dspLossofPrimeTimer1", &TDriveIndicators::dspLossofPrimeTimer1},
    {"dspStartTimer1", &TDriveIndicators::dspStartTimer1},
    {"dspSleepTimer1", &TDriveIndicators::dspSleepTimer1},
    {"dspSleepBoost1", &TDriveIndicators::dspSleepBoost1},
    {"dspPrecharge1", &TDriveIndicators::dspPrecharge1},
    {"dspAutoRestart1", &TDriveIndicators::dspAutoRestart1},
    {"dspStagingTimer1", &TDriveIndicators::dspStagingTimer1},
    {"dspDestagingTimer1", &TDriveIndicators::dspDestagingTimer1},
    {"dspLagFixedTimer1", &TDriveIndicators::dspLagFixedTimer1},
    {"dspSetpointBoost1", &TDriveIndicators::dspSetpointBoost1},
};

// Selects both the base colour and the white symbol in ButtonIcon, so a new value needs a case in
// each of its two switches.
enum class ButtonPicture { Run, Off, Reset };

// The pictures of the run, off and reset buttons.
QIcon ButtonIcon(ButtonPicture picture)
{
    // All coordinates below belong to this 96 by 96 square; the button scales the result to its
    // icon size. The transparent fill is needed because a new pixmap's contents are undefined, and
    // the corners outside the disc are not painted.
    QPixmap pixmap(96, 96);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QColor base;
    switch (picture) {
    case ButtonPicture::Run:
        base = QColor(0x2e, 0xa0, 0x4a);
        break;
    case ButtonPicture::Off:
        base = QColor(0xd3, 0x2f, 0x2f);
        break;
    case ButtonPicture::Reset:
        base = QColor(0xe8, 0x9a, 0x1a);
        break;
    }
    // The gradient's centre (40, 34) lies up and to the left of the disc's centre (48, 48), which
    // puts the highlight there. The disc spans 6 to 90, so its 3 wide outline reaches from 4.5 to
    // 91.5 and is not cut off at the edge.
    QRadialGradient g(QPointF(40, 34), 56);
    g.setColorAt(0, base.lighter(140));
    g.setColorAt(1, base.darker(120));
    p.setPen(QPen(base.darker(160), 3));
    p.setBrush(g);
    p.drawEllipse(QRectF(6, 6, 84, 84));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    switch (picture) {
    case ButtonPicture::Run: {
        // The triangle is centred by its centroid, not its bounding box: (38 + 38 + 70) / 3 is
        // about 48.7, close to the disc's centre at 48, so it does not look shifted to one side.
        const QPointF tri[3] = {QPointF(38, 28), QPointF(38, 68), QPointF(70, 48)};
        p.drawPolygon(tri, 3);
        break;
    }
    case ButtonPicture::Off:
        p.drawRoundedRect(QRectF(32, 32, 32, 32), 3, 3);
        break;
    case ButtonPicture::Reset: {
        p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt measures arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // arc starts at 100 degrees and runs 280 to end at 380, that is 20, which leaves a gap of
        // 80 degrees at the upper right. The arrow head sits at the start, near (44, 28), and
        // points right into the gap; the pen is switched off for it so that the 7 wide stroke does
        // not fatten it.
        p.drawArc(QRectF(28, 28, 40, 40), 100 * 16, 280 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        const QPointF head[3] = {QPointF(44, 16), QPointF(58, 28), QPointF(42, 36)};
        p.drawPolygon(head, 3);
        break;
    }
    }
    return QIcon(pixmap);
}

// The rules match object names and dynamic properties, so a widget gets its look from the name and
// setProperty calls in the builders. The focused edit box swaps a 1 pixel border with padding 1
// and 4 for a 2 pixel border with padding 0 and 3: the sums stay 2 and 5, so the text does not
// move when the box gains focus. A property changed after the widget has been polished needs a new
// polish to take effect, as in syncEditBox.
const char* kFormStyle = R"(
TSimulatorForm { background: white; }
QLineEdit[simEditBox="true"] { background: #1b7a2e; color: #eaffea; font-weight: bold; font-size: 15px;
    border: 1px solid #0f4d1c; border-radius: 4px; padding: 1px 4px; }
QLineEdit[simEditBox="true"][readOnly="true"] { background: #5f8f69; }
QLineEdit[simEditBox="true"]:focus { border: 2px solid #1f5fa8; padding: 0px 3px; }
QFrame#Panel2 { background: #f7f9fa; border: 1px solid #c9d1d8; border-radius: 6px; }
QFrame#Panel2[silverFrame="true"], QFrame#Shape1 { background: #f7f9fa; border: 3px solid silver; border-radius: 6px; }
QFrame#Shape1 QLabel { font-size: 12px; }
QFrame#StatusGrid, QFrame#StagingBox { background: #f7f9fa; border: 2px solid silver; border-radius: 6px; }
QFrame#Panel2 QLabel { font-size: 12px; }
QLabel[sectionTitle="true"] { color: #1f5fb8; font-weight: bold; font-size: 13px; }
TLinkLabel[link="true"]:hover { color: #1f5fb8; text-decoration: underline; }
QLabel[driveCaption="true"] { color: #c8d4de; font-size: 11px; }
QToolButton[simButton="true"] { border: 1px solid transparent; border-radius: 6px; background: transparent; font-weight: bold; }
QToolButton[simButton="true"]:focus { border-color: #1f5fa8; background: #eef4fb; }
QToolButton[simButton="true"]:pressed { padding-top: 2px; }
)";

} // namespace

// The click counts on release and only with the pointer still inside the label, so a user can
// cancel by dragging away before letting go. Both rect() and the event's position are in the
// label's own coordinates.
void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// Unit and SimulatedTime may both be null. The order of the body matters: builders first, then the
// controller, then its callbacks, then a first SyncControls that gives the widgets real ranges and
// values before the window is ever shown.
TSimulatorForm::TSimulatorForm(const TSimulatorWindowTraits& Traits, const TSimulatorLayout& Layout,
                               TSimulatorUnit* Unit, TModelScheduler* SimulatedTime, QWidget* parent)
    : QDialog(parent), traits_(Traits)
{
    setObjectName(Traits.FormVariable);
    setWindowTitle(QStringLiteral("Pump Simulator"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The controls lie on a sheet of the design size, which scrolls on a screen too small for it.
    Scroller = new controls::ScrollingSheet(Traits.DesignSize, this);
    Sheet = Scroller->Sheet();
    setFixedSize(Traits.DesignSize);
    setStyleSheet(QString::fromLatin1(kFormStyle));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    setFont(f);

    // Without a unit from the caller, the window works on the one that belongs to its kind.
    TSimulatorUnit& unit = Unit ? *Unit : SimulatorUnitOf(Traits.Kind);
    // live_ exists only when the caller brings no scheduler of its own. With simulated time it
    // stays empty, the caller drives the clock, and the Start and Stop calls elsewhere are skipped
    // by their tests of live_.
    if (!SimulatedTime)
        live_ = std::make_unique<TLiveDriveScheduler>(this);
    TModelScheduler& timers = SimulatedTime ? *SimulatedTime : live_->Timers();

    // Sibling widgets stack in the order of their creation, so the background picture must be made
    // first; made later, it would cover the controls.
    Picture = new TSimulatorPicture(Sheet);
    Picture->setGeometry(Sheet->rect());
    Picture->SetScene(Layout, Traits.DesignSize);
    buildPumpSystem(Layout);
    PageControl1 = new QTabWidget(Sheet);
    name(PageControl1, QStringLiteral("PageControl1"));
    PageControl1->setGeometry(Layout.PageControl);
    if (!Layout.PageTabs.isEmpty()) {
        // The row across the window stands in for the page control's own.
        controls::HidePageTabs(*PageControl1);
    }
    buildControlPanel(Layout);
    if (networked()) {
        for (int n = 1; n <= driveCount(); ++n)
            buildDriveInputs(n);
        for (int n = 1; n <= driveCount(); ++n)
            buildDriveFaults(n);
    } else {
        buildDigitalInputs();
        buildStatusPanel(Layout);
    }
    if (!Layout.PageTabs.isEmpty())
        buildPageTabs(Layout.PageTabs);
    // The window's own captions and hints.
    for (const auto& [component, caption] : Traits.Captions)
        if (auto* label = qobject_cast<QLabel*>(Control(component)))
            label->setText(caption);
    // This runs after the builders, so a hint from the traits replaces the one bindLink took from
    // a parameter link. Names that the window has no control for are passed over.
    for (const auto& [component, hint] : Traits.Hints)
        if (QWidget* control = Control(component))
            control->setToolTip(hint);

    // The drives are created after the controls, which their inputs are bound to.
    controller_ = std::make_unique<TSimulatorController>(Traits, unit, timers);
    // The callbacks capture this. That holds because the form owns the controller and resets it in
    // its destructor, so they do not outlive the window. The chart callbacks below are set only
    // where a builder has filled PumpCharts.
    controller_->Refresh = [this] { SyncControls(); };
    if (!PumpCharts.empty()) {
        controller_->AddChartPoint = [this](int32_t drive, double piOutput, double speed) {
            addChartPoint(drive, piOutput, speed);
        };
        controller_->ClearChart = [this] { clearCharts(); };
    }
    SyncControls();
}

// Depends on traits_ alone, which the constructor's initialiser list sets, so the builders can ask
// before the controller exists. The same holds for driveCount.
bool TSimulatorForm::networked() const
{
    return SimulatorVariantOf(traits_.Kind).Networked;
}

int TSimulatorForm::driveCount() const
{
    return SimulatorVariantOf(traits_.Kind).DriveCount;
}

// A window can be destroyed while it is still showing, without passing through done(), so the
// closing steps are repeated here. The controller is reset explicitly because it was given the
// timers of live_: it has to go while that scheduler still exists, whatever order the members are
// declared in.
TSimulatorForm::~TSimulatorForm()
{
    if (controller_ && controller_->Showing())
        controller_->FormClose();
    if (live_)
        live_->Stop();
    controller_.reset();
}

// Registers the widget twice: as its Qt object name, which the style sheet and bindLink read, and
// as a key in named_ for lookup by name. Call it before bindLink, which falls back on the object
// name when no twin is given.
void TSimulatorForm::name(QWidget* widget, const QString& objectName)
{
    widget->setObjectName(objectName);
    named_.insert(objectName, widget);
}

// The twin is the drive-1 name of the same lamp, passed when the lamp belongs to another drive;
// left empty, the lamp's own name decides which parameter it opens. The caller sets the geometry.
Led* TSimulatorForm::lamp(QWidget* parent, const QString& objectName, const QColor& colour, const QString& twin)
{
    auto* led = new Led(parent);
    name(led, objectName);
    led->setOnColor(colour);
    bindLink(led, twin);
    return led;
}

// Starts in the idle colour. syncDrive later changes the background only when the drive's state
// names a colour, so this one stays until then.
AnalogDisplay* TSimulatorForm::timerDisplay(QWidget* parent, const QString& objectName, const QString& units,
                                            int precision, const QString& twin)
{
    auto* d = new AnalogDisplay(parent);
    name(d, objectName);
    d->setUnitsText(units);
    d->setPrecision(precision);
    d->setBackgroundColor(ToColor(kIdleDisplayColour));
    d->setTextColor(Qt::white);
    bindLink(d, twin);
    return d;
}

TLinkLabel* TSimulatorForm::statusLabel(QWidget* parent, const QString& objectName, const QString& caption,
                                        const QString& twin)
{
    auto* label = new TLinkLabel(caption, parent);
    name(label, objectName);
    bindLink(label, twin);
    return label;
}

// Makes a control open a drive parameter when clicked, if the traits list a link for its name;
// otherwise the control is left plain, so builders can call this for any lamp, label or display.
// The handler keeps its own copy of the name and reaches for controller_ at the time of the click,
// since the controller is not there yet while the controls are built.
void TSimulatorForm::bindLink(QWidget* control, const QString& twin)
{
    // Another drive's control opens what its drive-1 twin opens.
    const QString controlName = twin.isEmpty() ? control->objectName() : twin;
    const TParameterLink* link = FindParameterLink(Traits(), controlName);
    if (!link)
        return;
    control->setToolTip(link->Hint);
    control->setCursor(Qt::PointingHandCursor);
    control->setProperty("link", true);
    auto open = [this, controlName] {
        controller_->ParameterLinkClick(controlName);
        SyncControls();
    };
    // Labels also get keyboard access, while instruments answer the mouse only. A control of
    // another type would get the hint and the hand cursor but no action.
    if (auto* label = qobject_cast<TLinkLabel*>(control)) {
        connect(label, &TLinkLabel::clicked, this, open);
        controls::MakeKeyboardLink(label, open);
    }
    else if (auto* instrument = qobject_cast<Instrument*>(control))
        connect(instrument, &Instrument::clicked, this, open);
}

// The entry in inputSwitches_ is what lets SyncControls set the switch from the controller's
// InputOn. A click reports the drive and input number and then syncs, so the controller's answer
// decides what the switch finally shows.
void TSimulatorForm::bindInputSwitch(SwitchLed* widget, int drive, int input, bool switchable)
{
    // A switch that reaches no drive takes no click and shows grey.
    widget->setEnabled(switchable);
    inputSwitches_.push_back({widget, drive, input});
    connect(widget, &SwitchLed::toggledByUser, this, [this, drive, input] {
        controller_->InputSwitchClick(drive, input);
        SyncControls();
    });
}

// Gives a box its two actions as pointers to controller methods, kept by box: exit applies typed
// text, keypad opens the number entry. A box's presence in keypads_ is also how eventFilter
// recognises it, so the event filter and both entries belong together.
void TSimulatorForm::bindEditBox(QLineEdit* box, void (TSimulatorController::*exit)(),
                                 void (TSimulatorController::*keypad)())
{
    box->setMaxLength(10);
    box->setProperty("simEditBox", true);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setToolTip(QStringLiteral("Double click to enter value via keypad"));
    box->installEventFilter(this);
    controls::CheckTyping(*box, new TNumberValidator(TSimulatorController::EDITBOXNumberRules()));
    exits_.insert(box, exit);
    keypads_.insert(box, keypad);
    // Qt sends editingFinished on Enter and again when the box loses focus, so the handler must
    // stand being called twice for one entry. The isModified test does this: typing sets the flag,
    // and setText in syncEditBox clears it.
    connect(box, &QLineEdit::editingFinished, this, [this, box] {
        TSimulatorControls& c = controller_->Controls;
        // The state is chosen by comparing widget pointers, and the last choice is a fallback: a
        // fourth edit box would be written to the motor current unless it gets its own branch
        // here.
        TSimEditBox* state = box == SETPOINT_EDITBOX   ? &c.SETPOINT_EDITBOX
                             : box == FEEDBACK_EDITBOX ? &c.FEEDBACK_EDITBOX
                                                       : &c.MOTORCURRENT_EDITBOX;
        // Leaving a box the user did not change changes nothing (the stopped
        // drive's current box shows 0 while its slider holds the current).
        if (state->ReadOnly || !box->isModified())
            return;
        // The exit method takes no arguments, so the typed text must be in Controls before it is
        // called.
        state->Text = box->text();
        (controller_.get()->*exits_.value(box))();
        // For example, the box last showed 60.0, the user types 999 and the controller puts Text
        // back to 60.0. With the old entry still in shownText_, syncEditBox would see no change
        // and leave 999 standing.
        shownText_.remove(box); // show the corrected text even when it did not change
        SyncControls();
    });
}

// The three sliders share one rectangle, and the Visible flags in Controls decide which of them is
// seen. The layout has to ask for this group in exactly one place, on the control panel or beside
// the motor: SyncControls uses these pointers without a null test, and a second call would replace
// them.
void TSimulatorForm::buildMotorCurrent(QWidget* parent, const QRect& sliders, const QRect& editBox)
{
    auto slider = [this, parent, &sliders](const QString& objectName) {
        auto* s = new InstrumentSlider(Qt::Vertical, parent);
        name(s, objectName);
        s->setGeometry(sliders);
        return s;
    };
    Output_Current = slider(QStringLiteral("Output_Current"));
    Output_CurrentValve = slider(QStringLiteral("Output_CurrentValve"));
    Output_Current_ZeroDummy = slider(QStringLiteral("Output_Current_ZeroDummy"));
    // This is just the state until the first sync, after which syncSlider sets it from Controls.
    // Only Output_Current is connected to the controller, so the other two could not pass on an
    // edit.
    Output_CurrentValve->setEnabled(false);
    Output_Current_ZeroDummy->setEnabled(false);
    connect(Output_Current, &InstrumentSlider::valueEdited, this, [this](double v) {
        controller_->MoveOutputCurrent(v);
        SyncControls();
    });
    MOTORCURRENT_EDITBOX = new QLineEdit(parent);
    name(MOTORCURRENT_EDITBOX, QStringLiteral("MOTORCURRENT_EDITBOX"));
    MOTORCURRENT_EDITBOX->setGeometry(editBox);
    bindEditBox(MOTORCURRENT_EDITBOX, &TSimulatorController::MOTORCURRENT_EDITBOXExit,
                &TSimulatorController::MotorCurrentDisplayAClick);
}

// Lays out the first page. The slider height, the edit boxes' top and the button sizes come from
// the layout's panel record, while the columns have fixed x positions. The optional parts depend
// on the panel record, the traits and the window's kind.
void TSimulatorForm::buildControlPanel(const TSimulatorLayout& layout)
{
    const TControlPanelLayout& panel = layout.Panel;
    auto* page = new QWidget(PageControl1);
    name(page, QStringLiteral("TabSheet1"));
    page->setAutoFillBackground(true);
    PageControl1->addTab(page, QStringLiteral("Control Panel"));

    Caption(page, QStringLiteral("Set-point"), QRect(6, 6, 100, 18), true, Qt::AlignCenter);
    Caption(page, QStringLiteral("Feedback"), QRect(106, 6, 100, 18), true, Qt::AlignCenter);
    FB_UNIT = Caption(page, QString(), QRect(106, 24, 100, 16), false, Qt::AlignCenter);
    name(FB_UNIT, QStringLiteral("FB_UNIT"));

    auto slider = [this, page, &panel](const QString& objectName, int x) {
        auto* s = new InstrumentSlider(Qt::Vertical, page);
        name(s, objectName);
        s->setGeometry(x, 44, 96, panel.SliderHeight);
        return s;
    };
    SetPoint = slider(QStringLiteral("SetPoint"), 8);
    Feedback = slider(QStringLiteral("Feedback"), 108);
    connect(SetPoint, &InstrumentSlider::valueEdited, this, [this](double v) {
        controller_->MoveSetPoint(v);
        SyncControls();
    });
    connect(Feedback, &InstrumentSlider::valueEdited, this, [this](double v) {
        controller_->MoveFeedback(v);
        SyncControls();
    });

    auto edit = [this, page, &panel](const QString& objectName, int x) {
        auto* e = new QLineEdit(page);
        name(e, objectName);
        e->setGeometry(x, panel.EditTop, 88, 28);
        return e;
    };
    SETPOINT_EDITBOX = edit(QStringLiteral("SETPOINT_EDITBOX"), 12);
    FEEDBACK_EDITBOX = edit(QStringLiteral("FEEDBACK_EDITBOX"), 112);
    bindEditBox(SETPOINT_EDITBOX, &TSimulatorController::SETPOINT_EDITBOXExit,
                &TSimulatorController::SETPOINT_DISPLAYClick);
    bindEditBox(FEEDBACK_EDITBOX, &TSimulatorController::FEEDBACK_EDITBOXExit,
                &TSimulatorController::FEEDBACK_DISPLAYClick);
    if (panel.MotorCurrent) {
        Caption(page, QStringLiteral("Motor Current"), QRect(206, 6, 104, 18), true, Qt::AlignCenter);
        Caption(page, QStringLiteral("(Amps)"), QRect(206, 24, 104, 16), false, Qt::AlignCenter);
        buildMotorCurrent(page, QRect(210, 44, 98, panel.SliderHeight), QRect(215, panel.EditTop, 88, 28));
    }

    auto button = [this, page, &panel](const QString& objectName, const QString& caption, const QString& hint,
                                       ButtonPicture picture, int k) {
        auto* b = new QToolButton(page);
        name(b, objectName);
        b->setProperty("simButton", true);
        b->setText(caption);
        b->setToolTip(hint);
        b->setIcon(ButtonIcon(picture));
        b->setIconSize(QSize(panel.IconSize, panel.IconSize));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setCursor(Qt::PointingHandCursor);
        // k is the button's column, counted from 0, with a gap of 10 between buttons. With a width
        // of 90 the three start at x = 10, 110 and 210.
        b->setGeometry(10 + k * (panel.ButtonWidth + 10), panel.ButtonTop, panel.ButtonWidth, panel.ButtonHeight);
        return b;
    };
    btnAuto =
        button(QStringLiteral("btnAuto"), QStringLiteral("AUTO"), QStringLiteral("Auto Run"), ButtonPicture::Run, 0);
    btnOff = button(QStringLiteral("btnOff"), QStringLiteral("OFF"), QStringLiteral("Turn system off"),
                    ButtonPicture::Off, 1);
    btnReset = button(QStringLiteral("btnReset"), QStringLiteral("RESET"), QStringLiteral("Reset active fault"),
                      ButtonPicture::Reset, 2);
    connect(btnAuto, &QToolButton::clicked, this, [this] {
        controller_->btnAutoClick();
        SyncControls();
    });
    connect(btnOff, &QToolButton::clicked, this, [this] {
        controller_->btnOffClick();
        SyncControls();
    });
    connect(btnReset, &QToolButton::clicked, this, [this] {
        controller_->btnResetButtonClick();
        SyncControls();
    });

    RUNLED = new Led(page);
    name(RUNLED, QStringLiteral("RUNLED"));
    RUNLED->setOnColor(look::kLedGreen);
    RUNLED->setCaption(QStringLiteral("RUN"));
    RUNLED->setGeometry(30, panel.RunLedTop, 60, 20);
    // Hidden but still created, because SyncControls writes its state and colour without testing
    // the pointer.
    S1 = new SwitchLed(page);
    name(S1, QStringLiteral("S1"));
    S1->setCaption(QStringLiteral("RUN"));
    S1->hide();

    if (networked())
        buildStatusGrid(page, layout);
    if (Traits().LagPumpSystem)
        buildLagPumpBox(page, layout);
    // These lamps carry the same names as those in the pump control block of buildStatusPanel, so
    // a layout should use one place or the other; a name stands for a single widget when syncDrive
    // looks it up. The rows are 26 apart: with RunLedTop at 400 the lamps lie at 436, 462 and 488.
    if (panel.DriveLamps) {
        const int lampX = 18;
        const int y = panel.RunLedTop + 36;
        lamp(page, QStringLiteral("SYSTEM_OK_LED"), look::kLedGreen)->setGeometry(lampX, y, 18, 18);
        Caption(page, QStringLiteral("System OK"), QRect(lampX + 26, y - 2, 150, 22));
        lamp(page, QStringLiteral("DRIVE_FAULT_LED"), look::kLedRed)->setGeometry(lampX, y + 26, 18, 18);
        Caption(page, QStringLiteral("Drive Fault"), QRect(lampX + 26, y + 24, 150, 22));
        lamp(page, QStringLiteral("AUTO_RESTART_LED"), look::kLedYellow)->setGeometry(lampX, y + 52, 18, 18);
        statusLabel(page, QStringLiteral("lblAutoRestart"), QStringLiteral("Auto Restart"))
            ->setGeometry(lampX + 26, y + 50, 150, 22);
        timerDisplay(page, QStringLiteral("dspAutoRestart1"), QStringLiteral(" s"), 0)
            ->setGeometry(214, y + 50, 86, 22);
    }
}

// Builds switches for the inputs from S2 on; S1 belongs to the control panel. The page is added to
// the tab widget but its tab is not shown, so the switches and labels exist for SyncControls
// without being reachable.
void TSimulatorForm::buildDigitalInputs()
{
    auto* page = new QWidget(PageControl1);
    name(page, QStringLiteral("TabSheet2"));
    // No command of the window selects it: the inputs S2 to S8 stay off.
    controls::ShowPageTab(*PageControl1, PageControl1->addTab(page, QStringLiteral("Digital Inputs")), false);
    // Rows are 40 apart, counted from input 2: S2 lies at y = 12 and S8 at 252. The labels start
    // empty, and SyncControls fills them from InputLabels under the names given here.
    for (int n = 2; n <= 8; ++n) {
        auto* s = new SwitchLed(page);
        name(s, QStringLiteral("S%1").arg(n));
        s->setGeometry(16, 12 + (n - 2) * 40, 28, 28);
        bindInputSwitch(s, 1, n, false);
        auto* label = Caption(page, QString(), QRect(54, 12 + (n - 2) * 40, 240, 28));
        name(label, QStringLiteral("S%1Label").arg(n));
    }
}

// Takes each name through rows.Name and passes the plain drive-1 name as the twin, so the same
// code can fill the panel of another drive while its links still resolve. Rows takes one lamp
// colour per call, hence the separate calls for alarms and faults.
void TSimulatorForm::buildAlarmsAndFaults(TStatusRows& rows, QWidget* panel)
{
    rows.Section(QStringLiteral("System Alarms"));
    rows.Rows({{"LOW_FEEDBACK_ALARM_LED", "lblLFSensed", "Low Feedback Sensed", "dspLowFeedbackTimer1", " s"},
               {"HIGH_FEEDBACK_ALARM_LED", "lblHFSensed", "High Feedback Sensed", "dspHighFeedbackTimer1", " s"},
               {"SETPOINT_NOT_MET_ALARM_LED", "lblSNMSensed", "Setpoint Not Met", "dspSetpointNotMetTimer1", " s"},
               {"LOSS_OF_PRIME_ALARM_LED", "lblLOPSensed", "Loss of Prime", "dspLossofPrimeTimer1", " s"},
               {"OVER_CYCLING_ALARM_LED", "lblPOCSensed", "Pump Over Cycling", "dspPumpoverCyclingTimer1", " s"}},
              look::kLedYellow);
    // The cycle counter sits beside the over-cycling delay, as wide as the
    // two digits it shows at most; its label has the room left of it.
    const QWidget* delay = Control(rows.Name("dspPumpoverCyclingTimer1"));
    // The delay display has to exist by now, since its position and height are used without a
    // test; the Rows call above creates it.
    AnalogDisplay* counter = timerDisplay(panel, rows.Name("dspPumpoverCyclingCount1"), QString(), 0,
                                          QStringLiteral("dspPumpoverCyclingCount1"));
    // Polishing applies the style sheet's font, and the resize gives the counter its final height,
    // both before the width is measured. Measured earlier, the width could be wrong for the digits
    // as they are later drawn.
    counter->ensurePolished();
    counter->resize(counter->width(), delay->height());
    const int counterWidth = counter->widthShowingWhole(QStringLiteral("00"));
    // The counter is fitted in from the right. With the delay at x = 200 and a counter 24 wide it
    // starts at 200 - 4 - 24 = 172, and a label at x = 30 is then cut to 172 - 2 - 30 = 140.
    counter->setGeometry(delay->x() - 4 - counterWidth, delay->y(), counterWidth, delay->height());
    if (QWidget* poc = Control(rows.Name("lblPOCSensed")))
        poc->resize(counter->x() - 2 - poc->x(), poc->height());

    // (The lag pump window's Label76 is the caption of its lag pump selector.)
    rows.Section(QStringLiteral("System Faults"), Traits().LagPumpSystem ? nullptr : "Label76");
    rows.Rows({{"LOW_FEEDBACK_FAULT_LED", "lblLFFault", "Low Feedback / Water"},
               {"HIGH_FEEDBACK_FAULT_LED", "lblHFFault", "High Feedback"},
               {"PUMP_PROTECTION_FAULT_LED", "lblSNMFault", "Setpoint Not Met"},
               {"LOSS_OF_PRIME_FAULT_LED", "lblLOPFault", "Loss of Prime"},
               {"PUMP_OVER_CYCLING_FAULT_LED", "lblPOCFault", "Pump Over Cycling"},
               {"EXT_PUMP_FAULT_LED", "lblEFFault", "External Pump Fault"},
               {"THERMOSTAT_FAULT_LED", "lblThermostatFault", "Thermostat"}},
              look::kLedRed);
}

// There are two arrangements. Without a pump control block, everything goes into one panel. With
// one, the panel keeps the alarms and faults, and a second frame takes the outputs and the system
// status, including the drive lamps that the control panel shows in other layouts.
void TSimulatorForm::buildStatusPanel(const TSimulatorLayout& layout)
{
    auto* panel = new QFrame(Sheet);
    name(panel, QStringLiteral("Panel2"));
    panel->setGeometry(layout.StatusPanel);
    TStatusRows rows(*this, panel, layout.StatusRowHeight);
    buildAlarmsAndFaults(rows, panel);

    // The rows hold plain character pointers, so this byte array must live as long as they are in
    // use; a temporary inside the row list of another statement would leave them dangling.
    const QByteArray sleep = Traits().SleepCaption.toLatin1();
    const StatusRow sleepBoost{"SLEEP_BOOST_LED", "lblSleepBoostTimer", "Sleep Boost", "dspSleepBoost1", " s"};
    if (layout.PumpControlBlock.isEmpty()) {
        rows.Section(QStringLiteral("System Status"));
        rows.Rows({{"SLEEP_LED", "lblSleepTimer", sleep.constData(), "dspSleepTimer1", " s"},
                   {"START_LED", "lblStartTimer", "Start Timer", "dspStartTimer1", " s"},
                   sleepBoost,
                   {"PRECHARGE_LED", "lblPreCharge", "Pre-Charge", "dspPrecharge1", " m", 1},
                   {"THRUST_LED", "lblThrustBearing", "Thrust Bearing"}},
                  look::kLedGreen);
        rows.Section(QStringLiteral("Digital Outputs"));
        rows.Rows(
            {{"M1M2LED", "lblM1M2", "M1-M2"}, {"M3M4LED", "lblM3M4", "M3-M4"}, {"MDMEMFLED", "lblMDMEMF", "MD-ME-MF"}},
            look::kLedGreen);
    } else {
        // The framed pump control block holds the outputs and the system status.
        panel->setProperty("silverFrame", true);
        auto* block = new QFrame(Sheet);
        name(block, QStringLiteral("Shape1"));
        block->setProperty("silverFrame", true);
        block->setGeometry(layout.PumpControlBlock);
        TStatusRows status(*this, block, layout.StatusRowHeight);
        lamp(block, QStringLiteral("PUMP1_MODE1"), look::kLedGreen)->setGeometry(10, 10, 16, 16);
        QLabel* pumpControl = Caption(block, QStringLiteral("Pump Control"), QRect(30, 7, 200, 22), true);
        name(pumpControl, QStringLiteral("Label65"));
        pumpControl->setProperty("sectionTitle", true);
        // The lamp and heading above are placed by hand, so the row builder has to be moved past
        // them or its first section would be drawn on top.
        status.Skip(layout.StatusRowHeight + 4);
        status.Section(QStringLiteral("Digital Outputs"));
        status.Rows(
            {{"M1M2LED", "lblM1M2", "M1-M2"}, {"M3M4LED", "lblM3M4", "M3-M4"}, {"MDMEMFLED", "lblMDMEMF", "MD-ME-MF"}},
            look::kLedGreen);
        status.Section(QStringLiteral("System Status"));
        status.Rows({{"SYSTEM_OK_LED", "lblSystemOk", "System OK"}}, look::kLedGreen, false);
        status.Rows({{"DRIVE_FAULT_LED", "lblDriveFault", "Drive Fault"}}, look::kLedRed, false);
        status.Rows({{"AUTO_RESTART_LED", "lblAutoRestart", "Auto Restart", "dspAutoRestart1", " s"}}, look::kLedYellow,
                    false);
        status.Rows({{"START_LED", "lblStartTimer", "Start Timer", "dspStartTimer1", " s"},
                     {"SLEEP_LED", "lblSleepTimer", sleep.constData(), "dspSleepTimer1", " s"},
                     {"THRUST_LED", "lblThrustBearing", "Thrust Bearing"},
                     {"PRECHARGE_LED", "lblPreCharge", "Pre-Charge", "dspPrecharge1", " m", 1},
                     sleepBoost},
                    look::kLedGreen);
    }
    // These rows are built in both arrangements and then hidden, so Control finds each of the
    // three names here and the result needs no test. Whoever removes a row from one branch must
    // change this loop and the next as well.
    if (!Traits().PrechargeVisible)
        for (const char* n : {"lblPreCharge", "PRECHARGE_LED", "dspPrecharge1"})
            Control(QString::fromLatin1(n))->hide();
    if (!Traits().SleepBoostVisible)
        for (const char* n : {sleepBoost.led, sleepBoost.label, sleepBoost.display})
            Control(QString::fromLatin1(n))->hide();
}

// Creates the frequency, speed and current readouts of drive n. The member pointers are set for
// drive 1 only; syncDrive finds the readouts of each drive by the names built here.
void TSimulatorForm::buildReadouts(const TSimulatorLayout& layout, const QRect& drive, int n)
{
    // A drive's readouts: on its face, or where the layout puts them.
    const QRect face = TSimulatorPicture::DriveFace(drive);
    // An empty placed rectangle means the readout goes on the drive's face, stacked below the
    // previous one.
    struct Readout {
        const char* name;
        QString caption;
        AnalogDisplay** widget;
        QRect placed;
    };
    const Readout readouts[] = {
        {"FOUT1", Traits().FrequencyCaption, &FOUT1, QRect()},
        {"MOTORRPM_OUTPUT1", QStringLiteral("Motor (RPM)"), &MOTORRPM_OUTPUT1, layout.RpmReadout},
        {"MotorCurrentDisplay1", QStringLiteral("Motor (A)"), &MotorCurrentDisplay1, layout.CurrentReadout}};
    int y = face.top() + 2;
    for (const Readout& r : readouts) {
        const bool onFace = r.placed.isEmpty();
        // Each readout takes 40 pixels, 14 for the caption and 26 for the display, and the next
        // one starts 44 further down. With the face's top at 100 they start at 102, 146 and 190.
        const QRect box = onFace ? QRect(face.left() + 4, y, face.width() - 8, 40) : r.placed;
        QLabel* caption = Caption(Sheet, r.caption, QRect(box.left(), box.top(), box.width(), 14), !onFace);
        if (onFace) {
            caption->setProperty("driveCaption", true);
        } else {
            // A caption above its readout, as high as its font: taller ones reach up.
            caption->ensurePolished();
            // The bottom edge of the caption stays put while it grows upwards. A font 18 high in a
            // box at 300 gives a top of 300 + 14 - 18 = 296 and ends at 314, where the display
            // begins.
            const int high = std::max(14, caption->fontMetrics().height());
            caption->setGeometry(box.left(), box.top() + 14 - high, box.width(), high);
        }
        auto* d = new AnalogDisplay(Sheet);
        name(d, simform::DriveComponentName(QString::fromLatin1(r.name), n));
        d->setGeometry(box.left(), box.top() + 14, box.width(), box.height() - 14);
        d->setBackgroundColor(look::kDisplayBackground);
        d->setTextColor(QColor(0x7c, 0xff, 0x9a));
        if (n == 1)
            *r.widget = d;
        if (onFace)
            y += 44;
        // A face with fewer readouts has no room for the others: they are hidden.
        if (layout.DriveFaceReadouts > 0 && y > face.top() + 2 + 44 * layout.DriveFaceReadouts) {
            // By now y has already moved past this readout. With a face top of 100 and two
            // readouts allowed, the limit is 102 + 88 = 190: y is 146 and 190 after the first two,
            // which stay, and 234 after the third, which is hidden. A DriveFaceReadouts of 0 means
            // no limit.
            caption->hide();
            d->hide();
        }
    }
}

// Builds the scene on the sheet from back to front, since widgets created later lie above earlier
// ones. Controls that a window does not show are mostly created all the same and hidden, because
// SyncControls writes to them without asking.
void TSimulatorForm::buildPumpSystem(const TSimulatorLayout& layout)
{
    if (layout.PumpColumns.empty())
        buildReadouts(layout, layout.Drive, 1);
    else
        buildPumpColumns(layout);

    // An empty rectangle hides the gauge instead of leaving it out, as SyncControls sets the range
    // and value of all three gauges in every window.
    auto gauge = [this](const QString& objectName, const QRect& r, const QString& caption) {
        auto* g = new DialGauge(Sheet);
        name(g, objectName);
        g->setGeometry(r);
        g->setCaption(caption);
        g->setSmoothNeedle(true);
        g->setVisible(!r.isEmpty());
        return g;
    };
    FoutGauge = gauge(QStringLiteral("FoutGauge"), layout.FoutGauge, QStringLiteral("Hz"));
    RPMGauge = gauge(QStringLiteral("RPMGauge"), layout.RPMGauge, QStringLiteral("RPM"));
    // Both read "000.00".
    for (DialGauge* g : {FoutGauge, RPMGauge}) {
        g->setValueDecimals(2);
        g->setValueIntegerDigits(3);
        g->setMajorTickCount(7);
    }
    FeedbackGauge = gauge(QStringLiteral("FeedbackGauge"), layout.FeedbackGauge, QStringLiteral("PSI"));
    FeedbackGauge->setVisible(Traits().FeedbackGaugeVisible && !layout.FeedbackGauge.isEmpty());

    if (!layout.LevelTank.isEmpty()) {
        // The tank the pump empties, drawn partly filled.
        LevelTank = new Tank(Sheet);
        name(LevelTank, QStringLiteral("LevelTank"));
        LevelTank->setTankStyle(Tank::Style::OpenTop);
        LevelTank->setLevel(55);
        LevelTank->setGeometry(layout.LevelTank);
    }
    // Covers the whole sheet, so it has to come before the pipes, pumps and motors, which are then
    // drawn over the wires.
    auto* wires = new TWirePicture(Sheet);
    wires->setGeometry(QRect(QPoint(0, 0), Traits().DesignSize));
    wires->SetWires(layout.Wires);

    for (const TPipePlacement& placement : layout.Pipes) {
        auto* pipe = new Pipe(placement.Shape, Sheet);
        name(pipe, placement.Name);
        pipe->setGeometry(placement.Rect);
        // Sorts the pipes into the groups that are switched on and off together. The test for
        // "Pump_" must come first, because a header pipe's name also starts with "Pump". The
        // character at index 4 is the pump's number, so these names allow a single digit.
        if (networked()) {
            // A pump's own pipes (Pumpn_Pipe..), or the common header (Pump_1_2..).
            if (placement.Name.startsWith(QStringLiteral("Pump_")))
                headerPipes_.push_back(pipe);
            else if (placement.Name.startsWith(QStringLiteral("Pump")))
                pumpPipes_.emplace_back(pipe, placement.Name.mid(4, 1).toInt());
        } else if (Traits().LagPumpSystem) {
            // A lag pump's riser and joint (Pumpn_Pipe01, 02), else the drive's
            // pump's pipes and the header behind them.
            const int pump = placement.Name.mid(4, 1).toInt();
            // In the lag pump window Pump3_Pipe01 gives pump 3 and goes to that pump's own group,
            // while Pump3_Pipe03 joins the main pipes because of its ending. Pump1_Pipe01 also
            // joins them, since pump 1 is the drive's own.
            const bool own =
                placement.Name.endsWith(QStringLiteral("01")) || placement.Name.endsWith(QStringLiteral("02"));
            if (pump >= 2 && own)
                pumpPipes_.emplace_back(pipe, pump);
            else
                mainPipes_.push_back(pipe);
        } else if (placement.Name.startsWith(QStringLiteral("Pump1_Pipe"))) {
            mainPipes_.push_back(pipe);
        }
    }

    // The pressure tank with its bladder.
    BladderTank = new Tank(Sheet);
    name(BladderTank, QStringLiteral("BladderTank"));
    BladderTank->setTankStyle(Tank::Style::Pressure);
    BladderTank->setShowLevelMarks(false);
    BladderTank->setLevel(45);
    BladderTank->setGeometry(layout.Tank);
    BladderTank->setVisible(!layout.Tank.isEmpty());
    advBladder = new GradientShape(Sheet);
    name(advBladder, QStringLiteral("advBladder"));
    advBladder->setGeometry(QRect(Traits().BladderAnchor, QSize(58, 83)));
    advBladder->setVisible(Traits().BladderVisible);

    // The pumps and their motors (one per drive of a networked window).
    std::vector<std::pair<QRect, QRect>> machines;
    // The order here fixes the numbering: entry k becomes Pump k+1 and its motor, and syncDrive
    // uses index n - 1 for drive n. The drive's own pump therefore comes first and the first lag
    // pump is number 2.
    if (layout.PumpColumns.empty())
        machines.emplace_back(layout.Pump, layout.Motor);
    for (const TPumpColumnLayout& column : layout.PumpColumns)
        machines.emplace_back(column.Pump, column.Motor);
    for (const TLagPumpLayout& lag : layout.LagPumps)
        machines.emplace_back(lag.Pump, lag.Motor);
    for (std::size_t k = 0; k < machines.size(); ++k) {
        auto* pump = new Pump(Sheet);
        name(pump, QStringLiteral("Pump%1").arg(k + 1));
        pump->setGeometry(machines[k].first);
        pump->setMirrored(layout.PumpMirrored);
        auto* motor = new Motor(Sheet);
        name(motor, QStringLiteral("MOTOR%1_MODE1A").arg(k + 1));
        motor->setGeometry(machines[k].second);
        motor->setMirrored(layout.MotorMirrored);
        pumps_.push_back(pump);
        motors_.push_back(motor);
    }
    // The list cannot be empty: either there are no pump columns and the single pump was added, or
    // there is at least one column.
    Pump1 = pumps_.front();
    MOTOR1_MODE1A = motors_.front();
    auto* pumpLabel = Caption(Sheet, QStringLiteral("Pump Control"), layout.PumpLabel, true, Qt::AlignCenter);
    name(pumpLabel, QStringLiteral("lblPumpControl"));
    pumpLabel->setVisible(Traits().PumpControlLabelVisible);

    VALVE1 = new Valve(Sheet);
    name(VALVE1, QStringLiteral("VALVE1"));
    VALVE1->setGeometry(layout.Valve);
    VALVE1->setOpenColor(look::kLedGreen.darker(115));
    VALVE1->setClosedColor(look::kLedRed);
    Caption(Sheet, QStringLiteral("Valve (%)"),
            QRect(layout.ValveSlider.left(), layout.ValveSlider.top() - 18, layout.ValveSlider.width(), 18), true,
            Qt::AlignCenter);
    ValvePercent = new InstrumentSlider(Qt::Horizontal, Sheet);
    name(ValvePercent, QStringLiteral("ValvePercent"));
    ValvePercent->setGeometry(layout.ValveSlider);
    ValvePercent->setMajorTickCount(5);
    connect(ValvePercent, &InstrumentSlider::valueEdited, this, [this](double v) {
        controller_->MoveValve(v);
        SyncControls();
    });

    if (!layout.MotorCurrent.isEmpty()) {
        // The motor current input beside the motor's readouts.
        const QRect& r = layout.MotorCurrent;
        name(
            Caption(Sheet, QStringLiteral("Motor (A)"), QRect(r.left(), r.top(), r.width(), 18), true, Qt::AlignCenter),
            QStringLiteral("Label84"));
        // The room is split into a caption, the sliders and the edit box. For a room with top 300
        // and height 200, the sliders start at 322 and are 142 high, so they end at 464, and the
        // edit box starts at 499 - 28 = 471.
        buildMotorCurrent(Sheet, QRect(r.left(), r.top() + 22, r.width(), r.height() - 22 - 36),
                          QRect(r.left() + 6, r.bottom() - 28, r.width() - 12, 28));
    }
    if (Traits().TankLevelReadout)
        buildLevelScene(layout);
    if (networked())
        buildStagingAndFlow(layout);
    if (Traits().LagPumpSystem)
        buildLagPumps(layout);

    // "Supported Functions" and, right after it, the window's help (placed by placeLinks).
    OvcURL2 = new TLinkLabel(QStringLiteral("Supported Functions"), Sheet);
    name(OvcURL2, QStringLiteral("OvcURL2"));
    // Only the room is stored here. The links' widths depend on their polished fonts, and whether
    // they share a line depends on which are shown, so placeLinks works out the geometry on each
    // sync.
    linkRoom_ = layout.Link;
    HELP = new TLinkLabel(QStringLiteral("Help"), Sheet);
    name(HELP, QStringLiteral("HELP"));
    HELP->setToolTip(QStringLiteral("Help on the simulator (F1)"));
    for (TLinkLabel* link : {OvcURL2, HELP}) {
        // The keyboard action emits the same signal as the mouse, so the connections below serve
        // both.
        controls::MakeKeyboardLink(link, [link] { emit link->clicked(); });
        link->setProperty("link", true);
        link->setCursor(Qt::PointingHandCursor);
        link->setStyleSheet(QStringLiteral("color: #1f5fb8; text-decoration: underline;"));
    }
    connect(OvcURL2, &TLinkLabel::clicked, this, [this] {
        controller_->SupportedFunctionsClick();
        SyncControls();
    });
    connect(HELP, &TLinkLabel::clicked, this, [this] { controller_->HELPClick(); });
    auto* f1 = new QShortcut(QKeySequence::HelpContents, this);
    connect(f1, &QShortcut::activated, this, [this] { controller_->HELPClick(); });
}

// Called only for windows with a tank level readout. In the others TANKLEVEL_DISPLAY is what
// syncLevelScene tests to leave this whole group alone, so the selector and the pictures must be
// created together with it.
void TSimulatorForm::buildLevelScene(const TSimulatorLayout& layout)
{
    name(Caption(Sheet, QStringLiteral("Level"), layout.LevelCaption, true), QStringLiteral("Label79"));

    TANKLEVEL_DISPLAY = new AnalogDisplay(Sheet);
    name(TANKLEVEL_DISPLAY, QStringLiteral("TANKLEVEL_DISPLAY"));
    TANKLEVEL_DISPLAY->setGeometry(layout.LevelReadout);
    TANKLEVEL_DISPLAY->setBackgroundColor(QColor(0, 128, 192));
    TANKLEVEL_DISPLAY->setTextColor(Qt::white);
    TANKLEVEL_DISPLAY->setBold(true);
    TANKLEVEL_DISPLAY->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    fdbSelection = new SwitchSlider(Sheet);
    name(fdbSelection, QStringLiteral("fdbSelection"));
    fdbSelection->setGeometry(layout.LevelSelector);
    // The order of the labels gives the positions their meaning: position 0 is the submersible
    // sensor and 1 the ultrasonic one, and that number goes to the controller as it is.
    fdbSelection->setPositionLabels({QStringLiteral("Submersible"), QStringLiteral("Ultrasonic")});
    fdbSelection->setActiveLabelColor(look::kAccentBlue);
    fdbSelection->setInactiveLabelColor(look::kInk);
    fdbSelection->setIndicatorColor(look::kLedRed);
    connect(fdbSelection, &SwitchSlider::positionEdited, this, [this](int position) {
        controller_->MoveLevelSensorSelector(position);
        SyncControls();
    });

    imgSubTransducer = new TTransducerPicture(TTransducerPicture::Kind::Submersible, Sheet);
    name(imgSubTransducer, QStringLiteral("imgSubTransducer"));
    imgUltraSound = new TTransducerPicture(TTransducerPicture::Kind::Ultrasonic, Sheet);
    name(imgUltraSound, QStringLiteral("imgUltraSound"));
    for (TTransducerPicture* picture : {imgSubTransducer, imgUltraSound}) {
        picture->SetScene(layout.TransducerWireEnd, layout.LevelTank);
        picture->hide();
    }
}

// ---- Showing the controller ------------------------------------------------------------------

void TSimulatorForm::syncSlider(InstrumentSlider* widget, const TSimSlider& s)
{
    // The range goes in before the position, so that the new value meets the new limits. When a
    // maximum rises from 60 to 100 along with a position of 80, the opposite order would offer 80
    // to a slider that still ends at 60.
    if (widget->minimum() != s.Min || widget->maximum() != s.Max)
        widget->setRange(s.Min, s.Max);
    widget->setPrecision(s.Precision);
    widget->setSmallStep(s.ArrowStep);
    widget->setPageStep(s.PageStep);
    widget->setValue(s.Position);
    widget->setEnabled(s.Enabled);
    widget->setBackgroundColor(ToColor(s.Background));
    QFont f = font();
    // The height may be negative, so its size is taken, and a pixel size must be above zero: -11
    // gives 11 and 0 gives 1. The comparison below avoids setting the same font again on every
    // sync.
    f.setPixelSize(std::max(1, std::abs(s.TickFontHeight)));
    if (widget->font() != f)
        widget->setFont(f);
    // isVisibleTo tells whether the widget would show if the window did. Plain isVisible would be
    // false for everything during the syncs that run before the window appears.
    if (widget->isVisibleTo(this) != s.Visible)
        widget->setVisible(s.Visible);
}

void TSimulatorForm::syncEditBox(QLineEdit* widget, const TSimEditBox& box)
{
    // Only what the window wrote is shown: text being typed stays.
    if (!shownText_.contains(widget) || shownText_.value(widget) != box.Text) {
        // shownText_ holds what was last written to the box, not what it contains. If it holds
        // 40.0 and the user has typed 45, a sync with Text still at 40.0 leaves the 45 alone; a
        // new Text from the controller replaces it.
        shownText_.insert(widget, box.Text);
        widget->setText(box.Text);
    }
    widget->setReadOnly(box.ReadOnly);
    // The style sheet picks the read-only colour when a widget is polished, so a change needs an
    // unpolish and a polish. The property remembers the last state to avoid doing that on each
    // sync; unset, it reads as false, which fits a new, writable box.
    if (widget->property("shownReadOnly").toBool() != box.ReadOnly) {
        widget->setProperty("shownReadOnly", box.ReadOnly);
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
    }
}

// Copies in one direction, from Controls to the widgets, and may run at any time and as often as
// needed. The setters used here must not raise the signals for user edits that the builders
// connect, or a sync would call the controller again. Before the controller exists it does
// nothing.
void TSimulatorForm::SyncControls()
{
    if (!controller_)
        return;
    const TSimulatorControls& c = controller_->Controls;
    setWindowTitle(c.Caption);
    Picture->SetDrivePicture(c.Picture);
    Picture->SetDriveName(c.DriveName);

    syncSlider(SetPoint, c.SetPoint);
    syncSlider(Feedback, c.Feedback);
    syncSlider(Output_Current, c.Output_Current);
    syncSlider(Output_CurrentValve, c.Output_CurrentValve);
    syncSlider(Output_Current_ZeroDummy, c.Output_Current_ZeroDummy);
    syncSlider(ValvePercent, c.ValvePercent);
    // Shares its rectangle with the two other current sliders and must lie on top of them when it
    // is visible.
    Output_Current_ZeroDummy->raise();
    syncEditBox(SETPOINT_EDITBOX, c.SETPOINT_EDITBOX);
    syncEditBox(FEEDBACK_EDITBOX, c.FEEDBACK_EDITBOX);
    syncEditBox(MOTORCURRENT_EDITBOX, c.MOTORCURRENT_EDITBOX);
    FB_UNIT->setText(c.FB_UNIT);

    RUNLED->setActive(c.RUNLED);
    S1->setOn(c.S[1]);
    S1->setOnColor(ToColor(c.S1OnColour));
    for (const TInputSwitch& s : inputSwitches_)
        s.widget->setOn(controller_->InputOn(s.drive, s.input));
    for (int n = 2; n <= 8; ++n)
        if (auto* l = qobject_cast<QLabel*>(Control(QStringLiteral("S%1Label").arg(n))))
            l->setText(c.InputLabels[n]);
    for (int n = 1; n <= driveCount(); ++n)
        syncDrive(n);
    for (const auto& [label, text] :
         {std::pair{"lblM1M2", &c.lblM1M2}, std::pair{"lblM3M4", &c.lblM3M4}, std::pair{"lblMDMEMF", &c.lblMDMEMF}})
        if (auto* l = qobject_cast<QLabel*>(Control(QString::fromLatin1(label))))
            l->setText(*text);

    FoutGauge->setRange(0, c.FoutGaugeMax);
    FoutGauge->setValue(c.FoutGauge);
    RPMGauge->setRange(0, c.RPMGaugeMax);
    RPMGauge->setValue(c.RPMGauge);
    // A dial needs a span, so equal or reversed limits are ignored and the gauge keeps its
    // previous range.
    if (c.FeedbackGaugeMax > c.FeedbackGaugeMin)
        FeedbackGauge->setRange(c.FeedbackGaugeMin, c.FeedbackGaugeMax);
    FeedbackGauge->setValue(c.FeedbackGauge);
    FeedbackGauge->setCaption(c.FeedbackGaugeCaption);
    FeedbackGauge->setValueDecimals(std::max(0, c.FEEDBACK_DISPLAY.Precision));

    for (Pipe* pipe : mainPipes_) {
        pipe->setFlowing(c.PipesFlowing);
        pipe->setFlowInterval(c.PipeFlowInterval);
    }
    VALVE1->setOpen(c.VALVE1Open);
    VALVE1->setOpening(c.ValvePercent.Position);

    const TSimBladder& b = c.advBladder;
    // The bladder's place and size come from the controller on each sync and replace the geometry
    // set when it was built.
    advBladder->setGeometry(b.Left, b.Top, b.Width, b.Height);
    advBladder->setGradient(ToColor(b.GradientStart), ToColor(b.GradientEnd));
    if (Traits().BladderVisible)
        advBladder->raise();
    btnReset->setEnabled(controller_->ResetAvailable());
    syncLevelScene();
    if (networked())
        syncNetworked();
    if (Traits().LagPumpSystem)
        syncLagPumps();

    // The visibility of the links has to be settled before placeLinks, which reads it to decide
    // whether they share a line.
    OvcURL2->setVisible(controller_->SupportedFunctionsAvailable());
    HELP->setVisible(controller_->HelpAvailable());
    placeLinks();
}

void TSimulatorForm::placeLinks()
{
    // As wide as their texts in the font they show with (the style sheet's).
    // "Help" follows "Supported Functions" where the room of the links has
    // space for both; else it wraps to a line below, and the links move up a
    // line so that they keep the room's bottom.
    constexpr int gap = 12;
    OvcURL2->ensurePolished();
    HELP->ensurePolished();
    const QRect& room = linkRoom_;
    const QSize supported(OvcURL2->sizeHint().width(), room.height());
    const QSize help(HELP->sizeHint().width(), room.height());
    // isHidden reports the link's own setting, so the answer is right even while the window itself
    // is not on screen.
    const bool both = !OvcURL2->isHidden();
    const bool wraps = both && supported.width() + gap + help.width() > room.width();
    // Take a room of width 220 and height 20 at (10, 700), with links 130 and 30 wide. Together
    // with the gap they need 172, so Help goes on the same line at x = 10 + 130 + 12 = 152. In a
    // room only 160 wide they do not fit: the first link moves up to y = 680 and Help takes (10,
    // 700).
    OvcURL2->setGeometry(QRect(room.topLeft() - QPoint(0, wraps ? room.height() : 0), supported));
    const QPoint helpAt = both && !wraps ? QPoint(OvcURL2->geometry().right() + 1 + gap, room.top()) : room.topLeft();
    HELP->setGeometry(QRect(helpAt, help));
}

// Shows drive n, counted from 1, on the widgets carrying that drive's names. Anything the window
// lacks is skipped, so this works for single and networked windows alike.
void TSimulatorForm::syncDrive(int n)
{
    const TSimPumpControls& p = controller_->Controls.Pump[n];
    const TTvMaxDrive& d = controller_->SimDrive(n);
    auto control = [this, n](const char* name) {
        return Control(simform::DriveComponentName(QString::fromLatin1(name), n));
    };
    for (const LampSlot& slot : kLamps) {
        auto* led = qobject_cast<Led*>(control(slot.name));
        if (!led)
            continue;
        const TIndicatorLamp& state = p.Lamps.*slot.lamp;
        led->setActive(state.lit);
        // An empty hint leaves the present one in place, which may be the hint that bindLink or
        // the traits supplied.
        if (!state.hint.isEmpty() && led->toolTip() != state.hint)
            led->setToolTip(state.hint);
    }
    for (const DisplaySlot& slot : kDisplays) {
        auto* display = qobject_cast<AnalogDisplay*>(control(slot.name));
        if (!display)
            continue;
        const TIndicatorDisplay& state = p.Lamps.*slot.display;
        display->setValue(state.value);
        // A colour of 0 means no change, so the display keeps the background it has.
        if (state.colour != 0)
            display->setBackgroundColor(ToColor(state.colour));
    }
    const std::pair<const char*, const TSimReadout*> readouts[] = {
        {"FOUT1", &p.FOUT}, {"MOTORRPM_OUTPUT1", &p.MOTORRPM_OUTPUT}, {"MotorCurrentDisplay1", &p.MotorCurrentDisplay}};
    for (const auto& [name, readout] : readouts)
        if (auto* display = qobject_cast<AnalogDisplay*>(control(name))) {
            // Speed is shown in whole revolutions whatever precision the readout carries; the
            // pointer comparison singles that readout out.
            display->setPrecision(readout == &p.MOTORRPM_OUTPUT ? 0 : readout->Precision);
            display->setValue(readout->Value);
        }
    // A motor and its pump turn on the same flag and at the same speed. The lag pumps' machines
    // are in these lists too, but the loop over the drives does not reach them; syncLagPumps takes
    // care of those.
    if (n <= static_cast<int>(motors_.size())) {
        motors_[n - 1]->setRunning(p.MotorTurning);
        motors_[n - 1]->setSpeed(d.output_frequency_perc);
        pumps_[n - 1]->setRunning(p.MotorTurning);
        pumps_[n - 1]->setSpeed(d.output_frequency_perc);
    }
}

void TSimulatorForm::syncLevelScene()
{
    if (!TANKLEVEL_DISPLAY)
        return;
    const TSimulatorControls& c = controller_->Controls;
    TANKLEVEL_DISPLAY->setPrecision(c.TANKLEVEL_DISPLAY.Precision);
    TANKLEVEL_DISPLAY->setValue(c.TANKLEVEL_DISPLAY.Value);
    fdbSelection->setPosition(c.fdbSelection);
    fdbSelection->setLabelFontSize(c.SelectorLabelFontSize);
    fdbSelection->setActiveLabelFontSize(c.SelectorActiveLabelFontSize);
    fdbSelection->setIndicatorSize(c.SelectorIndicatorSize);
    // The chosen transducer lies above the picture and the tank, below the controls.
    for (const auto& [picture, shown] :
         {std::pair{imgSubTransducer, c.imgSubTransducerVisible}, {imgUltraSound, c.imgUltraSoundVisible}}) {
        // Raising happens only when a picture's visibility changes, not on each sync.
        if (picture->isVisibleTo(this) == shown)
            continue;
        picture->setVisible(shown);
        if (shown) {
            // The order of the three calls matters: the picture comes up first, then the readout
            // and the selector go above it again, so that neither is covered.
            picture->raise();
            TANKLEVEL_DISPLAY->raise();
            fdbSelection->raise();
        }
    }
}

// ---- Showing and closing ---------------------------------------------------------------------

void TSimulatorForm::placeOnScreen()
{
    // Fitting can change the window's size, so it has to come before the centring, which depends
    // on that size.
    Scroller->FitWindow();
    const bool overMain = Traits().CentredOnMainWindow && Mainform1 && Mainform1->isVisible();
    controls::CentreWindow(this, overMain ? Mainform1->frameGeometry() : QRect());
}

// Start of a showing, whether it comes from show() or exec(). FormShow and the sync run before the
// base class makes the window visible, so it appears with the right values, and the live scheduler
// starts only once the state is set up. The Showing test keeps a hidden window whose simulation
// still runs from being started a second time. Hiding goes straight to the base class; stopping is
// left to finishShowing.
void TSimulatorForm::setVisible(bool visible)
{
    if (visible && !isVisible() && !controller_->Showing()) {
        placeOnScreen();
        PageControl1->setCurrentIndex(0); // every showing starts on the control panel
        controller_->FormShow();
        SyncControls();
        if (live_)
            live_->Start();
    }
    QDialog::setVisible(visible);
}

// Blocks until done() is called and returns the result passed to it. exec() shows the window
// through setVisible, so the simulation starts there.
int TSimulatorForm::ShowModal()
{
    return exec();
}

// Can be called more than once for the same closing, since the Showing test ends the later calls.
// The controller closes before the scheduler stops, and the last sync shows the state it leaves
// behind.
void TSimulatorForm::finishShowing()
{
    if (!controller_->Showing())
        return;
    controller_->FormClose();
    if (live_)
        live_->Stop();
    SyncControls();
}

// The dialog's accept() and reject(), and with them the Escape key, end up here, so this override
// covers those ways of closing too.
void TSimulatorForm::done(int result)
{
    finishShowing();
    QDialog::done(result);
}

void TSimulatorForm::closeEvent(QCloseEvent* event)
{
    // The title bar's close button and Alt+F4 stop the drives first.
    if (event->spontaneous())
        controller_->SimulatorWindowProcClose();
    // The base class's closeEvent is not called; the event is accepted and done() both finishes
    // the simulation and gives a modal caller its result. A close() made by the program is not
    // spontaneous and skips the step above.
    event->accept();
    done(QDialog::Rejected);
}

// Resize events can arrive before the controller is made, hence the test. The controller gets the
// sheet's size and not the window's, so its ratios do not follow a window that was cut down to fit
// the screen.
void TSimulatorForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The drawing keeps its design size on the sheet, whatever room the screen gives the window.
    if (controller_) {
        controller_->FormResize(Sheet->width(), Sheet->height());
        SyncControls();
    }
}

bool TSimulatorForm::opensKeypad(const QLineEdit& box, const QEvent& event)
{
    // F2, or Enter on a value the user has not changed (a changed one Enter applies).
    if (event.type() != QEvent::KeyPress)
        return false;
    // The cast is valid because the type was checked just before. Enter on the number pad carries
    // KeypadModifier, so that one is masked out; Ctrl+F2 still fails the test. Repeats from a held
    // key are ignored, so holding F2 does not ask for the keypad again and again.
    const auto& key = static_cast<const QKeyEvent&>(event);
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key.isAutoRepeat())
        return false;
    return key.key() == Qt::Key_F2 ||
           ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && !box.isModified());
}

// Returning true keeps the box from handling the same event as well, for instance from selecting
// text on the double click. Enter on a changed value is let through and reaches the exit method by
// way of editingFinished; the sync after it clears the modified flag, so a second Enter then opens
// the keypad.
bool TSimulatorForm::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && keypads_.contains(box)) {
        if (event->type() == QEvent::MouseButtonDblClick || opensKeypad(*box, *event)) {
            (controller_.get()->*keypads_.value(box))();
            SyncControls();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
