/*
 * Builds records that the fixture owns and links them by raw pointer into the global product and
 * drive tables read by the code under test. SetUp links one series and its control methods and
 * makes them active for the drives. The add methods then append parameters and monitors, raising
 * the drive's counts as they go, and TearDown uses these counts to unlink them before the fixture
 * frees the records.
 */
#pragma once
// A small catalogue (one series, one software version, control methods with
// their Control_Display positions) and drive records filled by hand, all
// removed again at the end of each test.

#include "model/Catalogue.h"
#include "model/DriveRecords.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

class VisibilityFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        series = std::make_unique<Drive_Series_Rec>();
        version = std::make_unique<Inverter_Flash_Version_Rec>();
        series->Advanced_Mode_Data = kAdvanced;
        series->MainDrivePrmFilter = 0;
        series->Flash_Series[1] = version.get();
        series->Flash_Version_Total = 1;
        // Needs the version created above. The drives below select control method 1, so the method
        // added first is the active one and the order of these two calls matters.
        addControlMethod(2); // the active one: second character
        addControlMethod(0); // one without a position
        Product_Series[1] = series.get();
        Product_Series_Count = 1;
        for (int d = 1; d <= kMaxDrives; ++d) {
            Drive_Prm_Array& drive = DriveRecord(d);
            drive.Active_Drive_Series_Index = 1;
            drive.Active_Flash_Series_Index = 1;
            drive.Active_Control_Method_Index = 1;
            // Means that the drive has no access-level parameter yet; setAccessLevel adds one
            // while this is below 1.
            drive.access_level_address = -1;
        }
    }

    void TearDown() override
    {
        for (int d = 1; d <= kMaxDrives; ++d) {
            Drive_Prm_Array& drive = DriveRecord(d);
            // The counts set the range to clear, so they may be zeroed only after both loops. The
            // records live until the fixture is destroyed, which is after TearDown, so no drive
            // keeps a pointer to a freed record.
            for (int i = 1; i <= drive.Number_of_Parameters; ++i)
                drive.Parameters[i] = nullptr;
            for (int i = 1; i <= drive.Number_of_Monitors; ++i)
                drive.Monitors[i] = nullptr;
            drive.Number_of_Parameters = 0;
            drive.Number_of_Monitors = 0;
            drive.Total_User_Constants = 0;
            // The sort table is a global outside the drive record, so an order set by one test
            // would otherwise reach the next.
            Parameter_Sort_Table[d].fill(PrmRecSort{});
        }
        Product_Series[1] = nullptr;
        Product_Series_Count = 0;
    }

    void addControlMethod(int32_t position)
    {
        auto m = std::make_unique<Inverter_Control_Method_Rec>();
        m->ControlDisplay_position = position;
        // Raising the total first makes the places count from 1. The raw pointer stays valid after
        // the move below, which hands over ownership without moving the record.
        version->ControlMethod_Series[++version->ControlMethod_Total] = m.get();
        methods.push_back(std::move(m));
    }

    // Adds a parameter to drive d; it takes the next place in d's sort table.
    PRM_Rec& addParameter(int d, const QString& controlDisplay, int32_t fixedId = 0, bool visible = true)
    {
        auto p = std::make_unique<PRM_Rec>();
        p->Control_Display = controlDisplay;
        p->FixedID = fixedId;
        p->Visible_Prm = visible;
        Drive_Prm_Array& drive = DriveRecord(d);
        const int32_t i = ++drive.Number_of_Parameters;
        // The number is padded to at least two digits: the third parameter becomes "P1-03".
        p->Parameter_Number = QStringLiteral("P1-%1").arg(i, 2, 10, QLatin1Char('0'));
        drive.Parameters[i] = p.get();
        // Place i points to parameter i, so the order is that of adding until a test changes the
        // index.
        Parameter_Sort_Table[d][i] = PrmRecSort{i, p->Parameter_Number};
        parameters.push_back(std::move(p));
        // The reference stays valid while more are added, because the vector holds pointers and
        // only these move when it grows.
        return *parameters.back();
    }

    // Monitors have no sort table entry here; their order is that of adding.
    MON_Rec& addMonitor(int d, const QString& controlDisplay, bool visible = true)
    {
        auto m = std::make_unique<MON_Rec>();
        m->Control_Display = controlDisplay;
        m->Visible_Mon = visible;
        Drive_Prm_Array& drive = DriveRecord(d);
        drive.Monitors[++drive.Number_of_Monitors] = m.get();
        monitors.push_back(std::move(m));
        return *monitors.back();
    }

    // Gives drive d an access-level parameter with the value.
    void setAccessLevel(int d, int32_t value)
    {
        Drive_Prm_Array& drive = DriveRecord(d);
        // The first call for a drive adds a parameter with FixedID 2 and so takes up the next
        // parameter index; later calls only change its value. Tests that rely on parameter indexes
        // must allow for this.
        if (drive.access_level_address < 1) {
            addParameter(d, QStringLiteral("00"), 2);
            drive.access_level_address = drive.Number_of_Parameters;
        }
        drive.Parameters[drive.access_level_address]->Actual_Value.SetValue(value);
    }

    static constexpr uint32_t kAdvanced = 9;
    std::unique_ptr<Drive_Series_Rec> series;
    std::unique_ptr<Inverter_Flash_Version_Rec> version;
    std::vector<std::unique_ptr<Inverter_Control_Method_Rec>> methods;
    std::vector<std::unique_ptr<PRM_Rec>> parameters;
    std::vector<std::unique_ptr<MON_Rec>> monitors;
};
