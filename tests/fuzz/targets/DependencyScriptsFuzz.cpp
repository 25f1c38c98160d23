// Dependency scripts run on a drive of six parameters: the input holds the
// scripts of the first four, parted by NUL bytes. The scripts read a few rows
// of script tables. Every run ends, within the engine's budget.

#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "script/ScriptEngine.h"

#include <QByteArrayList>

#include <memory>
#include <vector>

namespace fuzz
{

namespace
{

// Two rows for every table id 1 to 7 whose set value is 0 to 3 and group 0 or 1.
class FuzzScriptTables : public TScriptTableSource
{
public:
    uint32_t Get_KZDRVDBAScriptGetTableDataNum_Base1(int32_t, int32_t id, int32_t set, int32_t grp,
                                                     uint16_t& count) override
    {
        count = known(id, set, grp) ? 2 : 0;
        return 0;
    }
    uint32_t Set_KZDRVDBAScriptGetTableDataList_Base1_Base0(int32_t, int32_t id, int32_t set, int32_t grp,
                                                            uint16_t count, LPSCRIPTGETDBINFO& rows) override
    {
        if (!known(id, set, grp))
            return 0;
        for (uint16_t i = 0; i < count && i < rows.size(); ++i) {
            SCRIPTGETDBINFO& r = rows[i];
            r.lID = 101 + (id + set + i) % 6;
            r.lValue = set * 10 + grp + i;
            r.nValflg = 1;
            r.lMax = 1000;
            r.nMaxflg = static_cast<int16_t>(i);
            r.lMin = -5;
            r.nMinflg = static_cast<int16_t>(grp);
        }
        return 0;
    }

private:
    static bool known(int32_t id, int32_t set, int32_t grp)
    {
        return id >= 1 && id <= 7 && set >= 0 && set <= 3 && (grp == 0 || grp == 1);
    }
};

} // namespace

void DependencyScripts(const uint8_t* data, std::size_t size)
{
    static FuzzScriptTables tables;
    SetScriptTableSource(&tables);
    ClearScriptRegisters();

    const char* numbers[] = {"P1-01", "P1-02", "P1-03", "P1-04", "E1-09", "Q1-01"};
    std::vector<std::unique_ptr<PRM_Rec>> parameters;
    Array_PRM table{};
    for (int i = 0; i < 6; ++i) {
        auto p = std::make_unique<PRM_Rec>();
        p->Parameter_Number = QString::fromLatin1(numbers[i]);
        p->ID = i == 5 ? 100001 : 101 + i;
        p->Actual_Value.SetValue(i);
        p->Min.SetValue(-10);
        p->Max.SetValue(1000);
        p->default_value.SetValue(i);
        table[i + 1] = p.get();
        parameters.push_back(std::move(p));
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> scripts = bytes.split('\0');
    for (int i = 0; i < scripts.size() && i < 4; ++i) {
        parameters[static_cast<std::size_t>(i)]->Script = QString::fromLatin1(scripts[i]);
        parameters[static_cast<std::size_t>(i)]->Script_Available = true;
    }
    ExecuteScript(1, 0, table, 6, 1, nullptr);
    Require(ScriptStepsOfLastRun() <= kScriptMaxSteps);
    SetScriptTableSource(nullptr);
}

} // namespace fuzz
