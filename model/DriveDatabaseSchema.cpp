/*
 * Describes the tables of a drive database as data and turns that description into CREATE TABLE
 * statements. Column lists written as short texts become SchemaTable values, and each working
 * table kind adds which source it is copied from and which columns its change rows find, set or
 * supply. The change tables are not listed by hand: they are derived from the kinds, with column
 * types looked up in the source tables. The lists are function-local statics, built on first use
 * and constant afterwards, so pointers and references into them stay valid.
 */
#include "DriveDatabaseSchema.h"

#include "SqlIdentifier.h"

#include <QHash>

namespace
{

// "Name:T" with T one of I (INTEGER), T (TEXT), R (REAL); no suffix means INTEGER.
SchemaTable table(const QString& name, const QStringList& columnTexts)
{
    // The text is split at its first colon: "UnitCoef:R" gives column UnitCoef of type REAL, while
    // "UnitID" has no colon and becomes INTEGER. A colon must be followed by a letter, because the
    // next character is read; a letter other than T or R gives INTEGER.
    SchemaTable t;
    t.name = name;
    for (const QString& columnText : columnTexts) {
        const int colon = columnText.indexOf(u':');
        const QString col = colon < 0 ? columnText : columnText.left(colon);
        const QChar kind = colon < 0 ? u'I' : columnText.at(colon + 1);
        const QString type = kind == u'T'   ? QStringLiteral("TEXT")
                             : kind == u'R' ? QStringLiteral("REAL")
                                            : QStringLiteral("INTEGER");
        t.columns.push_back({col, type});
    }
    return t;
}

QStringList stringTableColumns(const QString& key)
{
    return {key, QStringLiteral("DefLang:T"), QStringLiteral("Lang1:T")};
}

// Columns of the series tables by kind (the working tables have the same).
const QHash<QString, QStringList>& seriesColumns()
{
    // The keys must match seriesTableKinds exactly, since seriesTable looks them up with case. The
    // order of a list is the column order of the created table, so an INSERT without column names
    // depends on it.
    static const QHash<QString, QStringList> columns = {
        {"Alarm",
         {"AlarmID", "AName:T", "AlarmNameID", "AlarmName:T", "AlarmCode:T", "AlarmType", "HelpID", "HelpPath:T",
          "fixed_id"}},
        {"ChangeParamVal", {"ID", "GrpVal", "SetVal", "ParameterID", "MinVal", "MaxVal", "DefVal"}},
        {"Func", {"FuncID", "FuncNameID", "FuncName:T", "Useflg"}},
        {"InvForm", {"InverterID", "kVAval", "FormName:T", "Capacity:T", "Voltage"}},
        {"Monitor",
         {"MonitorID",  "Constant:T",  "MName:T",      "MonNameID",  "MonName:T",    "GroupID",       "OnBitNameID",
          "OnBName:T",  "OnBitName:T", "OffBitNameID", "OffBName:T", "OffBitName:T", "BitPosition",   "BitRange",
          "AdrType",    "Address",     "NewAddress",   "Size",       "UnitID",       "UnitName:T",    "Unit:T",
          "UnitCoef:R", "UnitDigit",   "PrmUnitID",    "EditType",   "DispType",     "ControlDisp:T", "Order",
          "Order2",     "MotorType",   "HelpID",       "HelpPath:T", "fixed_id"}},
        {"MultiStepInfo", {"MultiStepInfoID", "MultiStepKind", "MultiStepValue"}},
        {"ParamEditCheck", {"MenuID", "DriveStatus", "ParameterID"}},
        {"Parameter", {"ParameterID",    "Constant:T",     "PName:T",   "ParamNameID", "ParamName:T", "CategoryNameID",
                       "CategoryName:T", "SelectID",       "Address",   "NewAddress",  "Size",        "MinVal",
                       "MaxVal",         "DefVal",         "UnitID",    "UnitName:T",  "Unit:T",      "UnitCoef:R",
                       "UnitDigit",      "Changeflg",      "Dispflg",   "EditType",    "DispType",    "ControlDisp:T",
                       "PassEdit",       "OffLineEdit",    "UserConst", "LimitCheck",  "DispMon",     "DispUser",
                       "MotorType",      "DependScript:T", "HelpID",    "HelpPath:T",  "fixed_id",    "KVADependent"}},
        {"ParamSelect",
         {"ParamSelectID", "SelectID", "SName:T", "SelectNameID", "SelectName:T", "DispOrder", "Val:T", "MinVal",
          "MaxVal", "ActionType", "ControlDisp:T", "OffLineEdit", "Key"}},
        {"Terminal", {"TerminalID", "TerminalNameID", "TerminalName:T", "ParameterNumber:T", "MonitorNumber:T"}},
        {"Version",
         {"InverterID",
          "Version",
          "DispOrder",
          "BaseVer",
          "Model:T",
          "Info:T",
          "ControlMethodOPEPrm:T",
          "DependencyWritePrm:T",
          "CommRefPrmAddress",
          "CommControlPrmAddress",
          "RefSerialDataSetting",
          "ControlSerialDataSetting",
          "RefEthernetDataSetting",
          "ControlEthernetDataSetting",
          "OperatorControlMode",
          "AutoTuning",
          "OprModePrm:T",
          "OprModePrmNetworkData",
          "OprModePrm2:T",
          "OprModePrmNetworkData2"}},
        {"VisualMonItem",
         {"ItemID", "TerminalID", "ItemType", "ItemType_Kind", "ItemRect_X", "ItemRect_Y", "ItemRect_CX", "ItemRect_CY",
          "NumberKind", "TargetNumber:T", "MultiStepPattern", "MultiStepCondition:T", "StringID1", "String1:T",
          "StringID2", "String2:T", "Notes:T"}},
    };
    return columns;
}

// Describes a kind copied from a global string table. Suffix and source are the same name, and
// seriesSource stays empty, which is how sourceTable and changeTableOf recognise a global source.
// A change row sets the two texts, and an added row brings its key as well.
WorkingTableKind stringKind(const QString& table, const QString& change, const QString& key)
{
    WorkingTableKind k;
    k.suffix = table;
    k.globalSource = table;
    k.changeTable = change;
    k.keys = {key};
    k.changed = {QStringLiteral("DefLang"), QStringLiteral("Lang1")};
    k.added = {key, QStringLiteral("DefLang"), QStringLiteral("Lang1")};
    return k;
}

// Describes a kind copied from a table of the series itself. An empty added list means that an
// added row supplies the keys followed by the changed columns: for ChangeParamVal that is ID,
// GrpVal, SetVal, ParameterID, MinVal, MaxVal and DefVal. Alarm passes its own list with another
// order, and InvForm one with InverterID in front.
WorkingTableKind seriesKind(const QString& kind, const QString& change, const QStringList& keys,
                            const QStringList& changed, const QStringList& added = {}, bool rowByRow = false)
{
    WorkingTableKind k;
    k.suffix = kind;
    k.seriesSource = kind;
    k.changeTable = change;
    k.keys = keys;
    k.changed = changed;
    k.added = added.isEmpty() ? keys + changed : added;
    k.rowByRowRemoval = rowByRow;
    return k;
}

// The change table of a working table kind: its columns plus the three change columns.
SchemaTable changeTableOf(const WorkingTableKind& k)
{
    // The source is needed only for its column types, so the series name used here has no effect
    // on the result. For a string kind the global table must exist, because the pointer is
    // dereferenced at once.
    const SchemaTable source = k.seriesSource.isEmpty()
                                   ? *drive_schema::globalTable(k.globalSource)
                                   : drive_schema::seriesTable(QStringLiteral("X"), k.seriesSource);
    SchemaTable t;
    t.name = k.changeTable;
    t.columns = {{"InverterID", "INTEGER"}, {"Version", "INTEGER"}, {"ChangeType", "INTEGER"}};
    // The three lists overlap, so repeated names are dropped and the first place counts. For
    // Alarm, two keys and four changed columns give six names, and added brings no new one; with
    // the three change columns FirmAlarm has nine.
    QStringList names = k.keys + k.changed + k.added;
    names.removeDuplicates();
    for (const QString& n : names) {
        // InverterID already leads the table. InvForm names it among its added columns, and a
        // second column of that name would make SQLite refuse the statement.
        if (n.compare(QLatin1String("InverterID"), Qt::CaseInsensitive) == 0)
            continue;
        const SchemaColumn* c = source.column(n);
        t.columns.push_back({n, c ? c->type : QStringLiteral("INTEGER")});
    }
    return t;
}

} // namespace

QString SchemaTable::createSql() const
{
    QStringList cols;
    // Order is a column name and also an SQL keyword, so names go through QuotedSqlIdentifier. No
    // key or constraint is declared, so the tables themselves accept duplicate rows.
    for (const SchemaColumn& c : columns)
        cols << QuotedSqlIdentifier(c.name) + u' ' + c.type;
    return QStringLiteral("CREATE TABLE %1 (%2);\n").arg(QuotedSqlIdentifier(name), cols.join(QStringLiteral(", ")));
}

// Ignores case, as SQLite does for column names. The pointer leads into columns and is valid only
// while this table lives and its vector is unchanged; null means there is no such column.
const SchemaColumn* SchemaTable::column(const QString& columnName) const
{
    for (const SchemaColumn& c : columns)
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString WorkingTableKind::sourceTable(const QString& seriesName) const
{
    // For series TVP, the kind Parameter gives TVP_Parameter, while StrParameter gives
    // StrParameter whatever the series.
    return seriesSource.isEmpty() ? globalSource : seriesName + u'_' + seriesSource;
}

namespace drive_schema
{

// The database builder checks each series against this list, so after a kind is added here, a
// series without that table counts as incomplete and gets no working tables. A new kind also needs
// its column list in seriesColumns.
const QStringList& seriesTableKinds()
{
    static const QStringList kinds = {"Alarm",       "ChangeParamVal", "Func",           "InvForm",
                                      "Monitor",     "MultiStepInfo",  "ParamEditCheck", "Parameter",
                                      "ParamSelect", "Terminal",       "Version",        "VisualMonItem"};
    return kinds;
}

SchemaTable seriesTable(const QString& seriesName, const QString& kind)
{
    // An unknown kind yields a table without columns and no error here; SQLite then refuses its
    // CREATE TABLE statement.
    return table(seriesName + u'_' + kind, seriesColumns().value(kind));
}

const std::vector<SchemaTable>& globalTables()
{
    static const std::vector<SchemaTable> tables = [] {
        std::vector<SchemaTable> t;
        t.push_back(table("REV", {"ID", "Revision_Number:T", "LastUpdate:T", "Modifications:T", "DBDisplayName:T",
                                  "Description:T", "UpdateFileMain:T", "UpdateFileDB:T", "UpdateInfoFile:T"}));
        // The database builder finds the series through InverterID and SeriesName of this table.
        // SeriesName is also the prefix of the series' own tables, as in TVP_Version.
        t.push_back(table("Inverters", {"InverterID",
                                        "SeriesName:T",
                                        "InverterType",
                                        "InvMemoAdr",
                                        "InvMemoSize",
                                        "InvMemoKey",
                                        "InvMemoAdr2",
                                        "InvMemoKey2",
                                        "CPUID:T",
                                        "InvMemoKeyCountry",
                                        "InvRamAdr",
                                        "InvRamSize",
                                        "InvRamKey:T",
                                        "WizardKey",
                                        "Wizard",
                                        "WaitTimeInit",
                                        "WaitTimeEtc",
                                        "EnterNonVolatile",
                                        "EnterVolatile",
                                        "FlashAdr",
                                        "UseUSB",
                                        "Func67H_Support",
                                        "serial_no",
                                        "serial_no_size",
                                        "reg_spec_ver",
                                        "softwareversion_address",
                                        "softwareversion_size",
                                        "softwareversion_address2",
                                        "softwareversion_size2",
                                        "Invmodel_address",
                                        "Invmodel_size",
                                        "ctrlmethod_address",
                                        "ctrlmethod_size",
                                        "Initmode_address",
                                        "Initmode_size",
                                        "Autodependency_address",
                                        "Autodependency_data",
                                        "Autodependency_ID:T",
                                        "OperatorControl_address",
                                        "OperatorControl_data",
                                        "OperatorControl_ID:T",
                                        "WizardOn",
                                        "DisplayName:T",
                                        "DispOrder",
                                        "NOC_InitModeScript_Status",
                                        "NOC_ControlModeScript_Status",
                                        "NOC_ModelKVAScript_Status",
                                        "Quick_Start_Guide:T",
                                        "Technical_Manual:T",
                                        "Drive_Image_Link:T",
                                        "ZendraID:T",
                                        "LegacyID:T",
                                        "LegacyControlMethodPrmID:T",
                                        "LegacyInitModePrmID:T",
                                        "FlashTool:T"}));
        t.push_back(table("InvControlInit", {"InverterID", "FlashID", "ControlPosition", "DataValue", "InitName:T",
                                             "DefaultValue", "DefaultVisible"}));
        t.push_back(table("InvLocalInit", {"InverterID", "FlashID", "VerMin", "InitNameID", "InitName:T",
                                           "DefaultValue", "DefaultVisible"}));
        t.push_back(table("Units", {"UnitID", "UnitNameID", "UnitName:T", "Unit:T", "UnitCoef:R", "UnitDigit"}));
        t.push_back(table("StrParameter", stringTableColumns("ParamNameID")));
        t.push_back(table("StrParamSelect", stringTableColumns("SelectNameID")));
        t.push_back(table("StrAlarm", stringTableColumns("AlarmNameID")));
        t.push_back(table("StrFunc", stringTableColumns("FuncNameID")));
        t.push_back(table("StrMonitor", stringTableColumns("MonNameID")));
        t.push_back(table("StrMonBit", stringTableColumns("BitNameID")));
        t.push_back(table("StrTerminal", stringTableColumns("TerminalNameID")));
        t.push_back(table("StrVisualMonitor", stringTableColumns("VisualMonStringID")));
        t.push_back(table("StrCategory", {"CategoryNameID", "DefLang:T", "Lang1:T", "HelpID"}));
        t.push_back(table("StrHelp", stringTableColumns("HelpID")));
        // CategoryNameID is TEXT here but INTEGER in StrCategory, so code that compares the two
        // has to allow for the types.
        t.push_back(table("StrCategory_Main", {"InvID", "Version", "CategoryNameID:T", "DefLang:T", "Lang1:T"}));
        // Conversions offered from a series and software version, the target
        // model of a source model, and the parameter rules of a conversion.
        t.push_back(table("Drive_Conversion",
                          {"id_convert_from", "id_convert_from_series:T", "id_Convert_Soft_From", "DispOrder",
                           "id_convert_to_series:T", "id_convert_to", "id_KVA_conversion", "id_convert_soft_to:T",
                           "DutyParameterNumber:T", "NormalDutyValue:T", "NormalDuty2Value:T", "HeavyDutyValue:T"}));
        t.push_back(table("Drive_Convert_KVA",
                          {"id_convert_from", "rep_base_drive_size_id", "rep_duty_flag", "rep_target_drive_size_id"}));
        t.push_back(table("Drive_Convert_Prm",
                          {"id_convert_from", "source_prm:T", "source_value:T", "source_value2:T", "target_prm1:T",
                           "target_prm2:T", "target_prm3:T", "target_value:T", "software_version:T", "Type"}));
        return t;
    }();
    return tables;
}

// Ignores case and returns null for an unknown name. Change tables and series tables are not in
// the list, so they are not found here either.
const SchemaTable* globalTable(const QString& name)
{
    for (const SchemaTable& t : globalTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Eleven of the twelve series kinds have a working table; Version has none, since it lists the
// versions themselves. The other eight kinds copy global string tables.
const std::vector<WorkingTableKind>& workingTableKinds()
{
    static const std::vector<WorkingTableKind> kinds = [] {
        std::vector<WorkingTableKind> k;
        // Rows are found by AlarmID and AlarmType together, so the last argument asks for removal
        // by all keys. A kind with more than one key has to pass true, because the other way of
        // removal goes by a single key.
        k.push_back(seriesKind("Alarm", "FirmAlarm", {"AlarmID", "AlarmType"},
                               {"AlarmNameID", "AlarmCode", "HelpID", "fixed_id"},
                               {"AlarmID", "AlarmNameID", "AlarmCode", "AlarmType", "HelpID", "fixed_id"}, true));
        k.push_back(stringKind("StrAlarm", "FirmStrAlarm", "AlarmNameID"));
        k.push_back(seriesKind("ChangeParamVal", "FirmChangeParamVal", {"ID", "GrpVal", "SetVal", "ParameterID"},
                               {"MinVal", "MaxVal", "DefVal"}, {}, true));
        // Of the 36 columns of the series table, a change row reaches the key and these 25. The
        // other ten, among them NewAddress, UnitName and KVADependent, have no place in FirmParam,
        // so a change row cannot set them.
        k.push_back(seriesKind("Parameter", "FirmParam", {"ParameterID"},
                               {"Constant",  "ParamNameID", "CategoryNameID", "SelectID",   "Address",
                                "Size",      "MinVal",      "MaxVal",         "DefVal",     "UnitID",
                                "Changeflg", "Dispflg",     "EditType",       "DispType",   "ControlDisp",
                                "PassEdit",  "OffLineEdit", "UserConst",      "LimitCheck", "DispMon",
                                "DispUser",  "MotorType",   "DependScript",   "HelpID",     "fixed_id"}));
        k.push_back(seriesKind("ParamSelect", "FirmParamSelect", {"ParamSelectID"},
                               {"SelectID", "SelectNameID", "DispOrder", "Val", "MinVal", "MaxVal", "ActionType",
                                "ControlDisp", "OffLineEdit", "Key"}));
        k.push_back(stringKind("StrParameter", "FirmStrParam", "ParamNameID"));
        k.push_back(stringKind("StrParamSelect", "FirmStrParamSelect", "SelectNameID"));
        // All three columns are keys, so a change row has nothing to set. The empty added list
        // falls back to the keys, and the change table gets six columns: the three change columns
        // and the three keys.
        k.push_back(
            seriesKind("ParamEditCheck", "FirmParamEditCheck", {"MenuID", "DriveStatus", "ParameterID"}, {}, {}, true));
        k.push_back(stringKind("StrFunc", "FirmStrFunc", "FuncNameID"));
        k.push_back(seriesKind("Func", "FirmFunc", {"FuncID"}, {"FuncNameID", "Useflg"}));
        // The only kind whose added rows supply InverterID. FirmInvForm still has that column
        // once, at its front, which makes seven columns in all.
        k.push_back(seriesKind("InvForm", "FirmInvForm", {"kVAval"}, {"FormName", "Capacity", "Voltage"},
                               {"InverterID", "kVAval", "FormName", "Capacity", "Voltage"}, true));
        k.push_back(
            seriesKind("Monitor", "FirmMon", {"MonitorID"},
                       {"Constant",    "MonNameID", "GroupID", "OnBitNameID", "OffBitNameID", "BitPosition", "BitRange",
                        "AdrType",     "Address",   "Size",    "UnitID",      "PrmUnitID",    "EditType",    "DispType",
                        "ControlDisp", "Order",     "Order2",  "MotorType",   "HelpID",       "fixed_id"}));
        k.push_back(stringKind("StrMonitor", "FirmStrMon", "MonNameID"));
        k.push_back(stringKind("StrMonBit", "FirmStrMonBit", "BitNameID"));
        k.push_back(seriesKind("Terminal", "FirmTerminal", {"TerminalID"},
                               {"TerminalNameID", "TerminalName", "ParameterNumber", "MonitorNumber"}));
        k.push_back(
            seriesKind("MultiStepInfo", "FirmMultiStepInfo", {"MultiStepInfoID"}, {"MultiStepKind", "MultiStepValue"}));
        k.push_back(seriesKind("VisualMonItem", "FirmVisualMonItem", {"ItemID"},
                               {"TerminalID", "ItemType", "ItemRect_X", "ItemRect_Y", "ItemRect_CX", "ItemRect_CY",
                                "NumberKind", "TargetNumber", "MultiStepPattern", "MultiStepCondition", "StringID1",
                                "String1", "StringID2", "String2", "Notes"}));
        k.push_back(stringKind("StrTerminal", "FirmStrTerminal", "TerminalNameID"));
        k.push_back(stringKind("StrVisualMonitor", "FirmStrVisualMonitor", "VisualMonStringID"));
        return k;
    }();
    return kinds;
}

// Takes the suffix of a working table, such as StrAlarm or Parameter, in either case of letters,
// and returns null when no kind has it.
const WorkingTableKind* workingTableKind(const QString& suffix)
{
    for (const WorkingTableKind& k : workingTableKinds())
        if (k.suffix.compare(suffix, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

// Gives 38 statements: 19 global tables, then one change table for each of the 19 working table
// kinds. None says IF NOT EXISTS, so a source that creates one of them again with a plain CREATE
// TABLE stops the build, unless programTables is off.
QString globalTablesSql()
{
    QString sql;
    for (const SchemaTable& t : globalTables())
        sql += t.createSql();
    for (const WorkingTableKind& k : workingTableKinds())
        sql += changeTableOf(k).createSql();
    return sql;
}

// The name becomes part of the table names, so the database builder checks it with
// IsSafeSqlIdentifier first. Only the twelve tables are made: the source must add the row in
// Inverters itself, or the series gets no working tables. Running the statements twice for one
// name fails, because the tables exist already.
QString seriesTablesSql(const QString& seriesName)
{
    QString sql;
    for (const QString& kind : seriesTableKinds())
        sql += seriesTable(seriesName, kind).createSql();
    return sql;
}

} // namespace drive_schema
