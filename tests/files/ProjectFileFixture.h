#pragma once
// A small catalogue and a drive built in memory, standing in for the drive
// database behind the project file reader; shared by the tests and the
// benchmark. Installing a ProjectFileFixture replaces the project file
// services until it goes out of scope.

#include "../common/FirstCatalogueSeries.h"
#include "files/FileProject.h"
#include "files/ProjectFileServices.h"
#include "model/Catalogue.h"
#include "model/DriveRecords.h"
#include "model/DrvDatabase.h"
#include "model/ProgramGlobals.h"

#include <QString>
#include <functional>
#include <vector>

namespace project_fixture
{

// Series 1 "TVX" is served by the drive database (versions 1030 and 1030 with
// minor version 2), series 2 "TVL" by a drive data library (version 2000).
// Every version has the models 21 and 22, the control methods 0 and 2 and the
// initialization modes 0 and 1.
// The catalogue is made once and put in place by every fixture.
inline void installCatalogue()
{
    static std::vector<std::unique_ptr<Drive_Series_Rec>> series;
    static std::vector<std::unique_ptr<Inverter_Flash_Version_Rec>> versions;
    static std::vector<std::unique_ptr<Inverter_Model_Rec>> models;
    static std::vector<std::unique_ptr<Inverter_Control_Method_Rec>> methods;
    static std::vector<std::unique_ptr<Inverter_Initmode_Rec>> modes;
    if (!series.empty()) {
        Product_Series_Count = 0;
        for (const auto& s : series)
            Product_Series[++Product_Series_Count] = s.get();
        return;
    }
    auto addVersion = [&](Drive_Series_Rec& s, int32_t flash, int32_t minor, bool library) {
        auto v = std::make_unique<Inverter_Flash_Version_Rec>();
        v->flash_version = flash;
        v->boolUseMinorCheck = minor >= 0;
        v->liMinorVersionData = minor;
        v->boolExternalDLLUsed = library;
        for (int32_t kva : {21, 22}) {
            auto m = std::make_unique<Inverter_Model_Rec>();
            m->KVA_Data = kva;
            v->Model_Series[++v->Inverter_Model_Total] = m.get();
            models.push_back(std::move(m));
        }
        for (int32_t data : {0, 2}) {
            auto c = std::make_unique<Inverter_Control_Method_Rec>();
            c->control_method_data = data;
            v->ControlMethod_Series[++v->ControlMethod_Total] = c.get();
            methods.push_back(std::move(c));
        }
        for (int32_t data : {0, 1}) {
            auto i = std::make_unique<Inverter_Initmode_Rec>();
            i->init_mode_data = data;
            v->Initmode_Series[++v->Initmode_Series_Total] = i.get();
            modes.push_back(std::move(i));
        }
        s.Flash_Series[++s.Flash_Version_Total] = v.get();
        versions.push_back(std::move(v));
    };
    auto addSeries = [&](const char* name) -> Drive_Series_Rec& {
        auto s = std::make_unique<Drive_Series_Rec>();
        s->SeriesName = QString::fromLatin1(name);
        Product_Series[++Product_Series_Count] = s.get();
        series.push_back(std::move(s));
        return *series.back();
    };
    Product_Series_Count = 0;
    Drive_Series_Rec& tvx = addSeries("TVX");
    addVersion(tvx, 1030, -1, false);
    addVersion(tvx, 1030, 2, false);
    Drive_Series_Rec& tvl = addSeries("TVL");
    tvl.DriveSeriesDLLBased = true;
    addVersion(tvl, 2000, -1, true);
}

// The parameters the drive database would give a drive: numbers and the
// attributes a fresh drive starts with.
struct FixtureParameter {
    QString number;
    int32_t defaultValue = 0;
    int32_t min = 0;
    int32_t max = 1000;
    int32_t displayType = 1;
    int32_t offlineEdit = 0;
    bool tuning = false;
};

inline std::vector<FixtureParameter> standardParameters()
{
    return {
        {"A1-01", 2, 0, 3},         {"b1-01", 1, 0, 4},
        {"P2-12", 500, 0, 6000, 2}, {"P2-13", -20, -300, 300, 2},
        {"C6-07", 0, 0, 9},         {"Q1-01", 10, 0, 100},
        {"E2-01", 85, 0, 1000},     {"T1-01", 0, 0, 5, 1, 0, true}, // tuning: never saved
        {"S1-01", 0, 0, 5, 1, 2},                                   // kept out of project files
    };
}

// Numbers "P<group><digit>-<nn>" for a drive of many parameters.
inline std::vector<FixtureParameter> manyParameters(int32_t count)
{
    std::vector<FixtureParameter> list;
    list.reserve(count);
    for (int32_t i = 0; i < count; ++i) {
        const QChar group = QChar(u'A' + (i / 1600) % 26);
        const int32_t digit = (i / 100) % 16;
        FixtureParameter p;
        p.number = QString(group) + QString::number(digit, 16).toUpper() + u'-' +
                   QString::number(i % 100).rightJustified(2, u'0');
        p.defaultValue = i % 7 - 3;
        p.min = -1000;
        p.max = 100000;
        list.push_back(p);
    }
    return list;
}

// Fills drive Drive_Record of the project network with the parameters, as the
// drive database loader would for its active selection.
inline void buildDrive(int32_t Drive_Record, const std::vector<FixtureParameter>& parameters)
{
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    TDDB::Dispose_active_record(d);
    for (const FixtureParameter& f : parameters) {
        auto* p = new PRM_Rec();
        p->Parameter_Number = f.number;
        p->default_value.SetValue(f.defaultValue);
        p->Actual_Value.SetValue(f.defaultValue);
        p->Previous_Value.SetValue(f.defaultValue);
        p->Min.SetValue(f.min);
        p->Max.SetValue(f.max);
        p->Display_Type.SetValue(f.displayType);
        p->Display_Flag.SetValue(1);
        p->Unit_Id.SetValue(3);
        p->Select_Id.SetValue(0);
        p->Offline_Edit = f.offlineEdit;
        p->Tuning_Prm = f.tuning;
        p->Visible_Prm = true;
        p->LinkScriptableFields();
        d.Parameters[++d.Number_of_Parameters] = p;
    }
    d.strDBNameFilename = "STD.TVPSIMDATA";
    d.strDBNameDisplayName = "Standard drive data";
}

// The drive database object's services over the fixture drive, the program's
// own catalogue finders over the fixture catalogue; tests change members freely.
class ProjectFileFixture
{
public:
    explicit ProjectFileFixture(std::vector<FixtureParameter> parameters = standardParameters())
        : parameters(std::move(parameters)), saved_(Project_File_Services)
    {
        installCatalogue();
        TProjectFileServices& s = Project_File_Services;
        s.create_drive_table = [this](int32_t drive, bool) {
            ++tablesBuilt;
            if (failBuild)
                return false;
            buildDrive(drive, this->parameters);
            return true;
        };
        s.refresh_DLL_Parameters = [this](int32_t, bool) {
            ++libraryRefreshes;
            return true;
        };
        s.Create_Parameter_Select_ListDB = [this](int32_t, Drive_Prm_Array&, int32_t index, TScriptableValueMode,
                                                  bool) {
            selectListsBuilt.push_back(index);
            return true;
        };
        s.Database_Text = [](const QString&) { return QString(); };
        s.ApplyUnitToParameter = [this](Drive_Prm_Array&, int32_t index, TScriptableValueMode) {
            unitsApplied.push_back(index);
            return true;
        };
        s.SetParameterValue = [this](int32_t, Drive_Prm_Array& d, int32_t index, int32_t value, bool, bool, bool,
                                     bool) {
            TScriptableInteger& actual = d.Parameters[index]->Actual_Value;
            ++valuesSet;
            unchanged_ = actual.loiValue == value && !libraryKeepsChanging;
            actual.SetValue(value);
            return 0;
        };
        s.Set_Value_Unchanged = [this] { return unchanged_; };
        s.FreeDriveDll = [] {};
        Active_Database_Name = kStandardDatabaseName;
        Active_Drive_Record = 1;
        Project_Status = Project_Tabs_Type::Project_Closed;
    }

    ~ProjectFileFixture()
    {
        for (int32_t d = 1; d <= kMaxDrives; ++d)
            TDDB::Dispose_active_record(DriveRecord(d));
        InitDriveNetwork();
        Project_File_Services = saved_;
        Active_Database_Name = savedDatabase_;
        for (int32_t i = 1; i <= Product_Series_Count; ++i)
            Product_Series[i] = nullptr;
        Product_Series_Count = 0;
    }
    ProjectFileFixture(const ProjectFileFixture&) = delete;
    ProjectFileFixture& operator=(const ProjectFileFixture&) = delete;

    // Makes drive 1 a built drive of series s, version v, model, control
    // method and initialization mode indexes 1, as an open project has it.
    void openDrive(int32_t s = 1, int32_t v = 1)
    {
        ChooseCatalogueEntries(DriveRecord(1), s, v);
        buildDrive(1, parameters);
        Project_Network.Number_of_Drives_On_Network = 1;
    }

    std::vector<FixtureParameter> parameters;
    bool failBuild = false;
    bool libraryKeepsChanging = false;
    int tablesBuilt = 0;
    int libraryRefreshes = 0;
    int valuesSet = 0;
    std::vector<int32_t> selectListsBuilt;
    std::vector<int32_t> unitsApplied;

private:
    TProjectFileServices saved_;
    QString savedDatabase_ = Active_Database_Name;
    bool unchanged_ = true;
};

} // namespace project_fixture
