/*
 * Fills a combo box from a list the model makes, and hands the chosen entry back to the model to
 * be set as the parameter's value. The fill functions return the position the model reports but do
 * not select it, so that is left to the caller. The set functions find their combo through the
 * parameter's Combo_field, which has to point to the filled combo by then.
 */
#include "ParameterCombos.h"

#include "model/ParameterLookup.h"
#include "model/SetValue.h"

#include <QComboBox>

int32_t FillParameterSelectionCombo(int32_t Drive_Record, const PRM_Rec& PRM, QComboBox* Combo,
                                    Parameter_Value_Type ValueType)
{
    // Without a combo nothing is listed, but the position is still worked out and returned.
    if (!Combo)
        return ParameterSelectionChoices(Drive_Record, PRM, ValueType, nullptr);
    QList<TSelectionChoice> choices;
    const int32_t position = ParameterSelectionChoices(Drive_Record, PRM, ValueType, &choices);
    Combo->clear();
    for (const TSelectionChoice& choice : choices)
        Combo->addItem(choice.Text, QVariant(choice.Value));
    return position;
}

int32_t FillUserConstantCombo(int32_t Drive_Record, const PRM_Rec& PRM, QComboBox* Combo)
{
    if (!Combo)
        return UserConstantChoices(Drive_Record, PRM, nullptr);
    QStringList texts;
    const int32_t position = UserConstantChoices(Drive_Record, PRM, &texts);
    Combo->clear();
    Combo->addItems(texts);
    return position;
}

namespace
{
const QComboBox* comboOf(const Drive_Prm_Array& Drive, int32_t ParameterIndex)
{
    return IsParameterAssigned(Drive.Parameters, ParameterIndex) ? Drive.Parameters[ParameterIndex]->Combo_field
                                                                 : nullptr;
}
} // namespace

int32_t SetParameterFromSelectionCombo(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex,
                                       bool ShowDialog, bool CheckCount)
{
    const QComboBox* combo = comboOf(Drive, ParameterIndex);
    // A missing combo gives the same -1 that Qt reports when no entry is selected, together with
    // an invalid value.
    return SetParameterFromSelection(Drive_Record, Drive, ParameterIndex, combo ? combo->currentIndex() : -1,
                                     combo ? combo->currentData() : QVariant(), ShowDialog, CheckCount);
}

int32_t SetParameterFromUserConstantCombo(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex,
                                          bool ShowDialog, bool ShowProgress)
{
    const QComboBox* combo = comboOf(Drive, ParameterIndex);
    // Positions count from 1 here: the first entry, index 0, is passed as 1, and no selection,
    // index -1, becomes 0, as does a missing combo.
    return SetParameterFromUserConstant(Drive_Record, Drive, ParameterIndex, combo ? combo->currentIndex() + 1 : 0,
                                        ShowDialog, ShowProgress);
}
