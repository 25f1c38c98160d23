#pragma once
// The test drive as the drive of project drive 1, over Modbus TCP on the
// loopback address: a persona of the shipped database with the project's
// series, software version, model and control method (and any further
// description lines), the drive link form's station 1 pointed at it and the
// project drive online.

#include "DriveEmulator.h"
#include "DrivePersona.h"
#include "EmulatorTransports.h"
#include "LibmodbusPeer.h"

#include <QString>
#include <functional>
#include <memory>

class TDrive_Select_Serial_Setup;

struct LoopbackTestDrive {
    emu::DriveEmulator drive;
    emu::Persona persona;
    std::unique_ptr<emu::TcpEmulatorServer> server;

    // Starts the drive (Extra: more description lines, Adjust: changes to its
    // registers before it answers) and joins the link to it; fails the test
    // when it cannot.
    void start(TDrive_Select_Serial_Setup& Link, const QString& Extra = {},
               const std::function<void(emu::DriveEmulator&)>& Adjust = {});
    // libmodbus's server as the same drive (its registers those of the test
    // drive, numbered from one lower over Modbus TCP), started on the loopback
    // address with the link joined to it; Server is set up by the caller before.
    void startLibmodbus(TDrive_Select_Serial_Setup& Link, emu::LibmodbusServer& Server, const QString& Extra = {});
    // A drive of the series as the shipped database describes it (its first
    // version, model and control method), listening on the loopback address
    // without a link joined: the drive a new project goes online to.
    void listenAsSeries(const QString& SeriesName, const std::function<void(emu::DriveEmulator&)>& Adjust = {});
    // The description of project drive 1's drive.
    static QString ProjectDriveDescription();
    // The persona of project drive 1's drive (Extra: more description lines); fails the test when it cannot.
    static void LoadProjectPersona(emu::Persona& Persona, const QString& Extra = {});
    // Points the link form's station 1 at a Modbus TCP peer on the loopback
    // address and puts project drive 1 online with it.
    static void JoinLink(TDrive_Select_Serial_Setup& Link, quint16 Port);
    // The same over the serial port Device at 19200 baud to the drive at Station, a
    // transmission delay of TransmissionDelayMs before each request.
    static void JoinSerialLink(TDrive_Select_Serial_Setup& Link, const QString& Device, uint8_t Station,
                               int TransmissionDelayMs = 0);
};
