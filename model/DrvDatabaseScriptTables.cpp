// The dependency scripts' table queries: the rows of the drive's change table
// for one table number, value key and group key.

#include "DrvDatabase.h"

#include "DatabaseMessages.h"
#include "DrvDatabaseLoad.h"
#include "ParameterLookup.h"
#include "SqlIdentifier.h"

#include <algorithm>

using namespace drive_load;

namespace
{

const char* const kCountFunction = "Get_KZDRVDBAScriptGetTableDataNum_Base1";
const char* const kListFunction = "Set_KZDRVDBAScriptGetTableDataList_Base1_Base0";

} // namespace

SqlStatement* TDDB::scriptTableRows(int32_t Drive_Record, int32_t lTblId, int32_t lTblVal, int32_t lTblGrp,
                                    const char* Function)
{
    const QString key = QStringLiteral("script table %1/%2/%3").arg(lTblId).arg(lTblVal).arg(lTblGrp);
    const auto fail = [&](const QString& what, const QString& table) {
        LoadDiagnostic(key, what + QStringLiteral(" in ") + table, QString::fromLatin1(Function));
        scriptTableFailed_ = true;
        return nullptr;
    };
    if (!IsValidDriveNumber(Drive_Record))
        return fail(QStringLiteral("no such drive"), QString::number(Drive_Record));
    const QString table = DriveRecord(Drive_Record).ChgPrmValTableName;
    if (!MAINDB.isOpen())
        return fail(QStringLiteral("no drive database open"), table);
    if (!IsSafeSqlIdentifier(table) || !MAINDB.tableExists(table))
        return fail(QStringLiteral("no change table"), table.isEmpty() ? QStringLiteral("(none)") : table);
    SqlStatement* rows = MAINDB.cached(QStringLiteral("SELECT * FROM ") + QuotedSqlIdentifier(table) +
                                       QStringLiteral(" WHERE \"ID\" = ?1 AND \"SetVal\" = ?2 AND \"GrpVal\" = ?3"));
    if (!rows || !rows->isValid())
        return fail(MAINDB.errorText(), table);
    rows->bind(1, lTblId).bind(2, lTblVal).bind(3, lTblGrp);
    return rows;
}

uint32_t TDDB::Get_KZDRVDBAScriptGetTableDataNum_Base1(int32_t Drive_Record, int32_t lTblId, int32_t lTblVal,
                                                       int32_t lTblGrp, uint16_t& pnNum_Base1)
{
    pnNum_Base1 = 0;
    SqlStatement* rows = scriptTableRows(Drive_Record, lTblId, lTblVal, lTblGrp, kCountFunction);
    if (!rows)
        return 0;
    uint32_t count = 0;
    while (rows->next())
        ++count;
    if (rows->failed()) {
        LoadDiagnostic(QStringLiteral("script table %1/%2/%3").arg(lTblId).arg(lTblVal).arg(lTblGrp),
                       rows->errorText(), QString::fromLatin1(kCountFunction));
        scriptTableFailed_ = true;
        count = 0;
    }
    rows->reset();
    pnNum_Base1 = static_cast<uint16_t>(std::min<uint32_t>(count, 0xFFFF));
    return 0;
}

uint32_t TDDB::Set_KZDRVDBAScriptGetTableDataList_Base1_Base0(int32_t Drive_Record, int32_t lTblId, int32_t lTblVal,
                                                              int32_t lTblGrp, uint16_t nNum_Base1,
                                                              LPSCRIPTGETDBINFO& plDbTblValue_Base0)
{
    SqlStatement* rows = scriptTableRows(Drive_Record, lTblId, lTblVal, lTblGrp, kListFunction);
    if (!rows)
        return 0;
    const int id = rows->columnOf(QStringLiteral("ParameterID"));
    const int minVal = rows->columnOf(QStringLiteral("MinVal"));
    const int maxVal = rows->columnOf(QStringLiteral("MaxVal"));
    const int defVal = rows->columnOf(QStringLiteral("DefVal"));
    // An empty column leaves its flag as the caller set it.
    const auto read = [&](int column, int32_t& value, int16_t& flag) {
        value = 0;
        int64_t v = 0;
        if (column < 0 || rows->textAt(column).trimmed().isEmpty() || !rows->int64At(column, v))
            return;
        value = static_cast<int32_t>(v);
        flag = 1;
    };
    const std::size_t limit = std::min<std::size_t>(nNum_Base1, plDbTblValue_Base0.size());
    for (std::size_t i = 0; i < limit && rows->next(); ++i) {
        SCRIPTGETDBINFO& row = plDbTblValue_Base0[i];
        int64_t v = 0;
        row.lID = id >= 0 && rows->int64At(id, v) ? static_cast<int32_t>(v) : 0;
        read(defVal, row.lValue, row.nValflg);
        read(maxVal, row.lMax, row.nMaxflg);
        read(minVal, row.lMin, row.nMinflg);
    }
    if (rows->failed()) {
        LoadDiagnostic(QStringLiteral("script table %1/%2/%3").arg(lTblId).arg(lTblVal).arg(lTblGrp),
                       rows->errorText(), QString::fromLatin1(kListFunction));
        scriptTableFailed_ = true;
    }
    rows->reset();
    return 0;
}
