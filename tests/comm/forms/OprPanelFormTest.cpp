// The "Drive Control" window on the test drive over Modbus TCP: its buttons,
// keys, entry field, LEDs and displays work the drive, and closing it stops
// the motor when the option says so. The safety warning's window answers
// with its box.

#include "DriveControlFixture.h"

#include "app/ModalRunner.h"
#include "app/drivelink/DriveSelectSerialSetup.h"
#include "comm/DriveControlWarning.h"
#include "comm/PanelFlags.h"
#include "comm/forms/MonitorPanel.h"
#include "comm/forms/OprPanelForm.h"
#include "comm/forms/WarningForm.h"
#include "controls/AnalogDisplay.h"
#include "controls/Led.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

constexpr uint16_t kCommandWord = 0x0001;
constexpr uint16_t kReference = 0x0002;

void typeKeys(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
    }
}

void press(QWidget* w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

class DriveControlWindow : public DriveControlFixture
{
};

TEST_F(DriveControlWindow, RunsTheDriveAndStopsItWhenClosed)
{
    ASSERT_TRUE(connectDrive(ControlMedium::Tcp));
    options.OPR_STOP_ON_CLOSE = true;
    TOprPanelForm w;
    w.Logic.Services = services();
    w.Logic.ControlTimer.setInterval(kTestControlIntervalMs);
    w.ShowDigitalOperatorForm(1, 1, false);
    ASSERT_TRUE(w.isVisible());
    EXPECT_TRUE(Operator_Panel_Active);
    ASSERT_TRUE(waitFor([&] { return w.btnOn->isEnabled(); }));
    EXPECT_FALSE(w.btnOff->isEnabled());
    EXPECT_FALSE(w.RunFwdKey->isEnabled() || w.RefEdit->isEnabled());
    EXPECT_TRUE(w.LedReady->isActive());

    w.btnOn->click();
    ASSERT_TRUE(
        waitFor([&] { return w.LedComRef->isActive() && w.LedComSeq->isActive() && w.RunFwdKey->isEnabled(); }));
    EXPECT_TRUE(w.btnOff->isEnabled());
    EXPECT_FALSE(w.btnOn->isEnabled());

    // Only digits and separators reach the entry field; Enter sends the reference.
    w.RefEdit->clear();
    typeKeys(w.RefEdit, QStringLiteral("1x5.5"));
    EXPECT_EQ(w.RefEdit->text(), QStringLiteral("15.5"));
    press(w.RefEdit, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return reg(kReference) == 1550; }));

    w.RunFwdKey->click();
    ASSERT_TRUE(waitFor([&] { return w.DSPFOUT->value() > 15.49; }));
    EXPECT_EQ(w.DSPFOUT->text(), QStringLiteral("15.50 Hz"));
    EXPECT_TRUE(w.LedRun->isActive() && w.RUNFWD->isActive() && !w.RUNREV->isActive());
    EXPECT_GT(w.DSPIOUT->value(), 0.0);

    w.close();
    EXPECT_EQ(reg(kCommandWord) & 0x0003, 0);
    EXPECT_EQ(reg(kReference), 0);
    EXPECT_FALSE(Operator_Panel_Active);
    EXPECT_TRUE(waitFor([&] { return !motion->running(); }));
}

// Opened on an offline drive, the window says so ("Comm: OFFLINE") and offers no key: none of
// them could reach the drive, Reset no more than Run or Stop.
TEST_F(DriveControlWindow, OfflineNoKeyIsOffered)
{
    ASSERT_TRUE(connectDrive(ControlMedium::Tcp));
    form->close_communications();
    ASSERT_FALSE(form->Link.COMM_OPEN());
    TOprPanelForm w;
    w.Logic.Services = services();
    w.Logic.ControlTimer.setInterval(kTestControlIntervalMs);
    w.ShowDigitalOperatorForm(1, 1, false);
    ASSERT_TRUE(w.isVisible());
    EXPECT_TRUE(w.lblCommOffline->isVisible());
    for (QWidget* k :
         {static_cast<QWidget*>(w.RunFwdKey), static_cast<QWidget*>(w.RunRevKey), static_cast<QWidget*>(w.StopKey),
          static_cast<QWidget*>(w.ResetKey), static_cast<QWidget*>(w.btnOn), static_cast<QWidget*>(w.btnOff)})
        EXPECT_FALSE(k->isEnabled()) << qPrintable(k->objectName().isEmpty() ? k->metaObject()->className()
                                                                             : k->objectName());
    w.close();
}

// The entry field reads its text as the reference parameter's display shows
// it: a "+" of the signed display is a value below zero, the digits of a
// hexadecimal display are hexadecimal.
TEST_F(DriveControlWindow, TheEntryFieldSendsTheValueItsTextShows)
{
    ASSERT_TRUE(connectDrive(ControlMedium::Tcp));
    TOprPanelForm w;
    w.Logic.Services = services();
    w.Logic.ControlTimer.setInterval(kTestControlIntervalMs);
    w.ShowDigitalOperatorForm(1, 1, false);
    ASSERT_TRUE(waitFor([&] { return w.btnOn->isEnabled(); }));
    w.btnOn->click();
    ASSERT_TRUE(waitFor([&] { return w.RefEdit->isEnabled(); }));

    Drive_Prm_Array& d = DriveRecord(1);
    ASSERT_EQ(w.Logic.Display.RefTag, d.local_reference_address);
    PRM_Rec& reference = *d.Parameters[d.local_reference_address];
    const int32_t displayType = reference.Display_Type.Value();
    const int32_t minimum = reference.Min.Value();
    const struct {
        const char* name;
        int32_t displayType;
        const char* pasted; // put in by the clipboard, past the key filter
        const char* typed;
        const char* shown; // the field's text after Enter
        int16_t written;   // the reference register (raw units of 0.01)
    } cases[] = {
        {"signed display, below zero", 212, "+5.5", nullptr, "+5.50", -550},
        {"signed display, above zero", 212, nullptr, "5.5", "5.50", 550},
        {"hexadecimal display", 5, nullptr, "20", "0020", 3200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reference.Display_Type.SetValue(c.displayType);
        reference.Min.SetValue(c.displayType == 212 ? -reference.Max.Value() : minimum);
        w.RefEdit->clear();
        if (c.pasted) {
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            // Ctrl+V as the desktop sends it
            QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
            QCoreApplication::sendEvent(w.RefEdit, &paste);
            ASSERT_EQ(w.RefEdit->text(), QString::fromLatin1(c.pasted));
        } else {
            typeKeys(w.RefEdit, QString::fromLatin1(c.typed));
        }
        press(w.RefEdit, Qt::Key_Return);
        EXPECT_EQ(w.RefEdit->text(), QString::fromLatin1(c.shown));
        EXPECT_TRUE(waitFor([&] { return reg(kReference) == static_cast<uint16_t>(c.written); })) << reg(kReference);
    }
    reference.Display_Type.SetValue(displayType);
    reference.Min.SetValue(minimum);
    w.close();
}

TEST_F(DriveControlWindow, OpensFromTheMonitorPanelWhoseLoopRunsItAndClosesWithThePanel)
{
    ASSERT_TRUE(connectDrive(ControlMedium::Tcp));
    options.OPR_STOP_ON_CLOSE = true;
    useAsProgramLink();
    {
        TMonitorPanel panel([this] { return &form->Link; });
        panel.DriveControl = DriveControlCalls();
        panel.RefreshIntervalMs = 100;
        panel.show();
        ASSERT_TRUE(panel.DigitalOperatorControl->isEnabled());
        QComboBox* signal = panel.Meters[1].MonSig;
        signal->setCurrentIndex(signal->findText(QStringLiteral("U1-02"), Qt::MatchStartsWith));
        panel.START1Click();
        ASSERT_TRUE(Monitor_Panel_Active);

        // While the meters run, the panel's loop opens the window and runs its cycles.
        panel.DigitalOperatorControl->trigger();
        ASSERT_TRUE(waitFor([] { return OprPanelForm && OprPanelForm->isVisible(); }));
        TOprPanelForm& w = *OprPanelForm;
        w.Logic.ControlTimer.setInterval(kTestControlIntervalMs);
        EXPECT_EQ(w.parentWidget(), &panel);
        ASSERT_TRUE(waitFor([&] { return w.btnOn->isEnabled(); }));
        w.btnOn->click();
        ASSERT_TRUE(waitFor([&] { return w.RunFwdKey->isEnabled(); }));
        w.RefEdit->setText(QStringLiteral("30"));
        press(w.RefEdit, Qt::Key_Return);
        w.RunFwdKey->click();
        ASSERT_TRUE(waitFor([&] { return w.DSPFOUT->value() > 29.9; }));

        // Closing the panel closes the window; the option stops the motor once the loop has ended.
        panel.done(0);
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(Operator_Panel_Active);
        EXPECT_TRUE(waitFor([&] { return (reg(kCommandWord) & 0x0003) == 0 && reg(kReference) == 0; }));
        EXPECT_TRUE(waitFor([&] { return !motion->running(); }));
        delete OprPanelForm;
    }
    EXPECT_EQ(OprPanelForm, nullptr);
}

// The entry field loses its focus while the window is destroyed (the program
// closing): what it says then must not reach the window's logic, already gone
// (the sanitizers see it).
TEST(DriveControlWindowLifetime, GoesWithTheEntryFieldFocused)
{
    auto* w = new TOprPanelForm;
    w->show();
    w->activateWindow();
    w->Logic.Display.ControlsEnabled = true; // control from the PC: the field takes input
    w->showState();
    w->RefEdit->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->RefEdit->hasFocus());
    delete w;
}

TEST(DriveControlWarningWindow, AcceptAndTheBoxAreTheAnswer)
{
    TPSetupOptions options;
    RegisterSetupOptions(&options);
    RegisterDriveControlWarningPresenter();
    for (const bool accept : {true, false}) {
        const WhenModalShows act([&](QWidget* w) {
            ASSERT_EQ(w, WarningForm);
            EXPECT_TRUE(WarningForm->cbShowWarning->isChecked());
            WarningForm->cbShowWarning->setChecked(false);
            (accept ? WarningForm->btnAccept : WarningForm->btnCancel)->click();
        });
        options.SHOW_WARNING = true;
        EXPECT_EQ(ShowWarningMessage(), accept);
        EXPECT_FALSE(options.SHOW_WARNING);
    }
    // Switched off, no warning is shown and control is allowed.
    EXPECT_TRUE(ShowWarningMessage());
    modal::unregisterPresenter(kDriveControlWarningKind);
    RegisterSetupOptions(nullptr);
    delete WarningForm;
    WarningForm = nullptr;
}

// Run at 100 % and, as a test of its own, at 150 % scale (QT_SCALE_FACTOR),
// where the offscreen screen is too short for the whole text.
TEST(DriveControlWarningWindow, EveryParagraphShowsWholeBelowItsHeading)
{
    TWarningForm f;
    f.show();
    QCoreApplication::processEvents();
    const QList<QLabel*> paragraphs = f.Paragraphs->widget()->findChildren<QLabel*>();
    ASSERT_EQ(paragraphs.size(), 13);
    int below = 0;
    for (QLabel* p : paragraphs) {
        SCOPED_TRACE(p->text().left(40).toStdString());
        EXPECT_GE(p->height(), p->heightForWidth(p->width()));
        EXPECT_GE(p->y(), below);
        below = p->geometry().bottom() + 1;
    }
    // The text scrolls rather than push the window off the screen; the box and the buttons always show.
    EXPECT_LE(f.frameGeometry().height(), f.screen()->availableGeometry().height());
    const QScrollBar* bar = f.Paragraphs->verticalScrollBar();
    EXPECT_EQ(bar->maximum() > 0, below > f.Paragraphs->viewport()->height());
    for (QWidget* w : {static_cast<QWidget*>(f.cbShowWarning), static_cast<QWidget*>(f.btnAccept),
                       static_cast<QWidget*>(f.btnCancel)})
        EXPECT_TRUE(f.rect().contains(w->geometry())) << w->objectName().toStdString();
    EXPECT_GE(f.cbShowWarning->y(), f.Paragraphs->geometry().bottom());
}

} // namespace
