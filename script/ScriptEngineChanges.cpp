/*
 * Carries a parameter change through to the related parameters, then keeps or undoes it as a
 * whole. ConfirmScriptChanges stores the new value first, so that the script run works from it,
 * and the run leaves its proposals in pending halves, found again through
 * Parameter_Modified_By_Script. CollectChanges turns these, or the library's preview, into rows
 * and text. It has to run before settleTouched, which saves or discards the pending halves and
 * clears the flag. Rows, text and progress counter are members, so each run overwrites those of
 * the last.
 */
#include "ScriptEngineChanges.h"

#include "Catalogue.h"
#include "CatalogueLookups.h"
#include "DisplayFormatting.h"
#include "ParameterLookup.h"
#include "SharedHelpers.h"
#include "model/DriveDllTable.h"
#include "platform/ModalSeam.h"
#include "script/ScriptEngine.h"
#include "script/ScriptEngineHooks.h"

#include <QCoreApplication>
#include <cmath>
#include <vector>

namespace {

TfrmScriptEngineChanges g_form;

// Turns a parameter's ID, as the library reports it, into its index in the table. Indexes start at
// 1 and unassigned slots are skipped; -1 means that no parameter has this ID.
int32_t findById(const Drive_Prm_Array& d, int32_t id)
{
    const int32_t count = std::min(d.Number_of_Parameters, kMaxParameters);
    for (int32_t i = 1; i <= count; ++i)
        if (d.Parameters[i] && d.Parameters[i]->ID == id)
            return i;
    return -1;
}

// Saves (Save) or discards every pending half of a parameter.
void settlePending(PRM_Rec& p, bool Save, bool SetModified)
{
    for (TScriptableInteger* f : {&p.Actual_Value, &p.Min, &p.Max, &p.default_value, &p.Unit_Id, &p.Display_Flag,
                                  &p.Previous_Value, &p.Select_Id, &p.Display_Type})
        f->TrySaveScriptValue(Save, SetModified);
    p.Unit_Name.TrySaveScriptValue(Save, SetModified);
    p.Unit_Name2.TrySaveScriptValue(Save, SetModified);
    p.Display_Digits.TrySaveScriptValue(Save, SetModified);
    p.Unit_Multiplier.TrySaveScriptValue(Save, SetModified);
    // The longer of both lists, so that a list that shrinks or grows is settled whole.
    const int32_t total = std::min(
        std::max(p.Selections.Total_Selections.Value(), p.Selections.Total_Selections.ScriptValue), kMaxSelections);
    // The total was worked out above because this save can change Value(). With 5 entries now and
    // 3 pending, the loop still settles 1 to 5, so entries 4 and 5 keep no leftover proposal.
    p.Selections.Total_Selections.TrySaveScriptValue(Save, SetModified);
    for (int32_t i = 1; i <= total; ++i) {
        p.Selections.SelectionStrArray[i].TrySaveScriptValue(Save, SetModified);
        p.Selections.ControlDisplay[i].TrySaveScriptValue(Save, SetModified);
        p.Selections.SelectionData[i].TrySaveScriptValue(Save, SetModified);
    }
}

// Settles the parameters the change touched: saved when accepted, discarded
// otherwise; either way marked for redisplay and for writing to a connected
// drive, so that the drive gets the values the project keeps. True when an
// accepted change gave a parameter another working value.
bool settleTouched(Drive_Prm_Array& Drive, bool Accepted, bool TrackChanges)
{
    bool valueChanged = false;
    const int32_t count = std::min(Drive.Number_of_Parameters, kMaxParameters);
    for (int32_t i = 1; i <= count; ++i) {
        PRM_Rec* p = Drive.Parameters[i];
        if (!p || !p->Parameter_Modified_By_Script)
            continue;
        // Has to be read before settlePending, which settles the very pending half that is tested
        // here.
        valueChanged = valueChanged || (Accepted && p->Actual_Value.HasScriptValue());
        p->Refresh_Prm2 = true;
        if (!Accepted)
            p->Refresh_Prm = true;
        settlePending(*p, Accepted, TrackChanges);
        // Cleared so that the next change collects and settles only the parameters it touches
        // itself.
        p->Parameter_Modified_By_Script = false;
    }
    return valueChanged;
}

} // namespace

TfrmScriptEngineChanges* frmScriptEngineChanges = &g_form;

QString TfrmScriptEngineChanges::DefaultMessage()
{
    return QStringLiteral("Please wait processing dependencies...");
}

QString TfrmScriptEngineChanges::InstructionText()
{
    return QStringLiteral("As a result of internal parameter dependencies, the following parameter(s) will be set to "
                          "the 'New Setting' as shown in the table above. Press Accept to continue and save proposed "
                          "changes or Cancel to abort operation.");
}

bool TfrmScriptEngineChanges::ConfirmScriptChanges(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex,
                                                   int32_t NewValue, TScriptEngineChangesSettings Settings,
                                                   QString message_info)
{
    if (message_info.isEmpty())
        message_info = DefaultMessage() + QStringLiteral("...");
    // Nothing has been stored yet at this point, so this exit needs no rollback.
    if (!IsParameterAssigned(Drive.Parameters, ParameterIndex))
        return false;
    PRM_Rec& P = *Drive.Parameters[ParameterIndex];
    // Both halves of the edit are kept for the rollback. Changing 50 to 60 makes the actual value
    // 60 and the previous value 50; restoreEdited brings back 50 and whatever the previous value
    // was before.
    const int32_t keptActual = P.Actual_Value.Value();
    const int32_t keptPrevious = P.Previous_Value.Value();
    const auto restoreEdited = [&] {
        P.Actual_Value.SetValue(keptActual);
        P.Previous_Value.SetValue(keptPrevious);
    };
    P.Actual_Value.SetValue(NewValue);
    P.Previous_Value.SetValue(keptActual);
    const bool track = Settings.testFlag(TScriptEngineChangesSetting::scsTrackChanges);

    // Only a series served from the database runs scripts. For a library-served one the
    // consequences are first worked out in CollectChanges.
    if (!IsLibraryServed(Drive)) {
        TScriptEngineHooks& hooks = ScriptEngineHooks();
        TScriptStatusWindow* status =
            Settings.testFlag(TScriptEngineChangesSetting::scsProgressDialog) ? ScriptStatusWindow() : nullptr;
        bool shownHere = false;
        // The counter and the end mark belong to one run; left over from the last one, they would
        // start the bar at its end or stop it from being drawn.
        m_wrdCallCounter = 0;
        barAtEndShown_ = false;
        if (status) {
            status->ResetProgressBar(NumberOfCalls);
            if (status->StatusText() != message_info) {
                status->SetStatusText(message_info);
                status->RefreshStatus();
            }
            // A window that is already open belongs to someone else: it is used but not closed
            // afterwards. shownHere remembers whether this call opened it.
            if (!status->StatusVisible()) {
                status->ShowStatus(hooks.VisibleGroupEditor ? hooks.VisibleGroupEditor() : nullptr);
                status->RefreshStatus();
                shownHere = true;
            }
        }
        // The count is clamped before the cast, because a negative one would wrap: -1 would become
        // 65535 parameters. The callback is invoked for every script that starts, which moves the
        // progress bar.
        const int32_t result = ExecuteScript(Drive_Record, 0, Drive.Parameters,
                                             static_cast<uint16_t>(std::clamp(Drive.Number_of_Parameters, 0, kMaxParameters)),
                                             ParameterIndex, [this](const QString& name) { ScriptCallProgress(name); });
        if (shownHere) {
            status->UpdateProgressBar(0);
            status->HideStatus();
            status->RefreshStatus();
            // Lets the window system handle the hiding now, before a confirmation dialog may open.
            QCoreApplication::processEvents();
        }
        if (result != 0) {
            // A failed run changes nothing: its proposals go with it.
            restoreEdited();
            // Discards the pending halves and clears the flags, so that the proposals of the
            // failed run do not turn up in the next change.
            settleTouched(Drive, false, false);
            return false;
        }
    }

    // Runs even when no dialog is wanted, because for a library-served series this is the step
    // that finds the touched parameters and flags them for settleTouched.
    const uint16_t count = CollectChanges(Drive_Record, Drive, NewValue, ParameterIndex);
    bool Accepted = true;
    // Without rows there is no question and the change is accepted. That can happen although
    // proposals exist, since only visible parameters with a new actual value get a row.
    if (Settings.testFlag(TScriptEngineChangesSetting::scsConfirmationDialog) && count > 0) {
        modal::Question question;
        question.kind = kRelatedParametersQuestion;
        question.title = QStringLiteral("Related Parameters");
        question.text = InstructionText();
        question.details.insert(QStringLiteral("rows"), static_cast<int>(count));
        // The dialog reads the rows and the text from this object, so they must not be collected
        // anew while the question is open.
        question.payload = static_cast<const TfrmScriptEngineChanges*>(this);
        // Any answer other than Accept counts as a cancel. The edited parameter is put back here,
        // the related ones by settleTouched below.
        if (modal::ask(question, kRelatedParametersCancel) != kRelatedParametersAccept) {
            restoreEdited();
            Accepted = false;
        }
    }
    const bool dependentsChanged = settleTouched(Drive, Accepted, track);
    if (track) {
        // Compared after settling, because a script may have proposed another value for the edited
        // parameter itself. After a cancel both values equal the kept ones, so nothing is marked.
        if (P.Actual_Value.Value() != keptActual)
            P.Actual_Value.IsModified = true;
        if (P.Previous_Value.Value() != keptPrevious)
            P.Previous_Value.IsModified = true;
        // A change whose dependencies moved other values changes the project,
        // also when the edited value itself ends where it was.
        if (Accepted && (dependentsChanged || P.Actual_Value.Value() != keptActual))
            Drive.Modified = true;
    }
    return Accepted;
}

// Moves the bar by one for each script started and stops at NumberOfCalls. With NumberOfCalls at
// 3, the calls draw 1, 2 and 3, and from the fourth on the method returns early, once the full bar
// has been on screen.
void TfrmScriptEngineChanges::ScriptCallProgress(const QString&)
{
    if (m_wrdCallCounter < NumberOfCalls)
        ++m_wrdCallCounter;
    else if (barAtEndShown_)
        return; // a bar at its end is not drawn again for every further script
    // Looked up afresh instead of being handed over by ConfirmScriptChanges, so a window that is
    // already visible shows the progress even without scsProgressDialog.
    TScriptStatusWindow* status = ScriptStatusWindow();
    if (status && status->StatusVisible()) {
        // Set only when the bar is really drawn. While the window is hidden the mark stays false,
        // and a later call can still draw the full bar.
        barAtEndShown_ = m_wrdCallCounter >= NumberOfCalls;
        status->UpdateProgressBar(m_wrdCallCounter);
        if (status->StatusText().isEmpty())
            status->SetStatusText(DefaultMessage());
        status->RefreshStatus();
    }
}

uint16_t TfrmScriptEngineChanges::CollectChanges(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t NewValue,
                                                 int32_t ParameterIndex)
{
    rows_.clear();
    changeText_.clear();
    if (IsLibraryServed(Drive)) {
        collectFromLibrary(Drive_Record, Drive, NewValue, ParameterIndex);
    } else {
        const int32_t count = std::min(Drive.Number_of_Parameters, kMaxParameters);
        for (int32_t i = 1; i <= count; ++i) {
            PRM_Rec* p = Drive.Parameters[i];
            if (!p || !p->Parameter_Modified_By_Script)
                continue;
            // The pending unit and selection list are filled from their pending ids before
            // collectParameter, because the new setting is formatted from the pending halves.
            if (p->Unit_Id.HasScriptValue())
                ApplyPendingUnit(Drive, i);
            if (p->Select_Id.HasScriptValue())
                CreatePendingSelectionList(Drive_Record, Drive, i);
            collectParameter(Drive_Record, Drive, i, LibraryValue{});
        }
    }
    // Capped rather than cut off by the cast: 65536 rows would otherwise be returned as 0, and the
    // dialog would be skipped.
    return static_cast<uint16_t>(std::min<std::size_t>(rows_.size(), UINT16_MAX));
}

void TfrmScriptEngineChanges::collectFromLibrary(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t NewValue,
                                                 int32_t ParameterIndex)
{
    constexpr int32_t kPreviewEntries = 100;
    const PRM_Rec& edited = *Drive.Parameters[ParameterIndex];
    // Entries start with PrmID 0, and the loop below skips that ID, so places the library leaves
    // unfilled are ignored.
    std::vector<MRec> preview(kPreviewEntries, MRec{0, 0});
    // This return comes before the library's memory is backed up or changed, so there is nothing
    // to restore.
    if (CallDriveDll(DriveDllFunctions.Param_GetDependParamPreview, edited.ID, NewValue, kPreviewEntries,
                     preview.data(), kPreviewEntries - 1) != 0)
        return;
    // The library's memory is put back as it was; without a backup it is not touched.
    std::vector<uint8_t> backup(TVSIM_DLL_EEPROM_BUFFER_BYTES, 0);
    int32_t backupSize = 0;
    // A backup counts only if the call succeeds and reports a size from 1 up to the buffer's
    // length. Everything that changes the library's memory, and the restore at the end, depends on
    // this flag.
    const bool saved =
        CallDriveDll(DriveDllFunctions.Backup_EEPROMTable, backup.data(), &backupSize) == 0 && backupSize > 0 &&
        backupSize <= TVSIM_DLL_EEPROM_BUFFER_BYTES;
    // The new value is entered in the library for the time of the loop, so that Param_GetValue can
    // report the dependent values that follow from it.
    if (saved && CallDriveDll(DriveDllFunctions.Param_SetValue, edited.ID, NewValue) == 0)
        CallDriveDll(DriveDllFunctions.Param_SetEnter);

    const Inverter_Flash_Version_Rec* version = ActiveVersionOf(Drive);
    // -1 stands in when no version is active, so that only entries with PrmID 0 are left out.
    const int32_t autoDependency = version ? version->autodependency_PrmID : -1;
    for (const MRec& entry : preview) {
        if (entry.PrmID == 0 || entry.PrmID == autoDependency)
            continue;
        const int32_t index = findById(Drive, entry.PrmID);
        if (index < 0)
            continue;
        PRM_Rec& p = *Drive.Parameters[index];
        LibraryValue library;
        library.used = true;
        // The value from the preview is the fallback; it stays when there is no backup or the read
        // below fails.
        library.value = entry.Val;
        if (saved) {
            int32_t value = 0;
            if (CallDriveDll(DriveDllFunctions.Param_GetValue, p.ID, &value) == 0)
                library.value = value;
        }
        int32_t decimals = 0;
        if (CallDriveDll(DriveDllFunctions.Param_GetDecimal, p.ID, &decimals) == 0) {
            library.digits = decimals;
            // The decimals give the scale: with 2 decimals the multiplier is 1 / 100 = 0.01, and a
            // raw value of 1234 is shown as 12.34.
            library.multiplier = 1.0 / std::pow(10.0, decimals);
        } else {
            library.digits = p.Display_Digits.Value();
            library.multiplier = p.Unit_Multiplier.Value();
        }
        library.unit = p.Unit_Name.Value();
        CallDriveDllText(DriveDllFunctions.Param_GetUnitName, p.ID, TVSIM_DLL_NAME_TEXT_BYTES, library.unit);
        // No script ran here to set the flag, so it is set by comparison. settleTouched passes
        // over parameters without it.
        if (p.Actual_Value.Value() != library.value || p.Unit_Multiplier.Value() != library.multiplier)
            p.Parameter_Modified_By_Script = true;
        collectParameter(Drive_Record, Drive, index, library);
    }
    // Must stay after the loop, which still reads values, decimals and unit names from the
    // library.
    if (saved)
        CallDriveDll(DriveDllFunctions.Restore_EEPROMTable, backup.data(), backupSize);
}

void TfrmScriptEngineChanges::collectParameter(int32_t Drive_Record, const Drive_Prm_Array& Drive, int32_t Index,
                                               const LibraryValue& Library)
{
    const PRM_Rec& P = *Drive.Parameters[Index];
    QString text;
    LibraryValue other = Library;
    other.value = 0;
    FormatChangeInfo(Drive_Record, Drive, Index, QStringLiteral("actual value"), P.Actual_Value, Library, text);
    FormatChangeInfo(Drive_Record, Drive, Index, QStringLiteral("min"), P.Min, other, text);
    FormatChangeInfo(Drive_Record, Drive, Index, QStringLiteral("max"), P.Max, other, text);
    FormatChangeInfo(Drive_Record, Drive, Index, QStringLiteral("default value"), P.default_value, other, text);
    FormatChangeInfo(Drive_Record, Drive, Index, QStringLiteral("unit id"), P.Unit_Id, other, text);
    FormatChangeInfo(Drive_Record, Drive, Index, QStringLiteral("display flag"), P.Display_Flag, other, text);
    FormatChangeInfo(Drive_Record, Drive, Index, QStringLiteral("previous value"), P.Previous_Value, other, text);
    FormatChangeInfo(Drive_Record, Drive, Index, QStringLiteral("select id"), P.Select_Id, other, text);
    FormatChangeInfo(Drive_Record, Drive, Index, QStringLiteral("display type"), P.Display_Type, other, text);
    // No field had anything to report, so the parameter gets no heading in the change text.
    if (text.isEmpty())
        return;
    if (!changeText_.isEmpty())
        changeText_ += QStringLiteral("\r\n");
    changeText_ += P.Parameter_Number + QStringLiteral(": ") + P.NAME + QStringLiteral("\r\n") + text;
}

// Adds one field to the change text: first the raw numbers, then, for fields that hold a value,
// both settings as the user sees them. For the actual value of a shown parameter it also adds the
// grid row.
void TfrmScriptEngineChanges::FormatChangeInfo(int32_t Drive_Record, const Drive_Prm_Array& Drive, int32_t Index,
                                               const QString& Label, const TScriptableInteger& Field,
                                               const LibraryValue& Library, QString& Text)
{
    const PRM_Rec& P = *Drive.Parameters[Index];
    if (!Library.used && !Field.HasScriptValue())
        return;
    if (!Text.isEmpty())
        Text += QStringLiteral("\r\n");
    Text += QStringLiteral("   ") + Label + QStringLiteral(": ") + QString::number(Field.Value()) +
            QStringLiteral(" => ") + QString::number(Field.ScriptValue);
    // These fields hold ids and codes, for which a formatted value with a unit would mean nothing.
    if (Label == u"unit id" || Label == u"display flag" || Label == u"select id" || Label == u"display type")
        return;

    parameter_info before;
    parameter_info after;
    FormatParameterInfo(Drive_Record, P, Parameter_Value_Type::Other_Value, Field.Value(),
                        TScriptableValueMode::svmValue, before);
    // A script's proposal is formatted in script mode, so that a unit or selection list changed
    // along with it is used; the library's value is formatted with the present ones.
    if (Library.used)
        FormatParameterInfo(Drive_Record, P, Parameter_Value_Type::Other_Value, Library.value,
                            TScriptableValueMode::svmValue, after);
    else
        FormatParameterInfo(Drive_Record, P, Parameter_Value_Type::Other_Value, Field.ScriptValue,
                            TScriptableValueMode::svmScriptValue, after);
    Text += QStringLiteral("\r\n      ") + before.Prm_Value + before.Prm_Unit_wSp + QStringLiteral(" => ") +
            after.Prm_Value + after.Prm_Unit_wSp;

    // The grid has one row per parameter, so only the actual value makes one. Changes of limits,
    // defaults or hidden parameters appear in the text alone.
    if (Label != u"actual value" || !P.Visible_Prm || !RelatedParameterShown(Drive, Index))
        return;
    TScriptChangeRow row;
    row.Number = P.Parameter_Number;
    row.Title = P.NAME;
    row.Setting = before.Prm_Value + before.Prm_Unit_wSp;
    // Built from the library's own digits, multiplier and unit, which may differ from those stored
    // in the parameter.
    if (Library.used)
        row.NewSetting = FloatToFixedText(Library.digits, Library.value * Library.multiplier) + u' ' + Library.unit;
    else
        row.NewSetting = after.Prm_Value + after.Prm_Unit_wSp;
    row.Description = before.Prm_Info;
    row.NewDescription = after.Prm_Info;
    row.PrmNum = Index;
    rows_.push_back(row);
}
