#pragma once
// The drive database shipped beside the program, opened for a test of a
// project of its drives: drive record 1 active in a network of one drive.
// Closing it frees every drive record.

#include "FirstCatalogueSeries.h"
#include "model/CatalogueLookups.h"
#include "model/DriveRecords.h"
#include "model/DrvDatabase.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"

#include <QString>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>

class ShippedDriveDatabaseTest : public ::testing::Test
{
protected:
    void openShippedDatabase()
    {
        ASSERT_GE(TDDB::Find_Database_Files(), 1);
        ddb = std::make_unique<TDDB>();
        ASSERT_TRUE(ddb->OpenDataBases()) << qPrintable(ddb->OpenFailureText);
        DDB = ddb.get();
        Active_Drive_Record = 1;
        Project_Network.Number_of_Drives_On_Network = 1;
    }
    void closeShippedDatabase()
    {
        if (!ddb)
            return;
        for (int32_t d = 1; d <= kMaxDrives; ++d) {
            TDDB::Dispose_active_record(DriveRecord(d));
            ResetDriveState(d);
            ResetDriveHeader(d);
        }
        Active_Drive_Record = 1;
        DDB = nullptr;
        ddb->CloseDataBases();
        TDDB::Dispose_Product_Series();
    }

    // A Tivera Max drive of the software version in the drive record: the
    // model at Model in the version's list, its first control method and
    // initialization mode.
    void loadDrive(int32_t Drive_Record, int32_t Version, int32_t Model = 1)
    {
        const int32_t series = FindSeriesByName("TVM");
        ChooseCatalogueEntries(DriveRecord(Drive_Record), series, FindFlashVersion(series, Version), Model);
        ASSERT_TRUE(ddb->create_drive_table(Drive_Record, false));
    }
    void set(int32_t Drive_Record, const char* Number, int32_t Value)
    {
        const int32_t i = FindParameterByNumber(Drive_Record, QString::fromLatin1(Number));
        ASSERT_GT(i, 0) << Number;
        DriveRecord(Drive_Record).Parameters[i]->Actual_Value.SetValue(Value);
    }

    std::unique_ptr<TDDB> ddb;
};
