#pragma once
// The transfer behind the update dialog. It reads the update information file
// (files/UpdateInformation.h) from the update server over HTTPS and
// takes it only when its signature verifies against the program's update key;
// compares its version with the program's; downloads the files of an update
// into a private temporary folder, each kept only with the size and SHA-256
// the information states; and, when the dialog asks for it, installs them
// into the program folder all together or not at all.
//
// Certificates are always checked, against the system's authorities and those
// in ExtraCaCertificates. The server's user name and password are handed only
// to the server of the information file, and only when it asks for them.
// Every transfer (app/dialogs/HttpsGet.h) waits in an event loop, reads at
// most kMaxHeadBytes before a file's content and gives up when no data has
// arrived for ReceiveTimeout ms; a check (the information file and its
// signature) ends within CheckTimeout ms as a whole.

#include "files/UpdateInformation.h"
#include "files/UpdateInstallation.h"

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QVersionNumber>
#include <cstdint>
#include <functional>

class HttpsGet;
struct HttpsGetResult;
class QDeadlineTimer;
class QIODevice;
class QUrl;

// The codes of the status event. 3 reports progress; the others are failures.
enum class WebUpdateStatus : int32_t {
    AccessError = 1,       // the server could not be reached or refused access: certificate, login, connection
    UpdateNotFound = 2,    // the server has no such file
    Connecting = 3,        // a transfer starts
    SpawnError = 9,        // the program could not be started again
    IncorrectSource = 10,  // the information file or a downloaded file is not what it should be
    SignatureError = 11,   // the information file's signature is missing or does not verify
    FileReplaceError = 19, // a file of the program folder could not be replaced
    UpdateError = 255,     // anything else, among it no data for ReceiveTimeout ms and a check over CheckTimeout
};

// What a download brought: the files, each downloaded with the name, size and
// SHA-256 the signed information states, and where they are.
struct TUpdateDownload {
    QString Folder;
    QList<UpdateFileToInstall> Files;
};

class WebUpdateEvents
{
public:
    virtual ~WebUpdateEvents() = default;
    // What is new in the update: 1 goes on, anything else stops the update.
    virtual int32_t WhatsNew(const QString& text) = 0;
    // The files of the update: a file whose name is emptied is left out; 1 goes on.
    virtual int32_t FileList(QList<TWebUpdateFile>& files) = 0;
    virtual void FileProgress(const QString& fileName, int64_t size, int64_t position) = 0;
    // Everything is downloaded and checked: true installs the files and restarts the program.
    virtual bool RestartRequest(const TUpdateDownload& download) = 0;
    virtual void Status(const QString& text, int32_t code) = 0;
};

struct WebUpdateProxy {
    QString Host; // empty: no proxy
    int32_t Port = 21;
    QString User;
    QString Password;
};

class TWebUpdate : public QObject
{
    Q_OBJECT
public:
    explicit TWebUpdate(QObject* parent = nullptr);
    ~TWebUpdate() override;

    QString URL; // the update information file (https only)
    QString User;
    QString Password;
    WebUpdateProxy Proxy;
    QString Agent = QStringLiteral("TWebUpdate");
    int32_t ReceiveTimeout = 20000;
    // A check as a whole, the information file and its signature, ends within this many ms.
    int32_t CheckTimeout = 60000;
    QString CurrentVersion; // empty: the application's version
    QString PublicKeyFile;  // the key the files' signatures must verify against
    QString InstallFolder;  // empty: the program folder
    QString DownloadFolder; // empty: "update" in the temporary files folder (emptied by each update)
    QList<QSslCertificate> ExtraCaCertificates;
    // Asks the program to end and start again; false when it cannot.
    std::function<bool()> RestartProgram;
    WebUpdateEvents* Events = nullptr;
    // Puts a staged file over one of the program folder in one step; empty:
    // rename(2). Tests put a failing one here.
    ReplaceFileFunction ReplaceFile;

    // Reads the information file: true when it is signed and offers a newer version than the program's.
    bool NewVersionAvailable();
    // The files of the information file read last.
    const QList<TWebUpdateFile>& FileList() const { return info_.Files; }
    QVersionNumber AvailableVersion() const { return info_.Version; }
    // Runs a whole update through the events: true when it was installed and the restart asked for.
    bool DoUpdate();
    // Stops the running transfer; the running check or update then ends with false.
    void Cancel();
    bool Busy() const { return busy_; }
    bool Cancelled() const { return cancelled_; }

signals:
    // A check or an update starts (true) or has ended (false).
    void busyChanged(bool busy);

private:
    struct Transfer {
        bool ok = false;
        bool cancelled = false;
        WebUpdateStatus status = WebUpdateStatus::UpdateError;
        QString reason;
    };
    Transfer fetch(const QUrl& url, QIODevice& sink, int64_t maxBytes, const QDeadlineTimer& deadline,
                   const std::function<void(int64_t, int64_t)>& progress = {});
    Transfer fetch(const QUrl& url, QByteArray& data, int64_t maxBytes, const QDeadlineTimer& deadline);
    // What a GET of `asked` came to, with the reason told to the user.
    Transfer transferOf(const HttpsGetResult& result, const QUrl& asked, int64_t maxBytes) const;
    // Why a GET the proxy ended before its tunnel stood failed.
    QString proxyFailure(const HttpsGetResult& result) const;
    void setBusy(bool busy);
    bool readInformation();
    // Why the information read last is not to be installed over this program; empty when its version is newer.
    QString versionRefusal() const;
    bool download(const TWebUpdateFile& file, const QString& folder, UpdateFileToInstall& result);
    bool install(const TUpdateDownload& download);
    // The emptied download folder; empty, with the folder and the reason in whyNot, when it cannot be made.
    QString prepareDownloadFolder(QString& whyNot);
    QUrl fileUrl(const QString& name) const;
    void report(WebUpdateStatus status, const QString& text);
    void fail(const Transfer& transfer);

    HttpsGet* current_ = nullptr;
    bool busy_ = false;
    bool cancelled_ = false;
    UpdateInformation info_;
};
