/*
 * Words the reports on values that do not fit their parameter. OutsideValuesText builds one line
 * per value through FittedValueText, which formats the value and lets ValueFitSuffix add the
 * reason.
 */
#include "ValueFitText.h"

#include "DriveRecords.h"

QString ValueFitSuffix(const parameter_info& Info, TValueFit Fit)
{
    switch (Fit) {
    case TValueFit::Fits:
        break;
    case TValueFit::BelowMinimum:
    case TValueFit::AboveMaximum:
        return QStringLiteral(" — outside ") + Info.strMinValue + QStringLiteral(" … ") + Info.strMaxValue;
    case TValueFit::NotInList:
        return QStringLiteral(" — not in its list");
    }
    return {};
}

QString FittedValueText(int32_t Drive_Record, const PRM_Rec& P, const TFittedValue& Value)
{
    parameter_info info;
    // Must run before the suffix is made, since it fills info with the limit texts that
    // ValueFitSuffix quotes.
    FormatParameterInfo(Drive_Record, P, Parameter_Value_Type::Other_Value, Value.Value, TScriptableValueMode::svmValue,
                        info);
    return info.Prm_Value + info.Prm_Unit_wSp + ValueFitSuffix(info, Value.Fit);
}

QString OutsideValuesText(int32_t Drive_Record, const QString& Source, const std::vector<TOutsideValue>& Outside)
{
    constexpr std::size_t kShown = 12;
    const Drive_Prm_Array& drive = DriveRecord(Drive_Record);
    QString text =
        QStringLiteral("Not taken from ") + Source + QStringLiteral(", outside the project's range or list:");
    for (std::size_t k = 0; k < Outside.size() && k < kShown; ++k) {
        // Index must name an assigned parameter of this drive, as its pointer is dereferenced at
        // once.
        const PRM_Rec& p = *drive.Parameters[Outside[k].Index];
        parameter_info kept;
        FormatParameterInfo(Drive_Record, p, Parameter_Value_Type::Current_Value, 0, TScriptableValueMode::svmValue,
                            kept);
        text += u'\n' + p.Parameter_Number + u' ' + p.NAME + QStringLiteral(": ") +
                FittedValueText(Drive_Record, p, Outside[k].Value) + QStringLiteral("; the project keeps ") +
                kept.Prm_Value + kept.Prm_Unit_wSp;
    }
    // With 15 values, 12 are listed and the text ends in "and 3 more."; with exactly 12 nothing is
    // added.
    if (Outside.size() > kShown)
        text += QStringLiteral("\nand %1 more.").arg(Outside.size() - kShown);
    return text;
}
