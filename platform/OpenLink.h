#pragma once
// Opens a link with the desktop (the browser for web addresses, the mail
// program for mail links, the viewer for local files) through
// QDesktopServices, never through a shell. Only web, mail and file links are
// opened; anything else is refused.

#include <QString>
#include <QUrl>

namespace platform
{

// The link as a checked URL; an empty URL when it may not be opened.
QUrl CheckedLinkUrl(const QString& Link);
// True when the desktop took the link.
bool OpenLink(const QString& Link);

} // namespace platform
