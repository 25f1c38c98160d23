#pragma once
// One GET of a file over HTTPS for the update transfer: HTTP/1.1 on a
// QSslSocket of its own, read under bounds that a slow or hostile server
// cannot stretch. The status line and headers of an answer are at most
// kMaxHeadBytes together, the body at most what the caller allows; the GET
// ends when no byte has come for the idle time-out, and at the deadline
// whatever comes. Redirects are followed to https addresses only, at most
// kMaxRedirects; a server that asks for a login (401 with Basic) gets the one
// the caller gives for its address, once. Nothing compressed is asked for, and
// a compressed body is refused. Through an HTTP proxy the tunnel is asked for
// here too (CONNECT, with the proxy's login given at once as Basic), and the
// proxy's answer is read under the same bounds and deadline. Waits in an
// event loop of its own.

#include <QDeadlineTimer>
#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class QIODevice;

inline constexpr int64_t kMaxHeadBytes = 64 * 1024;
inline constexpr int kMaxRedirects = 10;

struct HttpsGetSettings {
    QSslConfiguration Ssl = QSslConfiguration::defaultConfiguration();
    QNetworkProxy Proxy{QNetworkProxy::NoProxy};
    QString Agent;
    int IdleTimeout = 20000;                          // ms without a byte
    QDeadlineTimer Deadline{QDeadlineTimer::Forever}; // for the whole GET, redirects and login included
    int64_t MaxBodyBytes = -1;                        // -1: no bound
    // The user name and password for a server that asks for them at this address; nothing: none.
    std::function<std::optional<std::pair<QString, QString>>(const QUrl&)> LoginFor;
    // The body bytes so far and the size the server announced (-1 when it did not).
    std::function<void(int64_t received, int64_t total)> Progress;
};

struct HttpsGetResult {
    enum class Kind {
        Done,
        Cancelled,
        IdleTimeout,        // no byte for IdleTimeout ms
        DeadlinePassed,     // the deadline came first
        HeadTooLarge,       // more than kMaxHeadBytes before the body
        BodyTooLarge,       // more than MaxBodyBytes of body
        SinkFailed,         // the body could not be written
        HttpStatus,         // the server answered with a status other than 2xx (Status, Detail: its reason phrase)
        Unreachable,        // no connection, or it broke (Detail: why)
        CertificateRefused, // Detail: the certificate's first fault
        NotHttp,            // the answer is not HTTP as this GET takes it (Detail: what is wrong)
        InsecureRedirect,   // a redirect to an address that is not https
        TooManyRedirects,
    };
    Kind kind = Kind::Unreachable;
    int Status = 0;
    QString Detail;
    QUrl Url; // the address asked last
    // The HTTP proxy ("host:port") when the GET ended before its tunnel stood:
    // the kind, status and detail are then the proxy's.
    QString Proxy;
    // The schemes of the login a 401 answer, or a proxy's 407, asks for ("Basic", "Digest").
    QStringList LoginSchemes;
};

// One scheme, host and port (443 when none is named).
bool SameHttpsServer(const QUrl& a, const QUrl& b);

class HttpsGet
{
public:
    HttpsGet(HttpsGetSettings settings, QIODevice& sink);
    ~HttpsGet();
    HttpsGet(const HttpsGet&) = delete;
    HttpsGet& operator=(const HttpsGet&) = delete;

    // Fetches url into the sink, following redirects and a login request.
    HttpsGetResult run(const QUrl& url);
    // Ends a running GET with Cancelled; one not yet running ends so at once.
    void abort();

private:
    struct Exchange;

    HttpsGetSettings settings_;
    QIODevice& sink_;
    Exchange* running_ = nullptr;
    bool aborted_ = false;
};
