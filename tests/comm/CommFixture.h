#pragma once
// A drive database made in the test with four series that are recognised in
// four ways (a register with a processor id list, two registers, a memory
// word, a register that answers with a second that must not), the catalogue
// opened from it, project drives built from its working tables, and test
// drives that answer as its personas over Modbus TCP on the loopback address.

#include "DrivePersona.h"
#include "EmulatorTransports.h"
#include "app/drivelink/DriveSelectSerialSetup.h"
#include "model/DrvDatabase.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

class CommFixture : public ::testing::Test
{
protected:
    // The suite's drive database: the fixture's own, or the one shipped beside the program.
    static void SetUpTestSuite();
    // The suite's drive database built from SQL of its own, after its
    // revision (named so) and the unit "None".
    static void SetUpDatabase(const char* name, const char* sql);
    static void SetUpShippedDatabase();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static QString databaseFile();

    // Starts a test drive answering as the description's persona (fails the test when it cannot).
    void startDrive(const QString& description);
    // Stops the test drive: its connections drop and nothing listens any more.
    void stopDrive();
    // Points the dialog at the test drive (Ethernet, station 1 on 127.0.0.1).
    void useDriveSettings();

    // Builds project drive 1 from the database: series, version, model, control
    // method and initialization mode given by catalogue index; every parameter
    // and monitor of the version from its working tables.
    void buildProjectDrive(int32_t series, int32_t version, int32_t model, int32_t controlMethod, int32_t initMode);
    void freeProjectDrive();
    // Connects project drive 1 like the dialog's Connect: opens the link and saves the settings into the drive.
    bool connectProjectDrive();

    static int32_t seriesIndex(const QString& name);
    static int32_t versionIndex(int32_t series, int32_t version);
    static int32_t modelIndex(int32_t series, int32_t version, int32_t kva);
    static int32_t parameterIndex(const QString& number);

    std::unique_ptr<TDrive_Select_Serial_Setup> form;
    emu::DriveEmulator drive;
    emu::Persona persona;
    std::unique_ptr<emu::TcpEmulatorServer> server;
    quint16 port = 0;
    QString stationResponseDelay = QStringLiteral("200"); // ms, what useDriveSettings enters

    static void openDatabase();

    static QString folder_;
    static QString databaseFile_;
    static QString savedProgramFolder_;
    static std::unique_ptr<TDDB> ddb_;
};
