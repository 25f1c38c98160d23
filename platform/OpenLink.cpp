/*
 * Parses a link strictly and gives it to the desktop only when its scheme is on a short list.
 */
#include "OpenLink.h"

#include <QDesktopServices>

namespace platform
{

QUrl CheckedLinkUrl(const QString& Link)
{
    const QUrl url(Link.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme().toLower();
    const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
    const bool mail = scheme == QLatin1String("mailto") && !url.path().isEmpty();
    const bool file = scheme == QLatin1String("file") && !url.toLocalFile().isEmpty();
    return web || mail || file ? url : QUrl();
}

bool OpenLink(const QString& Link)
{
    const QUrl url = CheckedLinkUrl(Link);
    return !url.isEmpty() && QDesktopServices::openUrl(url);
}

} // namespace platform
