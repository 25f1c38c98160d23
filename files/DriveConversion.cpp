/*
 * Turns the user's choice of target drive into a converted drive record and its log, for a source
 * that is either a drive of the project or an imported drive file. Open or OpenImported comes
 * first: it sets the source, the working record and the series items that the later calls index.
 * Update_Software_Version_Series then fills the version list of a series, LookUpSize finds the
 * matching size, and Go checks, rebuilds the working record and runs TParameterConversion on it.
 * The record's earlier content stays in backup_ until Accept drops it or Discard puts it back.
 * Items passed in count from 0, while the catalogue and database tables count from 1.
 */
#include "DriveConversion.h"

#include "ConversionRules.h"
#include "DriveConversionTexts.h"

#include "files/TransferProgress.h"
#include "model/CatalogueLookups.h"
#include "model/CommSetup.h"
#include "model/ConversionData.h"
#include "model/DrvDatabase.h"
#include "model/EventLoopPause.h"
#include "model/ParameterLookup.h"
#include "model/SetupOptions.h"
#include "platform/Messages.h"

#include <QRegularExpression>
#include <stdexcept>

// Shared with the code that reads the drive file. It must be filled before OpenImported and stay
// unchanged until Go has run, because goImported reads the control method, init mode and
// parameters from it again.
TCmpFile ImportedCmpFile;
// Compared with the catalogue's SeriesName without regard to case, and also passed to the database
// as the key of the file's conversion entries.
QString Imported_Series_ID;

namespace
{

const QString kCR = QStringLiteral("\r");

// Entries count from 1, so the 0 that EntryOfSeriesItem gives for an unknown item ends up as null
// here. Callers can therefore chain the two and test only the pointer.
drive_conversion_info* entryOf(int32_t Entry)
{
    if (Entry < 1 || Entry > Drive_Conversion_Series.intTotalValidEntries || Entry > kMaxConversionEntries)
        return nullptr;
    return &Drive_Conversion_Series.drive_conversion_series[Entry];
}

// Blank or non-numeric text gives -1, and spaces around the number are ignored: " 1 " gives 1.
int32_t parsedDutyValue(const QString& Text)
{
    bool ok = false;
    const int32_t v = Text.trimmed().toInt(&ok);
    return ok ? v : -1;
}

// Null when the record has no active version or its model index lies outside 1 to
// Inverter_Model_Total. The slot itself may also be null, so callers test the result.
const Inverter_Model_Rec* sourceModel(const Drive_Prm_Array& d)
{
    const Inverter_Flash_Version_Rec* v = ActiveVersionOf(d);
    if (!v || d.Active_Model_Series_Index < 1 || d.Active_Model_Series_Index > v->Inverter_Model_Total)
        return nullptr;
    return v->Model_Series[d.Active_Model_Series_Index];
}

// Present separates a parameter that really holds 0 from one the drive does not have; both return
// 0.
int32_t roleParameterValue(const Drive_Prm_Array& d, int32_t Index, bool& Present)
{
    Present = IsParameterAssigned(d.Parameters, Index);
    return Present ? d.Parameters[Index]->Actual_Value.Value() : 0;
}

} // namespace

TDriveConversion::TDriveConversion() = default;

TDriveConversion::~TDriveConversion() = default;

QString TDriveConversion::text(const char* key) const
{
    return DriveConversionTexts().text(QString::fromLatin1(key));
}

// Takes each run of digits as one number, whatever stands between them: "1010, 1012" gives 1010
// and 1012, but "4.20" gives 4 and 20. A run too large for 32 bits is dropped.
QList<int32_t> TDriveConversion::NamedVersions(const QString& SoftConvertTo)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    QList<int32_t> versions;
    for (auto it = digits.globalMatch(SoftConvertTo); it.hasNext();) {
        bool ok = false;
        const int32_t v = it.next().captured().toInt(&ok);
        if (ok)
            versions << v;
    }
    return versions;
}

bool TDriveConversion::Open(int32_t Drive_Record)
{
    // Must come before the members below change: undoing an earlier conversion writes the kept
    // conversion ids back into the record that Private_Drive_Record still names.
    Discard();
    ImportMode = false;
    Private_Drive_Record = Drive_Record;
    // The target is built in the other one of records 1 and 2: source 2 converts into record 1,
    // and a source in record 1 into record 2.
    TEMP_RECORD_ACTIVE = Drive_Record == 2 ? 1 : 2;
    bool_temp_record_available = false;
    seriesItems_.clear();
    seriesEntries_.clear();
    SourceSeries.clear();
    SourceVersion.clear();
    SourceModel.clear();
    SourceControlMethod.clear();
    // With the total at 0, entryOf refuses the entries of an earlier source. If the drive number
    // is invalid or there is no database, openTargets then finds nothing to offer and reports
    // that.
    Drive_Conversion_Series.intTotalValidEntries = 0;

    if (IsValidDriveNumber(Drive_Record)) {
        const Drive_Prm_Array& d = DriveRecord(Drive_Record);
        intConvertFromDriveSeriesIndex = d.Active_Drive_Series_Index;
        intConvertFromFlashSeriesIndex = d.Active_Flash_Series_Index;
        intConvertFromModelSeriesIndex = d.Active_Model_Series_Index;
        intConvertFromControlModeIndex = d.Active_Control_Method_Index;
        intConvertFromInitModeIndex = d.Active_Init_Mode_Index;
        if (const Drive_Series_Rec* s = ActiveSeriesOf(d))
            SourceSeries = s->SeriesName;
        if (const Inverter_Flash_Version_Rec* v = ActiveVersionOf(d))
            SourceVersion = v->display_name;
        if (const Inverter_Model_Rec* m = sourceModel(d))
            SourceModel = m->display_name;
        if (const Inverter_Control_Method_Rec* c = ControlMethodOfVersion(d, d.Active_Control_Method_Index))
            SourceControlMethod = c->display_name;
        if (DDB)
            DDB->Get_Drive_Conversion_Information(Drive_Record);
    }

    return openTargets(false);
}

bool TDriveConversion::OpenImported(int32_t Drive_Record)
{
    // Puts back the record of an earlier conversion before the source is switched to the file.
    Discard();
    ImportMode = true;
    Private_Drive_Record = Drive_Record;
    TEMP_RECORD_ACTIVE = Drive_Record; // the drive is built in the record itself
    bool_temp_record_available = false;
    seriesItems_.clear();
    seriesEntries_.clear();
    Drive_Conversion_Series.intTotalValidEntries = 0;
    const TCmpFile& file = ImportedCmpFile;
    SourceSeries = Imported_Series_ID;
    // The file gives only a version number, so the log shows that number where Open would show the
    // catalogue's display name.
    SourceVersion = QString::number(file.GetSoftwareNo());
    SourceModel = file.GetCapacityName();
    SourceControlMethod = file.GetControlName();
    // Stays 0 when the catalogue has no series of the file's name; the other source indexes are 0
    // as well, because a file has no place in the catalogue tables.
    intConvertFromDriveSeriesIndex = 0;
    for (int32_t s = 1; s <= Product_Series_Count; ++s)
        if (const Drive_Series_Rec* series = CatalogueSeries(s);
            series && series->SeriesName.compare(Imported_Series_ID, Qt::CaseInsensitive) == 0)
            intConvertFromDriveSeriesIndex = s;
    intConvertFromFlashSeriesIndex = 0;
    intConvertFromModelSeriesIndex = 0;
    intConvertFromControlModeIndex = 0;
    intConvertFromInitModeIndex = 0;
    if (DDB)
        DDB->Get_Drive_Conversion_Information_CMP(Imported_Series_ID, file.GetSoftwareNo());
    if (!openTargets(true))
        return false;
    // The suggested size is the file's own.
    intTmpKVAValue = file.GetCapacityID();
    return true;
}

// Builds the series list for both ways of opening. A catalogue series fits an entry by its
// positive series id or by its name, and for an imported file by name alone. Returns false, after
// a message, when there is nothing to convert to.
bool TDriveConversion::openTargets(bool BySeriesNameOnly)
{
    // An entry whose target series is not in the catalogue is not offered.
    for (int32_t e = 1; e <= std::min(Drive_Conversion_Series.intTotalValidEntries, kMaxConversionEntries); ++e) {
        drive_conversion_info& entry = Drive_Conversion_Series.drive_conversion_series[e];
        for (int32_t s = 1; s <= Product_Series_Count; ++s) {
            const Drive_Series_Rec* series = CatalogueSeries(s);
            if (!series)
                continue;
            const bool byId = !BySeriesNameOnly && entry.intConvertDriveSeriesID > 0 &&
                              series->InverterID == entry.intConvertDriveSeriesID;
            if (byId || series->SeriesName.compare(entry.strConvertDriveSeriesNameID, Qt::CaseInsensitive) == 0) {
                // The catalogue position found here is what the version and model lookups use
                // later, so they need no second search by name.
                entry.AbsoluteDriveIndex = s;
                seriesItems_ << series->display_name;
                // Grows in step with seriesItems_, so that an item leads back to its entry. If
                // entry 2 of 3 has no catalogue series, items 0 and 1 stand for entries 1 and 3.
                seriesEntries_ << e;
                // The first fitting series in catalogue order wins, which gives an entry at most
                // one item.
                break;
            }
        }
    }
    QStringList versions;
    int32_t selected = 0;
    // Item 0 is the one tried here; its version names are thrown away, but its version list inside
    // the entry stays filled.
    if (seriesItems_.isEmpty() || !Update_Software_Version_Series(0, versions, selected)) {
        AskMessageHV(text("IDS_13"), text("IDS_14"), 0);
        return false;
    }
    return true;
}

// Returns 0 for an item outside the list, which entryOf turns into null.
int32_t TDriveConversion::EntryOfSeriesItem(int32_t SeriesItem) const
{
    return SeriesItem >= 0 && SeriesItem < seriesEntries_.size() ? seriesEntries_[SeriesItem] : 0;
}

// Rebuilds the entry's version list along with the names for the user. The model, size and version
// text calls and Go find a version through that list, so this must have run for a series item
// before they are asked about it.
bool TDriveConversion::Update_Software_Version_Series(int32_t SeriesItem, QStringList& Items, int32_t& Selected)
{
    Items.clear();
    Selected = 0;
    drive_conversion_info* entry = entryOf(EntryOfSeriesItem(SeriesItem));
    if (!entry)
        return false;
    // Counts up again from 0, so that repeated calls for the same series do not append the same
    // versions twice.
    entry->intTotalValidSoftwareEntries = 0;
    const Drive_Series_Rec* series = CatalogueSeries(entry->AbsoluteDriveIndex);
    if (!series)
        return false;
    const QList<int32_t> named = NamedVersions(entry->strSoftConvertTo);
    for (int32_t j = 1; j <= std::min(series->Flash_Version_Total, kMaxFlashVersions); ++j) {
        const Inverter_Flash_Version_Rec* v = series->Flash_Series[j];
        if (!v)
            continue;
        // A version is offered when the entry names its number. In a series served by a drive data
        // library, versions of firmware type 0 are offered even if they are not named.
        const bool listed =
            named.contains(v->flash_version) || (v->intFirmwareType == 0 && series->DriveSeriesDLLBased);
        // Versions beyond the table's capacity are left out of Items as well, which keeps the
        // names and the table in step.
        if (!listed || entry->intTotalValidSoftwareEntries >= kMaxConversionSoftwareEntries)
            continue;
        // Slots start at 1, so the name at Items[0] belongs to slot 1, and targetVersion adds 1 to
        // come back to it.
        software_conversion_entry& pair = entry->SoftwareConversionSeries[++entry->intTotalValidSoftwareEntries];
        pair.flash_version = v->flash_version;
        pair.flash_index = j;
        Items << v->display_name;
    }
    if (Items.isEmpty())
        return false;
    // The latest version is taken to be the last one in catalogue order: with three items the
    // option selects item 2, otherwise item 0.
    Selected = SetupOptions().DEFAULT_TO_LATEST_SOFTWARE ? int32_t(Items.size()) - 1 : 0;
    return true;
}

namespace
{

// Leads from the user's version item to the catalogue record by way of the stored flash_index. If
// only catalogue versions 2 and 5 were listed, item 1 reads slot 2 and yields version 5.
const Inverter_Flash_Version_Rec* targetVersion(const drive_conversion_info* entry, int32_t VersionItem)
{
    if (!entry || VersionItem < 0 || VersionItem >= entry->intTotalValidSoftwareEntries)
        return nullptr;
    return CatalogueVersion(entry->AbsoluteDriveIndex, entry->SoftwareConversionSeries[VersionItem + 1].flash_index);
}

// Model items are not filtered, so item 0 is simply Model_Series[1]; the result can still be null
// for an empty slot.
const Inverter_Model_Rec* modelOf(const Inverter_Flash_Version_Rec* v, int32_t ModelItem)
{
    if (!v || ModelItem < 0 || ModelItem >= v->Inverter_Model_Total)
        return nullptr;
    return v->Model_Series[ModelItem + 1];
}

} // namespace

QStringList TDriveConversion::ModelItems(int32_t SeriesItem, int32_t VersionItem) const
{
    QStringList items;
    const Inverter_Flash_Version_Rec* v = targetVersion(entryOf(EntryOfSeriesItem(SeriesItem)), VersionItem);
    if (!v)
        return items;
    // An empty slot still adds an empty text, because the position of an item is its model index
    // less 1.
    for (int32_t m = 1; m <= std::min(v->Inverter_Model_Total, kMaxModels); ++m)
        items << (v->Model_Series[m] ? v->Model_Series[m]->display_name : QString());
    return items;
}

// Gives item 0 when the size is negative or no model has it, so a caller who must know whether the
// size really matches compares ModelSize as well.
int32_t TDriveConversion::ModelItemOfSize(int32_t SeriesItem, int32_t VersionItem, int32_t Kva) const
{
    const Inverter_Flash_Version_Rec* v = targetVersion(entryOf(EntryOfSeriesItem(SeriesItem)), VersionItem);
    int32_t item = 0;
    if (!v || Kva < 0)
        return item;
    // The search does not stop at a hit, so the last model of the size is chosen: sizes 5, 7, 7
    // with Kva 7 give item 2.
    for (int32_t m = 1; m <= std::min(v->Inverter_Model_Total, kMaxModels); ++m)
        if (v->Model_Series[m] && v->Model_Series[m]->KVA_Data == Kva)
            item = m - 1;
    return item;
}

// Gives -1 when the items lead to no model.
int32_t TDriveConversion::ModelSize(int32_t SeriesItem, int32_t VersionItem, int32_t ModelItem) const
{
    const Inverter_Model_Rec* m =
        modelOf(targetVersion(entryOf(EntryOfSeriesItem(SeriesItem)), VersionItem), ModelItem);
    return m ? m->KVA_Data : -1;
}

QString TDriveConversion::TargetSeriesText(int32_t SeriesItem) const
{
    return SeriesItem >= 0 && SeriesItem < seriesItems_.size() ? seriesItems_[SeriesItem] : QString();
}

QString TDriveConversion::TargetVersionText(int32_t SeriesItem, int32_t VersionItem) const
{
    const Inverter_Flash_Version_Rec* v = targetVersion(entryOf(EntryOfSeriesItem(SeriesItem)), VersionItem);
    return v ? v->display_name : QString();
}

// Looks first at the source drive's own duty parameter and compares its value with the entry's
// three duty values. When the parameter is absent or holds none of them, the text in
// DutyCycleParameter decides, and last of all Heavy.
TDutyPreset TDriveConversion::DutyPreset(int32_t SeriesItem) const
{
    TDutyPreset preset;
    const drive_conversion_info* entry = entryOf(EntryOfSeriesItem(SeriesItem));
    if (!entry)
        return preset;
    const int32_t normal = parsedDutyValue(entry->NormalDutyValue);
    const int32_t normal2 = parsedDutyValue(entry->NormalDuty2Value);
    const int32_t heavy = parsedDutyValue(entry->HeavyDutyValue);
    if (IsValidDriveNumber(Private_Drive_Record)) {
        const Drive_Prm_Array& d = DriveRecord(Private_Drive_Record);
        for (int32_t i = 1; i <= std::min(d.Number_of_Parameters, kMaxParameters); ++i) {
            const PRM_Rec* p = d.Parameters[i];
            if (!p || p->Parameter_Number.compare(entry->DutyCycleParameter, Qt::CaseInsensitive) != 0)
                continue;
            const int32_t value = p->Actual_Value.Value();
            // The order matters when the entry gives two duties the same value: Normal wins over
            // Heavy, and Heavy over Normal2.
            if (value == normal)
                return {TDutyChoice::Normal, true};
            if (value == heavy)
                return {TDutyChoice::Heavy, true};
            if (value == normal2)
                return {TDutyChoice::Normal2, true};
        }
    }
    if (entry->DutyCycleParameter.compare(text("IDS_11"), Qt::CaseInsensitive) == 0)
        return {TDutyChoice::Heavy, false};
    if (entry->DutyCycleParameter.compare(text("IDS_12"), Qt::CaseInsensitive) == 0)
        return {TDutyChoice::Normal, true};
    return {TDutyChoice::Heavy, true};
}

void TDriveConversion::LookUpSize(int32_t SeriesItem, TDutyChoice Duty)
{
    // Cleared first, so that every early return leaves "no size found", which confirmSizes turns
    // into a question to the user.
    intTmpKVAValue = -1;
    const drive_conversion_info* entry = entryOf(EntryOfSeriesItem(SeriesItem));
    if (!entry || !DDB || !IsValidDriveNumber(Private_Drive_Record))
        return;
    // An imported file brings its own size; for a drive of the project the size is that of its
    // active model, and without a model there is nothing to look up.
    int32_t kva = ImportMode ? ImportedCmpFile.GetCapacityID() : -1;
    if (!ImportMode) {
        const Inverter_Model_Rec* m = sourceModel(DriveRecord(Private_Drive_Record));
        if (!m)
            return;
        kva = m->KVA_Data;
    }
    // Duty flag 1 for "Normal Duty" and "Normal Duty 2", 0 for "Heavy Duty".
    DDB->Get_Drive_KVA_Conversion_Information(entry->intConvertDriveKVAID, kva, intTmpKVAValue,
                                              Duty != TDutyChoice::Heavy);
}

// WhatKey picks the opening words, for a control method or an init mode; the rest of the message
// is the same for both.
QString TDriveConversion::unsupportedComment(int32_t SeriesItem, const char* WhatKey) const
{
    const QString target = TargetSeriesText(SeriesItem);
    return text(WhatKey) + SourceSeries + text("IDS_24") + target + u'.' + kCR + kCR + text("IDS_25") + SourceSeries +
           text("IDS_1") + target + text("IDS_27");
}

// Looks for the source's control methods in the target version by their data value, since the same
// method can stand at another index there. A value of 2 found in the target's third slot gives
// TargetControlMethod 3. Both motors must pass, but only motor 1 sets the index.
bool TDriveConversion::checkControlMethods(int32_t SeriesItem, int32_t VersionItem, int32_t& TargetControlMethod) const
{
    // Kept when the source has no control method parameter for motor 1.
    TargetControlMethod = intConvertFromControlModeIndex;
    const Inverter_Flash_Version_Rec* v = targetVersion(entryOf(EntryOfSeriesItem(SeriesItem)), VersionItem);
    const Drive_Prm_Array& d = DriveRecord(Private_Drive_Record);
    // Returns true with Found at 0 when the source lacks the parameter, which is no obstacle, and
    // false only when the parameter is there and the target version does not list its value.
    auto methodOf = [&](int32_t Index, int32_t& Found) {
        bool present = false;
        const int32_t value = roleParameterValue(d, Index, present);
        Found = 0;
        if (!present)
            return true;
        for (int32_t c = 1; v && c <= std::min(v->ControlMethod_Total, kMaxControlMethods); ++c)
            if (v->ControlMethod_Series[c] && v->ControlMethod_Series[c]->control_method_data == value) {
                Found = c;
                return true;
            }
        return false;
    };
    int32_t motor1 = 0;
    int32_t motor2 = 0;
    if (!methodOf(d.control_method_motor1_address, motor1)) {
        AskMessageHV(text("IDS_22"), unsupportedComment(SeriesItem, "IDS_23"), 0);
        return false;
    }
    if (!methodOf(d.control_method_motor2_address, motor2)) {
        AskMessageHV(text("IDS_28"), unsupportedComment(SeriesItem, "IDS_23"), 0);
        return false;
    }
    // The converted drive runs the source's control method, wherever the target version lists it.
    if (motor1 > 0)
        TargetControlMethod = motor1;
    return true;
}

// Finds the target's init mode with the source's data value. Unlike the control method, a source
// without the parameter is refused too, because TargetInitMode then stays 0.
bool TDriveConversion::checkInitMode(int32_t SeriesItem, int32_t VersionItem, int32_t& TargetInitMode) const
{
    TargetInitMode = 0;
    const Inverter_Flash_Version_Rec* v = targetVersion(entryOf(EntryOfSeriesItem(SeriesItem)), VersionItem);
    const Drive_Prm_Array& d = DriveRecord(Private_Drive_Record);
    bool present = false;
    const int32_t value = roleParameterValue(d, d.init_mode_selection_address, present);
    for (int32_t i = 1; present && v && i <= std::min(v->Initmode_Series_Total, kMaxInitModes); ++i)
        if (v->Initmode_Series[i] && v->Initmode_Series[i]->init_mode_data == value) {
            TargetInitMode = i;
            break;
        }
    if (TargetInitMode > 0)
        return true;
    AskMessageHV(text("IDS_95"), unsupportedComment(SeriesItem, "IDS_96"), 0);
    return false;
}

// Yes goes on with the user's choice: the converted drive replaces nothing before Transfer.
bool TDriveConversion::confirmSizes(TConversionChoice& Choice)
{
    const QString target = TargetSeriesText(Choice.SeriesItem);
    // A negative size means that LookUpSize found none for this target; the user is asked about
    // that before the chosen model is compared.
    if (intTmpKVAValue < 0 &&
        AskMessageHV(text("IDS_34"), text("IDS_35") + target + text("IDS_36") + kCR + kCR + text("IDS_37"), 3) != mrYes)
        return false;
    const bool match = ModelSize(Choice.SeriesItem, Choice.VersionItem, Choice.ModelItem) == intTmpKVAValue;
    if (!match) {
        if (AskMessageHV(target + text("IDS_38") + SourceSeries + text("IDS_39"),
                         text("IDS_40") + kCR + kCR + text("IDS_41"), 3) != mrYes)
            return false;
        // Written into the caller's choice, so that the log lines, the parameter run and the
        // caller see the same setting: the size-dependent parameters are left out of the
        // conversion.
        Choice.NonKVAOnly = true;
    }
    return true;
}

void TDriveConversion::keepNetwork()
{
    // A second Go before Accept or Discard keeps the first copy. Without this test the already
    // converted record would replace the original in the backup.
    if (backup_.Kept())
        return;
    keptDriveCount_ = Project_Network.Number_of_Drives_On_Network;
    keptConversionIds_.clear();
    const Drive_Prm_Array& source = DriveRecord(Private_Drive_Record);
    // The backup covers only the working record, so the source's conversion ids are saved apart.
    // An import needs no such list, as source and working record are the same.
    for (int32_t i = 1; !ImportMode && i <= std::min(source.Number_of_Parameters, kMaxParameters); ++i)
        keptConversionIds_ << (source.Parameters[i] ? source.Parameters[i]->Conversion_Record_ID : 0);
    backup_.Keep(TEMP_RECORD_ACTIVE); // for an import, the record that is rebuilt
}

void TDriveConversion::restoreNetwork()
{
    // Without a kept record there is nothing to undo, so Discard may be called at any time, even
    // before the first conversion.
    if (!backup_.Kept())
        return;
    // Also ends the kept state's use for this conversion: the drive count and the source's
    // conversion ids follow, so that the project stands as it did before Go.
    backup_.Restore();
    Project_Network.Number_of_Drives_On_Network = keptDriveCount_;
    if (IsValidDriveNumber(Private_Drive_Record)) {
        Drive_Prm_Array& source = DriveRecord(Private_Drive_Record);
        for (int32_t i = 1; i <= std::min(int32_t(keptConversionIds_.size()), source.Number_of_Parameters); ++i)
            if (source.Parameters[i])
                source.Parameters[i]->Conversion_Record_ID = keptConversionIds_[i - 1];
    }
    keptConversionIds_.clear();
    bool_temp_record_available = false;
}

// Go writes this before its checks, so a refused or cancelled conversion also leaves its heading
// in the log.
void TDriveConversion::writeHeader(const TConversionChoice& Choice, TConversionLog& Log) const
{
    Log.AddParagraph(text("IDS_19") + SourceSeries + u' ' + SourceModel + u' ' + SourceControlMethod +
                         QStringLiteral(" #") + SourceVersion + text("IDS_1") + TargetSeriesText(Choice.SeriesItem) +
                         u' ' + ModelItems(Choice.SeriesItem, Choice.VersionItem).value(Choice.ModelItem) +
                         QStringLiteral(" #") + TargetVersionText(Choice.SeriesItem, Choice.VersionItem),
                     TConversionLogStyle::Category);
    Log.AddParagraph(QString(), TConversionLogStyle::Category);
    if (Choice.ModifiedOnly)
        Log.AddParagraph(text("IDS_21"), TConversionLogStyle::Category);
    Log.AddParagraph(QString(), TConversionLogStyle::Category);
}

// Must follow confirmSizes, which may still switch NonKVAOnly on and with it the first block of
// lines.
void TDriveConversion::writeSeriesLines(const TConversionChoice& Choice, TConversionLog& Log) const
{
    const QString target_series = TargetSeriesText(Choice.SeriesItem);
    if (Choice.NonKVAOnly) {
        Log.AddParagraph(QString(), TConversionLogStyle::FontStyle);
        Log.AddParagraph(text("IDS_44"), TConversionLogStyle::FontStyle);
        Log.AddParagraph(QString(), TConversionLogStyle::FontStyle);
    }
    Log.AddParagraph(SourceSeries + text("IDS_45") + target_series + text("IDS_46"), TConversionLogStyle::BlueNormal);
    Log.AddParagraph(QString(), TConversionLogStyle::BlueNormal);
    Log.AddParagraph(QStringLiteral("* = ") + target_series + text("IDS_47"), TConversionLogStyle::Note);
    Log.AddParagraph(QString(), TConversionLogStyle::Note);
}

// Empties record T, gives it the chosen drive and makes its tables; false when they cannot be made.
bool TDriveConversion::prepareTarget(int32_t T, int32_t Series, int32_t VersionIndex, const TConversionChoice& Choice,
                                     int32_t ControlMethod, int32_t InitMode)
{
    ResetDriveState(T);
    ResetDriveHeader(T);
    ResetCommSetup(T);
    Drive_Prm_Array& target = DriveRecord(T);
    // The choice goes in after the resets and before create_drive_table, which is given only the
    // record number and no indexes.
    target.Active_Drive_Series_Index = Series;
    target.Active_Flash_Series_Index = VersionIndex;
    // Model item 0 is model index 1.
    target.Active_Model_Series_Index = Choice.ModelItem + 1;
    target.Active_Control_Method_Index = ControlMethod;
    target.Active_Init_Mode_Index = InitMode;
    // The record is in rebuilding from here on; the flag comes back only when all parameters have
    // been converted.
    bool_temp_record_available = false;
    return DDB->create_drive_table(T, true);
}

// Refuses or cancels before anything in the project is changed; from keepNetwork on, a failure
// restores the kept state. After success the backup is still held, and the caller decides with
// Accept or Discard.
TConversionOutcome TDriveConversion::Go(TConversionChoice& Choice, TConversionLog& Log)
{
    if (ImportMode)
        return goImported(Choice, Log);
    Log.Clear();
    ProcessPendingEvents();
    writeHeader(Choice, Log);

    const drive_conversion_info* entry = entryOf(EntryOfSeriesItem(Choice.SeriesItem));
    const Inverter_Flash_Version_Rec* version = targetVersion(entry, Choice.VersionItem);
    if (!entry || !version || !IsValidDriveNumber(Private_Drive_Record) || !DDB)
        return TConversionOutcome::Refused;
    const int32_t series = entry->AbsoluteDriveIndex;
    const int32_t versionIndex = entry->SoftwareConversionSeries[Choice.VersionItem + 1].flash_index;

    int32_t controlMethod = 0;
    int32_t initMode = 0;
    if (!checkControlMethods(Choice.SeriesItem, Choice.VersionItem, controlMethod) ||
        !checkInitMode(Choice.SeriesItem, Choice.VersionItem, initMode))
        return TConversionOutcome::Refused;
    // The questions come before the target record is touched, so that a Cancel changes nothing.
    if (!confirmSizes(Choice))
        return TConversionOutcome::Cancelled;

    // Takes the progress calls when there is no status dialog, so the code below needs no null
    // tests.
    TTransferProgress unseen;
    TTransferProgress& progress = StatusDlg ? *StatusDlg : unseen;
    try {
        // Has to come before prepareTarget, which empties the record.
        keepNetwork();
        const int32_t T = TEMP_RECORD_ACTIVE;
        if (!prepareTarget(T, series, versionIndex, Choice, controlMethod,
                           version->Initmode_Series_Total <= 1 ? 1 : initMode)) {
            restoreNetwork();
            return TConversionOutcome::TablesFailed;
        }

        const QString target_series = TargetSeriesText(Choice.SeriesItem);
        const int32_t sourceCount = DriveRecord(Private_Drive_Record).Number_of_Parameters;
        progress.SetBar(0);
        // Convert goes over the source parameters twice, so 300 parameters make a bar of 600
        // steps.
        progress.Init_Show_Status_Bar_Dialog(2 * sourceCount,
                                             text("IDS_42") + SourceSeries + text("IDS_1") + target_series, true);
        writeSeriesLines(Choice, Log);
        ProcessPendingEvents();

        TConversionRun run;
        run.Source_Record = Private_Drive_Record;
        run.Target_Record = T;
        run.NonKVAOnly = Choice.NonKVAOnly;
        run.ModifiedOnly = Choice.ModifiedOnly;
        run.ConversionId = entry->intConvertDriveKVAID;
        run.TargetVersion = QString::number(version->flash_version);
        TParameterConversion conversion(run, &Log);
        conversion.Progress = [&progress](int32_t Position) { progress.SetBar(Position); };
        conversion.Convert();

        progress.HideBar();
        ProcessPendingEvents();
        Log.AddRun(QString(), TConversionLogStyle::BlueNormal);
        bool_temp_record_available = true;
        // The converted drive changes the project only once it is transferred.
        DriveRecord(T).Modified = false;
        // Counts the converted drive as the second one of the network; restoreNetwork brings back
        // the earlier count.
        Project_Network.Number_of_Drives_On_Network = 2;
        return TConversionOutcome::Converted;
    } catch (const std::exception& e) {
        progress.HideBar();
        ProcessPendingEvents();
        // An exception can leave the target half filled, so the kept record replaces it before the
        // failure is reported in the same way as failed tables.
        restoreNetwork();
        qWarning("drive conversion stopped: %s", e.what());
        return TConversionOutcome::TablesFailed;
    }
}

// Takes the control method from the file's own id, as there is no source record with parameters to
// read. Gives the index in the target version, or 0 when the version does not list it.
int32_t TDriveConversion::fileControlMethod(int32_t SeriesItem, int32_t VersionItem) const
{
    const Inverter_Flash_Version_Rec* v = targetVersion(entryOf(EntryOfSeriesItem(SeriesItem)), VersionItem);
    const int32_t value = ImportedCmpFile.GetControlID();
    for (int32_t c = 1; v && c <= std::min(v->ControlMethod_Total, kMaxControlMethods); ++c)
        if (v->ControlMethod_Series[c] && v->ControlMethod_Series[c]->control_method_data == value)
            return c;
    return 0;
}

// The same search for the init mode; 0 again means not listed, since valid indexes start at 1.
int32_t TDriveConversion::fileInitMode(int32_t SeriesItem, int32_t VersionItem) const
{
    const Inverter_Flash_Version_Rec* v = targetVersion(entryOf(EntryOfSeriesItem(SeriesItem)), VersionItem);
    const int32_t value = ImportedCmpFile.GetInitializeID();
    for (int32_t i = 1; v && i <= std::min(v->Initmode_Series_Total, kMaxInitModes); ++i)
        if (v->Initmode_Series[i] && v->Initmode_Series[i]->init_mode_data == value)
            return i;
    return 0;
}

// Differs from Go in that the drive is built in the very record it belongs to. The source values
// therefore come from the file, and the record's former drive exists only in the backup during the
// conversion.
TConversionOutcome TDriveConversion::goImported(TConversionChoice& Choice, TConversionLog& Log)
{
    Log.Clear();
    ProcessPendingEvents();
    writeHeader(Choice, Log);

    const drive_conversion_info* entry = entryOf(EntryOfSeriesItem(Choice.SeriesItem));
    const Inverter_Flash_Version_Rec* version = targetVersion(entry, Choice.VersionItem);
    if (!entry || !version || !IsValidDriveNumber(Private_Drive_Record) || !DDB)
        return TConversionOutcome::Refused;
    const int32_t series = entry->AbsoluteDriveIndex;
    const int32_t versionIndex = entry->SoftwareConversionSeries[Choice.VersionItem + 1].flash_index;

    const int32_t controlMethod = fileControlMethod(Choice.SeriesItem, Choice.VersionItem);
    if (controlMethod < 1) {
        AskMessageHV(text("IDS_22"), unsupportedComment(Choice.SeriesItem, "IDS_23"), 0);
        return TConversionOutcome::Refused;
    }
    const int32_t initMode = fileInitMode(Choice.SeriesItem, Choice.VersionItem);
    if (initMode < 1) {
        AskMessageHV(text("IDS_95"), unsupportedComment(Choice.SeriesItem, "IDS_96"), 0);
        return TConversionOutcome::Refused;
    }
    if (!confirmSizes(Choice))
        return TConversionOutcome::Cancelled;

    TTransferProgress unseen;
    TTransferProgress& progress = StatusDlg ? *StatusDlg : unseen;
    try {
        keepNetwork();
        const int32_t T = Private_Drive_Record;
        // Read before prepareTarget resets the record, and put back at the end so that the
        // conversion itself does not mark the project as changed.
        const bool projectModified = DriveRecord(T).Modified;
        if (!prepareTarget(T, series, versionIndex, Choice, controlMethod,
                           version->Initmode_Series_Total <= 1 ? 1 : initMode)) {
            restoreNetwork();
            return TConversionOutcome::TablesFailed;
        }
        writeSeriesLines(Choice, Log);
        ProcessPendingEvents();

        // A count of 65535 is the file's "no parameter list".
        const int32_t count = ImportedCmpFile.GetParameterCount();
        if (count <= 0 || count == 65535)
            return TConversionOutcome::NoParameters;
        const QString target_series = TargetSeriesText(Choice.SeriesItem);
        progress.SetBar(0);
        progress.Init_Show_Status_Bar_Dialog(2 * count, text("IDS_42") + SourceSeries + text("IDS_1") + target_series,
                                             true);
        // Applies to a model of another size, the case in which confirmSizes has set NonKVAOnly.
        // It has to run before Convert, which then leaves the size-dependent parameters alone.
        if (ModelSize(Choice.SeriesItem, Choice.VersionItem, Choice.ModelItem) != intTmpKVAValue)
            TDDB::Update_KVA_Dependent_Parameters(T, intTmpKVAValue, true);

        TConversionRun run;
        // Source and target are the same record; FromFile makes the conversion take its values
        // from Imported instead.
        run.Source_Record = T;
        run.Target_Record = T;
        run.NonKVAOnly = Choice.NonKVAOnly;
        run.ModifiedOnly = Choice.ModifiedOnly;
        run.ConversionId = entry->intConvertDriveKVAID;
        run.TargetVersion = QString::number(version->flash_version);
        run.FromFile = true;
        // A negative first index skips the loop, and the run then has no parameters to convert.
        for (int32_t k = ImportedCmpFile.FirstFilePrmIndex(); k >= 0 && k <= ImportedCmpFile.LastFilePrmIndex(); ++k) {
            const TCmpFile_FilePrmData p = ImportedCmpFile.GetFilePrmData(k);
            if (p.clsPrmInfo.cPrmNumber.isEmpty())
                break; // the entries the file's count promised but its lines did not fill
            run.Imported.append({p.clsPrmInfo.cPrmNumber, p.clsPrmInfo.cPrmName, p.pVal});
        }
        TParameterConversion conversion(run, &Log);
        conversion.Progress = [&progress](int32_t Position) { progress.SetBar(Position); };
        conversion.Convert();

        progress.HideBar();
        ProcessPendingEvents();
        // A drive served by a drive data library reads back what the library made of the values.
        if (const Drive_Series_Rec* s = ActiveSeriesOf(DriveRecord(T)); s && s->DriveSeriesDLLBased)
            DDB->refresh_DLL_Parameters(T, true);
        // The converted drive changes the project only once it is transferred.
        DriveRecord(T).Modified = projectModified;
        Log.AddRun(QString(), TConversionLogStyle::BlueNormal);
        bool_temp_record_available = true;
        return TConversionOutcome::Converted;
    } catch (const std::exception& e) {
        progress.HideBar();
        ProcessPendingEvents();
        restoreNetwork();
        qWarning("drive file conversion stopped: %s", e.what());
        return TConversionOutcome::TablesFailed;
    }
}

// Gives up the way back: with the copy released, a later Discard or Open finds nothing kept and
// leaves the converted drive in place.
void TDriveConversion::Accept()
{
    backup_.Release();
    keptConversionIds_.clear();
}

// Undoes the conversion that was not accepted, including the drive count and the source's
// conversion ids.
void TDriveConversion::Discard()
{
    restoreNetwork();
}
