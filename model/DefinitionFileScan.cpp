#include "DefinitionFileScan.h"

#include "Catalogue.h"
#include "DefinitionFileTables.h"
#include "DriveRecords.h"
#include "ProgramGlobals.h"

#include <QDir>

bool Scan_External_Definition_Files()
{
    bool result = true;
    ExtFlash_Version_Count = 0;
    External_Control_Mode_Total = 0;
    External_Init_Mode_Total = 0;

    const QDir folder(Program_Folder);
    const QStringList names =
        folder.entryList({QStringLiteral("*.") + kDefinitionFileExtension}, QDir::Files | QDir::Hidden | QDir::System,
                         QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        if (!DefinitionFileLoader().Load(folder.filePath(name), Project_Network, 0, 0)) {
            result = false;
            continue;
        }
        if (ExtFlash_Version_Count >= kMaxDefinitionFiles)
            break;
        Append_External_Definition_Cases(name);
    }
    return result;
}

bool Append_External_Definition_Cases(const QString& FileName)
{
    const int32_t c = Custom_Control_Mode_Count;
    const int32_t i = Custom_Init_Mode_Count;
    if (External_Control_Mode_Total + c > kMaxExternalModeCases || External_Init_Mode_Total + i > kMaxExternalModeCases)
        return false;
    for (int32_t k = 1; k <= c; ++k)
        External_Control_Mode_Cases[External_Control_Mode_Total + k] = Custom_Control_Mode_Cases[k];
    External_Control_Mode_Total += c;
    for (int32_t k = 1; k <= i; ++k)
        External_Init_Mode_Cases[External_Init_Mode_Total + k] = Custom_Init_Mode_Cases[k];
    External_Init_Mode_Total += i;
    ExtFlash_Version_Count += 1;
    DefinitionFileLoader().StoreHeader(QDir(Program_Folder).filePath(FileName), ExtFlash_Version_Count);
    return true;
}
