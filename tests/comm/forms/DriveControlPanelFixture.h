#pragma once
// The drive control fixture with the monitor panel on the fixture's link form
// (made the program's), whose Drive Control button opens the real window, and
// a test drive that can be reached through a relay able to silence it. The
// program's main window can be shown over the same link.

#include "DriveControlFixture.h"
#include "TcpRelay.h"

#include "app/mainwindow/Mainform1.h"
#include "comm/PanelFlags.h"
#include "comm/forms/MonitorPanel.h"
#include "comm/forms/OprPanelForm.h"
#include "controls/Led.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <memory>

// The pause of the control cycle in the window tests (the period itself is looked at with the window's own).
constexpr int kPanelControlMs = 2 * kTestControlIntervalMs;

// Whether a widget has been painted since the filter was installed on it.
struct PaintSeen : QObject {
    bool seen = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        seen = seen || e->type() == QEvent::Paint;
        return false;
    }
};

class DriveControlPanelFixture : public DriveControlFixture
{
protected:
    void TearDown() override
    {
        delete OprPanelForm;
        panel.reset();
        main.reset();
        Project_Status = Project_Tabs_Type::Project_Active;
        Monitor_Panel_Active = Monitor_Running = false;
        DriveControlFixture::TearDown();
    }

    // A fresh test drive, and project drive 1 connected to it through a new relay.
    bool connectThroughRelay()
    {
        relay.reset();
        if (!connectDrive(ControlMedium::Tcp))
            return false;
        relay = std::make_unique<emu::TcpRelay>(server->port());
        if (!relay->listen())
            return false;
        CommFixture::port = relay->port(); // the TCP port connectProjectDrive uses
        return connectProjectDrive();
    }
    // The monitor panel of the program's link, its live loop pausing RefreshMs between passes; not shown yet.
    void makePanel(int RefreshMs)
    {
        useAsProgramLink();
        panel = std::make_unique<TMonitorPanel>([this] { return &form->Link; });
        panel->DriveControl = DriveControlCalls();
        panel->RefreshIntervalMs = RefreshMs;
    }
    // The program's main window over the program's link, shown; its heartbeat held, nothing closed with it.
    TMainform1& showMainWindow()
    {
        useAsProgramLink();
        MainWindowServices services = MainWindowServices::Program();
        services.closeDatabases = [] {};
        services.pause = [](int) {};
        main = std::make_unique<TMainform1>(services);
        Mainform1 = main.get();
        main->HeartbeatTimer()->stop();
        // Drawn before anything is clicked in it, as a user sees it: its first paint takes long on a busy
        // machine, and the test drive, which answers from this thread, waits for it.
        PaintSeen painted;
        main->installEventFilter(&painted);
        main->show();
        EXPECT_TRUE(waitFor([&] { return painted.seen; })) << "the main window is drawn";
        main->removeEventFilter(&painted);
        return *main;
    }
    // The link's state as the main window's status bar says it ("ONLINE", "LOST", "OFFLINE").
    QString statusBarSays() const
    {
        const auto* b = main ? main->findChild<QToolButton*>(QStringLiteral("btnOnlineOffline")) : nullptr;
        return b && b->isVisibleTo(main.get()) ? b->text() : QString();
    }
    // Opens Drive Control with the main window's command.
    TOprPanelForm* openFromMainWindow()
    {
        QAction* command = main ? main->command(QStringLiteral("OperatorPanelButton")) : nullptr;
        if (!command)
            return nullptr;
        command->setEnabled(true);
        command->trigger();
        if (!waitFor([] { return OprPanelForm && OprPanelForm->isVisible(); }))
            return nullptr;
        OprPanelForm->Logic.ControlTimer.setInterval(kPanelControlMs);
        return OprPanelForm;
    }
    // The monitor panel's Drive Control button; while the meters run, its loop opens the window.
    TOprPanelForm* openFromPanel(int controlMs = kPanelControlMs)
    {
        if (!panel->DigitalOperatorControl->isEnabled())
            return nullptr;
        panel->DigitalOperatorControl->trigger();
        if (!waitFor([] { return OprPanelForm && OprPanelForm->isVisible(); }))
            return nullptr;
        OprPanelForm->Logic.ControlTimer.setInterval(controlMs);
        return OprPanelForm;
    }

    // The reads (function 03h) of a drive register the test drive received over Modbus TCP.
    static int readsOf(const emu::DriveEmulator& to, uint16_t reg)
    {
        int n = 0;
        for (const QByteArray& f : to.framesSeen())
            if (f.size() >= 12 && static_cast<uint8_t>(f[7]) == 0x03 &&
                ((static_cast<uint8_t>(f[8]) << 8) | static_cast<uint8_t>(f[9])) + to.tcpRegisterOffset == reg)
                ++n;
        return n;
    }

    // A key pressed and released on the widget that has the focus (else on w).
    static void key(QWidget* w, int k, const QString& text = {})
    {
        QWidget* target = w->focusWidget() ? w->focusWidget() : w;
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &release);
    }
    // Control from the PC, a reference typed into the entry, Run Forward: the motor runs.
    bool runMotor(TOprPanelForm& w, const QString& reference = QStringLiteral("2"))
    {
        if (!waitFor([&] { return w.btnOn->isEnabled() || w.RunFwdKey->isEnabled(); }))
            return false;
        if (w.btnOn->isEnabled())
            w.btnOn->click();
        if (!waitFor([&] { return w.RunFwdKey->isEnabled(); }))
            return false;
        w.RefEdit->setFocus();
        w.RefEdit->setText(reference);
        key(w.RefEdit, Qt::Key_Return);
        w.RunFwdKey->click();
        return waitFor([&] { return motion->running() && w.LedRun->isActive(); });
    }

    std::unique_ptr<TMonitorPanel> panel;
    std::unique_ptr<emu::TcpRelay> relay;
    std::unique_ptr<TMainform1> main;
};
