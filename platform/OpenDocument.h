#pragma once
// Opens a file the program wrote (an exported report) in the desktop's
// program for its kind, through the desktop services with a file URL: never
// a shell command. Tests put in an opener of their own.

#include <QString>
#include <functional>

namespace platform
{

// False when the path is no regular file or the desktop could not open it.
bool OpenDocumentFile(const QString& Path);

// Replaces the opener (it is handed the checked absolute path); an empty function restores the desktop's.
void SetDocumentOpener(std::function<bool(const QString& Path)> Opener);

} // namespace platform
