#include "LinkOpener.h"
#include "Folders.h"
#include "MailAddress.h"
#include "TrustedFiles.h"
#include "TrustedFilesReport.h"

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

// A local file refused under the rule of the program's data files, with the reason.
struct LocalFileRefusal {
    QString name;
    QString reason;
};

// A regular file inside the folder, by their real paths, that no other user can change.
std::optional<QUrl> programFileUrl(QString path, const QString& ProgramFolder, std::optional<LocalFileRefusal>& refusal)
{
    const QString folder = QFileInfo(ProgramFolder).canonicalFilePath();
    if (folder.isEmpty() || path.isEmpty())
        return std::nullopt;
    path.replace(u'\\', u'/');
    if (QDir::isRelativePath(path))
        path = folder + u'/' + path;
    const QString real = RealFileInsideFolder(path, folder);
    if (real.isEmpty())
        return std::nullopt;
    // The desktop's application reads it by its path: once the folders up to it are
    // proven closed to others, only this user's processes could change what it names.
    const TrustedHandle file = OpenTrustedPath(real, DataFileFolderLabel(real, folder));
    if (!file.trusted()) {
        if (file.refused())
            refusal = LocalFileRefusal{QFileInfo(real).fileName(), file.Reason};
        return std::nullopt;
    }
    return QUrl::fromLocalFile(real);
}

QString percentDecoded(const QString& text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

// Line breaks of any kind, and the other control characters.
bool hasBreakOrControl(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029)
            return true;
    }
    return false;
}

// A mailto link rebuilt from its one plain address, its subject and its body;
// every other header it names (to, cc, bcc, attach, ...) is dropped. A subject
// with a line break, or an address that is not one plain address, refuses it.
std::optional<QUrl> mailUrl(const QUrl& url)
{
    if (!url.isValid() || !url.authority().isEmpty())
        return std::nullopt;
    const QString address = url.path(QUrl::FullyDecoded);
    if (!IsPlainMailAddress(address))
        return std::nullopt;
    std::optional<QString> subject, body;
    for (const QString& item : url.query(QUrl::FullyEncoded).split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = item.indexOf(u'=');
        const QString name = percentDecoded(item.left(equals)).toLower();
        const QString value = equals < 0 ? QString() : percentDecoded(item.mid(equals + 1));
        if (name == u"subject" && !subject)
            subject = value;
        else if (name == u"body" && !body)
            body = value;
    }
    if (subject && hasBreakOrControl(*subject))
        return std::nullopt;
    QString link = QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address, "@+"));
    QStringList items;
    if (subject && !subject->isEmpty())
        items << QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(*subject));
    if (body && !body->isEmpty())
        items << QStringLiteral("body=") + QString::fromLatin1(QUrl::toPercentEncoding(*body));
    if (!items.isEmpty())
        link += u'?' + items.join(u'&');
    const QUrl rebuilt(link, QUrl::StrictMode);
    if (!rebuilt.isValid())
        return std::nullopt;
    return rebuilt;
}

std::optional<QUrl> webUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QUrl> checkedLinkUrl(const QString& Target, const QString& ProgramFolder,
                                   std::optional<LocalFileRefusal>& refusal)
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
        if (scheme == u"mailto")
            return mailUrl(url);
        if (scheme == u"file") {
            if (!url.isValid() || !url.isLocalFile())
                return std::nullopt;
            return programFileUrl(url.toLocalFile(), ProgramFolder, refusal);
        }
        return std::nullopt;
    }
    if (target.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
        return webUrl(QUrl(QStringLiteral("https://") + target, QUrl::StrictMode));
    if (QRegularExpression(QStringLiteral("^[A-Za-z]:")).match(target).hasMatch())
        return std::nullopt;
    return programFileUrl(target, ProgramFolder, refusal);
}

} // namespace

std::optional<QUrl> CheckedLinkUrl(const QString& Target, const QString& ProgramFolder)
{
    std::optional<LocalFileRefusal> refusal;
    return checkedLinkUrl(Target, ProgramFolder, refusal);
}

bool OpenLink(const QString& Target, const QString& ProgramFolder)
{
    return OpenLink(Target, ProgramFolder, nullptr);
}

bool OpenLink(const QString& Target, const QString& ProgramFolder, bool* Refused)
{
    std::optional<LocalFileRefusal> refusal;
    const std::optional<QUrl> url = checkedLinkUrl(Target, ProgramFolder, refusal);
    if (Refused)
        *Refused = refusal.has_value();
    if (refusal)
        ReportRefusedFile(QStringLiteral("document"), refusal->name, refusal->reason);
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
