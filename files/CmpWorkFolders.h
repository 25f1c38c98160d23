#pragma once
// The folders the drive file reader works in, below the program's private
// temporary folder. Each is named after the process that made it (its id and
// start time), so that a later start can tell the folders of a run that was
// killed from those in use, and remove them.

#include <QString>

// The QTemporaryDir template of a new work folder of this process below Folder.
QString CmpWorkFolderTemplate(const QString& Folder);

// Removes the work folders below Folder that no running process owns: those
// whose process has ended, and the older unnamed kind ("cmpfile-" and six
// letters or digits) last changed before this process started. Nothing else
// below Folder is touched. Returns how many were removed.
int RemoveStaleCmpWorkFolders(const QString& Folder);

// The same below the program's private temporary folder, at start-up.
int RemoveStaleCmpWorkFolders();
