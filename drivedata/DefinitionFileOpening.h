#pragma once
// How a definition file is opened for a pass: like every data file of the
// program folder, only from a folder and as a file that no other user can
// change (platform/TrustedFilesReport.h). A file refused is named with the
// reason, once per start; a file that cannot be read shows "FILE ERROR!".

#include <QString>

// The term the user is told a refused definition file by.
inline const QString kDefinitionFileKind = QStringLiteral("definition file");

// Reads the file into Tagged_Text_File; false when it was refused or could not be read.
bool OpenDefinitionFileForReading(const QString& FileName);
