/*
 * Declares records linked by position: a series holds pointers to its software versions, and a
 * version holds pointers to its models, control methods and initialization modes. The total beside
 * a list says how far it is filled, but a slot below it can still be null, so the lookups test
 * both. Field groups shared by several records sit in two base structs and can be handled as one.
 * LazyRecordTable needs no null test, since access makes the record it returns.
 */
#pragma once
// The catalogue of everything a project can choose: drive database files,
// drive series with their software versions, models, control methods and
// initialization modes, the unit table, and the records of the drive data
// libraries and definition files it is partly built from. Built once at
// start-up, read-only afterwards.

#include "platform/OneBased.h"

#include <QString>
#include <cstdint>
#include <memory>

// These bounds are the array sizes of the lists below. A total must not exceed the bound of its
// list, because loops such as the one in findInVersion run up to the total without clamping it.
constexpr int32_t kMaxDatabases = 100;
constexpr int32_t kMaxSeries = 100;
constexpr int32_t kMaxFlashVersions = 1000;
constexpr int32_t kMaxModels = 999;
constexpr int32_t kMaxControlMethods = 10;
constexpr int32_t kMaxInitModes = 10;
constexpr int32_t kMaxUnits = 1000;
constexpr int32_t kMaxModeData = 500;
constexpr int32_t kMaxLibraries = 1000;
constexpr int32_t kMaxDefinitionFiles = 1000;

struct Database_Record {
    int32_t intNum = 0;
    QString strRevNumber;
    QString strDisplayName;
    QString strDescription;
    QString strDBName;
    QString strUpdateMain;
    QString strUpdateDB;
    QString strUpdateInfo;
    bool DBValid = false;
};

struct Inverter_Initmode_KVA_Mode_Rec {
    Bounded<QString, 0, 10> actual_name_KVA;
    int32_t intTotalInitMode = 0;
};

struct Inverter_Model_Rec {
    int32_t Num = 0;
    // FindModelByKVA searches by this value and returns the first match, so of two models with
    // equal data the one at the higher index is not found.
    int32_t KVA_Data = 0;
    uint16_t data_type = 0;
    QString display_name;
    QString actual_name;
    Inverter_Initmode_KVA_Mode_Rec actual_name_based_on_init_mode;
    int32_t Rating_Voltage = 0;
    QString Rating_CapacityHD;
    QString Rating_CapacityND;
    int32_t flash_id = 0;
};

struct Inverter_Control_Method_Rec {
    int32_t Num = 0;
    // The value FindControlMethodByValue looks for. It is separate from the position in the list,
    // which is what ControlMethodOfVersion takes.
    int32_t control_method_data = 0;
    int32_t flash_version = 0;
    QString display_name;
    int32_t default_value = 0;
    int32_t default_visible = 0;
    int32_t ControlDisplay_position = 0;
};

struct Inverter_Initmode_Rec {
    int32_t Num = 0;
    int32_t init_mode_data = 0;
    int32_t flash_version = 0;
    QString display_name;
    int32_t default_value = 0;
    int32_t default_visible = 0;
};

using Model_List = OneBased<Inverter_Model_Rec*, kMaxModels>;
using Control_Method_List = OneBased<Inverter_Control_Method_Rec*, kMaxControlMethods>;
using Initmode_List = OneBased<Inverter_Initmode_Rec*, kMaxInitModes>;

// How a software version is written and controlled: the orders its parameters
// are written in, the parameters and settings that hand its reference and run
// command to the link, and its operator control mode. A version has them from
// the drive database, its library or its definition file.
struct Drive_Control_Fields {
    QString CTRLMethodOPEPrm;
    QString DependencyPrmQueue;
    int32_t ReferenceSourcePrmAddr = 0;
    int32_t SequenceSourcePrmAddr = 0;
    int32_t SerialRefSetting = 0;
    int32_t SerialSeqSetting = 0;
    int32_t OptionRefSetting = 0;
    int32_t OptionSeqSetting = 0;
    int32_t OperatorControlMode = 0;
};

struct Inverter_Flash_Version_Rec : Drive_Control_Fields {
    int32_t Num = 0;
    int32_t DisplayOrder = 0;
    uint16_t data_type = 0;
    // FindFlashVersion compares the whole code with this, or just its low 16 bits when
    // boolUseMinorCheck is set; with the check on, a value above 65535 cannot match.
    int32_t flash_version = 0;
    int32_t base_version = 0;
    QString display_name;
    QString model_name;
    QString info_name;
    int32_t AutoTuningMode = 0;
    int32_t BetaVersionMode = -1;
    Model_List Model_Series;
    bool boolMultiModelStringsInitMode = false;
    int32_t Inverter_Model_Total = 0;
    Control_Method_List ControlMethod_Series;
    int32_t ControlMethod_Total = 0;
    Initmode_List Initmode_Series;
    int32_t Initmode_Series_Total = 0;
    bool boolExternalFileUsed = false;
    bool boolExternalControlModesUsed = false;
    bool boolExternalInitModesUsed = false;
    bool boolUseMinorCheck = false;
    QString strExternalFileName;
    int32_t liMinorVersionRegister = -1;
    // Compared with the high 16 bits of the code, which lie between 0 and 65535, so the default of
    // -1 matches no code while boolUseMinorCheck is on.
    int32_t liMinorVersionData = -1;
    // Makes IsLibraryServed true for a drive that has chosen this version; GetControlMethodColumn
    // then works from the parameter's value instead of its place among the selections.
    bool boolExternalDLLUsed = false;
    QString strExtDLLFileName;
    QString strExtDLLVersion;
    int32_t loiDisplayLanguageID = -1;
    QString strPrmOprMode;
    int32_t liPrmOprModeData = 0;
    QString strPrmOprMode2;
    int32_t liPrmOprModeData2 = 0;
    int32_t autodependency_PrmID = -1;
    int32_t intFirmwareType = -1;
};

// The identification and register fields a series shares with its library record.
struct Series_Identity_Fields {
    int32_t InverterID = 0;
    // FindSeriesByName matches this text, while CatalogueSeriesName returns display_name, so the
    // two can differ.
    QString SeriesName;
    int32_t InverterType = 0;
    uint32_t Inv_Scan_Adr = 0;
    int32_t Inv_Scan_Adr_Size = 0;
    uint32_t Inv_Scan_Adr_Data = 0;
    uint32_t Inv_Scan_Adr2 = 0;
    uint32_t Inv_Scan_Adr_Data2 = 0;
    QString Inv_CPUID;
    uint32_t Inv_Scan_Country_Adr = 0;
    uint32_t Inv_Ram_Adr = 0;
    int32_t Inv_Ram_Adr_Size = 0;
    QString Inv_Ram_Adr_Data;
    uint32_t Advanced_Mode_Adr = 0;
    uint32_t Advanced_Mode_Data = 0;
    uint32_t WaitTime_Serial_Init = 0;
    uint32_t WaitTime_Serial_General = 0;
    uint32_t Inv_Adr_Non_Volatile = 0;
    uint32_t Inv_Adr_Volatile = 0;
    uint32_t Inv_FlashID_Adr = 0;
    uint32_t USB_Support = 0;
    uint32_t Support_Func_67 = 0;
    uint32_t Inv_Serial_no_Adr = 0;
    uint32_t Inv_Serial_no_Size = 0;
    uint32_t Inv_Special_Version_Adr = 0;
    uint32_t SW_Version_Adr = 0;
    int32_t SW_Version_Size = 0;
    uint32_t SW_Version_Adr2 = 0;
    int32_t SW_Version_Size2 = 0;
    uint32_t InvModel_Adr = 0;
    int32_t InvModel_Size = 0;
    uint32_t controlmethod_address = 0;
    int32_t controlmethod_size = 0;
    uint32_t initmode_address = 0;
    int32_t initmode_size = 0;
    uint32_t autodependency_address = 0;
    int32_t autodependency_data = 0;
    QString autodependency_ID;
    uint32_t operator_control_logic_address = 0;
    int32_t operator_control_logic_data = 0;
    QString operator_control_logic_ID;
    int32_t MainDrivePrmFilter = 0;
    QString display_name;
    int32_t display_order = 0;
    int32_t NOC_InitModeScript_SB = 0;
    int32_t NOC_ControlModeScript_SB = 0;
    int32_t NOC_ModelKVAScript_SB = 0;
    QString Quick_Start_Guide_Link;
    QString Technical_Manual_Link;
    QString Drive_Image_Link;
    QString ZendraSeriesID;
    QString LegacySeriesID;
    QString LegacyControlMethodPrmID;
    QString LegacyInitModePrmID;
    QString FlashToolUsed;
};

struct Drive_Series_Rec : Series_Identity_Fields {
    int32_t Num = 0;
    // Reserves 1000 pointers in the record, 8,000 bytes on a 64-bit build, however few versions
    // the series has.
    OneBased<Inverter_Flash_Version_Rec*, kMaxFlashVersions> Flash_Series;
    int32_t Flash_Version_Total = 0;
    bool DriveSeriesDLLBased = false;
    int32_t ActiveDisplayLanguage = 0;
};

// Found by UnitID, which need not equal the position in Units_Series. ApplyUnitToParameter puts
// UnitName, Unit_Str, UnitDigit and UnitCoef into a parameter's Unit_Name, Unit_Name2,
// Display_Digits and Unit_Multiplier.
struct UnitData {
    int32_t UnitID = 0;
    int32_t UnitNameID = 0;
    QString UnitName;
    QString Unit_Str;
    double UnitCoef = 1.0;
    int32_t UnitDigit = 0;
};

// Carries InverterID and flash_version itself, since these rows stand in one flat list and not
// inside a version.
struct ControlModeData {
    int32_t ControlMethod_Series_Number = 0;
    int32_t ControlDisplay_position = 0;
    int32_t InverterID = 0;
    int32_t flash_version = 0;
    int32_t control_method_data = 0;
    QString display_name;
    int32_t Default_Value = 0;
    int32_t default_visible = 0;
};

struct InitModeData {
    int32_t InitMode_Series_Number = 0;
    int32_t InverterID = 0;
    int32_t flash_version = 0;
    int32_t init_mode_data = 0;
    QString display_name;
    int32_t Default_Value = 0;
    int32_t default_visible = 0;
};

// One drive data library: one series and one software version.
struct Inverter_DLLFlash_Version_Rec : Series_Identity_Fields, Drive_Control_Fields {
    bool boolActive = false;
    int32_t Num = 0;
    int32_t intTotalNumberOfParameters = 0;
    int32_t intTotalNumberOfSystemParameters = 0;
    int32_t intTotalNumberOfMonitors = 0;
    int32_t flash_version = 0;
    QString strDLLVersion;
    QString CustomSoftwareName;
    int32_t InvModel_PmId = 0;
    int32_t controlmethod_PrmId = 0;
    int32_t initmode_PrmId = 0;
    int32_t autodependency_index = 0;
    int32_t AutoTuningModeCount = 0;
    // 999 pointers take 7,992 bytes on a 64-bit build, so 1000 of these records would need about 8
    // MB for their model lists alone.
    Model_List Model_Series;
    bool boolMultiModelStringsInitMode = false;
    int32_t Inverter_Model_Total = 0;
    Control_Method_List ControlMethod_Series;
    int32_t ControlMethod_Total = 0;
    Initmode_List Initmode_Series;
    int32_t Initmode_Series_Total = 0;
    QString strExtDLLFileName;
    int32_t loiDisplayLanguage = 0;
    QString DLLFileName;
    int32_t intFirmwareType = 0;
};

// One registered definition file.
struct Inverter_ExtFlash_Version_Rec : Drive_Control_Fields {
    QString intBaseDriveSeriesName;
    int32_t intBaseDriveSeries = 0;
    int32_t Num = 0;
    uint16_t data_type = 0;
    int32_t flash_version = 0;
    int32_t flash_sub_version = 0;
    int32_t flash_sub_register = 0;
    bool boolSubRegisterUsed = false;
    int32_t base_version = 0;
    QString display_name;
    QString model_name;
    QString info_name;
    int32_t AutoTuningMode = 0;
    int32_t BetaVersion = 0;
    Model_List Model_Series;
    bool boolMultiModelStringsInitMode = false;
    int32_t Inverter_Model_Total = 0;
    Control_Method_List ControlMethod_Series;
    int32_t ControlMethod_Total = 0;
    int32_t ExtControlMethod_Total = 0;
    // A number without a list: this record has no counterpart to the Initmode_Series of a library
    // record.
    int32_t ExtInitModes_Total = 0;
    QString strExtFlashFileName;
};

// The catalogue lists: 1-based arrays of references, each with its count.
extern OneBased<Database_Record*, kMaxDatabases> Database_Series;
extern int32_t Database_Series_Count;
// Drive records store positions in this list and in the lists below it, so moving or removing an
// entry would change what an existing drive record refers to.
extern OneBased<Drive_Series_Rec*, kMaxSeries> Product_Series;
extern int32_t Product_Series_Count;
extern OneBased<UnitData*, kMaxUnits> Units_Series;
extern int32_t Units_Series_Count;
extern OneBased<ControlModeData*, kMaxModeData> Control_Mode_Data_Series;
extern int32_t Control_Mode_Data_Series_Count;
extern OneBased<InitModeData*, kMaxModeData> Init_Mode_Data_Series;
extern int32_t Init_Mode_Data_Series_Count;

// A table of records indexed 1..N whose entries are made, empty, on first
// use: made all at once, the library tables are megabytes of empty records
// for every start.
template <typename T, long N> class LazyRecordTable
{
public:
    // The record lives on the heap and later accesses do not move it, so the reference can be held
    // while other entries are made.
    T& operator[](long i) { return entry(i); }
    // Can create a record as well, since entries_ is mutable. A read through a const table may
    // therefore write, and first accesses from several threads need a lock outside.
    const T& operator[](long i) const { return entry(i); }

private:
    T& entry(long i) const
    {
        // A reference to the slot itself, so the record made below stays in the table and the next
        // access finds it.
        std::unique_ptr<T>& e = entries_[i];
        if (!e)
            e = std::make_unique<T>();
        return *e;
    }
    mutable OneBased<std::unique_ptr<T>, N> entries_;
};

// A reference bound when Catalogue.cpp is initialized. Static initializers in other source files
// cannot rely on that having happened yet, so the table is for use once main runs.
extern LazyRecordTable<Inverter_DLLFlash_Version_Rec, kMaxLibraries>& DLLFlash_Version_Table;
extern int32_t DLLFlash_Version_Count;
extern LazyRecordTable<Inverter_ExtFlash_Version_Rec, kMaxDefinitionFiles>& ExtFlash_Version_Table;
extern int32_t ExtFlash_Version_Count;

// Sets every catalogue count to 0 (program start).
void ResetCatalogueCounts();
