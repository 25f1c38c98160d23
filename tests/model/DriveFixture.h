/*
 * Gives tests a drive record 1 that refers to a series, version, control method, init mode and
 * model built in SetUp. The add helpers append records to that drive and return references, which
 * stay valid until TearDown deletes the records. Tables and indexes count from 1, so a total is
 * also the index of the last entry. The global series table is borrowed: its first slot and count
 * are saved in SetUp and put back in TearDown.
 */
#pragma once
// A drive record 1 with a small catalogue behind it (one series, one software
// version with control methods, initialization modes and models) and helpers
// to add parameters, monitors and alarms, or to serve the version from the
// sample library. Everything is freed again.

#include "Catalogue.h"
#include "DriveRecords.h"
#include "ParameterValues.h"
#include "drivedata/SampleDriveLibraryFixture.h"
#include "model/ProgramGlobals.h"

#include <QString>
#include <gtest/gtest.h>

// Base for tests that need a populated drive. A derived fixture calls this SetUp before its own
// work and this TearDown after it, since the records exist only between the two.
class DriveFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The add helpers number new records from the totals kept in record 1, so it is reset
        // before anything is added.
        InitDriveNetwork();
        ResetDriveHeader(1);
        ResetDriveState(1);
        series_ = new Drive_Series_Rec;
        series_->SeriesName = QStringLiteral("TVP");
        series_->Advanced_Mode_Data = 2;
        version_ = new Inverter_Flash_Version_Rec;
        version_->flash_version = 1013;
        version_->OperatorControlMode = 0;
        // Pairs a method's data value with its display position, here one higher: 0 at 1, 2 at 3,
        // 8 at 9.
        for (const auto& [data, pos] : {std::pair{0, 1}, std::pair{2, 3}, std::pair{8, 9}}) {
            auto* c = new Inverter_Control_Method_Rec;
            c->control_method_data = data;
            c->ControlDisplay_position = pos;
            // Raising the total first makes it the new entry's index and leaves slot 0 unused.
            version_->ControlMethod_Series[++version_->ControlMethod_Total] = c;
        }
        for (int data : {0, 1, 2, 3}) {
            auto* m = new Inverter_Initmode_Rec;
            m->init_mode_data = data;
            version_->Initmode_Series[++version_->Initmode_Series_Total] = m;
        }
        for (int kva : {0x62, 0x63, 0x64, 0x92, 0x93, 0x94}) {
            auto* m = new Inverter_Model_Rec;
            m->KVA_Data = kva;
            version_->Model_Series[++version_->Inverter_Model_Total] = m;
        }
        series_->Flash_Series[1] = version_;
        series_->Flash_Version_Total = 1;
        // Saved before the slot is overwritten, as TearDown has no other source for the earlier
        // entry.
        savedSeries_ = Product_Series[1];
        savedCount_ = Product_Series_Count;
        Product_Series[1] = series_;
        Product_Series_Count = 1;
        // These indexes select the entries built above: control method and init mode 1 both have
        // data 0, and model 2 has KVA_Data 0x63.
        drive().Active_Drive_Series_Index = 1;
        drive().Active_Flash_Series_Index = 1;
        drive().Active_Control_Method_Index = 1;
        drive().Active_Init_Mode_Index = 1;
        drive().Active_Model_Series_Index = 2;
    }

    void TearDown() override
    {
        Drive_Prm_Array& d = drive();
        for (int i = 1; i <= d.Number_of_Parameters; ++i) {
            delete d.Parameters[i];
            d.Parameters[i] = nullptr;
        }
        for (int i = 1; i <= d.Number_of_Monitors; ++i) {
            delete d.Monitors[i];
            d.Monitors[i] = nullptr;
        }
        for (int i = 1; i <= d.Number_of_Alarms; ++i) {
            delete d.Alarms[i];
            d.Alarms[i] = nullptr;
        }
        // The state is reset only after the three loops, which need its totals to find the records
        // to delete.
        ResetDriveState(1);
        // The entries go before the version, because their pointers and totals are stored inside
        // it.
        for (int i = 1; i <= version_->ControlMethod_Total; ++i)
            delete version_->ControlMethod_Series[i];
        for (int i = 1; i <= version_->Initmode_Series_Total; ++i)
            delete version_->Initmode_Series[i];
        for (int i = 1; i <= version_->Inverter_Model_Total; ++i)
            delete version_->Model_Series[i];
        delete version_;
        delete series_;
        Product_Series[1] = savedSeries_;
        Product_Series_Count = savedCount_;
    }

    Drive_Prm_Array& drive() { return DriveRecord(1); }
    Inverter_Flash_Version_Rec& version() { return *version_; }
    Drive_Series_Rec& series() { return *series_; }

    // The version served by the sample library, loaded and initialized, with
    // its automatic dependency switch (parameter 1112); the program folder is
    // the build's meanwhile, the one it replaced goes to Saved.
    void serveFromSampleLibrary(QString& Saved)
    {
        // The caller has to put this folder back and unload the library, since this fixture's
        // TearDown does neither. A failed assertion below leaves this helper but not the calling
        // test.
        Saved = Program_Folder;
        Program_Folder = testing_support::sampleProgramFolder();
        ASSERT_TRUE(LoadDriveDll(QStringLiteral("TVP"), 1013));
        ASSERT_EQ(DriveDllFunctions.InitDLL(0), 0);
        version().boolExternalDLLUsed = true;
        version().autodependency_PrmID = 1112;
    }

    // A shown parameter with a committed value, linked to its refresh flag.
    PRM_Rec& addParameter(const QString& number, int32_t value, int32_t min = 0, int32_t max = 1000,
                          double multiplier = 1.0, int32_t digits = 0, int32_t displayType = 1)
    {
        Drive_Prm_Array& d = drive();
        auto* p = new PRM_Rec;
        // IDs and addresses follow from the new total: the first parameter gets ID 1001 and
        // address 0x101. Monitor addresses start at 0x41, so the two ranges stay apart for up to
        // 192 monitors.
        d.Parameters[++d.Number_of_Parameters] = p;
        p->ID = 1000 + d.Number_of_Parameters;
        p->Parameter_Number = number;
        p->NAME = QStringLiteral("Name of ") + number;
        p->ADDRESS = 0x100 + d.Number_of_Parameters;
        p->Size = 2;
        SetParameterValues(*p, value, min, max, multiplier, digits, displayType);
        p->Visible_Prm = true;
        // Ten characters, enough to cover display position 9 of the third control method.
        p->Control_Display = QStringLiteral("5555555555");
        p->LinkScriptableFields();
        // Cleared last, after the values are set and linked, so a raised flag in a test comes from
        // what the test did.
        p->Refresh_Prm = false;
        return *p;
    }
    // Compares addresses, not contents, so parameters sharing a number are still told apart; -1
    // means the record is not in this drive.
    int32_t indexOf(const PRM_Rec& p)
    {
        for (int i = 1; i <= drive().Number_of_Parameters; ++i)
            if (drive().Parameters[i] == &p)
                return i;
        return -1;
    }
    void addSelection(PRM_Rec& p, int32_t value, const QString& text, const QString& mask = QStringLiteral("5555"))
    {
        // Selections count from 1, and value, text and mask share the same index across three
        // arrays.
        const int32_t n = p.Selections.Total_Selections.Value() + 1;
        p.Selections.Total_Selections.SetValue(n);
        p.Selections.SelectionData[n].SetValue(value);
        p.Selections.SelectionStrArray[n].SetValue(text);
        p.Selections.ControlDisplay[n].SetValue(mask);
    }
    MON_Rec& addMonitor(const QString& number, int32_t value, int32_t displayType = 1, double multiplier = 1.0,
                        int32_t digits = 0)
    {
        Drive_Prm_Array& d = drive();
        auto* m = new MON_Rec;
        d.Monitors[++d.Number_of_Monitors] = m;
        m->Monitor_Number = number;
        m->NAME = QStringLiteral("Monitor ") + number;
        m->NAME_FULL = m->NAME + QStringLiteral(" (full)");
        m->ADDRESS = 0x40 + d.Number_of_Monitors;
        m->Actual_Value = value;
        m->Display_Type = displayType;
        m->Unit_Multiplier.SetValue(multiplier);
        m->Display_Digits.SetValue(digits);
        m->Visible_Mon = true;
        return *m;
    }
    void addAlarm(int32_t id, const QString& name, const QString& code)
    {
        Drive_Prm_Array& d = drive();
        auto* a = new ALARM_Rec{id, name, code};
        // The drive now holds the only pointer to the alarm, and TearDown deletes it from there.
        d.Alarms[++d.Number_of_Alarms] = a;
    }

private:
    // The first two point to records this fixture allocates and deletes; savedSeries_ is only kept
    // for putting back and is not deleted here.
    Drive_Series_Rec* series_ = nullptr;
    Inverter_Flash_Version_Rec* version_ = nullptr;
    Drive_Series_Rec* savedSeries_ = nullptr;
    int32_t savedCount_ = 0;
};
