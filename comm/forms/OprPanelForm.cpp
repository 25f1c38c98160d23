/*
 * Builds the window that works a drive like a keypad and ties its widgets to Logic, which decides
 * what they do. Clicks, knob moves and entered text go into Logic; Logic answers through its
 * Changed callback, and showState copies Logic.Display back onto the widgets. Closing ends in
 * Logic.FormClose whether it comes through done or a plain hide, while reparenting_ keeps a change
 * of parent from counting as a close or an opening. The free functions share one window through
 * OprPanelForm, and Logic.Services must be filled before that window opens.
 */
#include "OprPanelForm.h"

#include "app/dialogs/InformationWindows.h"
#include "app/drivelink/DriveSelectSerialSetup.h"
#include "app/drivelink/ProgramDriveLink.h"
#include "comm/forms/MonitorPanel.h"
#include "controls/AnalogDisplay.h"
#include "controls/Knob.h"
#include "controls/Led.h"
#include "model/DrvDatabase.h"
#include "model/LinkState.h"
#include "model/ProgramGlobals.h"
#include "platform/MainWindowHandle.h"
#include "platform/uHelp.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// The one shared window. ShowDriveControl makes it on first use and its destructor sets this back
// to null, so a window deleted along with its parent leaves no dangling pointer.
TOprPanelForm* OprPanelForm = nullptr;

namespace
{

controls::Led* statusLed(const QString& caption, const QColor& color, QWidget* parent)
{
    auto* led = new controls::Led(parent);
    led->setCaption(caption);
    led->setOnColor(color);
    // A lamp as tall as its row would push the caption out of its width.
    if (!caption.isEmpty())
        led->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return led;
}

QToolButton* keyButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    // As wide as its caption needs, and as its column: the key columns set the least width.
    b->setMinimumHeight(40);
    b->setSizePolicy(QSizePolicy::Preferred, b->sizePolicy().verticalPolicy());
    return b;
}

} // namespace

// Logic is declared ahead of the widget pointers and so is built before any widget exists. Its
// callbacks are set at the end, since showState writes to widgets that must all be there by then.
TOprPanelForm::TOprPanelForm(QWidget* parent) : QDialog(parent), Logic(this)
{
    setObjectName(QStringLiteral("OprPanelForm"));
    setWindowTitle(QStringLiteral("Drive Control"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    btnOn = new QPushButton(QStringLiteral("&ON"), this);
    btnOn->setToolTip(QStringLiteral("Turn Control from PC ON"));
    btnOff = new QPushButton(QStringLiteral("O&FF"), this);
    btnOff->setToolTip(QStringLiteral("Turn Control from PC OFF"));
    btnHelp = new QToolButton(this);
    btnHelp->setText(QStringLiteral("?"));
    btnHelp->setToolTip(QStringLiteral("Help"));
    LedComRef = statusLed(QStringLiteral("Com. Ref."), Qt::green, this);
    LedComSeq = statusLed(QStringLiteral("Com. Seq."), Qt::green, this);
    top->addWidget(btnOn);
    top->addWidget(btnOff);
    top->addSpacing(12);
    top->addWidget(LedComRef);
    top->addWidget(LedComSeq);
    top->addStretch(1);
    top->addWidget(btnHelp);
    layout->addLayout(top);

    auto* middle = new QHBoxLayout;
    auto* control = new QGroupBox(QStringLiteral("Control"), this);
    auto* keys = new QGridLayout(control);
    RunFwdKey = keyButton(QStringLiteral("Run Forward"), QStringLiteral("RunFwdKey"), control);
    RunRevKey = keyButton(QStringLiteral("Run Reverse"), QStringLiteral("RunRevKey"), control);
    StopKey = keyButton(QStringLiteral("Stop"), QStringLiteral("StopKey"), control);
    ResetKey = keyButton(QStringLiteral("Reset"), QStringLiteral("ResetKey"), control);
    RUNFWD = statusLed(QString(), Qt::green, control);
    RUNREV = statusLed(QString(), Qt::green, control);
    keys->addWidget(RUNFWD, 0, 0, Qt::AlignHCenter);
    keys->addWidget(RUNREV, 0, 1, Qt::AlignHCenter);
    keys->addWidget(RunFwdKey, 1, 0);
    keys->addWidget(RunRevKey, 1, 1);
    keys->addWidget(StopKey, 2, 0);
    keys->addWidget(ResetKey, 2, 1);
    keys->setColumnMinimumWidth(0, 88);
    keys->setColumnMinimumWidth(1, 88);
    middle->addWidget(control);

    auto* reference = new QGroupBox(QStringLiteral("Reference"), this);
    auto* refLayout = new QGridLayout(reference);
    FRefKNOB = new controls::Knob(reference);
    FRefKNOB->setObjectName(QStringLiteral("FRefKNOB"));
    FRefKNOB->setToolTip(QStringLiteral("Set reference"));
    FRefKNOB->setMinimumSize(110, 110);
    // The knob turns in the drive's raw steps; the labels below say the range in the reference's unit.
    FRefKNOB->setShowEndLabels(false);
    lblMinRef = new QLabel(reference);
    lblMaxRef = new QLabel(reference);
    lblMaxRef->setAlignment(Qt::AlignRight);
    RefEdit = new QLineEdit(reference);
    RefEdit->setObjectName(QStringLiteral("RefEdit"));
    RefEdit->setMaxLength(6);
    // Room for seven digits plus 12 pixels, one digit more than the six characters setMaxLength
    // lets in.
    RefEdit->setFixedWidth(RefEdit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    RefEdit->installEventFilter(this);
    lblRefUnit = new QLabel(QStringLiteral("Hz"), reference);
    refLayout->addWidget(FRefKNOB, 0, 0, 1, 3, Qt::AlignHCenter);
    refLayout->addWidget(lblMinRef, 1, 0);
    refLayout->addWidget(lblMaxRef, 1, 2);
    auto* entry = new QHBoxLayout;
    entry->addStretch(1);
    entry->addWidget(RefEdit);
    entry->addWidget(lblRefUnit);
    entry->addStretch(1);
    refLayout->addLayout(entry, 2, 0, 1, 3);
    middle->addWidget(reference);
    layout->addLayout(middle);

    auto* leds = new QHBoxLayout;
    LedRun = statusLed(QStringLiteral("Run"), Qt::green, this);
    LedReady = statusLed(QStringLiteral("Ready"), Qt::green, this);
    LedRev = statusLed(QStringLiteral("Rev."), Qt::green, this);
    LedFault = statusLed(QStringLiteral("Fault"), Qt::red, this);
    for (controls::Led* led : {LedRun, LedReady, LedRev, LedFault})
        leds->addWidget(led);
    leds->addStretch(1);
    layout->addLayout(leds);

    auto* displays = new QGridLayout;
    DSPFOUT = new controls::AnalogDisplay(this);
    DSPFOUT->setObjectName(QStringLiteral("DSPFOUT"));
    DSPIOUT = new controls::AnalogDisplay(this);
    DSPIOUT->setObjectName(QStringLiteral("DSPIOUT"));
    for (controls::AnalogDisplay* d : {DSPFOUT, DSPIOUT}) {
        d->setMinimumHeight(30);
        d->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    displays->addWidget(new QLabel(QStringLiteral("Output Freq.:"), this), 0, 0);
    displays->addWidget(DSPFOUT, 0, 1);
    displays->addWidget(new QLabel(QStringLiteral("Output Current:"), this), 1, 0);
    displays->addWidget(DSPIOUT, 1, 1);
    lblLastSeen = new QLabel(kLastValuesSeenText, this);
    lblLastSeen->setObjectName(QStringLiteral("lblLastSeen"));
    lblLastSeen->setStyleSheet(QStringLiteral("color: #FF0000;"));
    lblLastSeen->setAlignment(Qt::AlignRight);
    // Kept in its row while hidden, so that the window does not change its size.
    QSizePolicy keep = lblLastSeen->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    lblLastSeen->setSizePolicy(keep);
    displays->addWidget(lblLastSeen, 2, 0, 1, 2);
    layout->addLayout(displays);

    auto* statusLine = new QHBoxLayout;
    statusLine->addWidget(new QLabel(QStringLiteral("Status:"), this));
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    statusLine->addWidget(lblStatus, 1);
    statusLine->addWidget(new QLabel(QStringLiteral("Comm:"), this));
    lblCommOk = new QLabel(QStringLiteral("OK"), this);
    lblCommOk->setStyleSheet(QStringLiteral("color: #008000; font-weight: bold;"));
    lblCommLost = new QLabel(QStringLiteral("LOST"), this);
    lblCommLost->setStyleSheet(QStringLiteral("color: #FF0000; font-weight: bold;"));
    lblCommOffline = new QLabel(QStringLiteral("OFFLINE"), this);
    lblCommOffline->setStyleSheet(QStringLiteral("color: #FF0000; font-weight: bold;"));
    lblsync = new QLabel(QStringLiteral("\u25CF"), this);
    statusLine->addWidget(lblCommOk);
    statusLine->addWidget(lblCommLost);
    statusLine->addWidget(lblCommOffline);
    statusLine->addWidget(lblsync);
    layout->addLayout(statusLine);

    connect(btnOn, &QPushButton::clicked, this, [this] { Logic.btnOnClick(); });
    connect(btnOff, &QPushButton::clicked, this, [this] { Logic.btnOffClick(); });
    connect(btnHelp, &QToolButton::clicked, this, [] { ShowHelpTopic(help_topic::Drive_Control); });
    connect(RunFwdKey, &QToolButton::clicked, this, [this] { Logic.RunFwdKeyClick(); });
    connect(RunRevKey, &QToolButton::clicked, this, [this] { Logic.RunRevKeyClick(); });
    connect(StopKey, &QToolButton::clicked, this, [this] { Logic.StopKeyClick(); });
    connect(ResetKey, &QToolButton::clicked, this, [this] { Logic.ResetKeyClick(); });
    connect(FRefKNOB, &controls::Knob::valueEdited, this, [this](double v) { Logic.FRefKNOBChange(v); });
    FRefKNOB->installEventFilter(this);
    // editingFinished also comes when the field loses its focus, and showState can cause that by
    // disabling the field. The updating_ test keeps such a signal from being taken as an entry.
    // Enter does not get here, because eventFilter handles it first.
    connect(RefEdit, &QLineEdit::editingFinished, this, [this] {
        if (!updating_)
            Logic.RefEditCheck(RefEdit->text());
    });
    Logic.Changed = [this] { showState(); };
    // On a visible window FormClose runs several times for one close: from done, from the
    // hideEvent that follows, and from here. It has to tolerate the repeats.
    Logic.CloseWindow = [this] {
        close();
        Logic.FormClose(); // close() does not reach done() when the window is not visible
    };
    showState();
}

TOprPanelForm::~TOprPanelForm()
{
    if (OprPanelForm == this)
        OprPanelForm = nullptr;
    // The entry field loses its focus as the widgets go; the logic is gone by then.
    disconnect(RefEdit, nullptr, this, nullptr);
}

void TOprPanelForm::showState()
{
    const TOprPanelDisplay& s = Logic.Display;
    updating_ = true;
    btnOn->setEnabled(s.OnEnabled);
    btnOff->setEnabled(s.OffEnabled);
    LedComRef->setActive(s.LedComRef);
    LedComSeq->setActive(s.LedComSeq);
    RUNFWD->setActive(s.RUNFWD);
    RUNREV->setActive(s.RUNREV);
    LedRun->setActive(s.Run);
    LedReady->setActive(s.Ready);
    LedRev->setActive(s.Rev);
    LedFault->setActive(s.Fault);
    // Reset too: without control from the PC (and offline) it could not reach the drive.
    for (QWidget* w :
         {static_cast<QWidget*>(RefEdit), static_cast<QWidget*>(FRefKNOB), static_cast<QWidget*>(StopKey),
          static_cast<QWidget*>(RunFwdKey), static_cast<QWidget*>(RunRevKey), static_cast<QWidget*>(ResetKey)})
        w->setEnabled(s.ControlsEnabled);
    // The array order is the index order of KeyPressed: 0 forward, 1 reverse, 2 stop, 3 reset.
    // KeyCount must not exceed these four entries. setDown only draws the key as pressed; it emits
    // no click, so showing a pressed key does not send its command again.
    QToolButton* const keys[] = {RunFwdKey, RunRevKey, StopKey, ResetKey};
    for (int k = 0; k < TOprPanelDisplay::KeyCount; ++k)
        keys[k]->setDown(s.KeyPressed[static_cast<size_t>(k)]);
    // A maximum below 1 is raised to 1, so the range does not collapse: 0 gives 0 to 1, 6000 gives
    // 0 to 6000. The range goes in before the value, which would otherwise be set against the old
    // limits.
    FRefKNOB->setRange(0, std::max(1.0, s.KnobMaximum));
    // A knob with the focus may be in the user's hand, so its position is not overwritten. Once
    // the controls are disabled it follows Logic again, focus or not.
    if (!FRefKNOB->hasFocus() || !s.ControlsEnabled)
        FRefKNOB->setValue(s.KnobPosition);
    lblMinRef->setText(s.MinLabel);
    lblMaxRef->setText(s.MaxLabel);
    // Text being typed stays untouched while the field has the focus. On an error the text from
    // Logic goes in all the same, so that the text and its red colour both show Logic's state.
    if (!RefEdit->hasFocus() || s.RefError)
        RefEdit->setText(s.RefText);
    RefEdit->setStyleSheet(s.RefError ? QStringLiteral("color: red;") : QString());
    lblRefUnit->setText(s.RefUnit);
    DSPFOUT->setPrecision(s.FoutDigits);
    DSPFOUT->setUnitsText(s.FoutUnit);
    DSPFOUT->setValue(s.Fout);
    DSPIOUT->setPrecision(s.IoutDigits);
    DSPIOUT->setUnitsText(s.IoutUnit);
    DSPIOUT->setValue(s.Iout);
    lblStatus->setText(s.StatusVisible ? s.StatusText : QString());
    lblStatus->setStyleSheet(s.StatusRed ? QStringLiteral("color: #FF0000;") : QStringLiteral("color: #008000;"));
    const LinkState link = Logic.LinkShown();
    lblCommOk->setVisible(link == LinkState::Online);
    lblCommLost->setVisible(link == LinkState::Lost);
    lblCommOffline->setVisible(link == LinkState::Offline);
    lblLastSeen->setVisible(s.MetersRead && link != LinkState::Online);
    lblsync->setVisible(s.SyncVisible);
    updating_ = false;
}

void TOprPanelForm::ShowDigitalOperatorForm(int32_t Drive_Record, int32_t OnlineID, bool ModalDisplay)
{
    // An open window is only brought to the front. The drive record asked for is ignored then, and
    // the running session goes on unchanged.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    if (!Logic.ShowDigitalOperatorForm(Drive_Record, OnlineID))
        return;
    if (ModalDisplay)
        exec();
    else
        show();
}

void TOprPanelForm::setPopupParent(QWidget* Parent)
{
    if (!Parent || Parent == parentWidget())
        return;
    // A new parent hides the window; shown again it goes on where it was.
    const bool shown = isVisible();
    const QPoint at = pos();
    // Set across both setParent and show: the hide would otherwise reach Logic.FormClose and the
    // show Logic.FormShow, ending and restarting the session.
    reparenting_ = true;
    // The flags are passed along because setParent without them clears the window flag and would
    // embed the dialog inside the new parent.
    setParent(Parent, windowFlags());
    if (shown) {
        move(at);
        show();
    }
    reparenting_ = false;
}

void TOprPanelForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!reparenting_)
        Logic.FormShow();
}

void TOprPanelForm::done(int result)
{
    // Runs before the base class hides the window, so Logic closes while it is still visible.
    // Accept, reject, Escape and closing a visible dialog all come through done; the hide that
    // follows calls FormClose once more through hideEvent.
    Logic.FormClose();
    QDialog::done(result);
}

void TOprPanelForm::hideEvent(QHideEvent* event)
{
    // Hidden by the program other than through done(): the window has closed
    // all the same. Minimising (a spontaneous hide) keeps it going.
    if (!reparenting_ && !event->spontaneous())
        Logic.FormClose();
    QDialog::hideEvent(event);
}

bool TOprPanelForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RefEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter is checked here and swallowed. Passed on, it would reach the dialog, which could
        // press its default push button, and the push buttons here are ON and OFF.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Logic.RefEditCheck(RefEdit->text());
            return true;
        }
        // Typed characters other than digits and separators are dropped.
        const QString typed = key->text();
        // Backspace carries an unprintable character and the arrow keys carry none, so both pass
        // and the field can still be edited.
        if (!typed.isEmpty() && typed.at(0).isPrint() && !TOprPanelLogic::RefEditKeyAccepted(typed.at(0)))
            return true;
    }
    // A mouse release, a wheel step or a key release marks the end of a knob movement. The wheel
    // has no release of its own, so each wheel event counts as one. The filter runs ahead of the
    // knob, so Logic hears of it before the knob handles the event.
    if (watched == FRefKNOB && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::Wheel ||
                                event->type() == QEvent::KeyRelease)) {
        const bool handled = QDialog::eventFilter(watched, event);
        Logic.FRefKNOBReleased();
        return handled;
    }
    return QDialog::eventFilter(watched, event);
}

TOprPanelServices ProgramOprPanelServices()
{
    TOprPanelServices s;
    s.Link = ProgramDriveLink();
    TDrive_Select_Serial_Setup* form = Drive_Select_Serial_Setup;
    // The serial setup form serves only when the program has no link or its link is the form's
    // own. With some other link, the run status and read-all services are left as
    // TOprPanelServices makes them.
    if (form && (!s.Link || s.Link == &form->Link)) {
        s.Link = &form->Link;
        // These hold the bare form pointer, so they may be called only while that form exists.
        s.Get_Drive_Run_Status = [form](int32_t d) { return form->Transfer.Get_Drive_Run_Status(d); };
        s.Read_All_Parameters_From_Drive = [form](int32_t d) { return form->Read_All_Parameters_From_Drive(d); };
    }
    // DDB is looked up at each call, so the database may come or go after this; without one the
    // answer is false.
    s.Get_Motor_AutoTuning_Commands = [](int32_t d, auto_tuning_command_array& commands) {
        return DDB && DDB->Get_Motor_AutoTuning_Commands(d, commands);
    };
    return s;
}

// The order matters: the window is made or moved to its parent, then given its services, and only
// then opened, because opening already asks Logic about the drive.
void ShowDriveControl(QWidget* Parent, int32_t Drive_Record, bool ModalDisplay)
{
    QWidget* parent = Parent ? Parent : MainWindowHandle();
    if (!OprPanelForm)
        OprPanelForm = new TOprPanelForm(parent);
    else
        OprPanelForm->setPopupParent(parent);
    // A shown window keeps the link it was opened on.
    if (!OprPanelForm->isVisible())
        OprPanelForm->Logic.Services = ProgramOprPanelServices();
    OprPanelForm->ShowDigitalOperatorForm(Drive_Record > 0 ? Drive_Record : Active_Drive_Record, 1, ModalDisplay);
}

void CloseDriveControl()
{
    if (OprPanelForm && OprPanelForm->isVisible())
        OprPanelForm->close();
}

// Each entry looks up OprPanelForm when called, so the table stays good before the window is made
// and after it is deleted. Without a window the commands do nothing and the two queries answer
// false. Only ShowDigitalOperatorForm makes one.
TDriveControlCalls DriveControlCalls()
{
    TDriveControlCalls c;
    c.ShowDigitalOperatorForm = [](QWidget* PopupParent, int32_t Drive_Record, int32_t, bool Modal) {
        ShowDriveControl(PopupParent, Drive_Record, Modal);
    };
    // This entry calls startOperatorCycle, not the form's own method named update_operator_status.
    c.update_operator_status = [] {
        if (OprPanelForm)
            OprPanelForm->Logic.startOperatorCycle();
    };
    c.stop_motor = [](bool Overide) {
        if (OprPanelForm)
            OprPanelForm->stop_motor(Overide);
    };
    c.Update_Status_Label = [] {
        if (OprPanelForm)
            OprPanelForm->Update_Status_Label();
    };
    c.boolOperatorUpdating = [] { return OprPanelForm && OprPanelForm->Logic.boolOperatorUpdating; };
    c.boolClosingOperator = [] { return OprPanelForm && OprPanelForm->Logic.boolClosingOperator; };
    c.clearClosingOperator = [] {
        if (OprPanelForm)
            OprPanelForm->Logic.boolClosingOperator = false;
    };
    c.setPopupParent = [](QWidget* PopupParent) {
        if (OprPanelForm)
            OprPanelForm->setPopupParent(PopupParent);
    };
    c.closeWindow = CloseDriveControl;
    return c;
}
