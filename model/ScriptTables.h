#pragma once
// Rows of the drive database's script tables, and the interface through which
// the dependency scripts read them. The drive database object implements the
// interface and registers itself with SetScriptTableSource.

#include <cstdint>
#include <vector>

// One row of a script table: the parameter it sets (by its ID) with a value,
// a maximum and a minimum, each with a flag that is 1 when present.
struct SCRIPTGETDBINFO {
    int32_t lID = 0;
    int32_t lValue = 0;
    int16_t nValflg = 0;
    int32_t lMax = 0;
    int16_t nMaxflg = 0;
    int32_t lMin = 0;
    int16_t nMinflg = 0;
};
using LPSCRIPTGETDBINFO = std::vector<SCRIPTGETDBINFO>;

class TScriptTableSource {
public:
    virtual ~TScriptTableSource() = default;
    // pnNum_Base1 := the number of rows of the drive's change table with
    // ID = lTblId, SetVal = lTblVal and GrpVal = lTblGrp. Result 0.
    virtual uint32_t Get_KZDRVDBAScriptGetTableDataNum_Base1(int32_t Drive_Record, int32_t lTblId, int32_t lTblVal,
                                                             int32_t lTblGrp, uint16_t& pnNum_Base1) = 0;
    // Copies at most nNum_Base1 of the same rows, in table order, into the
    // array (which holds at least that many zeroed rows). Result 0.
    virtual uint32_t Set_KZDRVDBAScriptGetTableDataList_Base1_Base0(int32_t Drive_Record, int32_t lTblId,
                                                                    int32_t lTblVal, int32_t lTblGrp,
                                                                    uint16_t nNum_Base1,
                                                                    LPSCRIPTGETDBINFO& plDbTblValue_Base0) = 0;
};

// The source the scripts read their tables from (none: every query gives no rows).
void SetScriptTableSource(TScriptTableSource* source);
TScriptTableSource* ScriptTableSource();
