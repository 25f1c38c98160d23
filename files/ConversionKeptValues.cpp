// The closing lines of a conversion log: every parameter that both drives
// have and whose value the target does not show as the source did, and for
// which no line of the passes (nor the modified-only note of the header)
// says so, is listed with the reason.

#include "ConversionRules.h"

#include "model/ParameterLookup.h"

#include <algorithm>

QString TParameterConversion::shownValue(int32_t Drive_Record, int32_t Index) const
{
    parameter_info info;
    format(Drive_Record, Index, Parameter_Value_Type::Current_Value, info);
    return info.Prm_Value + info.Prm_Unit_wSp;
}

void TParameterConversion::reportUnkeptValues()
{
    if (!log_ || !IsValidDriveNumber(run_.Source_Record) || !IsValidDriveNumber(run_.Target_Record))
        return;
    logging_ = true;
    const Drive_Prm_Array& source = DriveRecord(run_.Source_Record);
    const int32_t total = std::min(source.Number_of_Parameters, kMaxParameters);
    QSet<int32_t> reported; // target parameters whose later change has its line
    for (int32_t j = 1; j <= total; ++j) {
        if (!IsParameterAssigned(source.Parameters, j) || !source.Parameters[j]->Visible_Prm)
            continue;
        const PRM_Rec& p = *source.Parameters[j];
        const int32_t t = Find_Target_Parameter(p.Parameter_Number);
        if (t < 1)
            continue; // the target has no such parameter
        const QString was = shownValue(run_.Source_Record, j);
        const QString now = shownValue(run_.Target_Record, t);
        if (was == now)
            continue;
        const auto line = [&](const QString& Message) {
            noteLine(p.Parameter_Number + u' ' + Fit_Log_Text(p.NAME) + Message);
        };
        if (loggedValue_.contains(t)) {
            // Stored, then changed by the dependencies of a parameter stored later.
            if (loggedValue_.value(t) != now && !reported.contains(t)) {
                reported.insert(t);
                line(text("IDS_104") + now);
            }
            continue;
        }
        if (logged_.contains(j))
            continue; // its line tells what happened
        const Skip why = std::size_t(j) < skipped_.size() ? skipped_[std::size_t(j)] : Skip::None;
        const char* key = "IDS_105";
        switch (why) {
        case Skip::Default:
            continue; // the log's header says that only modified parameters convert
        case Skip::DriveSize:
            key = "IDS_101";
            break;
        case Skip::DisplayOnly:
            key = "IDS_102";
            break;
        case Skip::FactoryMode:
            key = "IDS_103";
            break;
        case Skip::ControlMethod:
            key = "IDS_100";
            break;
        case Skip::None:
            break;
        }
        line(text(key) + now);
    }
    logging_ = false;
}
