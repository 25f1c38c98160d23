#pragma once
// The transfer behind the update dialog. It reads the update information file
// (app/dialogs/UpdateInformation.h) from the update server over HTTPS, compares its
// version with the program's, downloads the files of an update with their
// detached signatures into a private temporary folder, and installs them into
// the program folder only when every signature verifies against the program's
// update key and the dialog asked for it. The dialog answers its events.
//
// Certificates are always checked, against the system's authorities and those
// in ExtraCaCertificates. The server's user name and password are handed only
// to the server of the information file, and only when it asks for them.
// Every transfer waits in an event loop and gives up when no data has arrived
// for ReceiveTimeout ms.

#include "UpdateInformation.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QVersionNumber>
#include <cstdint>
#include <functional>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

// The codes of the status event. 3 reports progress; the others are failures.
enum class WebUpdateStatus : int32_t {
    AccessError = 1,       // the server could not be reached or refused access: certificate, login, connection
    UpdateNotFound = 2,    // the server has no such file
    Connecting = 3,        // a transfer starts
    SpawnError = 9,        // the program could not be started again
    IncorrectSource = 10,  // the information file or a downloaded file is not what it should be
    FileReplaceError = 19, // a file of the program folder could not be replaced
    UpdateError = 255,     // anything else, among it no data for ReceiveTimeout ms
};

enum class FileSignature { Verified, Missing, Malformed, Mismatch, KeyUnusable };

struct DownloadedUpdateFile {
    QString Name;
    QString Path; // the downloaded file; its signature, when there is one, is Path + ".sig"
    FileSignature Signature = FileSignature::Missing;
};

// What a download brought: the files, where they are and how their signatures checked.
struct TUpdateDownload {
    QString Folder;
    QString KeyFile;
    QList<DownloadedUpdateFile> Files;

    // Every file verified (and there is at least one): only then is the update installed.
    bool Verified() const;
    // Why the update is not installed, one line per reason; empty when Verified().
    QString Reason() const;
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
    // Everything is downloaded: true installs the files and restarts the
    // program, which happens only when download.Verified().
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
public:
    explicit TWebUpdate(QObject* parent = nullptr);
    ~TWebUpdate() override;

    QString URL; // the update information file (https only)
    QString User;
    QString Password;
    WebUpdateProxy Proxy;
    QString Agent = QStringLiteral("TWebUpdate");
    int32_t ReceiveTimeout = 20000;
    QString CurrentVersion; // empty: the application's version
    QString PublicKeyFile;  // the key the files' signatures must verify against
    QString InstallFolder;  // empty: the program folder
    QString DownloadFolder; // empty: "update" in the private temporary folder (emptied by each update)
    QList<QSslCertificate> ExtraCaCertificates;
    // Asks the program to end and start again; false when it cannot.
    std::function<bool()> RestartProgram;
    WebUpdateEvents* Events = nullptr;

    // Reads the information file: true when it offers a newer version than the program's.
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

private:
    struct Transfer {
        bool ok = false;
        bool cancelled = false;
        WebUpdateStatus status = WebUpdateStatus::UpdateError;
        QString reason;
    };
    Transfer fetch(const QUrl& url, QIODevice& sink, int64_t maxBytes,
                   const std::function<void(int64_t, int64_t)>& progress = {});
    bool readInformation();
    bool download(const TWebUpdateFile& file, const QString& folder, DownloadedUpdateFile& result);
    void verify(TUpdateDownload& download) const;
    bool install(const TUpdateDownload& download);
    QString prepareDownloadFolder();
    QUrl fileUrl(const QString& name) const;
    void report(WebUpdateStatus status, const QString& text);
    void fail(const Transfer& transfer);

    QNetworkAccessManager* nam_ = nullptr;
    QPointer<QNetworkReply> current_;
    bool credentialsGiven_ = false;
    bool busy_ = false;
    bool cancelled_ = false;
    UpdateInformation info_;
};

// The text of a signature check in the dialog's explanation.
QString FileSignatureText(const DownloadedUpdateFile& file, const QString& keyFile);
