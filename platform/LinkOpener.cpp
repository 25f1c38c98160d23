#include "LinkOpener.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace platform
{

namespace
{

DesktopUrlOpener& urlOpener()
{
    static DesktopUrlOpener opener;
    return opener;
}

std::function<bool()>& pdfViewerCheck()
{
    static std::function<bool()> check;
    return check;
}

// A regular file inside the folder, by their real paths.
std::optional<QUrl> programFileUrl(QString path, const QString& ProgramFolder)
{
    const QString folder = QFileInfo(ProgramFolder).canonicalFilePath();
    if (folder.isEmpty() || path.isEmpty())
        return std::nullopt;
    path.replace(u'\\', u'/');
    if (QDir::isRelativePath(path))
        path = folder + u'/' + path;
    const QFileInfo file(path);
    const QString real = file.canonicalFilePath();
    if (real.isEmpty() || !QFileInfo(real).isFile() || !real.startsWith(folder + u'/'))
        return std::nullopt;
    return QUrl::fromLocalFile(real);
}

std::optional<QUrl> webUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

std::optional<QUrl> CheckedLinkUrl(const QString& Target, const QString& ProgramFolder)
{
    const QString target = Target.trimmed();
    if (target.isEmpty())
        return std::nullopt;
    // A scheme of one letter is a Windows drive ("C:\..."), which names no file here.
    static const QRegularExpression schemed(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const QRegularExpressionMatch m = schemed.match(target);
    if (m.hasMatch()) {
        const QString scheme = m.captured(1).toLower();
        const QUrl url(target, QUrl::StrictMode);
        if (scheme == u"http" || scheme == u"https")
            return webUrl(url);
        if (scheme == u"mailto") {
            if (!url.isValid() || url.path().isEmpty())
                return std::nullopt;
            return url;
        }
        if (scheme == u"file") {
            if (!url.isValid() || !url.isLocalFile())
                return std::nullopt;
            return programFileUrl(url.toLocalFile(), ProgramFolder);
        }
        return std::nullopt;
    }
    if (target.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
        return webUrl(QUrl(QStringLiteral("https://") + target, QUrl::StrictMode));
    if (QRegularExpression(QStringLiteral("^[A-Za-z]:")).match(target).hasMatch())
        return std::nullopt;
    return programFileUrl(target, ProgramFolder);
}

bool OpenLink(const QString& Target, const QString& ProgramFolder)
{
    const std::optional<QUrl> url = CheckedLinkUrl(Target, ProgramFolder);
    if (!url)
        return false;
    if (urlOpener())
        return urlOpener()(*url);
    return QDesktopServices::openUrl(*url);
}

bool OpenWrittenFile(const QString& Path)
{
    const QFileInfo info(Path);
    if (Path.isEmpty() || !info.isFile())
        return false;
    const QUrl url = QUrl::fromLocalFile(info.canonicalFilePath());
    if (urlOpener())
        return urlOpener()(url);
    return QDesktopServices::openUrl(url);
}

void SetDesktopUrlOpener(DesktopUrlOpener Opener)
{
    urlOpener() = std::move(Opener);
}

bool HasPdfViewer()
{
    if (pdfViewerCheck())
        return pdfViewerCheck()();
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (program.isEmpty())
        return false;
    QProcess query;
    query.setStandardInputFile(QProcess::nullDevice());
    query.start(program, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf")});
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished(1000);
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
}

void SetPdfViewerCheck(std::function<bool()> Check)
{
    pdfViewerCheck() = std::move(Check);
}

} // namespace platform
