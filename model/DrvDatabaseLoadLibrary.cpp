// The library branch of the drive loader: every parameter and its attributes
// from the drive data library of the drive's software version, the finish
// through the set-value path with the control-method check, and the refresh
// of a library-served drive after its library changed.

#include "DrvDatabaseLoad.h"

#include "DatabaseMessages.h"
#include "DriveDllTable.h"
#include "DrvDatabase.h"
#include "ParameterLookup.h"
#include "ParameterVisibility.h"
#include "SetValue.h"
#include "SetupOptions.h"

#include <cmath>

using namespace drive_load;

namespace
{

// Expands to two arguments, the function pointer and its name as text, so a diagnostic line names
// the very function that was called.
#define LIBRARY_CALL(name) DriveDllFunctions.name, #name

// Library calls about one parameter or monitor; a failing call writes a
// diagnostic line under the record's number.
class RecordCalls
{
public:
    explicit RecordCalls(QString number) : number_(std::move(number)) {}

    bool get(TDllIdOut f, const char* name, int32_t a, int32_t& out, const char* what) const
    {
        // The answer goes to a local first, so out keeps its old contents when the call fails.
        // Callers share one variable between calls and must therefore use it only after a true
        // result. The library reports success as 0.
        int32_t v = 0;
        if (CallDriveDll(f, a, &v) == 0) {
            out = v;
            return true;
        }
        LoadDiagnostic(number_, QString::fromLatin1(what), QString::fromLatin1(name));
        return false;
    }
    bool text(TDllIdText f, const char* name, int32_t a, int32_t bytes, QString& out, const char* what) const
    {
        // Unlike get, this hands out straight to the call, so callers clear the text themselves
        // when the result is false.
        if (CallDriveDllText(f, a, bytes, out) == 0)
            return true;
        LoadDiagnostic(number_, QString::fromLatin1(what), QString::fromLatin1(name));
        return false;
    }
    // The text of a message id.
    bool message(int32_t messageId, int32_t language, QString& out, const char* what) const
    {
        // The second step of a name lookup: an earlier call yields the message id, and this one
        // turns it into text in the given language.
        if (CallDriveDllText(DriveDllFunctions.GetResourceString, messageId, language, TVSIM_DLL_NAME_TEXT_BYTES,
                             out) == 0)
            return true;
        LoadDiagnostic(number_, QString::fromLatin1(what), QStringLiteral("GetResourceString"));
        return false;
    }

private:
    QString number_;
};

// The library's text for a key (a group letter, or letter and digit); false
// when either call fails.
bool keyText(const QString& key, int32_t language, QString& text)
{
    int32_t messageId = 0;
    // The key is first turned into a message id, and the text is asked for only if that worked.
    // Nothing is logged here, because the caller has a fallback.
    return CallDriveDllKey(DriveDllFunctions.GetResourceMessageId, key, messageId) == 0 &&
           CallDriveDllText(DriveDllFunctions.GetResourceString, messageId, language, TVSIM_DLL_NAME_TEXT_BYTES,
                            text) == 0;
}

int32_t statusOfAttribute(int32_t a)
{
    // Attribute 1 becomes status 3, while 0 and 2 keep their value. Anything else gives 1, the
    // same status the callers use when the library does not answer.
    switch (a) {
    case 0:
        return 0;
    case 1:
        return 3;
    case 2:
        return 2;
    default:
        return 1;
    }
}

double multiplierOf(int32_t decimals)
{
    // Two decimals give 0.01, so a raw 1234 stands for 12.34. No decimals give 1.
    return 1.0 / std::pow(10.0, decimals);
}

// Categories of a library drive, numbered from 12001 in the order their group
// letters appear.
class LibraryCategories
{
public:
    explicit LibraryCategories(int32_t language) : language_(language) {}

    void assign(PRM_Rec& p)
    {
        // The number must not be empty, since its first character decides the category. The fill
        // step calls this only after a number was formatted.
        const QChar ch = p.Parameter_Number.at(0);
        QString group;
        if (!keyText(QString(ch).toUpper(), language_, group))
            group = QString(ch);
        p.Category_Name = QString(ch).toUpper() + u' ' + group;
        // previous_ and counter_ belong together: the last letter that opened a category, and its
        // id. For the letters A, B, A, B the ids are 12001, 12002, 12001, 12002. The second A is
        // found in the table and leaves the pair alone, so the second B matches here.
        if (ch == previous_) {
            p.Category_ID = counter_;
            return;
        }
        // Stored upper-cased, compared as it is: a lower-case letter opens a
        // category of its own.
        for (const auto& [letter, id] : table_)
            if (letter == ch) {
                p.Category_ID = id;
                return;
            }
        previous_ = ch;
        p.Category_ID = ++counter_;
        const QChar stored = (ch >= u'a' && ch <= u'z') ? ch.toUpper() : ch;
        if (table_.size() >= kMaxCategories) {
            ShowDatabaseNote(QStringLiteral("Number of Categories Exceeded"));
            table_.back() = {stored, p.Category_ID};
        } else {
            table_.push_back({stored, p.Category_ID});
        }
    }

private:
    static constexpr std::size_t kMaxCategories = 100;
    int32_t language_;
    // The start value is no letter, so the first parameter's letter opens a new category instead
    // of matching.
    QChar previous_ = QChar(u'@');
    // Raised before use, so the first category gets 12001.
    int32_t counter_ = 12000;
    std::vector<std::pair<QChar, int32_t>> table_;
};

} // namespace

// Reads the drive parameters and then the tuning parameters into one array. It needs a valid
// series and version, which load_prm_record has checked. A library that does not load or gives no
// count ends the load with Stopped, while a single failing attribute is only logged and replaced
// by a fallback.
void TDDB::loadLibraryParameters(int32_t Drive_Record)
{
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const Drive_Series_Rec& s = *SeriesOf(d);
    const Inverter_Flash_Version_Rec& v = *VersionOf(d);
    const int32_t language = v.loiDisplayLanguageID;

    setStatusText(siLang1.text(QStringLiteral("IDS_16")) + u' ' + s.display_name + QStringLiteral("..."));
    if (!DriveDllLoader().Load(s.SeriesName, v.flash_version)) {
        DatabaseDiagnostic(QStringLiteral("drive %1: %2").arg(Drive_Record).arg(DriveDllLoader().LastError()));
        // A refusal reported by the loader is more exact than a missing file, so it is shown in
        // place of the general note.
        if (!DriveDllLoader().LastRefusal().isEmpty())
            ShowDatabaseNote(DriveDllLoader().LastRefusal());
        else
            ShowDatabaseNote(QStringLiteral("File not found: ") + s.SeriesName + QStringLiteral(" version ") +
                             v.display_name +
                             QStringLiteral(", please reinstall software or run the automatic update."));
        // The user has been told already, so Stopped ends the load without a second message.
        throw Stopped{};
    }
    // The library is initialized with the terminal board setting before the first question about
    // its parameters.
    CallDriveDll(DriveDllFunctions.InitDLL, SetupOptions().intDefTerminalBoardSelection);
    int32_t count0 = 0, count1 = 0;
    if (CallDriveDll(DriveDllFunctions.Param_GetParamCount, 0, &count0) != 0 ||
        CallDriveDll(DriveDllFunctions.Param_GetParamCount, 1, &count1) != 0) {
        LoadDiagnostic(s.SeriesName, QStringLiteral("no parameter count"), QStringLiteral("Param_GetParamCount"));
        throw Stopped{};
    }
    // The maximum includes the two parameters that are not read. With counts of 10 and 5 it is 15,
    // while at most 13 rows are counted.
    startSteps(count0 + count1);
    LibraryCategories categories(language);

    // Fills a new record; false when the parameter has no number (the record
    // then keeps its id only).
    const auto fill = [&](PRM_Rec& p, int32_t index, int32_t id, bool tuning) {
        p.ID = id;
        p.Menu = u'-';
        p.Menu_Sub = u'-';
        p.PRMNUM = 0;
        QString number;
        // Without a number the record still stays in the array at its index, because later loops
        // expect a record at every place up to the count.
        if (!FormatConstantNumber(id, number)) {
            LoadDiagnostic(QString::number(id), QStringLiteral("no parameter number for this id"),
                           QStringLiteral("Param_GetParameterID"));
            return false;
        }
        p.Parameter_Number = number;
        const RecordCalls call(number);
        int32_t x = 0;

        p.NAME = QStringLiteral("<No Title>");
        QString text;
        // The name needs both the message id and its text. If either fails, the placeholder set
        // above remains.
        if (call.get(LIBRARY_CALL(Param_GetInvMessageID), id, x, "no name message") &&
            call.message(x, language, text, "no name text"))
            p.NAME = text;
        text.clear();
        if (!call.text(LIBRARY_CALL(Param_GetUnitName), id, TVSIM_DLL_NAME_TEXT_BYTES, text, "no unit text"))
            text.clear();
        p.Unit_Name.SetValue(text);
        p.Unit_Id.SetValue(0);
        categories.assign(p);

        if (tuning)
            p.ADDRESS = 0;
        if (call.get(LIBRARY_CALL(Param_GetRegNo), id, x, "no register"))
            p.ADDRESS = x;
        // The new register is looked up by the old register, not by the parameter id, so ADDRESS
        // must be filled first.
        if (call.get(LIBRARY_CALL(Param_GetNewRegNo), p.ADDRESS, x, "no new register"))
            p.ADDRESS_NEW = x;
        p.Script.clear();
        p.Script_Available = false;
        p.Selections.Total_Selections.SetValue(0);
        p.Selections.SelectionEditType = 0;

        int32_t editType = 0;
        // The result can be ignored: a failed call leaves 0, which is outside 1 to 3 and leads to
        // the fallback. There a parameter with four selections gets edit type 2, and one without
        // selections gets 1.
        call.get(LIBRARY_CALL(Param_GetEditType), id, editType, "no edit type");
        if (editType < 1 || editType > 3) {
            int32_t selections = 0;
            if (call.get(LIBRARY_CALL(SelVal_GetValueCount), id, selections, "no selection count"))
                editType = selections > 0 ? 2 : 1;
        }
        p.Edit_Type = editType;

        p.MotorType = 0;
        // Motor 2 is asked about only when motor 1 did not claim the parameter. Tuning parameters
        // keep 0.
        if (!tuning) {
            if (call.get(LIBRARY_CALL(Param_GetMotor1), id, x, "no motor 1 flag") && x == 1)
                p.MotorType = 1;
            else if (call.get(LIBRARY_CALL(Param_GetMotor2), id, x, "no motor 2 flag") && x == 1)
                p.MotorType = 2;
        }
        p.Display_Status = call.get(LIBRARY_CALL(Get_SpecialAttribute), id, x, "no display status, 1 used")
                               ? statusOfAttribute(x)
                               : 1;
        p.Display_Flag.SetValue(p.Display_Status);
        if (call.get(LIBRARY_CALL(Param_GetLowerLim), id, x, "no minimum"))
            p.Min.SetValue(x);
        if (call.get(LIBRARY_CALL(Param_GetUpperLim), id, x, "no maximum"))
            p.Max.SetValue(x);
        if (call.get(LIBRARY_CALL(Param_GetDecimal), id, x, "no decimals")) {
            // Multiplier and digits come from the same answer and must stay in step: 2 decimals
            // give 0.01 and 2 digits.
            p.Unit_Multiplier.SetValue(multiplierOf(x));
            p.Display_Digits.SetValue(x);
        }
        if (call.get(LIBRARY_CALL(Param_GetSize), id, x, "no size"))
            p.Size = x == 0 ? 1 : (x == 2 ? 4 : 2);
        p.Limit_Check = 0;
        if (call.get(LIBRARY_CALL(Param_GetDefVal), id, x, "no default, 0 used")) {
            p.default_value.SetValue(x);
            p.Previous_Value.SetValue(x);
        } else {
            p.default_value.SetValue(0);
            if (tuning)
                p.Previous_Value.SetValue(0);
        }
        p.Value_Modified_From_Default = false;
        // The default must be set before this, as it stands in when the library gives no current
        // value.
        p.Actual_Value.SetValue(call.get(LIBRARY_CALL(Param_GetValue), id, x, "no value, the default used")
                                    ? x
                                    : p.default_value.Value());
        if (call.get(LIBRARY_CALL(Param_GetDispType), id, x, "no display type")) {
            p.Display_Type.SetValue(x);
            // Drive parameters of these display types are shown unscaled and without a unit. This
            // has to follow the unit and decimals calls, whose results it replaces: a type 13 with
            // 2 decimals ends with multiplier 1 instead of 0.01.
            if (!tuning && x >= 12 && x <= 14) {
                p.Unit_Multiplier.SetValue(1.0);
                p.Display_Digits.SetValue(0);
                p.Unit_Name.SetValue(QString());
            }
        }
        p.Offline_Edit = call.get(LIBRARY_CALL(Param_GetOfflineEdit), id, x, "no offline edit code, 1 used") ? x : 1;
        if (call.get(LIBRARY_CALL(Param_GetNotInit), id, x, "no initialization flag"))
            p.NotInitialized = x == 1;
        if (call.get(LIBRARY_CALL(Param_GetDispVerify), id, x, "no verify flag"))
            p.NotDisplayedinModified = x == 1;
        if (call.get(LIBRARY_CALL(Param_GetEnterless), id, x, "no enter flag"))
            p.EnterRequired = x != 1;
        if (tuning)
            p.User_Constant = 0;
        else
            p.User_Constant = call.get(LIBRARY_CALL(Param_GetUserSelect), id, x, "no user-constant flag, 1 used") ? x : 1;
        if (call.get(LIBRARY_CALL(Param_GetFixedID), id, x, "no fixed id"))
            p.FixedID = x;
        // FixedID and Offline_Edit must be filled before this call, because the role is chosen by
        // FixedID and FixedID 5 replaces the offline edit code.
        AssignLibraryRole(d, index, p, tuning);
        p.PrmDependency = 0;
        p.Conversion_Record_ID = 0;
        text.clear();
        if (!call.text(LIBRARY_CALL(Param_GetDispAll), id, 30, text, "no visibility text"))
            text.clear();
        p.Control_Display = text;
        p.Change_Flag = call.get(LIBRARY_CALL(Param_GetWriteDuringRun), id, x, "no change-during-run flag") ? x : 0;
        p.Select_Id.SetValue(0);
        // The list is built through the parameter's index, so the record must already be in the
        // drive's array. Select_Id becomes 1 only when a list was made.
        if (Create_Parameter_Select_List(Drive_Record, index, TScriptableValueMode::svmValue, true))
            p.Select_Id.SetValue(1);
        if (tuning && call.get(LIBRARY_CALL(Param_GetDisp), id, x, "no masked code"))
            p.Masked_Prm = x == 0 || x == 7;
        // Marks the parameter as having no tree node yet, since the tree is built after all
        // parameters are read.
        p.Tree_Node_Top_Level_ID = -1;
        p.Tree_Node_Group_ID = -1;
        p.Tree_Node_Subgroup_ID = -1;
        if (tuning) {
            ApplyTuningVisibility(p);
        } else {
            ApplyParameterVisibility(p);
            // Tested after the visibility rule, which sets the menu letter. Parameters of group R
            // are not offered as user constants.
            if (p.Menu == u'R' || p.Menu == u'r')
                p.User_Constant = 0;
        }
        return true;
    };

    // Reads the positions first to last, both included, so a last position below the first reads
    // nothing. A position without an id is logged and passed over.
    const auto readClass = [&](int32_t paramClass, int32_t first, int32_t last) {
        for (int32_t position = first; position <= last; ++position) {
            int32_t id = 0;
            if (CallDriveDll(DriveDllFunctions.Param_GetParameterID, paramClass, position, &id) != 0) {
                LoadDiagnostic(QStringLiteral("%1/%2").arg(paramClass).arg(position), QStringLiteral("no parameter id"),
                               QStringLiteral("Param_GetParameterID"));
                continue;
            }
            bool numbered = true;
            if (d.Number_of_Parameters < kMaxParameters) {
                // The count is raised first, so places run from 1 and tuning parameters follow the
                // drive parameters. Once the array is full, further ids are still counted as
                // progress but get no record.
                const int32_t i = ++d.Number_of_Parameters;
                d.Parameters[i] = NewParameterRecord(paramClass == 1);
                numbered = fill(*d.Parameters[i], i, id, paramClass == 1);
            }
            if (!numbered)
                continue;
            rowDone();
        }
    };
    // The library's own first drive parameter and last tuning parameter are not read.
    readClass(0, 1, count0 - 1);
    // With a count of 5 this reads positions 0 to 3. The drive parameters above, with a count of
    // 10, use positions 1 to 9.
    readClass(1, 0, count1 - 2);
    stepsDone();
}

// Last step for a library drive. The values are passed through the set-value path first, and only
// then is the control method compared with what the library offers.
void TDDB::finishLibraryDrive(int32_t Drive_Record)
{
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const Inverter_Flash_Version_Rec& v = *VersionOf(d);
    SetParameterValue(Drive_Record, d, d.init_address_index, 2220, false, true, true, true);

    // The selected model must offer the selected control method.
    const int32_t c = d.Active_Control_Method_Index;
    // Without a control method parameter or a valid catalogue choice there is nothing to compare,
    // and the load stands.
    if (d.control_method_motor1_address <= 0 || c < 1 || c > v.ControlMethod_Total || !v.ControlMethod_Series[c])
        return;
    // Only a successful call that answers 0 refuses the drive. A failed call or any other answer
    // counts as offered.
    int32_t offered = 1;
    if (CallDriveDll(DriveDllFunctions.SelVal_GetDisp, d.Parameters[d.control_method_motor1_address]->ID,
                     v.ControlMethod_Series[c]->control_method_data, &offered) != 0 ||
        offered != 0)
        return;
    ShowDatabaseMessage(siLang1.text(QStringLiteral("IDS_41")),
                        siLang1.text(QStringLiteral("IDS_42")) + QStringLiteral("\r\r") +
                            siLang1.text(QStringLiteral("IDS_43")));
    // The message has been shown, so this leads to the abort exit and the load returns false.
    throw Aborted{};
}

// Asks the library again for each parameter's attributes and then refreshes the monitors. Records
// are updated in place, so an abort leaves the earlier ones with their new values. It returns
// false for an invalid drive number or an abort, and true otherwise, even if single calls failed.
bool TDDB::refresh_DLL_Parameters(int32_t Drive_Record, bool BoolShowStatusBar)
{
    if (!IsValidDriveNumber(Drive_Record))
        return false;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const Inverter_Flash_Version_Rec* v = VersionOf(d);
    const int32_t n = std::min(d.Number_of_Parameters, kMaxParameters);
    LoadPacer::Restart();
    if (BoolShowStatusBar) {
        Status_Step_Count = 0;
        ResetProgressBar(n);
        if (!StatusVisible()) {
            status_->SetText(QStringLiteral("Please wait processing dependencies..."));
            ShowStatus();
        }
    }
    Update_Status();

    for (int32_t i = 1; i <= n; ++i) {
        PRM_Rec* record = d.Parameters[i];
        if (!record)
            continue;
        PRM_Rec& p = *record;
        const int32_t id = p.ID;
        // Set when a compared attribute differs from the stored one. Nothing in this method clears
        // the mark, so one set earlier survives.
        const auto mark = [&p] { p.Refresh_Prm = true; };
        int32_t x = 0;
        QString text;

        if (CallDriveDllText(DriveDllFunctions.Param_GetUnitName, id, TVSIM_DLL_NAME_TEXT_BYTES, text) != 0) {
            p.Unit_Name.SetValue(QString());
        } else {
            // The comparison has to come before the new text is stored, or no change would be
            // seen. The other attributes below follow the same pattern.
            if (text != p.Unit_Name.Value())
                mark();
            p.Unit_Name.SetValue(text);
        }
        // The model strings are updated before the selection list is made from them. The version
        // may be missing here, hence the null test.
        if (v && v->boolMultiModelStringsInitMode && p.FixedID == 7 && p.Edit_Type == 2) {
            Update_Model_Strings(Drive_Record);
            if (Create_Parameter_Select_List(Drive_Record, i, TScriptableValueMode::svmValue, true)) {
                p.Select_Id.SetValue(1);
                mark();
            }
        }
        if (CallDriveDll(DriveDllFunctions.Get_SpecialAttribute, id, &x) != 0) {
            p.Display_Status = 1;
            p.Display_Flag.SetValue(1);
        } else {
            // Only the lowest two bits count here: an answer of 5 is taken as 1 and gives status
            // 3.
            p.Display_Status = statusOfAttribute(x & 3);
            p.Display_Flag.SetValue(p.Display_Status);
            // A hidden parameter with status 1 is made shown by turning each character of its text
            // into 3, which counts as a shown character. The length stays, so four characters
            // become 3333.
            if (!IsParameterVisible(d, i, false, false) && p.Display_Status == 1)
                p.Control_Display.fill(u'3');
        }
        // A failed call clears the mask, as does any code other than 0 and 7.
        p.Masked_Prm = CallDriveDll(DriveDllFunctions.Param_GetDisp, id, &x) == 0 && (x == 0 || x == 7);
        if (CallDriveDll(DriveDllFunctions.Param_GetLowerLim, id, &x) == 0 && x != p.Min.Value()) {
            mark();
            p.Min.SetValue(x);
        }
        if (CallDriveDll(DriveDllFunctions.Param_GetUpperLim, id, &x) == 0 && x != p.Max.Value()) {
            mark();
            p.Max.SetValue(x);
        }
        // Comparing the doubles exactly works because the same function yields the same result for
        // the same number of decimals.
        if (CallDriveDll(DriveDllFunctions.Param_GetDecimal, id, &x) == 0 &&
            p.Unit_Multiplier.Value() != multiplierOf(x)) {
            mark();
            p.Unit_Multiplier.SetValue(multiplierOf(x));
            p.Display_Digits.SetValue(x);
        }
        if (CallDriveDll(DriveDllFunctions.Param_GetDefVal, id, &x) != 0) {
            p.default_value.SetValue(0);
        } else if (x != p.default_value.Value()) {
            mark();
            p.default_value.SetValue(x);
        }
        p.Value_Modified_From_Default = false;
        // The default was refreshed just above, so the fallback uses the current one.
        if (CallDriveDll(DriveDllFunctions.Param_GetValue, id, &x) != 0) {
            p.Actual_Value.SetValue(p.default_value.Value());
            p.Previous_Value.SetValue(p.default_value.Value());
        } else if (x != p.Actual_Value.Value()) {
            mark();
            // The old value is saved before it is overwritten: with 50 stored and 60 from the
            // library, the previous value becomes 50 and the actual value 60.
            p.Previous_Value.SetValue(p.Actual_Value.Value());
            p.Actual_Value.SetValue(x);
        }
        if (CallDriveDll(DriveDllFunctions.Param_GetDispType, id, &x) == 0 && x != p.Display_Type.Value()) {
            mark();
            p.Display_Type.SetValue(x);
        }
        // Tests the stored type, so it also applies when the type did not change or could not be
        // read. It must follow the decimals step, which may have set another multiplier.
        if (p.Display_Type.Value() >= 12 && p.Display_Type.Value() <= 14) {
            p.Unit_Multiplier.SetValue(1.0);
            p.Display_Digits.SetValue(0);
            p.Unit_Name.SetValue(QString());
        }
        if (CallDriveDll(DriveDllFunctions.Param_GetOfflineEdit, id, &x) == 0 && x != p.Offline_Edit) {
            mark();
            p.Offline_Edit = x;
        }
        // Comes after the library's code is stored, so that FixedID 5 ends with 1 whatever the
        // library answered.
        if (p.FixedID == 5)
            p.Offline_Edit = 1;
        if (CallDriveDll(DriveDllFunctions.Param_GetNotInit, id, &x) == 0)
            p.NotInitialized = x == 1;
        if (CallDriveDll(DriveDllFunctions.Param_GetDispVerify, id, &x) == 0)
            p.NotDisplayedinModified = x == 1;
        if (CallDriveDll(DriveDllFunctions.Param_GetEnterless, id, &x) == 0)
            p.EnterRequired = x != 1;
        if (CallDriveDll(DriveDllFunctions.Param_GetUserSelect, id, &x) == 0 && x != p.User_Constant) {
            mark();
            p.User_Constant = x;
        }
        // Overrides the library's flag read just above: tuning parameters and those of group R are
        // not user constants.
        if (p.Tuning_Prm || p.Menu.toUpper() == u'R')
            p.User_Constant = 0;
        if (CallDriveDll(DriveDllFunctions.Param_GetFixedID, id, &x) == 0 && x != p.FixedID) {
            mark();
            p.FixedID = x;
        }
        if (CallDriveDll(DriveDllFunctions.Param_GetWriteDuringRun, id, &x) == 0 && x != p.Change_Flag) {
            mark();
            p.Change_Flag = x;
        }

        // The flag is tested directly because this method has no handler for Aborted. It is read
        // for every record, while messages are serviced only when the pacer is due.
        if (boolAbortRequested) {
            abortExit();
            if (BoolShowStatusBar)
                HideStatus();
            return false;
        }
        if (BoolShowStatusBar)
            ++Status_Step_Count;
        if (LoadPacer::Due()) {
            if (BoolShowStatusBar)
                UpdateProgressBar(Status_Step_Count);
            ServiceMessages();
        }
    }
    if (BoolShowStatusBar)
        stepsDone();

    // The monitors follow once all parameters are refreshed. They are not counted as progress, and
    // this loop does not test for an abort.
    const int32_t monitors = std::min(d.Number_of_Monitors, kMaxMonitors);
    for (int32_t j = 1; j <= monitors; ++j)
        refresh_DLL_Monitor(Drive_Record, j);
    if (BoolShowStatusBar)
        HideStatus();
    return true;
}
