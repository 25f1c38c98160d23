#pragma once
// A project with a Tivera Max drive of the shipped drive database, loaded as
// the program loads it, and the test drive playing the same drive over Modbus
// TCP on the loopback address, with the project online through a drive link
// of its own. For the monitor panel's tests.

#include "DrivePersona.h"
#include "EmulatorTransports.h"
#include "TestSupport.h"
#include "comm/DriveLink.h"
#include "comm/PanelFlags.h"
#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "model/DatabasePassword.h"
#include "model/DriveRecords.h"
#include "model/DrvDatabase.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"

#include <QDir>
#include <memory>

class MonitorDriveRig
{
public:
    MonitorDriveRig()
    {
        testing_support::useFreshSettings();
        TDDB::Find_Database_Files();
        ddb_ = std::make_unique<TDDB>();
        DDB = ddb_.get();
        InitDriveNetwork();
        Active_Drive_Record = 1;
        Project_Network.Number_of_Drives_On_Network = 1;
        Monitor_Panel_Active = Monitor_Running = Operator_Panel_Active = false;
    }
    ~MonitorDriveRig()
    {
        if (link)
            link->close_communications();
        server.reset();
        TDDB::Dispose_active_record(DriveRecord(1));
        ResetDriveState(1);
        Project_Status = Project_Tabs_Type::Project_Closed;
        if (ddb_)
            ddb_->CloseDataBases();
        DDB = nullptr;
        ddb_.reset();
        TDDB::Dispose_Product_Series();
        Monitor_Panel_Active = Monitor_Running = Operator_Panel_Active = false;
    }
    MonitorDriveRig(const MonitorDriveRig&) = delete;
    MonitorDriveRig& operator=(const MonitorDriveRig&) = delete;

    // Opens the database, loads the drive the persona describes into drive 1 as the active project, and
    // starts the test drive; false with the reason when a step fails.
    bool load(const QString& description, QString& why)
    {
        if (!ddb_->OpenDataBases()) {
            why = ddb_->OpenFailureText;
            return false;
        }
        emu::PersonaDescription d;
        if (!emu::PersonaDescription::parse(description, d, why) ||
            !emu::LoadPersona(QDir(Program_Folder).filePath(kDefaultDatabaseFileName),
                              QByteArray(kDefaultDatabasePassword), d, persona, why))
            return false;
        const int32_t s = FindSeriesByName(persona.seriesName);
        const int32_t v = FindFlashVersion(s, static_cast<uint32_t>(persona.version));
        Drive_Prm_Array& r = DriveRecord(1);
        r.Active_Drive_Series_Index = s;
        r.Active_Flash_Series_Index = v;
        r.Active_Model_Series_Index = FindModelByKVA(s, v, persona.model);
        r.Active_Control_Method_Index = std::max(1, FindControlMethodByValue(s, v, persona.controlMethod));
        r.Active_Init_Mode_Index = std::max(1, FindInitModeByValue(s, v, persona.initMode));
        if (s < 1 || v < 1 || !ddb_->create_drive_table(1, false)) {
            why = QStringLiteral("drive %1 cannot be loaded").arg(persona.summary());
            return false;
        }
        Project_Status = Project_Tabs_Type::Project_Active;
        Project_Network.Project_Name = QStringLiteral("Booster Station");
        Project_Network.User_Name = QStringLiteral("Commissioning");
        emu::ApplyPersona(persona, drive);
        // The drive holds the project's values, so that its setup matches the project's.
        for (int32_t i = 1; i <= r.Number_of_Parameters; ++i)
            if (const PRM_Rec* p = r.Parameters[i]; p && p->ADDRESS > 0 && drive.registers.has(p->ADDRESS))
                drive.registers.set(static_cast<uint16_t>(p->ADDRESS), static_cast<uint16_t>(p->Actual_Value.Value()));
        server = std::make_unique<emu::TcpEmulatorServer>(drive);
        if (!server->listen()) {
            why = QStringLiteral("cannot listen on 127.0.0.1");
            return false;
        }
        return true;
    }

    // Opens a link to the test drive and puts the project online through it.
    bool goOnline()
    {
        link = std::make_unique<TDriveLink>();
        link->Initialize_Comm();
        comm_setup_record& s = link->Communication_Setup;
        ResetCommSetupRecord(s);
        s.Serial_Medium = s.protocol = 1;
        s.Address_Offset = 1; // the option card numbers the registers from one lower
        s.Serial_Address = s.Serial_Address2 = persona.station;
        s.IP_Selection = 1;
        s.IP_Address[1] = QStringLiteral("127.0.0.1");
        s.IP_Port[1] = QString::number(server->port());
        if (!link->open_communications())
            return false;
        DriveRecord(1).Comm_setup = s;
        DriveRecord(1).Comm_setup.Online_Active = true;
        return true;
    }

    // The index of a monitor of drive 1 by its number; 0 when there is none.
    static int32_t monitor(const QString& number)
    {
        const Drive_Prm_Array& d = DriveRecord(1);
        for (int32_t i = 1; i <= d.Number_of_Monitors; ++i)
            if (d.Monitors[i] && d.Monitors[i]->Monitor_Number == number)
                return i;
        return 0;
    }
    // Sets the drive's register behind a monitor of drive 1.
    void setMonitorValue(const QString& number, uint16_t raw)
    {
        drive.registers.set(static_cast<uint16_t>(DriveRecord(1).Monitors[monitor(number)]->ADDRESS), raw);
    }

    emu::DriveEmulator drive;
    emu::Persona persona;
    std::unique_ptr<emu::TcpEmulatorServer> server;
    std::unique_ptr<TDriveLink> link;

private:
    std::unique_ptr<TDDB> ddb_;
};
