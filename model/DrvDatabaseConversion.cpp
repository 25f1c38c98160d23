// The conversion rules of the drive database: the conversions offered for a
// series and software version (Drive_Conversion), the target model of a
// source model (Drive_Convert_KVA) and the parameter rules of a conversion
// (Drive_Convert_Prm). Values are always bound; the table names are fixed.

#include "DrvDatabase.h"

#include "CatalogueLookups.h"
#include "ConversionData.h"
#include "DatabaseMessages.h"
#include "ParameterLookup.h"
#include "SqlIdentifier.h"
#include "platform/Messages.h"

#include <QFileInfo>

// Runs three keyed lookups on the drive database and leaves two of the results in the global
// buffers declared here. Every lookup gets its statement from conversionRows, binds its keys,
// copies the rows out and resets the statement; failures go through conversionTableFailed. The
// buffers are filled from index 1, and only the entries up to their total count, since older
// entries stay in the slots behind it. The next lookup of the same kind overwrites them, so a
// caller must use or copy the entries first. The lookups return true in every case, so the outcome
// is read from the total or from intKVAValue.
conversion_series Drive_Conversion_Series;
conversion_parameters Parameter_Conversion_Data;

namespace
{

const QString kConversionTable = QStringLiteral("Drive_Conversion");
const QString kModelTable = QStringLiteral("Drive_Convert_KVA");
const QString kRuleTable = QStringLiteral("Drive_Convert_Prm");

} // namespace

// Every failure is written to the diagnostic output, but the user sees the message only once for
// each pair of database file name and table. For a file "a.db" the key is "a.db/Drive_Conversion";
// a failure of another table in the same file is still shown.
void TDDB::conversionTableFailed(const QString& Table, const QString& Error, const char* Function)
{
    DatabaseDiagnostic(QStringLiteral(">> %1: %2 (%3)").arg(Table, Error, QString::fromLatin1(Function)));
    const QString key = QFileInfo(MAINDB.fileName()).fileName() + u'/' + Table;
    if (conversionTablesReported_.contains(key))
        return;
    conversionTablesReported_ << key;
    ShowDatabaseError(QStringLiteral("The conversion data of the drive database %1 cannot be read (table %2: %3). "
                                     "Conversions are not available with this database.")
                          .arg(QFileInfo(MAINDB.fileName()).fileName(), Table, Error));
}

// Returns a statement ready for binding, or null when there is nothing to read; of the null cases
// only a statement that could not be prepared is reported. Condition goes into the SQL text
// unchanged, so callers pass fixed text with ?1, ?2 placeholders and bind the values afterwards.
// The statement comes from the database's cache, which is why the callers reset it when they are
// done.
SqlStatement* TDDB::conversionRows(const QString& Table, const QString& Condition, const char* Function)
{
    if (!MAINDB.isOpen())
        return nullptr; // a program without a drive database offers no conversions
    // A table name cannot be bound like a value, so it is checked and quoted before it is joined
    // into the text.
    if (!IsSafeSqlIdentifier(Table))
        return nullptr;
    SqlStatement* rows = MAINDB.cached(QStringLiteral("SELECT * FROM ") + QuotedSqlIdentifier(Table) +
                                       QStringLiteral(" WHERE ") + Condition);
    if (!rows || !rows->isValid()) {
        conversionTableFailed(Table, MAINDB.errorText(), Function);
        return nullptr;
    }
    return rows;
}

bool TDDB::Get_Drive_Conversion_Information(int32_t Drive_Record)
{
    // Cleared before the early returns, so that an invalid drive or a failed query does not leave
    // the entries of the previous lookup in view.
    Drive_Conversion_Series.intTotalValidEntries = 0;
    if (!IsValidDriveNumber(Drive_Record))
        return true;
    const Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const Drive_Series_Rec* series = ActiveSeriesOf(d);
    const Inverter_Flash_Version_Rec* version = ActiveVersionOf(d);
    // A drive without an active series or version simply has no conversions; this is not reported
    // as an error.
    if (!series || !version)
        return true;
    const char* function = "Get_Drive_Conversion_Information";
    // rowid decides between rows with the same DispOrder, which keeps the order of the entries
    // stable from call to call.
    SqlStatement* rows = conversionRows(kConversionTable,
                                        QStringLiteral("\"id_convert_from\" = ?1 AND \"id_Convert_Soft_From\" = ?2 "
                                                       "ORDER BY \"DispOrder\", rowid"),
                                        function);
    if (rows)
        readConversionEntries(rows->bind(1, series->InverterID).bind(2, version->flash_version), function);
    return true;
}

// Fills the same buffer as the lookup by drive record, but takes the series name and version
// directly, so no drive has to be prepared.
bool TDDB::Get_Drive_Conversion_Information_CMP(const QString& SeriesName, int32_t SoftwareVersion)
{
    Drive_Conversion_Series.intTotalValidEntries = 0;
    const char* function = "Get_Drive_Conversion_Information_CMP";
    SqlStatement* rows =
        conversionRows(kConversionTable,
                       QStringLiteral("\"id_convert_from_series\" = ?1 AND \"id_Convert_Soft_From\" = ?2 "
                                      "ORDER BY \"DispOrder\", rowid"),
                       function);
    // This condition names no COLLATE, unlike the parameter rule query, so the name is brought to
    // upper case here to match series names stored that way.
    if (rows)
        readConversionEntries(rows->bind(1, SeriesName.toUpper()).bind(2, SoftwareVersion), function);
    return true;
}

void TDDB::readConversionEntries(SqlStatement& rows, const char* function)
{
    conversion_series& c = Drive_Conversion_Series;
    int32_t count = 0;
    while (rows.next()) {
        // Tested after a row was fetched, so the warning appears only when there really is one row
        // too many. A table with exactly kMaxConversionEntries matches fills the buffer without a
        // message.
        if (count >= kMaxConversionEntries) {
            MessageDlg(siLang1[QStringLiteral("IDS_4")], TMsgDlgType::mtWarning, mbOK);
            break;
        }
        drive_conversion_info& e = c.drive_conversion_series[++count];
        e.strConvertDriveSeriesNameID = rows.text(QStringLiteral("id_convert_to_series")).toUpper();
        e.intConvertDriveSeriesID = rows.integer(QStringLiteral("id_convert_to"));
        e.intConvertDriveKVAID = rows.integer(QStringLiteral("id_KVA_conversion"));
        e.strSoftConvertFrom = rows.integer(QStringLiteral("id_Convert_Soft_From"));
        e.strSoftConvertTo = rows.text(QStringLiteral("id_convert_soft_to"));
        // Not read from the table. The slots are reused between lookups, so this and
        // AbsoluteDriveIndex must be set back by hand.
        e.intTotalValidSoftwareEntries = 0;
        e.DutyCycleParameter = rows.text(QStringLiteral("DutyParameterNumber"));
        e.NormalDutyValue = rows.text(QStringLiteral("NormalDutyValue"));
        e.NormalDuty2Value = rows.text(QStringLiteral("NormalDuty2Value"));
        e.HeavyDutyValue = rows.text(QStringLiteral("HeavyDutyValue"));
        e.AbsoluteDriveIndex = 0;
    }
    // next() returns false both at the end of the rows and on an error. The state and the error
    // text are therefore taken before the statement is reset.
    const bool failed = rows.failed();
    if (failed)
        conversionTableFailed(kConversionTable, rows.errorText(), function);
    rows.reset();
    // A read that broke off half way offers nothing rather than a partial list.
    c.intTotalValidEntries = failed ? 0 : count;
}

bool TDDB::Get_Drive_KVA_Conversion_Information(int32_t Conversion_Id, int32_t KVA_Id, int32_t& intKVAValue,
                                                bool boolDutyFlag)
{
    // -1 tells the caller that no target model was found; it stays in place when the query cannot
    // run or no row matches.
    intKVAValue = -1;
    const char* function = "Get_Drive_KVA_Conversion_Information";
    SqlStatement* rows = conversionRows(kModelTable,
                                        QStringLiteral("\"id_convert_from\" = ?1 AND \"rep_base_drive_size_id\" = ?2 "
                                                       "AND \"rep_duty_flag\" = ?3 ORDER BY rowid"),
                                        function);
    if (!rows)
        return true;
    rows->bind(1, Conversion_Id).bind(2, KVA_Id).bind(3, boolDutyFlag ? 1 : 0);
    // Only the first row counts: if several rows match the three keys, the one with the lowest
    // rowid wins.
    if (rows->next())
        intKVAValue = rows->integer(QStringLiteral("rep_target_drive_size_id"), -1);
    else if (rows->failed())
        conversionTableFailed(kModelTable, rows->errorText(), function);
    rows->reset();
    return true;
}

bool TDDB::Get_Parameter_Conversion_data(int32_t Conversion_Id, const QString& strPrmSource)
{
    conversion_parameters& c = Parameter_Conversion_Data;
    c.intTotalParameterEntries = 0;
    const char* function = "Get_Parameter_Conversion_data";
    // NOCASE lets a source parameter match whatever the case of its letters in the table. Several
    // rules may match one parameter, and they are kept in rowid order.
    SqlStatement* rows = conversionRows(
        kRuleTable, QStringLiteral("\"id_convert_from\" = ?1 AND \"source_prm\" = ?2 COLLATE NOCASE ORDER BY rowid"),
        function);
    if (!rows)
        return true;
    rows->bind(1, Conversion_Id).bind(2, strPrmSource);
    int32_t count = 0;
    while (rows->next()) {
        if (count >= kMaxParameterConversionEntries) {
            MessageDlg(siLang1[QStringLiteral("IDS_5")], TMsgDlgType::mtWarning, mbOK);
            break;
        }
        // The count is raised before it is used, so the first rule lands at index 1 and the count
        // is also the index of the last rule.
        prm_conversion_info& e = c.conversion_parameter[++count];
        e.source_prm = rows->text(QStringLiteral("source_prm"));
        e.source_value = rows->text(QStringLiteral("source_value"));
        e.source_value2 = rows->text(QStringLiteral("source_value2"));
        e.target_prm1 = rows->text(QStringLiteral("target_prm1"));
        e.target_prm2 = rows->text(QStringLiteral("target_prm2"));
        e.target_prm3 = rows->text(QStringLiteral("target_prm3"));
        e.target_value = rows->text(QStringLiteral("target_value"));
        e.software_version = rows->text(QStringLiteral("software_version"));
        e.idType = rows->integer(QStringLiteral("Type"));
    }
    const bool failed = rows->failed();
    if (failed)
        conversionTableFailed(kRuleTable, rows->errorText(), function);
    rows->reset();
    // As with the series entries, a failed read discards the rules already copied by leaving the
    // total at 0.
    c.intTotalParameterEntries = failed ? 0 : count;
    return true;
}
