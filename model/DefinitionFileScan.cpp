/*
 * Rebuilds the catalogue's list of external software versions from the definition files in the
 * program folder. For each file the loader fills the Custom_ tables, the header goes into the
 * first uncounted version entry, and a version already registered for the same series is refused
 * with a message. Otherwise Append_External_Definition_Cases copies the modes and counts the
 * entry. It works on the file read last, so it has to run before the next Load.
 */
#include "DefinitionFileScan.h"

#include "Catalogue.h"
#include "DefinitionFileTables.h"
#include "DriveRecords.h"
#include "ProgramGlobals.h"

#include "platform/Messages.h"

#include <QDir>
#include <QFileInfo>

namespace
{

// The registered file that defines the version of entry Candidate for its
// series, or 0. A project names its software version by number alone: one
// number, one definition.
int32_t registeredWithVersionOf(int32_t Candidate)
{
    const Inverter_ExtFlash_Version_Rec& c = ExtFlash_Version_Table[Candidate];
    // Only counted entries are searched, so a candidate just past the count never matches itself.
    for (int32_t n = 1; n <= ExtFlash_Version_Count; ++n) {
        const Inverter_ExtFlash_Version_Rec& e = ExtFlash_Version_Table[n];
        if (e.flash_version == c.flash_version &&
            e.intBaseDriveSeriesName.trimmed().compare(c.intBaseDriveSeriesName.trimmed(), Qt::CaseInsensitive) == 0)
            return n;
    }
    return 0;
}

void reportDuplicateVersion(int32_t Candidate, int32_t Registered)
{
    const Inverter_ExtFlash_Version_Rec& c = ExtFlash_Version_Table[Candidate];
    MessageDlg(QStringLiteral("The definition file %1 is faulty and not offered: software version %2 of the series %3 "
                              "is defined already by %4.")
                   .arg(QFileInfo(c.strExtFlashFileName).fileName())
                   .arg(c.flash_version)
                   .arg(c.intBaseDriveSeriesName.trimmed(),
                        QFileInfo(ExtFlash_Version_Table[Registered].strExtFlashFileName).fileName()),
               TMsgDlgType::mtError, mbOK);
}

} // namespace

bool Scan_External_Definition_Files()
{
    bool result = true;
    ExtFlash_Version_Count = 0;
    External_Control_Mode_Total = 0;
    External_Init_Mode_Total = 0;

    const QDir folder(Program_Folder);
    // Sorting by name decides which of two files with the same version is kept: the first.
    const QStringList names =
        folder.entryList({QStringLiteral("*.") + kDefinitionFileExtension}, QDir::Files | QDir::Hidden | QDir::System,
                         QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        if (!DefinitionFileLoader().Load(folder.filePath(name), Project_Network, 0, 0)) {
            result = false;
            continue;
        }
        // Keeps the candidate's index within kMaxDefinitionFiles.
        if (ExtFlash_Version_Count >= kMaxDefinitionFiles)
            break;
        // The header goes into the next entry, counted only once it is appended.
        const int32_t candidate = ExtFlash_Version_Count + 1;
        DefinitionFileLoader().StoreHeader(folder.filePath(name), candidate);
        if (const int32_t registered = registeredWithVersionOf(candidate)) {
            reportDuplicateVersion(candidate, registered);
            // Empties the uncounted entry, so nothing of the refused header stays in it.
            ExtFlash_Version_Table[candidate] = Inverter_ExtFlash_Version_Rec{};
            result = false;
            continue;
        }
        Append_External_Definition_Cases(name);
    }
    return result;
}

bool Append_External_Definition_Cases(const QString& FileName)
{
    const int32_t c = Custom_Control_Mode_Count;
    const int32_t i = Custom_Init_Mode_Count;
    // Both limits are checked before anything is copied, so a refused file leaves no modes behind.
    // With 95 control modes collected, 5 more fit and 6 do not.
    if (External_Control_Mode_Total + c > kMaxExternalModeCases || External_Init_Mode_Total + i > kMaxExternalModeCases)
        return false;
    for (int32_t k = 1; k <= c; ++k)
        External_Control_Mode_Cases[External_Control_Mode_Total + k] = Custom_Control_Mode_Cases[k];
    External_Control_Mode_Total += c;
    for (int32_t k = 1; k <= i; ++k)
        External_Init_Mode_Cases[External_Init_Mode_Total + k] = Custom_Init_Mode_Cases[k];
    External_Init_Mode_Total += i;
    ExtFlash_Version_Count += 1;
    // During a scan this is the same entry the candidate header was written to, as the count has
    // just grown by one.
    DefinitionFileLoader().StoreHeader(QDir(Program_Folder).filePath(FileName), ExtFlash_Version_Count);
    return true;
}
