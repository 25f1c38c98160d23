#pragma once
// The drive control fixture with the monitor panel on the fixture's link form
// (made the program's), whose Drive Control button opens the real window, and
// a test drive that can be reached through a relay able to silence it.

#include "DriveControlFixture.h"
#include "TcpRelay.h"

#include "comm/PanelFlags.h"
#include "comm/forms/MonitorPanel.h"
#include "comm/forms/OprPanelForm.h"

#include <memory>

class DriveControlPanelFixture : public DriveControlFixture
{
protected:
    void TearDown() override
    {
        delete OprPanelForm;
        panel.reset();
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

    std::unique_ptr<TMonitorPanel> panel;
    std::unique_ptr<emu::TcpRelay> relay;
};
