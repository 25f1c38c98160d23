#pragma once
// The test drive as the drive of project drive 1, over Modbus TCP on the
// loopback address: a persona of the shipped database with the project's
// series, software version, model and control method (and any further
// description lines), the drive link form's station 1 pointed at it and the
// project drive online.

#include "DriveEmulator.h"
#include "DrivePersona.h"
#include "EmulatorTransports.h"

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
    // The description of project drive 1's drive.
    static QString ProjectDriveDescription();
};
