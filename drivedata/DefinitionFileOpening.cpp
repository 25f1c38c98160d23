/*
 * Reads a definition file whole through the trusted-file check and passes its content to
 * Tagged_Text_File, which stays untouched when the read fails.
 */
#include "DefinitionFileOpening.h"

#include "drivedata/TaggedTextFile.h"
#include "model/ProgramGlobals.h"
#include "platform/TrustedFilesReport.h"

#include <QFileDevice>

bool OpenDefinitionFileForReading(const QString& FileName)
{
    const platform::TrustedFileRead read =
        platform::ReadTrustedDataFile(FileName, platform::DataFileFolderLabel(FileName, Program_Folder),
                                      kDefinitionFileKind, kMaxTaggedTextFileBytes);
    if (read.Refused)
        return false;
    // Refusals have already returned, so missing content here means a failed read, reported with
    // its reason.
    if (!read.Content) {
        Check_File_IO_Error(TFileIOResult::Failure(QFileDevice::OpenError, FileName, TFileAccess::Read, read.Reason));
        return false;
    }
    Tagged_Text_File.openContentForReading(FileName, *read.Content);
    return true;
}
