/*
 * Applies an optional integer to a scriptable field, skipping absent or equal values.
 */
#include "DriveFileRecords.h"

bool Set_Optional_Attribute(TScriptableInteger& Field, const TOptionalInteger& Value)
{
    if (!Value.blnHasValue || Value.loiValue == Field.loiValue)
        return false;
    Field.SetValue(Value.loiValue);
    return true;
}
