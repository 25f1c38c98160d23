// The drive loader: fills one drive of the project network from scratch, from
// the drive's working tables or from its drive data library, then builds its
// tree, monitors and alarms and lets the dependent values follow the drive's
// initialization mode, control method and model.

#include "DrvDatabaseLoad.h"

#include "CatalogueLookups.h"
#include "DatabaseMessages.h"
#include "DefinitionFileTables.h"
#include "DriveParametersReloaded.h"
#include "DrvDatabase.h"
#include "ParameterLookup.h"
#include "ScriptChangeConfirmation.h"
#include "SetValue.h"
#include "UserConstantList.h"

using namespace drive_load;

namespace
{

// The value of choice k of a list of the software version, when there is one.
template <typename List, typename Field>
bool choiceValue(const List& list, int32_t total, int32_t k, Field field, int32_t& value)
{
    // Catalogue lists count from 1. The tests run in this order because the null test indexes the
    // list, which needs k in bounds first. With a total of 2, k = 0 and k = 3 both give false, and
    // value then stays as it was.
    if (k < 1 || k > total || !List::inBounds(k) || !list[k])
        return false;
    value = list[k]->*field;
    return true;
}

} // namespace

void TDDB::setStatusText(const QString& Text)
{
    // The text is repainted at once because a long load may follow before the message queue is
    // serviced again.
    status_->SetText(Text);
    status_->RepaintText();
}

void TDDB::startSteps(int32_t Maximum)
{
    Status_Step_Count = 0;
    ResetProgressBar(Maximum);
    Update_Status();
}

// Called once per record by the load loops. Each record is counted, but the bar is redrawn and
// messages are serviced only when the pacer is due. The abort test comes last, so a click let
// through just before stops the load at this record by throwing Aborted.
void TDDB::rowDone()
{
    ++Status_Step_Count;
    if (LoadPacer::Due()) {
        UpdateProgressBar(Status_Step_Count);
        ServiceMessages();
    }
    CheckAbort();
}

void TDDB::stepsDone()
{
    // The pacer may have skipped the last rows: if the bar was last drawn at row 992 of 1000, this
    // call brings it to 1000.
    UpdateProgressBar(Status_Step_Count);
}

// Common end of an aborted or failed load. Clearing the request matters, since a flag left set
// would stop the next loop that tests it.
void TDDB::abortExit()
{
    status_->SetAbortVisible(false);
    boolAbortRequested = false;
    status_->SetPosition(0);
}

// Returns true only when every step has run. The helpers report trouble by throwing, and the
// handlers at the end turn each kind into false. The series and version are checked here because
// the helpers dereference them without a test of their own.
bool TDDB::load_prm_record(int32_t Drive_Record)
{
    if (!IsValidDriveNumber(Drive_Record))
        return false;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const Drive_Series_Rec* s = SeriesOf(d);
    const Inverter_Flash_Version_Rec* v = VersionOf(d);
    if (!s || !v) {
        DatabaseDiagnostic(
            QStringLiteral("drive %1 not loaded: it has no series and software version").arg(Drive_Record));
        return false;
    }

    status_->SetAbortVisible(true);
    status_->SetAbortEnabled(true);
    boolAbortRequested = false;
    d.strDBNameFilename = Active_Database_Name;
    d.strDBNameDisplayName = Active_Database_Display_Name;
    if (!Dispose_active_record(d))
        return false;
    ResetDriveState(Drive_Record);
    status_->SetPosition(0);
    LoadPacer::Restart();

    // Whatever the outcome, the drive's parameters were replaced.
    struct MirrorReset {
        // The object lives outside the try block, so its destructor runs on every return from here
        // on, after the handlers and after the read transaction object is destroyed.
        int32_t drive;
        ~MirrorReset() { Drive_Parameters_Reloaded(drive); }
    } mirrorReset{Drive_Record};

    const bool library = v->boolExternalDLLUsed;
    // The drive's tables, lists and group titles are read in one go.
    const SqlReadTransaction reading(MAINDB);
    try {
        if (library) {
            loadLibraryParameters(Drive_Record);
        } else {
            setStatusText(siLang1.text(QStringLiteral("IDS_16")) + u' ' + s->display_name + QStringLiteral("..."));
            loadDatabaseParameters(Drive_Record);
        }
        // The order counts: this step works on parameters already read and sets their categories,
        // which therefore exist when the tree is built.
        applyDefinitionFile(Drive_Record);
        buildParameterTree(Drive_Record);
        loadMonitors(Drive_Record);
        if (v->boolExternalFileUsed)
            DefinitionFileLoader().Load(v->strExternalFileName, Project_Network, 2, Drive_Record);
        DefinitionFileLoader().Apply(Drive_Record);
        loadAlarms(Drive_Record);

        selectActiveChoices(Drive_Record);
        // Parameters are indexed from 1. The count is capped at the array's limit, and every
        // record from 1 to n must exist, as the loops below dereference them untested.
        const int32_t n = std::min(d.Number_of_Parameters, kMaxParameters);
        for (int32_t i = 1; i <= n; ++i) {
            PRM_Rec& p = *d.Parameters[i];
            // This runs after the active choices are set, so a default changed there is copied
            // too. If the initialization mode made the default 2, Temp_Value and Drive_Value both
            // start at 2.
            p.Temp_Value = p.default_value.Value();
            p.TempValue_Raw = 0;
            p.Drive_Value = p.default_value.Value();
            p.Drive_Value_Unread = false;
        }
        ServiceMessages();
        // The load can no longer be aborted by the button from here. The request is cleared after
        // the messages were serviced, so a click that came in late is dropped.
        status_->SetAbortEnabled(false);
        boolAbortRequested = false;

        ScriptChangeConfirmation().NumberOfCalls = static_cast<uint16_t>(s->NOC_InitModeScript_SB & 0xFFFF);
        if (library) {
            // A library drive is finished through the set-value path. A table drive runs its
            // scripts instead, and only when some parameter took the initialize-all role, as index
            // 0 means none did.
            finishLibraryDrive(Drive_Record);
        } else if (d.init_all_address_index > 0) {
            // The dependencies of the initialize-all parameter, without asking.
            scriptTableFailed_ = false;
            ScriptChangeConfirmation().ConfirmScriptChanges(
                Drive_Record, d, d.init_all_address_index, d.Parameters[d.init_all_address_index]->Actual_Value.Value(),
                TScriptEngineChangesSetting::scsProgressDialog, siLang1.text(QStringLiteral("IDS_10")));
            // A failing script table is reported through a member flag, not by an exception.
            // Throwing here brings it to the same handler as other read failures.
            if (scriptTableFailed_)
                throw ReadFailure(QStringLiteral("A script table of the drive could not be read."));
        }

        RebuildUserConstantList(d);
        for (int32_t i = 1; i <= n; ++i)
            d.Parameters[i]->Refresh_Prm2 = false;
        ServiceMessages();
        status_->SetAbortEnabled(false);
        boolAbortRequested = false;
        return true;
    } catch (const Aborted&) {
        // Aborted and Stopped do not derive from std::exception, so they need handlers of their
        // own and show no read-failure message.
        abortExit();
    } catch (const Stopped&) {
    } catch (const std::exception& e) {
        // A read that failed part way, or a fault in the drive data: the drive
        // is not reported loaded.
        const QString why = QString::fromStdString(e.what());
        DatabaseDiagnostic(QStringLiteral("drive %1 not loaded: %2").arg(Drive_Record).arg(why));
        // Both names go into one arg call, which replaces the markers in a single pass, so a
        // percent sign in a series name cannot be taken for a marker.
        ShowDatabaseMessage(QStringLiteral("The drive data of %1 software version %2 could not be read.")
                                .arg(s->display_name, v->display_name),
                            why + QStringLiteral("\rThe drive is not loaded. Install the drive database again or "
                                                 "choose another software version."));
        abortExit();
    }
    return false;
}

void TDDB::applyDefinitionFile(int32_t Drive_Record)
{
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const Inverter_Flash_Version_Rec* v = VersionOf(d);
    // The reset stands before the early return so that it also happens for a drive without a
    // definition file.
    DefinitionFileLoader().ResetTables();
    if (!v || !v->boolExternalFileUsed)
        return;
    // Stage 1 is loaded only when stage 0 succeeded. Stage 2 follows in load_prm_record, once the
    // monitors exist.
    if (DefinitionFileLoader().Load(v->strExternalFileName, Project_Network, 0, Drive_Record))
        DefinitionFileLoader().Load(v->strExternalFileName, Project_Network, 1, Drive_Record);
    const int32_t n = std::min(d.Number_of_Parameters, kMaxParameters);
    for (int32_t i = 1; i <= n; ++i) {
        PRM_Rec& p = *d.Parameters[i];
        const QString letter = QString(p.Menu).toUpper();
        for (int32_t k = 1; k <= Custom_Main_Group_Count; ++k) {
            const Group_Main_Data_Case& g = Custom_Main_Group_Cases[k];
            // Letters are compared upper-cased and the first matching group wins, replacing a
            // category the parameter already had.
            if (g.Group_Menu.toUpper() == letter) {
                p.Category_ID = g.Category_Type.loiValue;
                p.Category_Name = g.Group_Description;
                break;
            }
        }
        if (p.Category_ID != 0 || !p.Visible_Prm)
            continue;
        // A parameter of the same group that has a category lends it.
        for (int32_t m = 1; m <= n; ++m) {
            const PRM_Rec& q = *d.Parameters[m];
            // A lender shares the menu letter, so the custom groups gave it no category either.
            // What it lends was set before this method or was lent to it earlier in this loop.
            // Differing numbers keep a parameter from matching itself.
            if (QString(q.Menu).toUpper() == letter && QString(q.Menu_Sub).toUpper() == QString(p.Menu_Sub).toUpper() &&
                q.PRMNUM != p.PRMNUM && q.Category_ID != 0) {
                p.Category_ID = q.Category_ID;
                p.Category_Name = q.Category_Name;
                break;
            }
        }
    }
}

void TDDB::selectActiveChoices(int32_t Drive_Record)
{
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const Inverter_Flash_Version_Rec& v = *VersionOf(d);
    const bool library = v.boolExternalDLLUsed;
    // A missing choice is only noted in the diagnostics. The parameter keeps the value it was
    // loaded with and the load goes on.
    const auto missing = [&](const char* what, int32_t index) {
        DatabaseDiagnostic(
            QStringLiteral("drive %1: %2 %3 is not in the catalogue").arg(Drive_Record).arg(what).arg(index));
    };
    // A library takes the value through the set-value path; the drive keeps
    // its catalogue choice, whatever the roles made of the value.
    const auto setChoice = [&](int32_t index, int32_t value, int32_t Drive_Prm_Array::*current, bool asDefault) {
        PRM_Rec& p = *d.Parameters[index];
        if (library) {
            const int32_t kept = d.*current;
            SetParameterValue(Drive_Record, d, index, value, false, true, true, false);
            d.*current = kept;
        } else {
            p.Actual_Value.SetValue(value);
        }
        if (asDefault)
            p.default_value.SetValue(value);
    };

    int32_t value = 0;
    // Despite their names, these address fields hold an index into the drive's parameters, and 0
    // means that no parameter has the role.
    if (d.init_mode_selection_address > 0) {
        if (choiceValue(v.Initmode_Series, v.Initmode_Series_Total, d.Active_Init_Mode_Index,
                        &Inverter_Initmode_Rec::init_mode_data, value))
            setChoice(d.init_mode_selection_address, value, &Drive_Prm_Array::Active_Init_Mode_Index, true);
        else
            missing("initialization mode", d.Active_Init_Mode_Index);
    }
    if (!library)
        ServiceMessages();
    if (d.control_method_motor1_address > 0) {
        // The control method changes the actual value but, unlike the other two choices, is not
        // written to the default here.
        if (choiceValue(v.ControlMethod_Series, v.ControlMethod_Total, d.Active_Control_Method_Index,
                        &Inverter_Control_Method_Rec::control_method_data, value))
            setChoice(d.control_method_motor1_address, value, &Drive_Prm_Array::Active_Control_Method_Index, false);
        else
            missing("control method", d.Active_Control_Method_Index);
    }
    if (d.kva_selection_address > 0) {
        if (choiceValue(v.Model_Series, v.Inverter_Model_Total, d.Active_Model_Series_Index,
                        &Inverter_Model_Rec::KVA_Data, value))
            setChoice(d.kva_selection_address, value, &Drive_Prm_Array::Active_Model_Series_Index, true);
        else
            missing("model", d.Active_Model_Series_Index);
    }
}
