#include "CopyUnitProject.h"

#include "CopyUnitIdentity.h"
#include "IcfFile.h"
#include "ReadWriteStatus.h"
#include "TransferCalls.h"
#include "model/CatalogueLookups.h"
#include "model/DisplayFormatting.h"
#include "model/DriveRecords.h"
#include "model/ParameterLookup.h"
#include "model/ParameterVisibility.h"
#include "model/ProgramGlobals.h"
#include "model/SetValue.h"
#include "model/ValueFitText.h"
#include "platform/Messages.h"

#include <map>
#include <vector>

namespace
{

QString statusText(int n)
{
    return ReadWriteStatusForm().text(n);
}

void enableCommands(TransferCalls& calls, bool enable)
{
    if (calls.enable_menu_functions)
        calls.enable_menu_functions(enable);
}

// The drive record becomes the image's drive: in place when series and
// software version are the same, else after the user agreed, with its tables built anew.
bool makeDriveReady(int32_t Drive_Record, const TIcfFile& image, const CopyUnitDrive& found)
{
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    TransferCalls& calls = Transfer_Calls();
    const Drive_Series_Rec* series = ActiveSeriesOf(d);
    const Inverter_Flash_Version_Rec* version = ActiveVersionOf(d);
    const QString code = CopyUnitSeriesCode(image.GetSeriesID());
    if (series && version && !series->ZendraSeriesID.isEmpty() && series->ZendraSeriesID.contains(code) &&
        version->flash_version == image.GetSoftNo()) {
        return calls.change_initialization_mode_active_drive &&
               calls.change_initialization_mode_active_drive(Drive_Record, found.initMode) &&
               calls.change_control_mode_active_drive &&
               calls.change_control_mode_active_drive(Drive_Record, found.controlMethod) &&
               calls.change_drive_KVA_active_drive && calls.change_drive_KVA_active_drive(Drive_Record, found.model);
    }
    // OK replaces the project's drive and values by the copy unit's.
    if (AskMessageHV(statusText(117), statusText(118), 1, nullptr, true) != mrOk)
        return false;
    d.Active_Drive_Series_Index = found.series;
    d.Active_Flash_Series_Index = found.version;
    d.Active_Model_Series_Index = found.model;
    d.Active_Control_Method_Index = found.controlMethod;
    d.Active_Init_Mode_Index = found.initMode;
    enableCommands(calls, false);
    const bool built = BuildDriveTableAndViews(calls, Drive_Record);
    enableCommands(calls, true);
    return built;
}

// The image's entries that the project did not take, by parameter.
using OutsideEntries = std::map<int32_t, TFittedValue>;

// One pass over the image's entries; false when none names a parameter of the
// drive. Only a value the parameter's range and list take is stored; the
// others are kept in Outside, unless the project holds that value already.
bool storeEntries(int32_t Drive_Record, TIcfFile& image, OutsideEntries& outside)
{
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    uint16_t address = 0, value = 0;
    bool any = false;
    for (bool more = image.FirstEntry(address, value); more; more = image.NextEntry(address, value)) {
        const int32_t index = Find_Parameter_By_Register(Drive_Record, address);
        if (index < 1)
            continue;
        any = true;
        const PRM_Rec& p = *d.Parameters[index];
        const TFittedValue fitted = FitParameterValue(p, value);
        if (fitted.Fit != TValueFit::Fits) {
            if (p.Actual_Value.Value() != fitted.Value)
                outside[index] = fitted;
            continue;
        }
        outside.erase(index);
        SetParameterValue(Drive_Record, d, index, value, false, true, true, true);
    }
    return any;
}

} // namespace

int32_t Find_Parameter_By_Register(int32_t Drive_Record, uint16_t Register)
{
    if (!IsValidDriveNumber(Drive_Record))
        return -1;
    const Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const int32_t total = std::min(d.Number_of_Parameters, kMaxParameters);
    for (int32_t i = 1; i <= total; ++i) {
        const PRM_Rec* p = d.Parameters[i];
        if (p && p->Visible_Prm && p->ADDRESS > 0 && p->ADDRESS == Register &&
            IsVisibleForControlMethod(Drive_Record, d.Active_Control_Method_Index, p->Control_Display))
            return i;
    }
    return -1;
}

bool Read_Project_From_Zendra(int32_t Drive_Record, int32_t, const QByteArray& ZendraData)
{
    if (Drive_Record < 1 || Drive_Record > kMaxDrives || Drive_Record > Project_Network.Number_of_Drives_On_Network) {
        ShowErrorMessage(statusText(0));
        return false;
    }
    TIcfFile image;
    if (!image.LoadBuffer(ZendraData, true))
        return false;
    const CopyUnitDrive found = FindCopyUnitDrive(image);
    const QString title = strPROGRAM_ID_ZENDRA + statusText(107);
    const std::pair<bool, int> missing[] = {{found.seriesFound, 108},
                                            {found.versionFound, 110},
                                            {found.modelFound, 112},
                                            {found.controlMethodFound, 114},
                                            {found.initModeFound, 116}};
    for (const auto& [isFound, key] : missing)
        if (!isFound) {
            AskMessageHV(title, statusText(key), 0);
            return false;
        }

    // A drive that could not be made the image's drive takes none of its values.
    if (!makeDriveReady(Drive_Record, image, found))
        return false;

    // The values go in twice, so that those whose limits depend on others stored later also take;
    // what the second pass does not take, against the limits the first one left, is named.
    OutsideEntries outside;
    for (int pass = 0; pass < 2; ++pass) {
        TIcfFile entries;
        outside.clear();
        if (!entries.LoadBuffer(ZendraData, true) || !storeEntries(Drive_Record, entries, outside))
            return false;
    }
    // The project keeps its name and user; its information says where it came from.
    Project_Network.Project_Info = statusText(119);
    enableCommands(Transfer_Calls(), true);
    if (!outside.empty()) {
        std::vector<TOutsideValue> named;
        for (const auto& [index, value] : outside)
            named.push_back({index, value});
        MessageDlg(OutsideValuesText(Drive_Record, QStringLiteral("the Zendra"), named), TMsgDlgType::mtWarning, mbOK);
    }
    return true;
}

bool CopyUnitParameterQualifies(int32_t Drive_Record, int32_t Index)
{
    if (!IsValidDriveNumber(Drive_Record) || !IsParameterAssigned(DriveRecord(Drive_Record).Parameters, Index))
        return false;
    const PRM_Rec& p = *DriveRecord(Drive_Record).Parameters[Index];
    if (!p.Visible_Prm || p.FixedID == 1 || p.FixedID == 7 || p.ADDRESS <= 0 || p.ADDRESS > 0xFFFF)
        return false;
    parameter_info current, initial;
    FormatParameterInfo(Drive_Record, p, Parameter_Value_Type::Current_Value, 0, TScriptableValueMode::svmValue,
                        current);
    FormatParameterInfo(Drive_Record, p, Parameter_Value_Type::Def_Value, 0, TScriptableValueMode::svmValue, initial);
    return current.Prm_Value != initial.Prm_Value;
}
