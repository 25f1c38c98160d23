/*
 * Words the messages of parameter value fields and normalises a field that loses focus. The three
 * notices share ParameterRangeDetails for their detail text, which formats the parameter's current
 * value to obtain limits, unit and stored value together. CheckLeftValueField is the one routine
 * here that changes a field; the others only build text or show a message.
 */
#include "ValueFieldNotices.h"

#include "model/DisplayFormatting.h"
#include "model/GroupEditorRules.h"
#include "platform/Messages.h"

#include <QLineEdit>

namespace
{

bool isHexadecimal(const PRM_Rec& P)
{
    return EditorKeyFilterOf(P.Display_Type.Value()) == TEditorKeyFilter::Keylock_Hex;
}

parameter_info infoOf(int32_t Drive_Record, const PRM_Rec& P)
{
    parameter_info info;
    FormatParameterInfo(Drive_Record, P, Parameter_Value_Type::Current_Value, 0, TScriptableValueMode::svmValue, info);
    return info;
}

QString quoted(const QString& Text)
{
    return u'"' + Text + u'"';
}

} // namespace

QString ParameterRangeDetails(int32_t Drive_Record, const PRM_Rec& P, bool OrListEntry)
{
    const parameter_info info = infoOf(Drive_Record, P);
    // The multi-argument arg() replaces all places in one pass, so a percent sign in a parameter
    // name is not taken for a placeholder. The value after "it keeps" is the parameter's stored
    // one, not what the field shows.
    return QStringLiteral("%1 %2 takes %3 from %4 to %5%6%7; it keeps %8%9.")
        .arg(P.Parameter_Number, P.NAME,
             isHexadecimal(P) ? QStringLiteral("a hexadecimal number") : QStringLiteral("a number"), info.strMinValue,
             info.strMaxValue, info.Prm_Unit_wSp, OrListEntry ? QStringLiteral(" or an entry of its list") : QString(),
             info.Prm_Value, info.Prm_Unit_wSp);
}

void TellRefusedInput(int32_t Drive_Record, const PRM_Rec& P, const controls::TRefusedInput& Refused, QWidget* Parent)
{
    const QString text = quoted(Refused.Offered) + (Refused.Pasted ? QStringLiteral(" cannot be pasted here.")
                                                                   : QStringLiteral(" cannot be typed here."));
    MessageDlgDetailed(text, ParameterRangeDetails(Drive_Record, P), TMsgDlgType::mtWarning, mbOK, Parent);
}

void TellValueOutOfRange(int32_t Drive_Record, const PRM_Rec& P, const QString& Typed, int32_t Result, QWidget* Parent)
{
    // Any Result other than 1 is worded as above the maximum, so call this only with 1 or 2.
    const QString text =
        quoted(Typed) +
        (Result == 1 ? QStringLiteral(" is below the minimum of ") : QStringLiteral(" is above the maximum of ")) +
        P.Parameter_Number + u' ' + P.NAME + u'.';
    MessageDlgDetailed(text, ParameterRangeDetails(Drive_Record, P), TMsgDlgType::mtWarning, mbOK, Parent);
}

void CheckLeftValueField(int32_t Drive_Record, PRM_Rec& P, QLineEdit& Field, bool ClampAllowed, QWidget* Parent)
{
    // The typed text is kept apart because parsing works on a second copy, while the message must
    // quote what was entered.
    const QString typed = Field.text();
    double number = 0.0;
    if (!ReadParameterValueText(P.Display_Type.Value(), typed, number))
        return;
    QString text = typed;
    // Only a value within the range is taken as the field's previous value.
    const int32_t result = ParseParameterText(Drive_Record, P, text, P.Previous_Value, false);
    if (result == 1 || result == 2) {
        if (!ClampAllowed)
            return;
        // The field gets the limit before the message opens, so it already agrees with the
        // wording. With a range of 0.0 to 600.0, typing 700 gives result 2, and the field then
        // holds the maximum.
        Field.setText(text);
        const QString said =
            quoted(typed) +
            (result == 1 ? QStringLiteral(" is below the minimum of ") : QStringLiteral(" is above the maximum of ")) +
            P.Parameter_Number + u' ' + P.NAME + QStringLiteral(": the field now holds ") + text + u'.';
        MessageDlgDetailed(said, ParameterRangeDetails(Drive_Record, P), TMsgDlgType::mtWarning, mbOK, Parent);
        return;
    }
    // Reached when the value was not out of range: the field takes the text as parsing left it.
    Field.setText(text);
}
