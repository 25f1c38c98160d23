/*
 * Fills one entry of DLLFlash_Version_Table by questioning the library whose functions are bound
 * in DriveDllFunctions, which must be done beforehand. ReadDriveDllData opens a new last entry and
 * readEntry asks in a fixed order: counts, series and version, registers, roles, then models,
 * control methods and initialization modes. The helpers write through current(), the entry at
 * DLLFlash_Version_Count, so that count must not change during a reading. An answer the entry
 * cannot do without throws Dropped and gives the entry back, while many others fall back to a
 * default. Models, methods and modes are heap records that the entry owns until
 * ClearDllFlashVersionEntry frees them.
 */
#include "DriveDllRead.h"

#include "DriveDllBinding.h"
#include "DriveDllFileCheck.h"
#include "model/DatabaseMessages.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "platform/Folders.h"
#include "platform/Messages.h"

#include <QDir>
#include <cstdlib>

// The parameter ids of the library read last, by the library's index from 1. Each reading sets
// them to 0 first, so an id that could not be read stays 0.
OneBased<int32_t, kMaxLibraryParameterIds> DLL_Parameter_IDs;

namespace dll_read
{
namespace
{

// Role parameters by fixed id.
constexpr int32_t kControlMethodRole = 1;
constexpr int32_t kInitModeRole = 6;
constexpr int32_t kModelRole = 7;
constexpr int32_t kReferenceSourceRole = 14;
constexpr int32_t kSequenceSourceRole = 15;
constexpr int32_t kAutoTuningRole = 190;
constexpr int32_t kAutoDependencyRole = 201;
constexpr int32_t kOperatorControlRole = 400;
// Registers by fixed id.
constexpr int32_t kScanRegister = 1240;
constexpr int32_t kScanRegister2 = 1241;
constexpr int32_t kNonVolatileStore = 1410;
constexpr int32_t kVolatileStore = 1420;
constexpr int32_t kSoftwareVersionRegister = 1501;

constexpr int32_t kSeriesBytes = 30;
constexpr int32_t kLongTextBytes = 255;

// A library not taken: the reading stops and the entry is given back.
struct Dropped {
};

// The last entry of the table, found anew at each call through the count. An entry must be open,
// that is, the count at least 1.
Inverter_DLLFlash_Version_Rec& current()
{
    return DLLFlash_Version_Table[DLLFlash_Version_Count];
}

const TDriveDllFunctions& lib()
{
    return DriveDllFunctions;
}

// The library's functions report success as 0, so a nonzero result counts as failure.
template <typename Fn, typename... Args> bool ok(Fn entry, Args... args)
{
    return CallDriveDll(entry, args...) == 0;
}

// A number the library must give, else the library is dropped.
template <typename Fn, typename... Args> int32_t required(Fn entry, Args... args)
{
    // The address of value goes in as the last argument, after those the caller gives.
    int32_t value = 0;
    if (CallDriveDll(entry, args..., &value) != 0)
        throw Dropped{};
    return value;
}

void note(const QString& text)
{
    MessageDlg(text, TMsgDlgType::mtCustom, mbOK);
}

bool containsAnyCase(const QString& name, const char* part)
{
    return name.contains(QLatin1String(part), Qt::CaseInsensitive);
}

// Series the program does not offer here.
bool filteredOut(const QString& name)
{
    if (containsAnyCase(name, "Z3") || containsAnyCase(name, "BYPASS"))
        return true;
    // The parts match anywhere in the name and in any case. Region 1 leaves out "Quill" and every
    // other region leaves out "Ranke"; the two parts above are left out in all regions.
    return Region_Code == 1 ? containsAnyCase(name, "Quill") : containsAnyCase(name, "Ranke");
}

// The register number of the parameter that holds a role; 0 when none.
int32_t roleRegister(int32_t fixedId)
{
    // Two steps: the fixed id leads to the library's own parameter id, and that id to the register
    // number.
    int32_t id = 0, reg = 0;
    if (!ok(lib().Get_FixedIDNewRegNo, fixedId, &id) || !ok(lib().Param_GetRegNo, id, &reg))
        return 0;
    return reg;
}

// Control method, drive model, initialization mode: the parameter and its register.
void readRole(int32_t fixedId, const QString& noRegisterText, int32_t& prmId, uint32_t& address, int32_t& size)
{
    Inverter_DLLFlash_Version_Rec& e = current();
    address = 0;
    size = 2;
    // An id of -1 tells the later steps that the library has no such parameter; forEachSelection
    // and readInitModes then do nothing.
    prmId = -1;
    int32_t id = 0;
    if (!ok(lib().Get_FixedIDNewRegNo, fixedId, &id))
        return;
    prmId = id;
    int32_t reg = 0;
    if (ok(lib().Param_GetRegNo, id, &reg)) {
        address = static_cast<uint32_t>(reg);
        return;
    }
    // The parameter is known but has no register, so the user is told and the id list is searched
    // for a parameter that reports this fixed id. The address stays 0 either way, and the id found
    // first stays when the search finds none.
    note(noRegisterText);
    // The library may report more parameters than the id list holds, so the search stops at the
    // list's end.
    const int32_t last = std::min(e.intTotalNumberOfParameters, kMaxLibraryParameterIds);
    for (int32_t i = 1; i <= last; ++i) {
        int32_t f = 0;
        if (ok(lib().Param_GetFixedID, DLL_Parameter_IDs[i], &f) && f == fixedId) {
            prmId = DLL_Parameter_IDs[i];
            return;
        }
    }
}

QString libraryText(TDllText entry, int32_t bytes)
{
    QString text;
    // A failed call gives an empty text, whatever it left behind.
    if (CallDriveDllText(entry, bytes, text) != 0)
        text.clear();
    return text;
}

// A missing document does not drop the library: the entry gets an empty link and the diagnostics a
// line that names the series.
QString documentLink(TDllText entry, const QString& series, const char* what)
{
    QString text;
    if (CallDriveDllText(entry, kLongTextBytes, text) == 0)
        return text;
    DatabaseDiagnostic(QStringLiteral(">> ") + series + QLatin1String(what));
    return {};
}

// The low byte comes first and the upper 16 bits are ignored: 0x4241 gives "AB".
QString byteCharacters(uint32_t data)
{
    QString s;
    s += QChar(char16_t(data & 0xFF));
    s += QChar(char16_t((data >> 8) & 0xFF));
    return s;
}

// Each selection of a library parameter that reads, with its text and value, in the library's order.
template <typename Each> void forEachSelection(int32_t prmId, int32_t languageId, Each each)
{
    // The library counts selections from 0. One that is hidden or has no text is passed over
    // without a call to each, so callers number only what they receive: with the middle one of
    // three hidden, the others become 1 and 2.
    int32_t count = 0;
    if (prmId <= 0 || !ok(lib().SelVal_GetValueCount, prmId, &count))
        return;
    for (int32_t index = 0; index < count; ++index) {
        QString text;
        int32_t value = -1;
        if (DllSelectionText(prmId, index, languageId, text, value))
            each(text, value);
    }
}

void readModels(int32_t languageId)
{
    Inverter_DLLFlash_Version_Rec& e = current();
    int32_t built = 0;
    forEachSelection(e.InvModel_PmId, languageId, [&](const QString& text, int32_t value) {
        Inverter_Model_Rec m;
        m.Num = ++built;
        m.KVA_Data = value;
        m.data_type = 0;
        QString name;
        // The name the library gives for this model value is preferred; the text of the selection
        // stands in when there is none.
        m.actual_name =
            CallDriveDllText(lib().InvForm_GetFormName, value, TVSIM_DLL_NAME_TEXT_BYTES, name) == 0 ? name : text;
        m.display_name = m.actual_name;
        int32_t voltage = 0;
        m.Rating_Voltage = ok(lib().InvForm_GetVoltage, value, &voltage) ? voltage : 0;
        // The records carry the entry's software version, so readEntry must have read it before
        // the lists are built.
        m.flash_id = e.flash_version;
        AddDllModel(m);
    });
}

void readControlMethods(int32_t languageId)
{
    Inverter_DLLFlash_Version_Rec& e = current();
    int32_t defaultMethod = -1;
    int32_t value = 0;
    // The library is first set to the region's initialization mode and to auto dependency 0, and
    // only then asked for the default control method. The chain stops at the first missing
    // parameter or failed call and leaves the default at -1.
    if (e.initmode_PrmId > 0 && ok(lib().Param_SetValue, e.initmode_PrmId, Region_Code) && e.autodependency_index > 0 &&
        ok(lib().Param_SetValue, e.autodependency_index, 0) && e.controlmethod_PrmId > 0 &&
        ok(lib().Param_GetDefVal, e.controlmethod_PrmId, &value))
        defaultMethod = value;
    int32_t built = 0;
    forEachSelection(e.controlmethod_PrmId, languageId, [&](const QString& text, int32_t v) {
        Inverter_Control_Method_Rec c;
        c.Num = ++built;
        c.control_method_data = v;
        c.flash_version = e.flash_version;
        c.display_name = text;
        // Every method of the entry carries the same default: the library's, or 2 when it gave
        // none or a negative one.
        c.default_value = defaultMethod >= 0 ? defaultMethod : 2;
        c.default_visible = 1;
        // Positions count from 1, so method value 0 goes to position 1.
        c.ControlDisplay_position = v + 1;
        AddDllControlMethod(c);
    });
}

void readInitModes(int32_t languageId)
{
    Inverter_DLLFlash_Version_Rec& e = current();
    e.boolMultiModelStringsInitMode = false;
    if (e.initmode_PrmId <= 0)
        return;
    // The names per mode are stored in the models, so readModels must have run before.
    for (int32_t m = 1; m <= e.Inverter_Model_Total; ++m)
        e.Model_Series[m]->actual_name_based_on_init_mode.intTotalInitMode = 0;
    bool multi = true;
    int32_t k = 0;
    forEachSelection(e.initmode_PrmId, languageId, [&](const QString& text, int32_t v) {
        ++k;
        Inverter_Initmode_Rec mode;
        mode.Num = k;
        mode.init_mode_data = v;
        mode.flash_version = e.flash_version;
        mode.display_name = text;
        mode.default_value = 1;
        mode.default_visible = 1;
        AddDllInitMode(mode);
        // Modes after the tenth are still added to the entry, but no model gets a name for them.
        if (k > 10)
            return;
        for (int32_t m = 1; m <= e.Inverter_Model_Total; ++m) {
            Inverter_Model_Rec& model = *e.Model_Series[m];
            Inverter_Initmode_KVA_Mode_Rec& names = model.actual_name_based_on_init_mode;
            // Place 0 keeps the model's plain name; the names per mode follow from place 1.
            names.actual_name_KVA[0] = model.actual_name;
            QString name;
            if (CallDriveDllText(lib().InvForm_GetFormName2, model.KVA_Data, v, TVSIM_DLL_NAME_TEXT_BYTES, name) == 0) {
                names.actual_name_KVA[k] = name;
                names.intTotalInitMode = k;
            } else {
                names.actual_name_KVA[k] = model.actual_name;
                // One missing name makes the whole entry count as having no names per mode, and
                // the models after this one are not asked for this mode. With three models and a
                // failure at model 2 in mode 2, the totals are 2, 0 and 1. A later mode may raise
                // them again, so boolMultiModelStringsInitMode is what tells whether the names are
                // complete.
                names.intTotalInitMode = 0;
                multi = false;
                break;
            }
        }
    });
    // Without any initialization mode the models have no names of their own.
    e.boolMultiModelStringsInitMode = multi && k > 0;
}

// The reading itself; throws Dropped for a library not taken, returns false
// when it stops with the entry half read.
bool readEntry(const QString& libraryPath, int32_t languageId, const QString& versionText)
{
    Inverter_DLLFlash_Version_Rec& e = current();
    // Set to true as the last step, so an entry whose reading stops halfway stays inactive.
    e.boolActive = false;
    e.strDLLVersion = versionText;
    e.loiDisplayLanguage = languageId;
    e.strExtDLLFileName = libraryPath;

    CallDriveDll(lib().InitDLL, 1);

    // The count is set to 0 before the call, whose result is not looked at: a failed call that
    // writes nothing counts as a library without parameters and drops it.
    e.intTotalNumberOfParameters = 0;
    CallDriveDll(lib().Param_GetParamCount, TVSIM_DLL_CLASS_DRIVE, &e.intTotalNumberOfParameters);
    if (e.intTotalNumberOfParameters == 0)
        throw Dropped{};
    CallDriveDll(lib().Mon_GetMonCount, &e.intTotalNumberOfMonitors);
    if (e.intTotalNumberOfMonitors == 0)
        throw Dropped{};
    // Indexes beyond the id list are not read, although the entry keeps the full count the library
    // reported.
    const int32_t ids = std::min(e.intTotalNumberOfParameters, kMaxLibraryParameterIds);
    for (int32_t index = 1; index <= ids; ++index) {
        int32_t id = 0;
        if (ok(lib().Param_GetParameterID, TVSIM_DLL_CLASS_DRIVE, index, &id))
            DLL_Parameter_IDs[index] = id;
    }
    CallDriveDll(lib().Param_GetParamCount, TVSIM_DLL_CLASS_SYSTEM, &e.intTotalNumberOfSystemParameters);

    // Version and series come before the rest because the region filter, the file name, the search
    // for duplicates and the records of the lists all build on them.
    e.flash_version = required(lib().Ver_GetSoftVer);
    e.SeriesName = libraryText(lib().Ver_GetDriveSeries, kSeriesBytes);
    if (filteredOut(e.SeriesName))
        throw Dropped{};

    e.CTRLMethodOPEPrm.clear();
    CallDriveDllText(lib().Get_WriteOrder, 0, kLongTextBytes, e.CTRLMethodOPEPrm);
    e.DependencyPrmQueue.clear();
    CallDriveDllText(lib().Get_WriteOrder, 1, kLongTextBytes, e.DependencyPrmQueue);

    // The library must be named after its own series and software version:
    // that file is the one a drive of this entry loads.
    const QString fileName = DriveDllFileName(e.SeriesName, e.flash_version);
    if (fileName.isEmpty())
        throw Dropped{};
    // DLLFileName is made from series and version, while strExtDLLFileName keeps the path this
    // reading was given; the two can differ.
    e.DLLFileName = QDir(DriveDllFolder()).filePath(fileName);
    if (!OpenDriveDllFile(fileName).Check.accepted())
        throw Dropped{};
    // The loop ends before the current entry, so it is not compared with itself. Of two libraries
    // with the same version and the same series in any case, the one read first stays and the
    // later one is dropped.
    for (int32_t k = 1; k < DLLFlash_Version_Count; ++k) {
        const Inverter_DLLFlash_Version_Rec& earlier = DLLFlash_Version_Table[k];
        if (earlier.flash_version == e.flash_version &&
            earlier.SeriesName.compare(e.SeriesName, Qt::CaseInsensitive) == 0)
            throw Dropped{};
    }

    e.InverterID = 0;
    e.InverterType = required(lib().Ver_GetDriveType);
    e.Inv_Scan_Adr = static_cast<uint32_t>(required(lib().Get_FixedIDRegNo, kScanRegister));
    e.Inv_Scan_Adr2 = static_cast<uint32_t>(required(lib().Get_FixedIDRegNo, kScanRegister2));
    e.Inv_Scan_Adr_Data = static_cast<uint32_t>(required(lib().Ver_GetSeriesCode1));
    e.Inv_Scan_Adr_Data2 = static_cast<uint32_t>(required(lib().Ver_GetSeriesCode2));

    const int32_t group = required(lib().Ver_GetDriveGroup);
    // Drives of a nonzero group sort behind those of group 0 as long as versions stay below 65536:
    // version 1010 gets 1010 in group 0 and 66546 in another.
    e.display_order = group != 0 ? 65536 : 0;
    e.intFirmwareType = group;
    e.display_order += e.flash_version;

    e.Advanced_Mode_Data = static_cast<uint32_t>(required(lib().Ver_GetPassword));
    e.Inv_Adr_Non_Volatile = static_cast<uint32_t>(required(lib().Get_FixedIDRegNo, kNonVolatileStore));
    e.Inv_Adr_Volatile = static_cast<uint32_t>(required(lib().Get_FixedIDRegNo, kVolatileStore));
    e.Inv_Serial_no_Size = 2;
    e.SW_Version_Size = 2;

    e.controlmethod_address = 0;
    e.controlmethod_size = 2;
    e.controlmethod_PrmId = -1;

    int32_t swRegister = 0;
    // Without this register the reading stops by returning false, not by Dropped: the entry stays
    // in the table and in its count, inactive and without models, methods or modes.
    if (!ok(lib().Get_FixedIDRegNo, kSoftwareVersionRegister, &swRegister)) {
        note(QStringLiteral("Software Version Register Number Invalid, trying to use Fixed ID now..."));
        return false;
    }
    e.SW_Version_Adr = static_cast<uint32_t>(swRegister);

    // These calls supply the parameter ids from which the three lists at the end are built.
    readRole(kControlMethodRole,
             QStringLiteral("Parameter Control Method Register Number Invalid, trying to use Fixed ID now..."),
             e.controlmethod_PrmId, e.controlmethod_address, e.controlmethod_size);
    readRole(kModelRole, QStringLiteral("Parameter KVA Model Register Number Invalid, trying to use Fixed ID now..."),
             e.InvModel_PmId, e.InvModel_Adr, e.InvModel_Size);
    readRole(kInitModeRole,
             QStringLiteral("Parameter Initialization Register Number Invalid, trying to use Fixed ID now..."),
             e.initmode_PrmId, e.initmode_address, e.initmode_size);

    e.autodependency_address = 0;
    e.autodependency_data = 0;
    e.autodependency_ID.clear();
    // The index stays -1 when the library has no such parameter, and readControlMethods then asks
    // for no default.
    e.autodependency_index = -1;
    int32_t id = 0, reg = 0;
    if (ok(lib().Get_FixedIDNewRegNo, kAutoDependencyRole, &id)) {
        e.autodependency_index = id;
        if (ok(lib().Param_GetRegNo, id, &reg))
            e.autodependency_address = static_cast<uint32_t>(reg);
        QString number;
        if (FormatConstantNumber(id, number))
            e.autodependency_ID = number;
    }
    e.operator_control_logic_address = 0;
    e.operator_control_logic_data = 0;
    e.operator_control_logic_ID.clear();
    if (ok(lib().Get_FixedIDNewRegNo, kOperatorControlRole, &id)) {
        if (ok(lib().Param_GetRegNo, id, &reg))
            e.operator_control_logic_address = static_cast<uint32_t>(reg);
        QString number;
        if (FormatConstantNumber(id, number))
            e.operator_control_logic_ID = number;
    }
    e.ReferenceSourcePrmAddr = roleRegister(kReferenceSourceRole);
    e.SequenceSourcePrmAddr = roleRegister(kSequenceSourceRole);
    // A sequence source counts 42 and a reference source 21, so both together give 63 and neither
    // gives 0.
    e.OperatorControlMode = (e.SequenceSourcePrmAddr > 0 ? 42 : 0) + (e.ReferenceSourcePrmAddr > 0 ? 21 : 0);
    // These settings are optional: one the library does not give becomes 0 and the reading goes
    // on.
    const auto setting = [](TDllOut entry) {
        int32_t v = 0;
        return ok(entry, &v) ? v : 0;
    };
    e.SerialRefSetting = setting(lib().Ver_GetSerialReferenceSetting);
    e.SerialSeqSetting = setting(lib().Ver_GetSerialControlSetting);
    e.OptionRefSetting = setting(lib().Ver_GetEthernetReferenceSetting);
    e.OptionSeqSetting = setting(lib().Ver_GetEthernetControlSetting);
    e.MainDrivePrmFilter = 0;
    e.AutoTuningModeCount = 0;
    int32_t count = 0;
    if (ok(lib().Get_FixedIDNewRegNo, kAutoTuningRole, &id) && ok(lib().SelVal_GetValueCount, id, &count))
        e.AutoTuningModeCount = count;

    e.display_name = e.SeriesName;
    // A negative version would give a negative order; the sign is dropped so that the order is not
    // below zero.
    e.display_order = std::abs(e.display_order);
    e.NOC_InitModeScript_SB = 100;
    e.NOC_ControlModeScript_SB = 100;
    e.NOC_ModelKVAScript_SB = 100;
    e.Quick_Start_Guide_Link = documentLink(lib().Help_GetQuickStartGuide, e.SeriesName,
                                            " Quick Start Manual Invalid (Help_GetQuickStartGuide)");
    e.Technical_Manual_Link = documentLink(lib().Help_GetTechnicalManual, e.SeriesName,
                                           " Technical Manual Invalid (Help_GetTechnicalManual)");
    e.Drive_Image_Link =
        documentLink(lib().Help_GetDriveImageLink, e.SeriesName, " Drive Image Invalid (Help_GetDriveImageLink)");
    // Four characters, two from each scan word, low byte first: 0x4241 and 0x4443 give "ABCD".
    e.ZendraSeriesID = byteCharacters(e.Inv_Scan_Adr_Data) + byteCharacters(e.Inv_Scan_Adr_Data2);

    // The models come first because readInitModes writes names into them. readControlMethods also
    // changes parameter values inside the library, which the steps after it meet.
    readModels(languageId);
    readControlMethods(languageId);
    readInitModes(languageId);
    e.boolActive = true;
    return true;
}

} // namespace
} // namespace dll_read

// Goes from index to value, then to whether the value is shown, to its message number and to the
// text in the language. False means the selection is not to be listed: a step failed, it is hidden
// or its text is empty. Value is already set when a step after the first fails, and is -1 when the
// first one does.
bool DllSelectionText(int32_t ParameterId, int32_t SelectionIndex, int32_t LanguageId, QString& Text, int32_t& Value)
{
    using namespace dll_read;
    Value = -1;
    Text.clear();
    int32_t value = 0, shown = 0, message = 0;
    if (!ok(lib().SelVal_GetValue, ParameterId, SelectionIndex, &value))
        return false;
    Value = value;
    if (!ok(lib().SelVal_GetDisp, ParameterId, value, &shown) || shown != 1)
        return false;
    if (!ok(lib().SelVal_GetInvMessageID, ParameterId, value, &message))
        return false;
    if (CallDriveDllText(lib().GetResourceString, message, LanguageId, TVSIM_DLL_NAME_TEXT_BYTES, Text) != 0)
        return false;
    return !Text.isEmpty();
}

// Appends a heap copy to the last entry, which then owns it. Once kMaxModels are stored, further
// models are ignored without a report. The total is raised before it is used as index, since the
// series counts from 1.
void AddDllModel(const Inverter_Model_Rec& Model)
{
    using namespace dll_read;
    Inverter_DLLFlash_Version_Rec& e = current();
    if (e.Inverter_Model_Total < kMaxModels)
        e.Model_Series[++e.Inverter_Model_Total] = new Inverter_Model_Rec(Model);
}

// Works as AddDllModel does, with its own limit; a method beyond kMaxControlMethods is ignored.
void AddDllControlMethod(const Inverter_Control_Method_Rec& Method)
{
    using namespace dll_read;
    Inverter_DLLFlash_Version_Rec& e = current();
    if (e.ControlMethod_Total < kMaxControlMethods)
        e.ControlMethod_Series[++e.ControlMethod_Total] = new Inverter_Control_Method_Rec(Method);
}

// A mode beyond kMaxInitModes is ignored, while the numbering in readInitModes still counts it.
void AddDllInitMode(const Inverter_Initmode_Rec& Mode)
{
    using namespace dll_read;
    Inverter_DLLFlash_Version_Rec& e = current();
    if (e.Initmode_Series_Total < kMaxInitModes)
        e.Initmode_Series[++e.Initmode_Series_Total] = new Inverter_Initmode_Rec(Mode);
}

// The totals decide how many records are freed, so they must match what the Add functions stored.
void ClearDllFlashVersionEntry(Inverter_DLLFlash_Version_Rec& Entry)
{
    for (int32_t i = 1; i <= Entry.Inverter_Model_Total; ++i)
        delete Entry.Model_Series[i];
    for (int32_t i = 1; i <= Entry.ControlMethod_Total; ++i)
        delete Entry.ControlMethod_Series[i];
    for (int32_t i = 1; i <= Entry.Initmode_Series_Total; ++i)
        delete Entry.Initmode_Series[i];
    // The fresh value also clears totals and pointers, so clearing the same entry again frees
    // nothing twice.
    Entry = Inverter_DLLFlash_Version_Rec{};
}

void ClearDllFlashVersionTable()
{
    for (int32_t i = 1; i <= DLLFlash_Version_Count; ++i)
        ClearDllFlashVersionEntry(DLLFlash_Version_Table[i]);
    // The count is reset after the loop because the loop needs it to reach every entry.
    DLLFlash_Version_Count = 0;
}

// False can leave the table in two states: unchanged in its count, when it was full or the library
// was dropped, or one entry longer, when readEntry stopped halfway. A caller that needs to know
// which must compare the count.
bool ReadDriveDllData(const QString& LibraryPath, int32_t LanguageId, const QString& VersionText)
{
    using namespace dll_read;
    if (DLLFlash_Version_Count >= kMaxLibraryEntries)
        return false;
    // The count goes up first, because current() finds the new entry through it.
    ++DLLFlash_Version_Count;
    // The entry may have been used by a library dropped before (no records yet).
    current() = Inverter_DLLFlash_Version_Rec{};
    DLL_Parameter_IDs.fill(0);
    try {
        return readEntry(LibraryPath, LanguageId, VersionText);
    } catch (const Dropped&) {
        // The entry is cleared before the count goes down; the other way round, current() would
        // name the entry before it and free that one's records.
        ClearDllFlashVersionEntry(current());
        --DLLFlash_Version_Count;
        return false;
    }
}
