/*
 * Fetches an https address into a QIODevice, speaking HTTP/1 itself over a QSslSocket.
 * HttpsGet::run makes a new Exchange for the first request and for each redirect or login retry;
 * the Exchange runs a local event loop until finish records the outcome. Bytes go from
 * readAvailable to consume, which steps through the phases of head and body and passes body bytes
 * to deliver. The handlers share the phase, the buffers and the counters, and the first call of
 * finish wins. Only the body of a 2xx answer reaches the sink, so a retry starts with nothing
 * written.
 */
#include "HttpsGet.h"

#include <QByteArrayList>
#include <QEventLoop>
#include <QHostAddress>
#include <QIODevice>
#include <QNetworkProxy>
#include <QSslError>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <climits>
#include <variant>

namespace
{

// The most taken from the socket at once; consume copes with an answer split at any point, so
// parsing does not depend on it.
constexpr qsizetype kReadChunk = 64 * 1024;
// A chunk-size line is a hexadecimal number and perhaps an extension.
constexpr qsizetype kMaxChunkLine = 1024;

// Just past the empty line that ends a head (LF LF or LF CR LF), looking from `from`; -1 while there is none.
qsizetype headEnd(const QByteArray& head, qsizetype from)
{
    // In "A\r\n\r\nB" the first LF is at 2 and is followed by CR LF, so the result is 5, the index
    // of B.
    for (qsizetype i = std::max<qsizetype>(0, from); i < head.size(); ++i) {
        if (head[i] != '\n')
            continue;
        if (i + 1 < head.size() && head[i + 1] == '\n')
            return i + 2;
        if (i + 2 < head.size() && head[i + 1] == '\r' && head[i + 2] == '\n')
            return i + 3;
    }
    return -1;
}

QByteArray withoutCr(QByteArray line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// Takes plain digits only: empty text, signs and spaces give nullopt. With at most 18 digits the
// value fits an int64_t.
std::optional<int64_t> decimal(const QByteArray& text)
{
    if (text.isEmpty() || text.size() > 18 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return text.toLongLong();
}

// What the head of an answer says that this GET acts on.
struct AnswerHead {
    int status = 0;
    QString reason;
    QList<QByteArray> contentLengths;
    QByteArray transferEncoding;
    QByteArray contentEncoding;
    QByteArray location;
    QList<QByteArray> challenges;      // WWW-Authenticate
    QList<QByteArray> proxyChallenges; // Proxy-Authenticate
};

// The head split into its fields; a text saying what is wrong when it is no HTTP/1 answer.
std::variant<AnswerHead, QString> readHead(const QByteArray& head)
{
    QByteArrayList lines = head.split('\n');
    const QByteArray statusLine = withoutCr(lines.value(0));
    const QByteArrayList status = statusLine.split(' ');
    if (status.size() < 2 || !(status[0] == "HTTP/1.1" || status[0] == "HTTP/1.0") || status[1].size() != 3 ||
        !decimal(status[1]))
        return QStringLiteral("it answered with something other than HTTP");
    AnswerHead a;
    a.status = status[1].toInt();
    // In "HTTP/1.1 200 OK" the version takes 8 characters, and the space, code and space after it
    // take 5, so the reason starts at 13. It is empty when the line ends at the code.
    a.reason = QString::fromLatin1(statusLine.mid(status[0].size() + 5)).trimmed();
    QByteArray name, value;
    // Stores the field gathered in name and value. It runs only once the next field or the end is
    // reached, since continuation lines may still add to the value. Repeated codings are joined,
    // so "gzip" and "chunked" become "gzip,chunked", while lengths stay apart to be compared
    // later.
    const auto take = [&] {
        if (name == "content-length")
            a.contentLengths << value.trimmed();
        else if (name == "transfer-encoding")
            a.transferEncoding += (a.transferEncoding.isEmpty() ? "" : ",") + value.trimmed().toLower();
        else if (name == "content-encoding")
            a.contentEncoding += (a.contentEncoding.isEmpty() ? "" : ",") + value.trimmed().toLower();
        else if (name == "location")
            a.location = value.trimmed();
        else if (name == "www-authenticate")
            a.challenges << value.trimmed();
        else if (name == "proxy-authenticate")
            a.proxyChallenges << value.trimmed();
    };
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = withoutCr(lines[i]);
        if (line.isEmpty())
            continue;
        if (line[0] == ' ' || line[0] == '\t') { // a value continued on the next line
            if (name.isEmpty())
                return QStringLiteral("its headers are damaged");
            value += ' ' + line.trimmed();
            continue;
        }
        if (!name.isEmpty())
            take();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return QStringLiteral("its headers are damaged");
        name = line.left(colon).trimmed().toLower();
        value = line.mid(colon + 1);
    }
    // The last field has no successor that would trigger its storing.
    if (!name.isEmpty())
        take();
    return a;
}

// The schemes the challenges name; a header may list several, each with its
// parameters, split by commas: a scheme is a word not followed by "=".
QStringList loginSchemes(const QList<QByteArray>& challenges)
{
    QStringList schemes;
    for (const QByteArray& header : challenges)
        for (const QByteArray& part : header.split(',')) {
            // Basic realm="x", Digest qop="auth" gives Basic and Digest; a part such as nonce="y"
            // holds a "=" in its first word and is skipped as a parameter.
            const QByteArray p = part.trimmed();
            const qsizetype space = p.indexOf(' ');
            const QByteArray word = space < 0 ? p : p.left(space);
            if (word.isEmpty() || word.contains('=') ||
                !std::all_of(word.begin(), word.end(), [](char c) { return std::isalnum(uchar(c)) || c == '-'; }))
                continue;
            const QString scheme = QString::fromLatin1(word);
            if (!schemes.contains(scheme, Qt::CaseInsensitive))
                schemes << scheme;
        }
    return schemes;
}

bool asksForBasicLogin(const QStringList& schemes)
{
    return schemes.contains(QStringLiteral("basic"), Qt::CaseInsensitive);
}

// host:port as CONNECT and Host name them, an IPv6 address in brackets.
QByteArray authority(const QUrl& url, bool withDefaultPort)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (QHostAddress(url.host()).protocol() == QAbstractSocket::IPv6Protocol)
        host = '[' + host + ']';
    // Port 443 is left out unless asked for; a different port is written either way.
    if (withDefaultPort || url.port(443) != 443)
        host += ':' + QByteArray::number(url.port(443));
    return host;
}

} // namespace

// One request and its answer on a connection of its own.
struct HttpsGet::Exchange {
    // Tells HttpsGet::run what to do after this exchange: return the result, go to redirectTo, or
    // ask for a login and repeat.
    enum class Next { Finished, Redirect, Login };
    using Kind = HttpsGetResult::Kind;

    Exchange(const HttpsGetSettings& settings, QIODevice& sink, QUrl url, QByteArray authorization, bool mayAskLogin)
        : settings(settings), sink(sink), url(std::move(url)), authorization(std::move(authorization)),
          mayAskLogin(mayAskLogin)
    {
    }

    // Blocks in a nested event loop until finish is called. The steps are connecting, CONNECT when
    // there is a tunnel, encryption, the request and the answer; the caller reads next and result
    // afterwards.
    void run()
    {
        if (settings.Deadline.hasExpired()) {
            finish(Kind::DeadlinePassed);
            return;
        }
        // The tunnel through an HTTP proxy is asked for here, under this GET's bounds.
        tunnel = settings.Proxy.type() == QNetworkProxy::HttpProxy;
        // For a tunnel the socket must connect straight to the proxy, since askForTunnel writes
        // the CONNECT itself; other proxy types are left to Qt.
        socket.setProxy(tunnel ? QNetworkProxy(QNetworkProxy::NoProxy) : settings.Proxy);
        socket.setSslConfiguration(settings.Ssl);
        if (tunnel) {
            phase = Phase::ProxyHead;
            proxy = settings.Proxy.hostName() + u':' + QString::number(settings.Proxy.port());
            QObject::connect(&socket, &QAbstractSocket::connected, &loop, [this] {
                idle.start();
                askForTunnel();
            });
        }
        // Reached on both routes, after connectToHostEncrypted and after startClientEncryption in
        // a tunnel, so the request is never written before encryption stands.
        QObject::connect(&socket, &QSslSocket::encrypted, &loop, [this] {
            idle.start();
            sendRequest();
        });
        // Each arrival restarts the idle timer: IdleTimeout bounds a silence, while the deadline
        // bounds the whole run, redirects included.
        QObject::connect(&socket, &QSslSocket::readyRead, &loop, [this] {
            idle.start();
            readAvailable();
        });
        QObject::connect(&socket, &QSslSocket::sslErrors, &loop, [this](const QList<QSslError>& errors) {
            // Never ignored: the handshake then fails.
            if (!errors.isEmpty() && certificateProblem.isEmpty())
                certificateProblem = errors.front().errorString();
        });
        QObject::connect(&socket, &QAbstractSocket::errorOccurred, &loop,
                         [this](QAbstractSocket::SocketError error) { socketFailed(error); });
        QObject::connect(&socket, &QAbstractSocket::disconnected, &loop, [this] { peerClosed(); });
        idle.setSingleShot(true);
        idle.setInterval(settings.IdleTimeout);
        QObject::connect(&idle, &QTimer::timeout, &loop, [this] { finish(Kind::IdleTimeout); });
        if (!settings.Deadline.isForever()) {
            deadline.setSingleShot(true);
            QObject::connect(&deadline, &QTimer::timeout, &loop, [this] { finish(Kind::DeadlinePassed); });
            // The remaining time is a 64-bit number but the timer takes an int, so it is clamped;
            // 0 fires as soon as the loop runs.
            deadline.start(int(std::clamp<qint64>(settings.Deadline.remainingTime(), 0, INT_MAX)));
        }
        idle.start();
        if (tunnel)
            socket.connectToHost(settings.Proxy.hostName(), settings.Proxy.port());
        else
            socket.connectToHostEncrypted(url.host(), quint16(url.port(443)));
        // Connecting may already have failed and called finish. A quit before exec has no effect,
        // so exec would then not return.
        if (!finished)
            loop.exec();
        // Disconnected first, so that abort does not call back into an exchange that is over.
        QObject::disconnect(&socket, nullptr, &loop, nullptr);
        socket.abort();
    }

    // Ends the exchange once; later calls are ignored, so a cancel made from Progress is not
    // replaced by a Done that follows. It overwrites result, so extra fields such as LoginSchemes
    // must be set after it.
    void finish(Kind kind, const QString& detail = QString(), int status = 0)
    {
        if (finished)
            return;
        finished = true;
        result = HttpsGetResult{kind, status, detail, url, {}, {}};
        // While the tunnel does not stand yet, the failure belongs to the way to the proxy, and
        // the result names it.
        if (phase == Phase::ProxyHead && kind != Kind::Cancelled)
            result.Proxy = proxy;
        idle.stop();
        deadline.stop();
        loop.quit();
    }

    void askForTunnel()
    {
        const QByteArray target = authority(url, true);
        QByteArray request = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target +
                             "\r\nUser-Agent: " + settings.Agent.toLatin1() + "\r\n";
        // The proxy's login goes along with the first request, without waiting for a 407.
        if (!settings.Proxy.user().isEmpty())
            request += "Proxy-Authorization: Basic " +
                       (settings.Proxy.user() + u':' + settings.Proxy.password()).toUtf8().toBase64() + "\r\n";
        request += "\r\n";
        socket.write(request);
    }

    // A head of the proxy's answer to CONNECT has come whole: the tunnel
    // stands, or the proxy refused it; false for an interim answer, whose rest
    // is the next head.
    bool tunnelAnswered(const QByteArray& rest)
    {
        std::variant<AnswerHead, QString> read = readHead(head);
        if (const QString* wrong = std::get_if<QString>(&read)) {
            finish(Kind::NotHttp, *wrong);
            return true;
        }
        const AnswerHead& a = std::get<AnswerHead>(read);
        // A 101 is not taken as interim: it falls to the refusal below.
        if (a.status >= 100 && a.status < 200 && a.status != 101)
            return false;
        if (a.status < 200 || a.status > 299) {
            finish(Kind::HttpStatus, a.reason, a.status);
            if (a.status == 407)
                result.LoginSchemes = loginSchemes(a.proxyChallenges);
            return true;
        }
        // Nothing may come before the server's own answer to the encryption.
        if (!rest.isEmpty() || socket.bytesAvailable() > 0) {
            finish(Kind::NotHttp, QStringLiteral("it sent more than its answer"));
            return true;
        }
        // From here on the server's own head is expected, with a fresh size allowance. The phase
        // must change before encryption starts, since it decides how later bytes and failures are
        // treated.
        phase = Phase::Head;
        headBytes = 0;
        // The socket was connected to the proxy's name, so the certificate has to be matched
        // against the server's host explicitly, before the handshake.
        socket.setPeerVerifyName(url.host());
        socket.startClientEncryption();
        return true;
    }

    void sendRequest()
    {
        QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
        if (target.isEmpty())
            target = "/";
        if (url.hasQuery())
            target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
        // The body is asked for uncompressed, as headReceived refuses other encodings. Closing
        // afterwards fits an Exchange that uses its connection for one request.
        QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: " + authority(url, false) +
                             "\r\nUser-Agent: " + settings.Agent.toLatin1() +
                             "\r\nAccept: */*\r\nAccept-Encoding: identity\r\n";
        if (!authorization.isEmpty())
            request += "Authorization: " + authorization + "\r\n";
        request += "Connection: close\r\n\r\n";
        socket.write(request);
    }

    void readAvailable()
    {
        // Checked on every round, because consume may end the exchange while bytes are still
        // waiting.
        while (!finished && socket.bytesAvailable() > 0) {
            const QByteArray chunk = socket.read(kReadChunk);
            if (chunk.isEmpty())
                break;
            consume(chunk);
        }
    }

    void socketFailed(QAbstractSocket::SocketError error)
    {
        if (finished)
            return;
        // Bytes that came before the failure may still be buffered and may complete the answer;
        // the finish calls below are then ignored.
        readAvailable();
        if (error == QAbstractSocket::RemoteHostClosedError)
            peerClosed();
        else if (error == QAbstractSocket::SslHandshakeFailedError && !certificateProblem.isEmpty())
            finish(Kind::CertificateRefused, certificateProblem);
        else
            finish(Kind::Unreachable, socket.errorString());
    }

    void peerClosed()
    {
        if (finished)
            return;
        readAvailable();
        // Only a body with neither a length nor chunks ends by closing; in the other phases the
        // answer was cut short.
        if (phase == Phase::BodyToClose)
            finish(Kind::Done);
        else
            finish(Kind::Unreachable, QStringLiteral("the connection ended before the whole answer had come"));
    }

    // Takes the bytes of the answer as they come, whatever their phase.
    void consume(QByteArray data)
    {
        // Each round takes what its phase needs and leaves the rest in data for the next one, so a
        // head and the start of its body may share one read.
        while (!finished && !data.isEmpty()) {
            switch (phase) {
            case Phase::ProxyHead:
            case Phase::Head: {
                const qsizetype before = head.size();
                head += data;
                data.clear();
                // Starts two bytes back, since LF CR may have ended the previous read with only
                // the last LF coming now.
                const qsizetype end = headEnd(head, before - 2);
                // Counts only up to the end of the head once that is known, so body bytes from the
                // same read do not use up the allowance.
                if (headBytes + (end < 0 ? head.size() : end) > kMaxHeadBytes) {
                    finish(Kind::HeadTooLarge);
                    return;
                }
                if (end < 0)
                    break;
                data = head.mid(end);
                head.truncate(end);
                headBytes += end;
                // After an interim answer the phase is unchanged and data holds the start of the
                // next head. When tunnelAnswered returns true, nothing in data may be parsed
                // further.
                if (phase != Phase::ProxyHead)
                    headReceived();
                else if (tunnelAnswered(data))
                    data.clear();
                head.clear();
                break;
            }
            case Phase::BodyOfLength:
            case Phase::ChunkData: {
                // The read may be shorter than what is due, or run past it into the next chunk's
                // framing.
                const qsizetype take = qsizetype(std::min<int64_t>(remaining, data.size()));
                deliver(data.first(take));
                data.remove(0, take);
                remaining -= take;
                if (remaining == 0) {
                    if (phase == Phase::BodyOfLength) {
                        finish(Kind::Done);
                    } else {
                        // The line break that closes a chunk's data is read separately, before the
                        // next size.
                        phase = Phase::ChunkEnd;
                        line.clear();
                    }
                }
                break;
            }
            case Phase::BodyToClose:
                deliver(data);
                data.clear();
                break;
            case Phase::ChunkSize:
            case Phase::ChunkEnd:
            case Phase::Trailers: {
                const qsizetype lf = data.indexOf('\n');
                // A line may come in pieces and gathers here until its LF. The limits below apply
                // to the unfinished line too, so it cannot grow without end.
                line += data.first(lf < 0 ? data.size() : lf + 1);
                data.remove(0, lf < 0 ? data.size() : lf + 1);
                if (phase == Phase::Trailers && headBytes + line.size() > kMaxHeadBytes) {
                    finish(Kind::NotHttp, QStringLiteral("the headers after its body are too large"));
                    return;
                }
                if (phase != Phase::Trailers && line.size() > kMaxChunkLine) {
                    finish(Kind::NotHttp, QStringLiteral("a chunk of its body is damaged"));
                    return;
                }
                if (lf >= 0) {
                    if (phase == Phase::Trailers)
                        headBytes += line.size();
                    lineReceived(withoutCr(line.chopped(1)));
                    line.clear();
                }
                break;
            }
            }
        }
    }

    // For "5\r\nhello\r\n0\r\n\r\n", ChunkSize reads 5, ChunkData delivers hello, ChunkEnd accepts
    // the empty line, ChunkSize reads 0, and the empty line in Trailers finishes with Done.
    void lineReceived(const QByteArray& text)
    {
        switch (phase) {
        case Phase::ChunkSize: {
            const qsizetype extension = text.indexOf(';');
            const QByteArray digits = (extension < 0 ? text : text.left(extension)).trimmed();
            bool ok = false;
            // "1a;x=1" gives the digits "1a", a size of 26. Fifteen hexadecimal digits are 60 bits
            // and cannot overflow; longer or empty text leaves ok false. The digit test below also
            // refuses a sign, which toLongLong would accept.
            const int64_t size = digits.size() <= 15 ? digits.toLongLong(&ok, 16) : 0;
            if (!ok || size < 0 ||
                !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(uchar(c)); })) {
                finish(Kind::NotHttp, QStringLiteral("a chunk of its body is damaged"));
                return;
            }
            remaining = size;
            phase = size == 0 ? Phase::Trailers : Phase::ChunkData;
            break;
        }
        case Phase::ChunkEnd:
            if (!text.isEmpty()) {
                finish(Kind::NotHttp, QStringLiteral("a chunk of its body is damaged"));
                return;
            }
            phase = Phase::ChunkSize;
            break;
        // Trailer fields count towards the head limit but are otherwise ignored; the empty line
        // ends the answer.
        case Phase::Trailers:
            if (text.isEmpty())
                finish(Kind::Done);
            break;
        default:
            break;
        }
    }

    // Decides from a whole head how the answer goes on: it either finishes the exchange or sets
    // the phase that reads the body. When it does neither, the phase stays Head and another head
    // is awaited.
    void headReceived()
    {
        std::variant<AnswerHead, QString> read = readHead(head);
        if (const QString* wrong = std::get_if<QString>(&read)) {
            finish(Kind::NotHttp, *wrong);
            return;
        }
        const AnswerHead& a = std::get<AnswerHead>(read);
        if (a.status >= 100 && a.status < 200) {
            if (a.status == 101)
                finish(Kind::NotHttp, QStringLiteral("it switched to another protocol"));
            return; // an interim answer: the real one follows
        }
        if (a.status == 401) {
            const QStringList schemes = loginSchemes(a.challenges);
            if (mayAskLogin && asksForBasicLogin(schemes))
                next = Next::Login;
            // Finished with the 401 even when a login will be tried, because run returns this
            // result if LoginFor gives none.
            finish(Kind::HttpStatus, a.reason, a.status);
            result.LoginSchemes = schemes;
            return;
        }
        // Without a Location these codes fall to the status check below and end as HttpStatus.
        if ((a.status == 301 || a.status == 302 || a.status == 303 || a.status == 307 || a.status == 308) &&
            !a.location.isEmpty()) {
            // Location may be relative, so it is resolved against the address just asked. Whether
            // the target may be followed is decided in run.
            const QUrl target = url.resolved(QUrl::fromEncoded(a.location));
            if (!target.isValid()) {
                finish(Kind::NotHttp, QStringLiteral("it redirects to an address that cannot be read"));
                return;
            }
            next = Next::Redirect;
            redirectTo = target;
            finish(Kind::HttpStatus, a.reason, a.status);
            return;
        }
        if (a.status < 200 || a.status > 299) {
            finish(Kind::HttpStatus, a.reason, a.status);
            return;
        }
        if (!a.contentEncoding.isEmpty() && a.contentEncoding != "identity") {
            finish(Kind::NotHttp, QStringLiteral("it came compressed (%1), which is not taken")
                                      .arg(QString::fromLatin1(a.contentEncoding)));
            return;
        }
        // These answers end with their head; going on would wait for a body.
        if (a.status == 204 || a.status == 205) {
            finish(Kind::Done);
            return;
        }
        // Looked at before Content-Length, which is ignored when a transfer coding is given. Only
        // "chunked" alone is read.
        if (!a.transferEncoding.isEmpty()) {
            if (a.transferEncoding != "chunked") {
                finish(Kind::NotHttp, QStringLiteral("its transfer coding \"%1\" is not taken")
                                          .arg(QString::fromLatin1(a.transferEncoding)));
                return;
            }
            phase = Phase::ChunkSize;
            return;
        }
        if (!a.contentLengths.isEmpty()) {
            const std::optional<int64_t> length = decimal(a.contentLengths.front());
            // Repeated lengths pass when they are equal, such as 5 and 5. 5 and 6 are refused, and
            // so is "5, 5" in one header, because decimal takes no comma.
            if (!length || a.contentLengths.count(a.contentLengths.front()) != a.contentLengths.size()) {
                finish(Kind::NotHttp, QStringLiteral("its Content-Length is not one number"));
                return;
            }
            total = *length;
            remaining = *length;
            phase = Phase::BodyOfLength;
            // An empty body brings no bytes, so consume would not get to the point of finishing
            // it.
            if (remaining == 0)
                finish(Kind::Done);
            return;
        }
        phase = Phase::BodyToClose;
    }

    // Counts before writing, so the piece that crosses MaxBodyBytes is not written, though earlier
    // pieces are already in the sink. A negative limit means none, and a short write counts as a
    // failure.
    void deliver(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return;
        received += bytes.size();
        if (settings.MaxBodyBytes >= 0 && received > settings.MaxBodyBytes) {
            finish(Kind::BodyTooLarge);
            return;
        }
        if (sink.write(bytes.data(), bytes.size()) != bytes.size()) {
            finish(Kind::SinkFailed);
            return;
        }
        // The total is -1 when the body is chunked or runs until the connection closes.
        if (settings.Progress)
            settings.Progress(received, total);
    }

    enum class Phase { ProxyHead, Head, BodyOfLength, BodyToClose, ChunkSize, ChunkData, ChunkEnd, Trailers };

    const HttpsGetSettings& settings;
    QIODevice& sink;
    const QUrl url;
    const QByteArray authorization;
    const bool mayAskLogin;

    Next next = Next::Finished;
    HttpsGetResult result;
    QUrl redirectTo;

    // Declared before the timers and the socket, so it is destroyed after them; it is the context
    // object of their connections.
    QEventLoop loop;
    QTimer idle;
    QTimer deadline;
    QSslSocket socket;
    bool finished = false;
    bool tunnel = false;
    QString proxy; // host:port of the HTTP proxy the tunnel goes through
    QString certificateProblem;
    Phase phase = Phase::Head;
    QByteArray head;
    int64_t headBytes = 0; // of this answer's heads (interim ones too), then its trailers too
    QByteArray line;
    // Bytes still due, of the whole body or of the current chunk.
    int64_t remaining = 0;
    int64_t received = 0;
    int64_t total = -1;
};

// A missing port counts as 443, and the case of host names does not matter.
bool SameHttpsServer(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(443) == b.port(443);
}

HttpsGet::HttpsGet(HttpsGetSettings settings, QIODevice& sink) : settings_(std::move(settings)), sink_(sink)
{
}

HttpsGet::~HttpsGet() = default;

// The flag covers the gaps between exchanges, for example while LoginFor runs; finish ends the
// exchange under way, if there is one. run does not clear the flag, so a later run returns
// Cancelled at once.
void HttpsGet::abort()
{
    aborted_ = true;
    if (running_)
        running_->finish(HttpsGetResult::Kind::Cancelled);
}

HttpsGetResult HttpsGet::run(const QUrl& start)
{
    QUrl url = start;
    QByteArray authorization;
    // LoginFor is asked at most once in a run, redirects included; a 401 after that is returned as
    // the result.
    bool loginGiven = false;
    for (int redirects = 0;;) {
        if (aborted_)
            return {HttpsGetResult::Kind::Cancelled, 0, QString(), url, {}, {}};
        Exchange exchange(settings_, sink_, url, authorization, !loginGiven && settings_.LoginFor);
        // Points to a local object, so it is cleared as soon as that object's run returns.
        running_ = &exchange;
        exchange.run();
        running_ = nullptr;
        if (aborted_)
            return {HttpsGetResult::Kind::Cancelled, 0, QString(), url, {}, {}};
        switch (exchange.next) {
        case Exchange::Next::Finished:
            return exchange.result;
        case Exchange::Next::Login: {
            const std::optional<std::pair<QString, QString>> login = settings_.LoginFor(url);
            loginGiven = true;
            if (!login)
                return exchange.result;
            authorization = "Basic " + (login->first + u':' + login->second).toUtf8().toBase64();
            break;
        }
        case Exchange::Next::Redirect:
            // Counts redirects only, not the login retry: kMaxRedirects of them are followed and
            // the next one ends the run.
            if (++redirects > kMaxRedirects)
                return {HttpsGetResult::Kind::TooManyRedirects, 0, QString(), url, {}, {}};
            if (exchange.redirectTo.scheme() != QStringLiteral("https"))
                return {HttpsGetResult::Kind::InsecureRedirect, 0,
                        exchange.redirectTo.toDisplayString(QUrl::RemoveUserInfo), url, {}, {}};
            // A login goes only where it was asked for.
            if (!SameHttpsServer(exchange.redirectTo, url))
                authorization.clear();
            url = exchange.redirectTo;
            break;
        }
    }
}
