/*
 * Builds an emulated drive and, where a link is wanted, joins the program's link form to it. The
 * active selections of drive record 1 become a text description, the description picks a persona
 * from the database file, and the persona fills the emulator's registers. Only after that does a
 * server listen, and the port it got goes into the form, which opens the link and saves it to
 * drive 1. An assert returns only from its own function, so the persona loading is wrapped where
 * its failure must stop the caller.
 */
#include "LoopbackTestDrive.h"

#include "app/drivelink/DriveSelectSerialSetup.h"
#include "model/Catalogue.h"
#include "model/DatabasePassword.h"
#include "model/DriveRecords.h"
#include "model/ProgramGlobals.h"

#include <QDir>
#include <gtest/gtest.h>

QString LoopbackTestDrive::ProjectDriveDescription()
{
    // Drive 1 must already have its series, version, model and control method selected, because
    // the active indexes lead straight into the tables.
    const Drive_Prm_Array& d = DriveRecord(1);
    const Drive_Series_Rec& s = *Product_Series[d.Active_Drive_Series_Index];
    const Inverter_Flash_Version_Rec& v = *s.Flash_Series[d.Active_Flash_Series_Index];
    // The model is written in base 16 behind a literal 0x, so a KVA_Data of 26 gives "model =
    // 0x1a". The closing newline lets extra description lines be appended directly.
    return QStringLiteral("series = %1\nversion = %2\nmodel = 0x%3\ncontrol-method = %4\n")
        .arg(s.SeriesName)
        .arg(v.flash_version)
        .arg(v.Model_Series[d.Active_Model_Series_Index]->KVA_Data, 0, 16)
        .arg(v.ControlMethod_Series[d.Active_Control_Method_Index]->control_method_data);
}

void LoopbackTestDrive::JoinSerialLink(TDrive_Select_Serial_Setup& Link, const QString& Device, uint8_t Station,
                                       int TransmissionDelayMs)
{
    TCommSetupDialog& setup = Link.Setup;
    setup.SER1Click();
    setup.Fields.comportDevice = Device;
    setup.Fields.baudrate = 3; // 19200
    // The station becomes two upper-case hexadecimal digits, padded with a zero: 10 gives "0A" and
    // 31 gives "1F".
    setup.Fields.address = QStringLiteral("%1").arg(Station, 2, 16, QLatin1Char('0')).toUpper();
    setup.Fields.transmissionDelay = QString::number(TransmissionDelayMs);
    Link.showState();
    Link.transfer_settings_to_comm_setup();
    Link.close_communications();
    ASSERT_TRUE(Link.open_communications());
    setup.Fields.online = true;
    Link.save_settings_drive_record(1);
    ASSERT_TRUE(DriveRecord(1).Comm_setup.Online_Active);
}

void LoopbackTestDrive::LoadProjectPersona(emu::Persona& Persona, const QString& Extra)
{
    emu::PersonaDescription pd;
    QString error;
    ASSERT_TRUE(emu::PersonaDescription::parse(ProjectDriveDescription() + Extra, pd, error)) << qPrintable(error);
    ASSERT_TRUE(emu::LoadPersona(QDir(Program_Folder).filePath(QStringLiteral("STD.TVPSIMDATA")),
                                 QByteArray(kDefaultDatabasePassword), pd, Persona, error))
        << qPrintable(error);
}

void LoopbackTestDrive::start(TDrive_Select_Serial_Setup& Link, const QString& Extra,
                              const std::function<void(emu::DriveEmulator&)>& Adjust)
{
    ASSERT_NO_FATAL_FAILURE(LoadProjectPersona(persona, Extra));
    emu::ApplyPersona(persona, drive);
    // Adjust runs after the persona has filled the registers, which would otherwise overwrite its
    // changes, and before a server can answer with them.
    if (Adjust)
        Adjust(drive);
    server = std::make_unique<emu::TcpEmulatorServer>(drive);
    ASSERT_TRUE(server->listen());
    JoinLink(Link, server->port());
}

void LoopbackTestDrive::listenAsSeries(const QString& SeriesName,
                                       const std::function<void(emu::DriveEmulator&)>& Adjust)
{
    emu::PersonaDescription description;
    description.series = SeriesName;
    QString error;
    ASSERT_TRUE(emu::LoadPersona(QDir(Program_Folder).filePath(QStringLiteral("STD.TVPSIMDATA")),
                                 QByteArray(kDefaultDatabasePassword), description, persona, error))
        << qPrintable(error);
    emu::ApplyPersona(persona, drive);
    if (Adjust)
        Adjust(drive);
    server = std::make_unique<emu::TcpEmulatorServer>(drive);
    ASSERT_TRUE(server->listen());
}

void LoopbackTestDrive::startLibmodbus(TDrive_Select_Serial_Setup& Link, emu::LibmodbusServer& Server,
                                       const QString& Extra)
{
    ASSERT_NO_FATAL_FAILURE(LoadProjectPersona(persona, Extra));
    emu::ApplyPersona(persona, drive);
    // Register 0 is skipped because no address lies below it; register 1 lands at 0 and register
    // 100 at 99. This copies the values once, before the server starts.
    for (const uint16_t r : drive.registers.registers())
        if (r > 0)
            Server.setReg(r - 1, drive.registers.value(r));
    ASSERT_TRUE(Server.startTcp());
    JoinLink(Link, Server.port());
}

void LoopbackTestDrive::JoinLink(TDrive_Select_Serial_Setup& Link, quint16 Port)
{
    TCommSetupDialog& setup = Link.Setup;
    setup.SER2Click();
    // Selection 1 matches entry 1 of the arrays below, so the address, port and delays belong to
    // the selected station.
    setup.Fields.ipSelection = 1;
    setup.Fields.ipAddress[1] = QStringLiteral("127.0.0.1");
    setup.Fields.ipPort[1] = QString::number(Port);
    setup.Fields.transmissionDelayIp[1] = QStringLiteral("0");
    setup.Fields.responseDelayIp[1] = QStringLiteral("200");
    Link.showState();
    Link.transfer_settings_to_comm_setup();
    Link.close_communications();
    ASSERT_TRUE(Link.open_communications());
    setup.Fields.online = true;
    Link.save_settings_drive_record(1);
    ASSERT_TRUE(DriveRecord(1).Comm_setup.Online_Active);
}
