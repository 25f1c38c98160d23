#pragma once
// An HTTPS update server on 127.0.0.1 for the tests (update_https_server.py,
// Python's own HTTP server and TLS), with a certificate authority and a server
// certificate made by openssl for the run, and an Ed25519 key pair made for
// the run to sign update files with.

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class QProcess;

class UpdateServerPeer
{
public:
    UpdateServerPeer(QString user, QString password);
    ~UpdateServerPeer();
    UpdateServerPeer(const UpdateServerPeer&) = delete;
    UpdateServerPeer& operator=(const UpdateServerPeer&) = delete;

    // Makes the certificates and keys and starts the server; false, with the reason, when it cannot.
    bool start(QString* error);

    // https://127.0.0.1:<port>/<path>
    QString url(const QString& path) const;
    QList<QSslCertificate> caCertificates() const;
    // The public half of the signing key (PEM).
    QString publicKeyFile() const;
    // The server's certificate, signed by caCertificates(), and its key (PEM), for servers of the test's own.
    QString serverCertificateFile() const;
    QString serverKeyFile() const;
    // A folder of the run for the test's own files.
    QString scratch() const;

    // Puts a file into the served folder (path relative to it).
    void put(const QString& path, const QByteArray& data) const;
    void remove(const QString& path) const;
    QString servedFile(const QString& path) const;
    // Writes <path>.sig beside a served file, signed with the run's key (openssl); false when openssl fails.
    bool sign(const QString& path) const;
    // The [File<number>] section of an update information file for these bytes, with their size and SHA-256.
    static QString fileSection(int number, const QString& name, const QByteArray& data,
                               const QString& description = QString());

private:
    bool openssl(const QStringList& arguments, QString* error) const;

    QString user_;
    QString password_;
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> server_;
    int port_ = 0;
};
