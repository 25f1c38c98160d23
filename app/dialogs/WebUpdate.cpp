/*
 * Checks an update server for a newer program version and, on request, downloads, verifies and
 * installs it. NewVersionAvailable and DoUpdate both rely on readInformation, which fills info_
 * only after the signature of the information file verifies. DoUpdate goes on through the version
 * check, the answers given by Events, the downloads, the restart question, the installation and
 * the restart. busy_ admits one run at a time; cancelled_ is cleared when a run starts and set by
 * Cancel, which also aborts the transfer in current_. Failed transfers are reported as a status
 * with a text, cancelled ones silently.
 */
#include "WebUpdate.h"

#include "app/dialogs/HttpsGet.h"
#include "platform/Folders.h"
#include "platform/PackageSignature.h"
#include "platform/TrustedFiles.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace
{

// Upper bounds in bytes for the downloaded signature and for the key file read from disk.
constexpr int64_t kMaxSignatureBytes = 4096;
constexpr int64_t kMaxKeyBytes = 64 * 1024;
// Larger files are not taken into the temporary folder.
constexpr int64_t kMaxUpdateFileBytes = int64_t(512) * 1024 * 1024;

// Leaves out user name and password, so that a login written into an address does not turn up in a
// message.
QString shownUrl(const QUrl& url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

// Sorts HTTP errors by what the user can do about them: 404 means nothing is there, 407 means
// access was denied, and 500 falls to the general error. readInformation relies on UpdateNotFound
// to recognise a missing signature.
WebUpdateStatus statusOfAnswer(int httpStatus)
{
    switch (httpStatus) {
    case 404: // Not Found
    case 410: // Gone
        return WebUpdateStatus::UpdateNotFound;
    case 401: // Unauthorized
    case 403: // Forbidden
    case 407: // Proxy Authentication Required
        return WebUpdateStatus::AccessError;
    default:
        return WebUpdateStatus::UpdateError;
    }
}

// The update key decides what may be installed: it is read only from a file,
// and folders up to the root, that no one but this user or root can change.
std::optional<QByteArray> readUpdateKey(const QString& path, QString& whyNot)
{
    const QFileInfo info(path);
    const QString label = QStringLiteral("its folder");
    const platform::TrustedHandle file =
        platform::OpenTrustedFile(platform::OpenTrustedFolder(info.absolutePath(), label), info.fileName(), label);
    // whyNot is set only when the file or a folder was refused. An empty result with whyNot still
    // empty therefore means the key could not be read for another reason, and readInformation
    // words its message accordingly.
    if (file.refused())
        whyNot = file.Reason;
    return platform::ReadTrustedFile(file, kMaxKeyBytes);
}

} // namespace

TWebUpdate::TWebUpdate(QObject* parent) : QObject(parent)
{
}

TWebUpdate::~TWebUpdate()
{
    Cancel();
}

// Only asks the run to stop: the flag is set and the transfer aborted, while the running method
// itself returns and clears busy_. Between transfers current_ is null, and the flag alone ends the
// run at its next check.
void TWebUpdate::Cancel()
{
    if (!busy_)
        return;
    cancelled_ = true;
    if (current_)
        current_->abort();
}

void TWebUpdate::setBusy(bool busy)
{
    // The flag changes before the signal goes out, so a slot that looks at the state already finds
    // the new one.
    busy_ = busy;
    emit busyChanged(busy);
}

void TWebUpdate::report(WebUpdateStatus status, const QString& text)
{
    if (Events)
        Events->Status(text, int32_t(status));
}

// Once the run is cancelled, no transfer error is reported, even if the transfer itself ended for
// another reason.
void TWebUpdate::fail(const Transfer& transfer)
{
    if (!transfer.cancelled && !cancelled_)
        report(transfer.status, transfer.reason);
}

// Runs one GET to its end and writes the body into sink, which must already be open for writing.
// An address that is not https or has no host is turned down before any connection is made.
// maxBytes limits the body, and deadline may be shared by several calls.
TWebUpdate::Transfer TWebUpdate::fetch(const QUrl& address, QIODevice& sink, int64_t maxBytes,
                                       const QDeadlineTimer& deadline,
                                       const std::function<void(int64_t, int64_t)>& progress)
{
    QUrl url = address;
    url.setUserInfo(QString()); // credentials come from the settings only
    Transfer t;
    if (!url.isValid() || url.scheme() != QStringLiteral("https") || url.host().isEmpty()) {
        t.status = WebUpdateStatus::IncorrectSource;
        t.reason = QStringLiteral("%1 is not an https address").arg(shownUrl(url));
        return t;
    }
    // Catches a Cancel that came between two transfers, when there was no current_ to abort.
    if (cancelled_) {
        t.cancelled = true;
        return t;
    }
    HttpsGetSettings settings;
    // An empty proxy host means a direct connection; the port and the proxy login are then
    // ignored.
    settings.Proxy = Proxy.Host.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy)
                                          : QNetworkProxy(QNetworkProxy::HttpProxy, Proxy.Host, quint16(Proxy.Port),
                                                          Proxy.User, Proxy.Password);
    // The server's certificate must verify and the protocol be at least TLS 1.2. Extra CA
    // certificates are added to those already in the configuration and do not replace them.
    settings.Ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    settings.Ssl.setProtocol(QSsl::TlsV1_2OrLater);
    if (!ExtraCaCertificates.isEmpty())
        settings.Ssl.addCaCertificates(ExtraCaCertificates);
    settings.Agent = Agent;
    settings.IdleTimeout = ReceiveTimeout;
    settings.Deadline = deadline;
    settings.MaxBodyBytes = maxBytes;
    // Only the information file's server gets the login, and only when it asks.
    settings.LoginFor = [this](const QUrl& at) -> std::optional<std::pair<QString, QString>> {
        // The server asking is compared with the one in URL, so a redirect to another server does
        // not receive the password.
        if (User.isEmpty() || !SameHttpsServer(at, QUrl(URL)))
            return std::nullopt;
        return std::pair{User, Password};
    };
    settings.Progress = progress;
    report(WebUpdateStatus::Connecting, QStringLiteral("Connecting to %1").arg(url.host()));

    HttpsGet get(std::move(settings), sink);
    // current_ points at a local object, so it is set only around run() and must be null again
    // before get is destroyed.
    current_ = &get;
    const HttpsGetResult result = get.run(url);
    current_ = nullptr;
    return transferOf(result, url, maxBytes);
}

// Words a failure that happened while the proxy was still the one answering. The target is shown
// with its port, 443 when the address names none.
QString TWebUpdate::proxyFailure(const HttpsGetResult& r) const
{
    using Kind = HttpsGetResult::Kind;
    const QString server = r.Url.host() + u':' + QString::number(r.Url.port(443));
    switch (r.kind) {
    case Kind::IdleTimeout:
        // Timeouts are kept in milliseconds and shown in seconds: 1500 reads as 1.5 s.
        return QStringLiteral("No data arrived from the proxy %1 for %2 s").arg(r.Proxy).arg(ReceiveTimeout / 1000.0);
    case Kind::DeadlinePassed:
        return QStringLiteral("The proxy %1 is too slow: the check for an update did not end within %2 s")
            .arg(r.Proxy)
            .arg(CheckTimeout / 1000.0);
    case Kind::HeadTooLarge:
        return QStringLiteral("The proxy %1 sent too large an answer when asked for a connection to %2: more than %3 "
                              "bytes came before its end")
            .arg(r.Proxy, server)
            .arg(kMaxHeadBytes);
    case Kind::HttpStatus:
        if (r.Status == 407 && !r.LoginSchemes.isEmpty() &&
            !r.LoginSchemes.contains(QStringLiteral("Basic"), Qt::CaseInsensitive))
            return QStringLiteral("The proxy %1 asks for a login by %2, which this program cannot give (it logs in by "
                                  "Basic only)")
                .arg(r.Proxy, r.LoginSchemes.join(QStringLiteral(" or ")));
        // Reached also by a 407 that offers Basic or names no scheme at all. The trim removes the
        // blank left behind when Detail is empty.
        return QStringLiteral("The proxy %1 refused the connection to %2: it answered %3 %4")
            .arg(r.Proxy, server)
            .arg(r.Status)
            .arg(r.Detail)
            .trimmed();
    case Kind::NotHttp:
        return QStringLiteral("The proxy %1 was not taken: %2").arg(r.Proxy, r.Detail);
    default:
        return QStringLiteral("The connection through the proxy %1 failed: %2").arg(r.Proxy, r.Detail);
    }
}

// Translates the result of a GET into ok, cancelled, or a status with a readable reason. asked and
// maxBytes serve only the wording.
TWebUpdate::Transfer TWebUpdate::transferOf(const HttpsGetResult& r, const QUrl& asked, int64_t maxBytes) const
{
    Transfer t;
    // Fills t and returns a copy of it, so that a failing case can be a single return.
    const auto failed = [&t](WebUpdateStatus status, const QString& reason) {
        t.status = status;
        t.reason = reason;
        return t;
    };
    using Kind = HttpsGetResult::Kind;
    const QString server = r.Url.host();
    // Before the tunnel stood, the proxy answered: a fault of the connection.
    if (!r.Proxy.isEmpty() && r.kind != Kind::Done && r.kind != Kind::Cancelled)
        return failed(WebUpdateStatus::AccessError, proxyFailure(r));
    // There is no default label, so a compiler can warn when a new kind is added without a case
    // here.
    switch (r.kind) {
    case Kind::Done:
        t.ok = true;
        break;
    case Kind::Cancelled:
        t.cancelled = true;
        break;
    case Kind::IdleTimeout:
        return failed(WebUpdateStatus::UpdateError,
                      QStringLiteral("No data arrived from %1 for %2 s").arg(server).arg(ReceiveTimeout / 1000.0));
    case Kind::DeadlinePassed:
        return failed(
            WebUpdateStatus::UpdateError,
            QStringLiteral("The update server %1 is too slow: the check for an update did not end within %2 s")
                .arg(server)
                .arg(CheckTimeout / 1000.0));
    case Kind::HeadTooLarge:
        return failed(WebUpdateStatus::IncorrectSource,
                      QStringLiteral("The update server %1 sent too large an answer for %2: more than %3 bytes came "
                                     "before its content")
                          .arg(server, r.Url.fileName())
                          .arg(kMaxHeadBytes));
    // For an update file the limit is its stated size: with 1000 bytes stated, the 1001st ends the
    // transfer here.
    case Kind::BodyTooLarge:
        return failed(WebUpdateStatus::IncorrectSource,
                      QStringLiteral("%1 is larger than expected: more than %2 bytes arrived")
                          .arg(shownUrl(r.Url))
                          .arg(maxBytes));
    case Kind::SinkFailed:
        return failed(WebUpdateStatus::UpdateError, QStringLiteral("%1 could not be written").arg(r.Url.fileName()));
    case Kind::HttpStatus:
        // A login this program cannot give, named as such: it logs in by Basic only.
        if (r.Status == 401 && !r.LoginSchemes.isEmpty() &&
            !r.LoginSchemes.contains(QStringLiteral("Basic"), Qt::CaseInsensitive))
            return failed(WebUpdateStatus::AccessError,
                          QStringLiteral("%1: the server asks for a login by %2, which this program cannot give (it "
                                         "logs in by Basic only)")
                              .arg(shownUrl(r.Url), r.LoginSchemes.join(QStringLiteral(" or "))));
        return failed(
            statusOfAnswer(r.Status),
            QStringLiteral("%1: the server answered %2 %3").arg(shownUrl(r.Url)).arg(r.Status).arg(r.Detail).trimmed());
    case Kind::Unreachable:
        return failed(WebUpdateStatus::AccessError, QStringLiteral("%1: %2").arg(shownUrl(r.Url), r.Detail));
    case Kind::CertificateRefused:
        return failed(WebUpdateStatus::AccessError,
                      QStringLiteral("The certificate of %1 was refused: %2").arg(server, r.Detail));
    case Kind::NotHttp:
        return failed(WebUpdateStatus::IncorrectSource,
                      QStringLiteral("%1 was not taken: %2").arg(shownUrl(r.Url), r.Detail));
    case Kind::InsecureRedirect:
        return failed(
            WebUpdateStatus::IncorrectSource,
            QStringLiteral("%1 redirects to %2, which is not an https address").arg(shownUrl(r.Url), r.Detail));
    case Kind::TooManyRedirects:
        // Names the address first asked for, unlike the other cases, which name the one in the
        // result.
        return failed(WebUpdateStatus::IncorrectSource,
                      QStringLiteral("%1 was redirected more than %2 times").arg(shownUrl(asked)).arg(kMaxRedirects));
    }
    return t;
}

// Collects the body in memory. After a failure data may hold part of it, so callers look at ok
// before using it.
TWebUpdate::Transfer TWebUpdate::fetch(const QUrl& url, QByteArray& data, int64_t maxBytes,
                                       const QDeadlineTimer& deadline)
{
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    return fetch(url, buffer, maxBytes, deadline);
}

// Fetches the information file and its signature, verifies, and only then parses. Each failure is
// reported here, cancellation excepted, and leaves info_ as it was; callers clear it beforehand.
bool TWebUpdate::readInformation()
{
    const QUrl address(URL);
    // The check as a whole, both files, within one deadline.
    const QDeadlineTimer deadline(CheckTimeout);
    QByteArray text;
    const Transfer t = fetch(address, text, kUpdateInformationMaxBytes, deadline);
    if (!t.ok) {
        fail(t);
        return false;
    }
    // The signature first: nothing of the text is taken before it verifies.
    QUrl signatureAddress = address;
    // The suffix goes on the path, not on the whole address, so a query stays behind it:
    // /info.txt?a=1 becomes /info.txt.sig?a=1.
    signatureAddress.setPath(address.path() + QStringLiteral(".sig"));
    QByteArray signature;
    const Transfer s = fetch(signatureAddress, signature, kMaxSignatureBytes, deadline);
    if (!s.ok) {
        // A missing signature is a signature error and not a missing update, since the information
        // file itself was found. A cancelled run goes to fail(), which stays silent.
        if (s.status == WebUpdateStatus::UpdateNotFound && !s.cancelled && !cancelled_)
            report(WebUpdateStatus::SignatureError,
                   QStringLiteral("The update information has no signature: %1 is not on the server")
                       .arg(shownUrl(signatureAddress)));
        else
            fail(s);
        return false;
    }
    QString keyRefused;
    const std::optional<QByteArray> key = readUpdateKey(PublicKeyFile, keyRefused);
    // Without a key no verification is tried; the case joins that of a key the check cannot use,
    // and both end the run.
    switch (key ? platform::VerifyDetachedSignature(text, signature, *key) : platform::SignatureCheck::KeyUnusable) {
    case platform::SignatureCheck::Verified:
        break;
    case platform::SignatureCheck::KeyUnusable:
        report(WebUpdateStatus::SignatureError,
               keyRefused.isEmpty()
                   ? QStringLiteral("The program's update key %1 could not be read, so no update can be checked")
                         .arg(QDir::toNativeSeparators(PublicKeyFile))
                   : QStringLiteral("The program's update key %1 is not taken: %2, so no update can be checked")
                         .arg(QDir::toNativeSeparators(PublicKeyFile), keyRefused));
        return false;
    case platform::SignatureCheck::SignatureMalformed:
        report(WebUpdateStatus::SignatureError, QStringLiteral("The signature of the update information is damaged"));
        return false;
    case platform::SignatureCheck::Mismatch:
        report(WebUpdateStatus::SignatureError,
               QStringLiteral("The signature of the update information does not match it; it may have been altered"));
        return false;
    }
    QString why;
    std::optional<UpdateInformation> info = ParseUpdateInformation(text, &why, PublicKeyFile);
    if (!info) {
        report(WebUpdateStatus::IncorrectSource, QStringLiteral("The update information is not usable: %1").arg(why));
        return false;
    }
    // The single place where info_ receives content, so whatever later steps read from it was
    // covered by the signature.
    info_ = *std::move(info);
    return true;
}

QString TWebUpdate::versionRefusal() const
{
    const QString ownText = CurrentVersion.isEmpty() ? QCoreApplication::applicationVersion() : CurrentVersion;
    const QVersionNumber own = ParseUpdateVersion(ownText);
    if (own.isNull())
        return QStringLiteral("The program's own version \"%1\" is not a version number, so no update is installed")
            .arg(ownText);
    if (!IsNewerUpdateVersion(info_.Version, own))
        return QStringLiteral("The update server offers version %1, which is not newer than this program's version %2; "
                              "nothing was installed")
            .arg(info_.Version.toString(), own.toString());
    return QString();
}

bool TWebUpdate::NewVersionAvailable()
{
    // A call made while a run is still going on returns at once and leaves that run's state alone.
    if (busy_)
        return false;
    setBusy(true);
    cancelled_ = false;
    info_ = {};
    // The version is compared only after the information was read. The refusal text is dropped
    // here, so having no newer version gives plain false without a report.
    const bool newer = readInformation() && versionRefusal().isEmpty();
    setBusy(false);
    // A Cancel that arrived during the check turns even a found version into false.
    return newer && !cancelled_;
}

QUrl TWebUpdate::fileUrl(const QString& name) const
{
    // The name replaces the last part of the information file's path: /up/info.txt with tvsim
    // gives /up/tvsim.
    return QUrl(URL).resolved(QUrl(name));
}

// Returns an empty, owner-only folder for the downloads, or an empty string with the reason in
// whyNot.
QString TWebUpdate::prepareDownloadFolder(QString& whyNot)
{
    QString folder = DownloadFolder;
    if (folder.isEmpty()) {
        // The private temporary folder, or where the program's temporary files go when another user took its name.
        const QString temp = platform::temporaryFilesFolder(&whyNot);
        if (temp.isEmpty())
            return QString();
        folder = temp + QStringLiteral("/update");
    }
    const QString shown = QDir::toNativeSeparators(folder);
    QDir dir(folder);
    // Everything already in the folder is deleted, a configured DownloadFolder included, so that
    // setting must name a folder used for nothing else.
    if (dir.exists() && !dir.removeRecursively()) {
        whyNot = QStringLiteral("%1 could not be emptied").arg(shown);
        return QString();
    }
    if (!QDir().mkpath(folder)) {
        // The nearest name on the way that is there says why.
        QFileInfo there(folder);
        // If /a/b is a file and /a/b/c/d is wanted, the climb stops at /a/b, which is then
        // reported as not a folder. The link test is needed because exists() is false for a link
        // whose target is gone.
        while (!there.exists() && !there.isSymLink() && !there.isRoot())
            there.setFile(there.absolutePath());
        whyNot = QStringLiteral("%1 could not be made: %2")
                     .arg(shown, there.isDir() ? QStringLiteral("%1 cannot be written").arg(there.filePath())
                                               : QStringLiteral("%1 is not a folder").arg(there.filePath()));
        return QString();
    }
    // Other users must not be able to exchange a file between its check and its installation.
    if (!QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        whyNot = QStringLiteral("%1 could not be closed to other users").arg(shown);
        return QString();
    }
    return folder;
}

// Downloads into a .part file and gives it the final name only after size and SHA-256 agree, so a
// file under its final name has passed both. result is filled at the start and counts only when
// true is returned.
bool TWebUpdate::download(const TWebUpdateFile& file, const QString& folder, UpdateFileToInstall& result)
{
    result = {file.Name, folder + u'/' + file.Name, file.Size, file.Sha256};
    // Exactly 512 MiB still passes; one byte more is refused before anything is requested.
    if (file.Size > kMaxUpdateFileBytes) {
        report(WebUpdateStatus::IncorrectSource, QStringLiteral("%1 is too large to be checked").arg(file.Name));
        return false;
    }
    const QString part = result.Source + QStringLiteral(".part");
    {
        // The block closes the file at its end, so the hash below reads everything written and the
        // rename does not meet an open handle.
        QFile out(part);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            report(WebUpdateStatus::UpdateError, QStringLiteral("%1 could not be written").arg(part));
            return false;
        }
        if (Events)
            Events->FileProgress(file.Name, file.Size, 0);
        // A large file may take long, so there is no overall deadline; the idle timeout set in
        // fetch still ends a stalled transfer.
        const Transfer t =
            fetch(fileUrl(file.Name), out, file.Size, QDeadlineTimer(QDeadlineTimer::Forever),
                  [&](int64_t got, int64_t total) {
                      // When the server gives no total, the stated size stands in: 400 bytes of a
                      // stated 1000 show as 400 of 1000. The maximum keeps the total from falling
                      // below what has arrived.
                      if (Events)
                          Events->FileProgress(file.Name, total > 0 ? total : std::max<int64_t>(file.Size, got), got);
                  });
        if (!t.ok) {
            out.remove();
            fail(t);
            return false;
        }
        // Too many bytes already fail in fetch, so this catches a body that ended early.
        if (const int64_t arrived = out.size(); arrived != file.Size) {
            out.remove();
            report(WebUpdateStatus::IncorrectSource,
                   QStringLiteral("%1 has %2 bytes instead of %3").arg(file.Name).arg(arrived).arg(file.Size));
            return false;
        }
    }
    // A file that cannot be hashed gives no value, which compares unequal and is refused like a
    // wrong hash.
    if (Sha256OfFile(part) != std::optional<QByteArray>(file.Sha256)) {
        QFile::remove(part);
        report(WebUpdateStatus::IncorrectSource,
               QStringLiteral("%1 is not the file the update information names: its SHA-256 differs, so nothing "
                              "was installed")
                   .arg(file.Name));
        return false;
    }
    // QFile::rename does not overwrite, so a file already under that name has to go first.
    QFile::remove(result.Source);
    if (!QFile::rename(part, result.Source)) {
        report(WebUpdateStatus::UpdateError, QStringLiteral("%1 could not be written").arg(result.Source));
        return false;
    }
    return true;
}

bool TWebUpdate::install(const TUpdateDownload& download)
{
    // An empty text means success. InstallFolder, when set, takes the place of the program's own
    // folder.
    const QString why = InstallUpdateFiles(
        download.Files, InstallFolder.isEmpty() ? platform::programFolder() : InstallFolder, ReplaceFile);
    if (why.isEmpty())
        return true;
    report(WebUpdateStatus::FileReplaceError, why);
    return false;
}

bool TWebUpdate::DoUpdate()
{
    if (busy_)
        return false;
    setBusy(true);
    cancelled_ = false;
    // Once busy_ is set, every way out must pass through here; a plain return would leave it set
    // and make all later runs refuse.
    const auto finish = [this](bool result) {
        setBusy(false);
        return result && !cancelled_;
    };

    if (!readInformation())
        return finish(false);
    if (const QString refusal = versionRefusal(); !refusal.isEmpty()) {
        report(WebUpdateStatus::IncorrectSource, refusal);
        return finish(false);
    }
    // Any answer but 1 ends the run without a message. With no text, or no Events, the question is
    // skipped.
    if (!info_.WhatsNew.isEmpty() && Events && Events->WhatsNew(info_.WhatsNew) != 1)
        return finish(false);
    // The list is offered as a copy, so whatever is changed in it cannot alter the signed entries
    // in info_.
    QList<TWebUpdateFile> files = info_.Files;
    if (Events && Events->FileList(files) != 1)
        return finish(false);
    if (cancelled_)
        return finish(false);

    TUpdateDownload result;
    QString noFolder;
    result.Folder = prepareDownloadFolder(noFolder);
    if (result.Folder.isEmpty()) {
        report(WebUpdateStatus::UpdateError,
               QStringLiteral("No folder for the update's downloads could be prepared: %1").arg(noFolder));
        return finish(false);
    }
    // Each file as the signed information states it; the list only leaves files out.
    for (qsizetype i = 0; i < info_.Files.size() && i < files.size(); ++i) {
        // Entries are matched by position and name. With A, B, C signed and B's name emptied in
        // the copy, A and C are downloaded; a renamed entry is skipped too.
        if (files[i].Name.isEmpty() || files[i].Name != info_.Files[i].Name)
            continue;
        UpdateFileToInstall downloaded;
        // The first failing file ends the run. Installation starts only after the loop, so no part
        // of an update is installed on its own.
        if (!download(info_.Files[i], result.Folder, downloaded))
            return finish(false);
        result.Files << downloaded;
    }
    // With every file left out there is nothing to install, and the run ends without a report.
    if (result.Files.isEmpty())
        return finish(false);

    // Consent is required here, so without Events nothing is installed. This is also the last
    // point at which Cancel keeps the program's files untouched.
    if (!Events || !Events->RestartRequest(result) || cancelled_)
        return finish(false);
    if (!install(result))
        return finish(false);
    // The new files are already in place by now; a missing or failing RestartProgram is reported,
    // but the installation is not undone.
    if (!RestartProgram || !RestartProgram()) {
        report(WebUpdateStatus::SpawnError, QStringLiteral("The program could not be started again"));
        return finish(false);
    }
    return finish(true);
}
