#pragma once
// What the overview and editor tests share: main window services that do
// nothing, a progress the user aborts, and a drive link joined over Modbus TCP on the loopback address to
// the test drive, registered as the program's link, with drive record 1 online.

#include "../common/AbortAtBar.h"
#include "DriveEmulator.h"
#include "EmulatorTransports.h"
#include "FixtureDrive.h"
#include "app/drivelink/ProgramDriveLink.h"
#include "app/mainwindow/Mainform1.h"
#include "comm/DriveLink.h"
#include "files/TransferProgress.h"

#include <memory>
#include <ostream>

inline MainWindowServices QuietMainWindowServices()
{
    MainWindowServices s;
    s.closeCommunications = [] { return true; };
    s.closeDatabases = [] {};
    s.pause = [](int) {};
    s.processMessages = [] {};
    s.loadRecentDocuments = [] {};
    s.saveRecentDocuments = [] {};
    s.refreshRecentLinks = [] {};
    s.dataBaseOpen = [] { return true; };
    s.libraryCount = [] { return 0; };
    s.openFile = [](const QString&) {};
    s.saveProject = [] { return true; };
    s.updateMonitorPanel = [](int32_t, uint8_t, const QString&, bool) {};
    s.serialHeartBeat = [](int32_t, uint8_t) {};
    s.serialLockout = [] { return false; };
    s.statusStrength = [](int32_t) { return 100; };
    s.zendraConnected = [] { return false; };
    s.connectionText = [] { return QString(); };
    s.connectionHint = [] { return QString(); };
    s.displayLevel = [](int32_t) { return QString(); };
    s.hideDatabaseStatus = [] {};
    s.hideLoadingScreen = [] {};
    return s;
}

class TestDriveLink
{
public:
    // Joins drive record d to the test drive; ok() tells whether the link opened.
    explicit TestDriveLink(int32_t d = 1) : d_(d)
    {
        drive.station = 0x1F;
        server = std::make_unique<emu::TcpEmulatorServer>(drive);
        link = std::make_unique<TDriveLink>();
        link->Initialize_Comm();
        ResetCommSetupRecord(link->Communication_Setup);
        comm_setup_record& s = link->Communication_Setup;
        s.Serial_Address = 0x1F;
        s.Serial_Address2 = 0x1F;
        s.Serial_Connection_Type = 1;
        s.Response_Delay = 2;
        s.Transmission_Delay = 0;
        if (!server->listen())
            return;
        s.Serial_Medium = s.protocol = 1;
        s.IP_Selection = 1;
        s.IP_Address[1] = QStringLiteral("127.0.0.1");
        s.IP_Port[1] = QString::number(server->port());
        opened_ = link->open_communications();
        DriveRecord(d_).Comm_setup = s;
        DriveRecord(d_).Comm_setup.Online_Active = opened_;
        SetProgramDriveLink(link.get());
    }
    ~TestDriveLink()
    {
        SetProgramDriveLink(nullptr);
        DriveRecord(d_).Comm_setup.Online_Active = false;
        link->close_communications();
    }
    bool ok() const { return opened_; }

    // The test drive knows itself as the fixture's drive, with every register
    // a parameter of drive record 1 has (each set to 1).
    void answerAsTheFixturesDrive()
    {
        for (int32_t i = 1; i <= DriveRecord(1).Number_of_Parameters; ++i)
            drive.registers.set(static_cast<uint16_t>(DriveRecord(1).Parameters[i]->ADDRESS), 1);
        drive.registers.set(TFixtureDrive::kSeriesRegister, TFixtureDrive::kSeriesCode);
        drive.registers.set(TFixtureDrive::kVersionRegister, TFixtureDrive::kVersion);
        drive.registers.set(TFixtureDrive::kModelRegister, TFixtureDrive::kModel);
        drive.registers.set(TFixtureDrive::kVolatileStore, 0);
        drive.registers.set(TFixtureDrive::kNonVolatileStore, 0);
    }

    emu::DriveEmulator drive;
    std::unique_ptr<emu::TcpEmulatorServer> server;
    std::unique_ptr<TDriveLink> link;

private:
    int32_t d_;
    bool opened_ = false;
};
