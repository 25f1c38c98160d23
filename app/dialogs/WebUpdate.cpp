#include "WebUpdate.h"

#include "platform/Folders.h"
#include "platform/PackageSignature.h"

#include <QAuthenticator>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace
{

constexpr int64_t kMaxSignatureBytes = 4096;
constexpr int64_t kMaxKeyBytes = 64 * 1024;
// Larger files are not taken: a signature is checked over the whole file in memory.
constexpr int64_t kMaxUpdateFileBytes = int64_t(512) * 1024 * 1024;

bool sameServer(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(443) == b.port(443);
}

QString shownUrl(const QUrl& url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

WebUpdateStatus statusOfReply(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::ContentGoneError:
        return WebUpdateStatus::UpdateNotFound;
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return WebUpdateStatus::AccessError;
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::ProtocolUnknownError:
        return WebUpdateStatus::IncorrectSource;
    default:
        return WebUpdateStatus::UpdateError;
    }
}

std::optional<QByteArray> readSmallFile(const QString& path, int64_t maxBytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > maxBytes)
        return std::nullopt;
    return f.readAll();
}

} // namespace

bool TUpdateDownload::Verified() const
{
    if (Files.isEmpty())
        return false;
    for (const DownloadedUpdateFile& f : Files)
        if (f.Signature != FileSignature::Verified)
            return false;
    return true;
}

QString FileSignatureText(const DownloadedUpdateFile& file, const QString& keyFile)
{
    switch (file.Signature) {
    case FileSignature::Verified:
        return QStringLiteral("%1: the signature is valid.").arg(file.Name);
    case FileSignature::Missing:
        return QStringLiteral("%1: the update server has no signature for this file.").arg(file.Name);
    case FileSignature::Malformed:
        return QStringLiteral("%1: the signature is damaged.").arg(file.Name);
    case FileSignature::Mismatch:
        return QStringLiteral("%1: the signature does not match the file; it may have been altered.").arg(file.Name);
    case FileSignature::KeyUnusable:
        return QStringLiteral("%1: the program's update key %2 could not be read.")
            .arg(file.Name, QDir::toNativeSeparators(keyFile));
    }
    return QString();
}

QString TUpdateDownload::Reason() const
{
    if (Verified())
        return QString();
    if (Files.isEmpty())
        return QStringLiteral("No file was downloaded.");
    QStringList lines;
    for (const DownloadedUpdateFile& f : Files)
        if (f.Signature != FileSignature::Verified)
            lines << FileSignatureText(f, KeyFile);
    return lines.join(u'\n');
}

TWebUpdate::TWebUpdate(QObject* parent) : QObject(parent), nam_(new QNetworkAccessManager(this))
{
    nam_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    connect(nam_, &QNetworkAccessManager::authenticationRequired, this,
            [this](QNetworkReply* reply, QAuthenticator* auth) {
                // Once per transfer, and only for the information file's server: a
                // second request means the server refused them.
                if (reply != current_ || credentialsGiven_ || User.isEmpty() || !sameServer(reply->url(), QUrl(URL)))
                    return;
                credentialsGiven_ = true;
                auth->setUser(User);
                auth->setPassword(Password);
            });
}

TWebUpdate::~TWebUpdate()
{
    Cancel();
}

void TWebUpdate::Cancel()
{
    if (!busy_)
        return;
    cancelled_ = true;
    if (current_)
        current_->abort();
}

void TWebUpdate::report(WebUpdateStatus status, const QString& text)
{
    if (Events)
        Events->Status(text, int32_t(status));
}

void TWebUpdate::fail(const Transfer& transfer)
{
    if (!transfer.cancelled && !cancelled_)
        report(transfer.status, transfer.reason);
}

TWebUpdate::Transfer TWebUpdate::fetch(const QUrl& address, QIODevice& sink, int64_t maxBytes,
                                       const std::function<void(int64_t, int64_t)>& progress)
{
    Transfer t;
    QUrl url = address;
    url.setUserInfo(QString()); // credentials come from the settings only
    if (!url.isValid() || url.scheme() != QStringLiteral("https") || url.host().isEmpty()) {
        t.status = WebUpdateStatus::IncorrectSource;
        t.reason = QStringLiteral("%1 is not an https address").arg(shownUrl(url));
        return t;
    }
    if (cancelled_) {
        t.cancelled = true;
        return t;
    }
    nam_->setProxy(Proxy.Host.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy)
                                        : QNetworkProxy(QNetworkProxy::HttpProxy, Proxy.Host, quint16(Proxy.Port),
                                                        Proxy.User, Proxy.Password));
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    ssl.setProtocol(QSsl::TlsV1_2OrLater);
    if (!ExtraCaCertificates.isEmpty())
        ssl.addCaCertificates(ExtraCaCertificates);

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, Agent);
    request.setSslConfiguration(ssl);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    report(WebUpdateStatus::Connecting, QStringLiteral("Connecting to %1").arg(url.host()));

    credentialsGiven_ = false;
    QNetworkReply* reply = nam_->get(request);
    current_ = reply;
    bool timedOut = false;
    bool tooLarge = false;
    bool writeFailed = false;
    int64_t received = 0;
    QString certificateProblem;
    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(ReceiveTimeout);
    const auto drain = [&] {
        const QByteArray chunk = reply->readAll();
        // The body of an error answer (a 404 page) is not the file.
        const int http = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (chunk.isEmpty() || tooLarge || writeFailed || (http != 0 && (http < 200 || http > 299)))
            return;
        received += chunk.size();
        if (maxBytes >= 0 && received > maxBytes) {
            tooLarge = true;
            reply->abort();
        } else if (sink.write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        idle.start();
        drain();
    });
    connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 got, qint64 total) {
        idle.start();
        if (progress && !tooLarge && !writeFailed)
            progress(got, total);
    });
    connect(reply, &QNetworkReply::sslErrors, &loop, [&](const QList<QSslError>& errors) {
        // Never ignored: the handshake then fails.
        if (!errors.isEmpty())
            certificateProblem = errors.front().errorString();
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(&idle, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    idle.start();
    if (!reply->isFinished())
        loop.exec();
    idle.stop();
    if (reply->error() == QNetworkReply::NoError)
        drain();

    const QNetworkReply::NetworkError error = reply->error();
    if (cancelled_) {
        t.cancelled = true;
    } else if (timedOut) {
        t.status = WebUpdateStatus::UpdateError;
        t.reason = QStringLiteral("No data arrived from %1 for %2 s").arg(url.host()).arg(ReceiveTimeout / 1000.0);
    } else if (tooLarge) {
        t.status = WebUpdateStatus::IncorrectSource;
        t.reason = QStringLiteral("%1 is larger than expected").arg(shownUrl(url));
    } else if (writeFailed) {
        t.status = WebUpdateStatus::UpdateError;
        t.reason = QStringLiteral("%1 could not be written").arg(url.fileName());
    } else if (error != QNetworkReply::NoError) {
        t.status = statusOfReply(error);
        t.reason = certificateProblem.isEmpty()
                       ? QStringLiteral("%1: %2").arg(shownUrl(url), reply->errorString())
                       : QStringLiteral("The certificate of %1 was refused: %2").arg(url.host(), certificateProblem);
    } else {
        t.ok = true;
    }
    current_ = nullptr;
    reply->deleteLater();
    return t;
}

bool TWebUpdate::readInformation()
{
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    const Transfer t = fetch(QUrl(URL), buffer, kUpdateInformationMaxBytes);
    if (!t.ok) {
        fail(t);
        return false;
    }
    QString why;
    std::optional<UpdateInformation> info = ParseUpdateInformation(text, &why);
    if (!info) {
        report(WebUpdateStatus::IncorrectSource, QStringLiteral("The update information is not usable: %1").arg(why));
        return false;
    }
    info_ = *std::move(info);
    return true;
}

bool TWebUpdate::NewVersionAvailable()
{
    if (busy_)
        return false;
    busy_ = true;
    cancelled_ = false;
    nam_->clearAccessCache(); // the credentials and the proxy of now, not of an earlier run
    info_ = {};
    bool newer = false;
    if (readInformation()) {
        const QString own = CurrentVersion.isEmpty() ? QCoreApplication::applicationVersion() : CurrentVersion;
        newer = IsNewerUpdateVersion(info_.Version, ParseUpdateVersion(own));
    }
    busy_ = false;
    return newer && !cancelled_;
}

QUrl TWebUpdate::fileUrl(const QString& name) const
{
    return QUrl(URL).resolved(QUrl(name));
}

QString TWebUpdate::prepareDownloadFolder()
{
    QString folder = DownloadFolder;
    if (folder.isEmpty()) {
        const QString temp = platform::privateTempFolder();
        if (temp.isEmpty())
            return QString();
        folder = temp + QStringLiteral("/update");
    }
    QDir dir(folder);
    if (dir.exists() && !dir.removeRecursively())
        return QString();
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return QString();
    return folder;
}

bool TWebUpdate::download(const TWebUpdateFile& file, const QString& folder, DownloadedUpdateFile& result)
{
    result.Name = file.Name;
    result.Path = folder + u'/' + file.Name;
    if (file.Size > kMaxUpdateFileBytes) {
        report(WebUpdateStatus::IncorrectSource, QStringLiteral("%1 is too large to be checked").arg(file.Name));
        return false;
    }
    const QString part = result.Path + QStringLiteral(".part");
    {
        QFile out(part);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            report(WebUpdateStatus::UpdateError, QStringLiteral("%1 could not be written").arg(part));
            return false;
        }
        if (Events)
            Events->FileProgress(file.Name, std::max<int64_t>(file.Size, 0), 0);
        const Transfer t = fetch(
            fileUrl(file.Name), out, file.Size >= 0 ? file.Size : kMaxUpdateFileBytes, [&](int64_t got, int64_t total) {
                if (Events)
                    Events->FileProgress(file.Name, total > 0 ? total : std::max<int64_t>(file.Size, got), got);
            });
        if (!t.ok) {
            out.remove();
            fail(t);
            return false;
        }
        if (file.Size >= 0 && out.size() != file.Size) {
            out.remove();
            report(WebUpdateStatus::IncorrectSource,
                   QStringLiteral("%1 has %2 bytes instead of %3").arg(file.Name).arg(out.size()).arg(file.Size));
            return false;
        }
    }
    QFile::remove(result.Path);
    if (!QFile::rename(part, result.Path)) {
        report(WebUpdateStatus::UpdateError, QStringLiteral("%1 could not be written").arg(result.Path));
        return false;
    }

    QByteArray signature;
    QBuffer buffer(&signature);
    buffer.open(QIODevice::WriteOnly);
    const Transfer t = fetch(fileUrl(file.Name + QStringLiteral(".sig")), buffer, kMaxSignatureBytes);
    if (!t.ok && !(t.status == WebUpdateStatus::UpdateNotFound && !t.cancelled)) {
        fail(t);
        return false;
    }
    if (!t.ok) {
        result.Signature = FileSignature::Missing;
        return true;
    }
    QFile sig(result.Path + QStringLiteral(".sig"));
    if (!sig.open(QIODevice::WriteOnly | QIODevice::Truncate) || sig.write(signature) != signature.size()) {
        report(WebUpdateStatus::UpdateError, QStringLiteral("%1 could not be written").arg(sig.fileName()));
        return false;
    }
    result.Signature = FileSignature::Malformed; // until checked
    return true;
}

void TWebUpdate::verify(TUpdateDownload& download) const
{
    const std::optional<QByteArray> key = readSmallFile(PublicKeyFile, kMaxKeyBytes);
    for (DownloadedUpdateFile& f : download.Files) {
        if (f.Signature == FileSignature::Missing)
            continue;
        const std::optional<QByteArray> data = readSmallFile(f.Path, kMaxUpdateFileBytes);
        const std::optional<QByteArray> signature = readSmallFile(f.Path + QStringLiteral(".sig"), kMaxSignatureBytes);
        if (!key) {
            f.Signature = FileSignature::KeyUnusable;
            continue;
        }
        if (!data || !signature) {
            f.Signature = FileSignature::Mismatch;
            continue;
        }
        switch (platform::VerifyDetachedSignature(*data, *signature, *key)) {
        case platform::SignatureCheck::Verified:
            f.Signature = FileSignature::Verified;
            break;
        case platform::SignatureCheck::KeyUnusable:
            f.Signature = FileSignature::KeyUnusable;
            break;
        case platform::SignatureCheck::SignatureMalformed:
            f.Signature = FileSignature::Malformed;
            break;
        case platform::SignatureCheck::Mismatch:
            f.Signature = FileSignature::Mismatch;
            break;
        }
    }
}

bool TWebUpdate::install(const TUpdateDownload& download)
{
    const QString target = InstallFolder.isEmpty() ? platform::programFolder() : InstallFolder;
    const std::optional<QByteArray> key = readSmallFile(PublicKeyFile, kMaxKeyBytes);
    QStringList staged;
    const auto giveUp = [&](const QString& why) {
        for (const QString& s : std::as_const(staged))
            QFile::remove(s);
        report(WebUpdateStatus::FileReplaceError, why);
        return false;
    };
    // First every file beside its old one, then each renamed over it: a
    // failure before the renames leaves the program as it was.
    for (const DownloadedUpdateFile& f : download.Files) {
        // The bytes written are the bytes checked here, not a later read of the download.
        const std::optional<QByteArray> data = readSmallFile(f.Path, kMaxUpdateFileBytes);
        const std::optional<QByteArray> signature = readSmallFile(f.Path + QStringLiteral(".sig"), kMaxSignatureBytes);
        if (!key || !data || !signature ||
            platform::VerifyDetachedSignature(*data, *signature, *key) != platform::SignatureCheck::Verified)
            return giveUp(QStringLiteral("%1 changed after it was checked").arg(f.Name));
        const QString final = target + u'/' + f.Name;
        const QString stage = target + QStringLiteral("/.") + f.Name + QStringLiteral(".update");
        QFile::remove(stage);
        QFile out(stage);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return giveUp(QStringLiteral("%1 could not be written").arg(QDir::toNativeSeparators(stage)));
        staged << stage;
        const bool written = out.write(*data) == data->size() && out.flush();
        out.close();
        const QFileDevice::Permissions permissions =
            QFileInfo::exists(final) ? QFile::permissions(final)
                                     : (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        if (!written || !QFile::setPermissions(stage, permissions))
            return giveUp(QStringLiteral("%1 could not be written").arg(QDir::toNativeSeparators(stage)));
    }
    for (const DownloadedUpdateFile& f : download.Files) {
        const QString stage = target + QStringLiteral("/.") + f.Name + QStringLiteral(".update");
        const QString final = target + u'/' + f.Name;
        // rename() replaces the old file in one step, also a running program's.
        if (std::rename(QFile::encodeName(stage).constData(), QFile::encodeName(final).constData()) != 0)
            return giveUp(QStringLiteral("%1 could not be replaced").arg(QDir::toNativeSeparators(final)));
        staged.removeOne(stage);
    }
    return true;
}

bool TWebUpdate::DoUpdate()
{
    if (busy_)
        return false;
    busy_ = true;
    cancelled_ = false;
    nam_->clearAccessCache();
    const auto finish = [this](bool result) {
        busy_ = false;
        return result && !cancelled_;
    };

    if (!readInformation())
        return finish(false);
    if (!info_.WhatsNew.isEmpty() && Events && Events->WhatsNew(info_.WhatsNew) != 1)
        return finish(false);
    QList<TWebUpdateFile> files = info_.Files;
    if (Events && Events->FileList(files) != 1)
        return finish(false);
    if (cancelled_)
        return finish(false);

    TUpdateDownload result;
    result.KeyFile = PublicKeyFile;
    result.Folder = prepareDownloadFolder();
    if (result.Folder.isEmpty()) {
        report(WebUpdateStatus::UpdateError, QStringLiteral("The private temporary folder could not be prepared"));
        return finish(false);
    }
    for (const TWebUpdateFile& f : std::as_const(files)) {
        if (f.Name.isEmpty())
            continue;
        // Only the files the information file names, whatever the list came back with.
        const bool listed = std::any_of(info_.Files.cbegin(), info_.Files.cend(),
                                        [&](const TWebUpdateFile& i) { return i.Name == f.Name; });
        if (!listed)
            continue;
        DownloadedUpdateFile downloaded;
        if (!download(f, result.Folder, downloaded))
            return finish(false);
        result.Files << downloaded;
    }
    if (result.Files.isEmpty())
        return finish(false);
    verify(result);

    if (!Events || !Events->RestartRequest(result) || cancelled_)
        return finish(false);
    // However the question was answered: nothing unverified is installed.
    if (!result.Verified() || !install(result))
        return finish(false);
    if (!RestartProgram || !RestartProgram()) {
        report(WebUpdateStatus::SpawnError, QStringLiteral("The program could not be started again"));
        return finish(false);
    }
    return finish(true);
}
