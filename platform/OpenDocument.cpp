/*
 * Checks that a path names an existing regular file, then hands its absolute path to the opener
 * that was put in or, without one, to the desktop.
 */
#include "OpenDocument.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace
{
std::function<bool(const QString&)>& opener()
{
    static std::function<bool(const QString&)> f;
    return f;
}
} // namespace

namespace platform
{

bool OpenDocumentFile(const QString& Path)
{
    const QFileInfo info(Path);
    // Folders and missing files are refused before any opener sees them.
    if (Path.isEmpty() || !info.isFile())
        return false;
    const QString path = info.absoluteFilePath();
    if (opener())
        return opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void SetDocumentOpener(std::function<bool(const QString& Path)> Opener)
{
    opener() = std::move(Opener);
}

} // namespace platform
