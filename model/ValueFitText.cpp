#include "ValueFitText.h"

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
    FormatParameterInfo(Drive_Record, P, Parameter_Value_Type::Other_Value, Value.Value, TScriptableValueMode::svmValue,
                        info);
    return info.Prm_Value + info.Prm_Unit_wSp + ValueFitSuffix(info, Value.Fit);
}
