#pragma once
// Records the project file reader and the definition-file loader share: an
// integer a line may leave out, and the header of a device block or of a
// definition file.

#include "ScriptableValues.h"

#include <QString>
#include <cstdint>

// An integer that may be absent.
struct TOptionalInteger {
    bool blnHasValue = false;
    int32_t loiValue = 0;

    void SetValue(int32_t Value)
    {
        loiValue = Value;
        blnHasValue = true;
    }
    void Reset()
    {
        blnHasValue = false;
        loiValue = 0;
    }
};

// Sets the field to the value when it is present and differs; true when it did.
bool Set_Optional_Attribute(TScriptableInteger& Field, const TOptionalInteger& Value);

// One device block as read, or one definition-file header.
struct Drive_Info_Record {
    QString Drive_Series;
    int32_t Model_ID = -1;
    int32_t Software_Version = -1;
    int32_t ControlMethod_DataValue = -1;
    int32_t InitMode_DataValue = -1;
    bool Drive_Series_Found = false;
    bool Model_Series_Found = false;
    bool Software_Version_Found = false;
    bool ControlMethod_Found = false;
    bool InitMode_Found = false;
    int32_t Drive_Series_Index = 0;
    int32_t Model_Series_Index = 0;
    int32_t ControlMethod_Series_Index = 0;
    int32_t InitMode_Series_Index = 0;
    int32_t Software_Version_Index = 0;
    QString strDB_NAME = QStringLiteral("-");
    QString strDB_INFO;
    // Filled by the definition-file loader only.
    int32_t liBaseSoftwareVersion = -1;
    int32_t liNewSoftwareVersion = -1;
    int32_t liNewSubSoftwareVersion = -1;
    int32_t liNewSubSoftwareRegister = -1;
    QString strNewSoftwareCustomName;
    QString strDependencyPrmQueue;
};
