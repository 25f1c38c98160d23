/*
 * Runs an HTTPS server in a Python process, with everything it needs in one temporary folder.
 * start() makes the certificates and keys there with openssl, launches the script and learns the
 * port from its output, so url() and the certificate and key files are of use only after it
 * succeeds. The served files live under www, where put(), remove() and sign() work on them
 * directly while the server runs; scratch lies beside it and is not served.
 */
#include "UpdateServerPeer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QtCore/qtestsupport_core.h>

UpdateServerPeer::UpdateServerPeer(QString user, QString password)
    : user_(std::move(user)), password_(std::move(password))
{
}

UpdateServerPeer::~UpdateServerPeer()
{
    // There is no process when start() was not called or failed before launching it. Waiting for
    // the end matters because the temporary folder is removed right after.
    if (server_ && server_->state() != QProcess::NotRunning) {
        server_->kill();
        server_->waitForFinished(5000);
    }
}

// Runs one openssl command inside the temporary folder, so plain names such as "ca.key" mean files
// there. A command that cannot start, takes over 30 seconds, crashes or exits with a nonzero code
// counts as failed; error may be null here.
bool UpdateServerPeer::openssl(const QStringList& arguments, QString* error) const
{
    QProcess p;
    p.setWorkingDirectory(dir_.path());
    p.start(QStringLiteral("openssl"), arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("openssl %1: %2")
                         .arg(arguments.join(u' '), QString::fromLocal8Bit(p.readAllStandardError()));
        return false;
    }
    return true;
}

// The error pointer must not be null, since some failures write to it without asking.
bool UpdateServerPeer::start(QString* error)
{
    if (!dir_.isValid() || !QDir(dir_.path()).mkpath(QStringLiteral("www")) ||
        !QDir(dir_.path()).mkpath(QStringLiteral("scratch"))) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    {
        // The inner block closes the file, and so flushes it, before openssl reads it.
        QFile ext(dir_.filePath(QStringLiteral("server.ext")));
        if (!ext.open(QIODevice::WriteOnly))
            return false;
        ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                  "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n");
    }
    // Shared by both certificate requests: a new P-256 key, left unencrypted by -nodes so that
    // nothing asks for a passphrase.
    const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // The order matters, as each step reads files of earlier ones: the authority, the server's
    // request, its certificate signed by the authority, then the separate Ed25519 key and its
    // public half. The chain stops at the first failure.
    if (!openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                     QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=tvsim test CA",
                                 "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                                 "keyUsage=critical,keyCertSign,cRLSign"},
                 error) ||
        !openssl(QStringList{QStringLiteral("req")} + ec +
                     QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"},
                 error) ||
        !openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                  "server.pem", "-days", "2", "-extfile", "server.ext"},
                 error) ||
        !openssl({"genpkey", "-algorithm", "ed25519", "-out", "signing.key"}, error) ||
        !openssl({"pkey", "-in", "signing.key", "-pubout", "-out", "signing.pub"}, error))
        return false;

    server_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Handed over in the environment, which keeps the password out of the argument list; the user
    // name goes as an argument.
    env.insert(QStringLiteral("UPDATE_PEER_PASSWORD"), password_);
    server_->setProcessEnvironment(env);
    server_->start(QStringLiteral("python3"),
                   {QStringLiteral(TVSIM_UPDATE_SERVER_SCRIPT), QStringLiteral("--root"), dir_.filePath("www"),
                    QStringLiteral("--cert"), dir_.filePath("server.pem"), QStringLiteral("--key"),
                    dir_.filePath("server.key"), QStringLiteral("--user"), user_});
    // Python starts slowly on a loaded machine; the wait ends as soon as the port is printed.
    QByteArray line;
    (void)QTest::qWaitFor(
        [&] {
            // Output can arrive in pieces, so it is gathered until a whole line is there;
            // otherwise a port could be read with digits missing. A server that ends early stops
            // the wait.
            line += server_->readAllStandardOutput();
            return line.contains('\n') || server_->state() == QProcess::NotRunning;
        },
        60000);
    // A first line "PORT 40123" gives port 40123; anything else is reported as a failed start
    // together with the text received.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^PORT (\\d+)")).match(QString::fromLatin1(line));
    if (!m.hasMatch()) {
        *error = QStringLiteral("the update server did not start: ") + QString::fromLatin1(line);
        return false;
    }
    port_ = m.captured(1).toInt();
    return true;
}

QString UpdateServerPeer::url(const QString& path) const
{
    return QStringLiteral("https://127.0.0.1:%1/%2").arg(port_).arg(path);
}

QList<QSslCertificate> UpdateServerPeer::caCertificates() const
{
    return QSslCertificate::fromPath(dir_.filePath(QStringLiteral("ca.pem")));
}

QString UpdateServerPeer::publicKeyFile() const
{
    return dir_.filePath(QStringLiteral("signing.pub"));
}

QString UpdateServerPeer::serverCertificateFile() const
{
    return dir_.filePath(QStringLiteral("server.pem"));
}

QString UpdateServerPeer::serverKeyFile() const
{
    return dir_.filePath(QStringLiteral("server.key"));
}

QString UpdateServerPeer::scratch() const
{
    return dir_.filePath(QStringLiteral("scratch"));
}

void UpdateServerPeer::put(const QString& path, const QByteArray& data) const
{
    const QString file = dir_.filePath(QStringLiteral("www/") + path);
    // Makes the subfolders a path like "a/b.txt" needs. An existing file is replaced whole.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(data);
}

void UpdateServerPeer::remove(const QString& path) const
{
    QFile::remove(servedFile(path));
}

QString UpdateServerPeer::servedFile(const QString& path) const
{
    return dir_.filePath(QStringLiteral("www/") + path);
}

// Signs the bytes the file has now, so call it after put() and again whenever the content changes,
// or the old signature no longer matches.
bool UpdateServerPeer::sign(const QString& path) const
{
    const QString file = dir_.filePath(QStringLiteral("www/") + path);
    // -rawin hands over the file itself rather than a digest made beforehand, as Ed25519 signs the
    // whole message.
    return openssl({QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"),
                    QStringLiteral("-inkey"), dir_.filePath(QStringLiteral("signing.key")), QStringLiteral("-in"), file,
                    QStringLiteral("-out"), file + QStringLiteral(".sig")},
                   nullptr);
}

QString UpdateServerPeer::fileSection(int number, const QString& name, const QByteArray& data,
                                      const QString& description)
{
    // Three bytes named "a.bin" with number 1 give [File1], Name=a.bin, Size=3 and a SHA256 line
    // of 64 lowercase hex digits. The Description line is left out when empty.
    QString section = QStringLiteral("[File%1]\nName=%2\nSize=%3\nSHA256=%4\n")
                          .arg(number)
                          .arg(name)
                          .arg(data.size())
                          .arg(QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex()));
    if (!description.isEmpty())
        section += QStringLiteral("Description=%1\n").arg(description);
    return section;
}
