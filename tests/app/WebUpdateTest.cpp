// The update transfer against a real HTTPS server on loopback.

#include "app/dialogs/WebUpdate.h"
#include "ConnectProxy.h"
#include "HostileHttpsServer.h"
#include "TestSupport.h"
#include "UpdateServerPeer.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using testing_support::ScopedEnvironmentVariable;

const QString kUser = QStringLiteral("REGISTERED_TEST");
const QString kPassword = QStringLiteral("Xk59oYw5Wo65Yo50Cr26");

// Stands in for the user interface: it keeps what the update reports, in order, and answers so
// that the update goes on. A test compares these records with what it expects, and can step in
// through editFiles and allowRestart.
struct RecordedEvents : WebUpdateEvents {
    QStringList whatsNew;
    QList<TWebUpdateFile> listed;
    std::function<void(QList<TWebUpdateFile>&)> editFiles;
    struct Progress {
        QString file;
        int64_t size, position;
    };
    std::vector<Progress> progress;
    // Stays empty until the update asks for a restart, so an empty value shows that it never got
    // that far.
    std::optional<TUpdateDownload> download;
    bool allowRestart = true;
    std::vector<std::pair<int32_t, QString>> failures;

    int32_t WhatsNew(const QString& text) override
    {
        whatsNew << text;
        return 1;
    }
    int32_t FileList(QList<TWebUpdateFile>& files) override
    {
        // The copy is taken before editFiles runs, so it holds the list as offered, including
        // entries the test then leaves out.
        listed = files;
        if (editFiles)
            editFiles(files);
        return 1;
    }
    void FileProgress(const QString& file, int64_t size, int64_t position) override
    {
        progress.push_back({file, size, position});
    }
    bool RestartRequest(const TUpdateDownload& d) override
    {
        download = d;
        return allowRestart;
    }
    void Status(const QString& text, int32_t code) override
    {
        // Connecting is a report of progress, not a failure. Left out here, it lets the tests
        // compare codes() with a list of exactly one status.
        if (code != int32_t(WebUpdateStatus::Connecting))
            failures.emplace_back(code, text);
    }
    std::vector<int32_t> codes() const
    {
        std::vector<int32_t> c;
        for (const auto& f : failures)
            c.push_back(f.first);
        return c;
    }
};

QByteArray updateFileBytesOf(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives the same empty array as an empty file; callers compare
    // with bytes that are not empty, so a missing file still fails them.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray updateNoise(int size, quint32 seed)
{
    QByteArray b(size, '\0');
    // A fixed seed gives the same bytes in each run, while two seeds give different contents of
    // one size, as the hash test needs.
    QRandomGenerator g(seed);
    for (char& c : b)
        c = char(g.bounded(256));
    return b;
}

// One server serves all tests of the suite, and each test works in a server folder and an install
// folder of its own. A test publishes an update, runs the check or the whole update, and reads the
// outcome from events, the install folder and restarts.
class WebUpdateTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        peer = new UpdateServerPeer(kUser, kPassword);
        QString error;
        // The result is only kept here and asserted in SetUp, so that each test fails with the
        // reason if the server did not start.
        started = peer->start(&error);
        if (!started)
            startError = error;
    }
    static void TearDownTestSuite()
    {
        delete peer;
        peer = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(started) << startError.toStdString();
        // The server and its scratch folder outlive the single test, so the counter gives names
        // that do not meet the files of an earlier one: update1, update2 and so on.
        static int run = 0;
        folder = QStringLiteral("update%1").arg(++run);
        install = peer->scratch() + u'/' + folder + QStringLiteral("-install");
        ASSERT_TRUE(QDir().mkpath(install));
        update = std::make_unique<TWebUpdate>();
        update->URL = peer->url(folder + QStringLiteral("/TVMAXSIM2.INF"));
        update->User = kUser;
        update->Password = kPassword;
        // The server's certificate is not accepted without these; the check that clears them ends
        // in a certificate error.
        update->ExtraCaCertificates = peer->caCertificates();
        // Lower than the 1.2.0 that publish() announces by default, so a published update counts
        // as newer unless a test changes one of the two.
        update->CurrentVersion = QStringLiteral("1.0.0");
        update->PublicKeyFile = peer->publicKeyFile();
        update->InstallFolder = install;
        update->DownloadFolder = peer->scratch() + u'/' + folder + QStringLiteral("-download");
        update->ReceiveTimeout = 5000;
        // Takes the place of the real restart: it counts the call and reports success, so the test
        // process goes on.
        update->RestartProgram = [this] {
            ++restarts;
            return true;
        };
        // The update holds a pointer to this member, so useFolder() empties the records by
        // assigning to the same object.
        update->Events = &events;
    }

    QString informationFile() const { return folder + QStringLiteral("/TVMAXSIM2.INF"); }

    // Puts an update of these files on the server, its information file signed unless told otherwise.
    void publish(const std::map<QString, QByteArray>& files, const QString& version = QStringLiteral("1.2.0"),
                 bool sign = true, const QString& extra = QString())
    {
        QString info = QStringLiteral("[Update]\nVersion=%1\n\n[WhatsNew]\nPumps stage faster.\n\n").arg(version);
        int n = 0;
        // A std::map runs in the order of its keys, so the [FileN] sections are sorted by name,
        // whatever order the test wrote: KSIMTV_REV.rtf, libpump.so, tvsim.
        for (const auto& [name, data] : files) {
            // The section is made from the bytes given here. A test that puts other bytes on the
            // server afterwards gets a file that no longer fits its signed section.
            info += UpdateServerPeer::fileSection(++n, name, data);
            peer->put(folder + u'/' + name, data);
        }
        peer->put(informationFile(), (info + extra).toUtf8());
        // Signing comes after the information file is put on the server, because the signature is
        // made for the file as served. Later changes to that file leave the old signature beside
        // it.
        if (sign) {
            ASSERT_TRUE(peer->sign(informationFile()));
        }
    }

    // A file of the program as it is before the update.
    void putInstalled(const QString& name, const QByteArray& data) const
    {
        QFile f(install + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
        f.close();
        // The execute bits are set so that a test can see whether the file in place still has its
        // old permissions after an update or an undone one.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    }

    // Nothing was installed: the program folder holds just these files with these bytes.
    void expectInstalledUnchanged(const std::map<QString, QByteArray>& files, const char* what) const
    {
        QStringList names;
        for (const auto& [name, data] : files) {
            names << name;
            EXPECT_EQ(updateFileBytesOf(install + u'/' + name), data) << what << ": " << name.toStdString();
        }
        // Hidden entries are listed too, so a staging file, a journal or a saved old file whose
        // name starts with a dot would show up as an extra name.
        QStringList present = QDir(install).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // Both lists are put in the same order, since entryList() by default sorts without regard
        // to case and the map does not.
        present.sort();
        names.sort();
        EXPECT_EQ(present, names) << what;
        // The count is not reset between the cases of one test, so a restart in an earlier case
        // would show here as well.
        EXPECT_EQ(restarts, 0) << what;
    }

    // Points the update at another folder of the server with fresh events.
    void useFolder(const QString& name)
    {
        // Must be called before publish(), which puts its files under this name. A new folder also
        // means that no signature or file of the case before is served. The install folder and the
        // other settings stay, so a case that changes them has to be set back by its test.
        folder = name;
        update->URL = peer->url(informationFile());
        events = RecordedEvents{};
    }

    // An update that fails: how the test makes it fail, the status it ends
    // with and a part of the reason it names.
    struct FailingUpdate {
        // A row of a table of failures. The arrange function captures the test, so it can publish
        // files and change the settings of the update just before it runs.
        const char* what;
        std::function<void()> arrange;
        WebUpdateStatus expected;
        const char* reason;
    };
    // Runs the update and expects exactly one failure with the given status. An ASSERT leaves only
    // this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop their loop too.
    void expectFailure(const FailingUpdate& c)
    {
        EXPECT_FALSE(update->DoUpdate()) << c.what;
        // Asserted rather than expected, because front() below must not be called on an empty
        // list.
        ASSERT_EQ(events.codes(), std::vector<int32_t>{int32_t(c.expected)}) << c.what;
        EXPECT_TRUE(events.failures.front().second.contains(QString::fromLatin1(c.reason)))
            << c.what << ": " << events.failures.front().second.toStdString();
    }

    // Static because gtest's SetUpTestSuite runs without a fixture object; a new fixture is made
    // for each test, while these last for the suite.
    static UpdateServerPeer* peer;
    static bool started;
    static QString startError;
    QString folder;
    QString install;
    RecordedEvents events;
    std::unique_ptr<TWebUpdate> update;
    int restarts = 0;
};

UpdateServerPeer* WebUpdateTest::peer = nullptr;
bool WebUpdateTest::started = false;
QString WebUpdateTest::startError;

TEST_F(WebUpdateTest, ANewerVersionIsFoundOnlyWithTheServersLogin)
{
    publish({{QStringLiteral("tvsim"), QByteArray("new program")}});
    EXPECT_TRUE(update->NewVersionAvailable());
    EXPECT_EQ(update->AvailableVersion(), QVersionNumber(1, 2, 0));
    ASSERT_EQ(update->FileList().size(), 1);
    EXPECT_TRUE(events.failures.empty());

    // Versions are compared by number, so 1.2 and the offered 1.2.0 are the same and nothing is
    // newer.
    update->CurrentVersion = QStringLiteral("1.2");
    EXPECT_FALSE(update->NewVersionAvailable());
    EXPECT_TRUE(events.failures.empty()) << "the same version is no failure";

    update->CurrentVersion = QStringLiteral("1.0.0");
    update->Password = QStringLiteral("wrong");
    EXPECT_FALSE(update->NewVersionAvailable());
    ASSERT_EQ(events.codes(), std::vector<int32_t>{int32_t(WebUpdateStatus::AccessError)});
    // The text is meant to be shown, so it must not repeat the password that was tried.
    EXPECT_FALSE(events.failures.front().second.contains(QStringLiteral("wrong")));
}

TEST_F(WebUpdateTest, TheProxyOfTheSettingsCarriesTheCheckWithItsOwnLogin)
{
    publish({{QStringLiteral("tvsim"), QByteArray("new program")}});
    ConnectProxy proxy(QStringLiteral("engineer"), QStringLiteral("proxy-Secret-77"));
    ASSERT_TRUE(proxy.start());
    // The fields are given in the order host, port, user and password. This login is the proxy's
    // own and differs from the one the update server asks for, so mixing them up would fail.
    update->Proxy = {QStringLiteral("127.0.0.1"), proxy.serverPort(), QStringLiteral("engineer"),
                     QStringLiteral("proxy-Secret-77")};
    EXPECT_TRUE(update->NewVersionAvailable())
        << (events.failures.empty() ? "" : events.failures.front().second.toStdString());
    // Host and port as they stand in the address, which is the form in which the proxy records the
    // target of each tunnel.
    const QString server = QUrl(update->URL).authority();
    // The information file and its signature, each asked once without the server's login and once with it.
    EXPECT_EQ(proxy.tunnels(), QStringList({server, server, server, server}));

    // Fresh records, so that the codes compared below belong only to the check with the wrong
    // proxy password.
    events = RecordedEvents{};
    update->Proxy.Password = QStringLiteral("wrong");
    EXPECT_FALSE(update->NewVersionAvailable());
    EXPECT_EQ(events.codes(), std::vector<int32_t>{int32_t(WebUpdateStatus::AccessError)});
    // Shows that the failure came from the proxy turning the login down, and not from a proxy that
    // was never asked.
    EXPECT_GT(proxy.refusedForLogin(), 0);
    ASSERT_FALSE(events.failures.empty());
    EXPECT_EQ(events.failures.front().second,
              QStringLiteral("The proxy 127.0.0.1:%1 refused the connection to %2: it answered 407 Proxy "
                             "Authentication Required")
                  .arg(proxy.serverPort())
                  .arg(server));
}

// A hostile proxy answers CONNECT with a header line that never ends, or
// trickles it, or says nothing: what is read of it is bounded as a server's
// answer is, the check's deadline and the time-out hold for it too, and the
// reason names the proxy, as it does for a login the program cannot give.
TEST_F(WebUpdateTest, AProxyThatNeverEndsItsAnswerIsRefusedAtTheBoundOrTheDeadline)
{
    publish({{QStringLiteral("tvsim"), QByteArray("new program")}});
    const QString server = QUrl(update->URL).authority();
    const struct {
        const char* what;
        ConnectProxy::Answer answer;
        const char* reason; // %1: the proxy's port, %2: the server's host and port
    } cases[] = {
        {"a header line that never ends", ConnectProxy::Answer::EndlessHeaderLine,
         "The proxy 127.0.0.1:%1 sent too large an answer when asked for a connection to %2: more than 65536 bytes "
         "came before its end"},
        {"a header line one byte at a time", ConnectProxy::Answer::TrickledHeaderLine,
         "The proxy 127.0.0.1:%1 is too slow: the check for an update did not end within 1 s"},
        {"no answer", ConnectProxy::Answer::Silence, "No data arrived from the proxy 127.0.0.1:%1 for 0.3 s"},
        {"a login by NTLM", ConnectProxy::Answer::NtlmLogin,
         "The proxy 127.0.0.1:%1 asks for a login by NTLM, which this program cannot give (it logs in by Basic "
         "only)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        events = RecordedEvents{};
        ConnectProxy proxy(QStringLiteral("engineer"), QStringLiteral("proxy-Secret-77"), c.answer);
        ASSERT_TRUE(proxy.start());
        update->Proxy = {QStringLiteral("127.0.0.1"), proxy.serverPort(), QStringLiteral("engineer"),
                         QStringLiteral("proxy-Secret-77")};
        // One second for the whole check, which the expected text names as "1 s". It ends the
        // trickled line, where each new byte starts the wait for data afresh.
        update->CheckTimeout = 1000;
        // For the silent proxy the wait for data has to run out first: 300 ms lies below the
        // deadline of 1000 ms and appears as "0.3 s" in the reason. The other rows get 5000 ms,
        // above the deadline, so this time-out cannot be what ends them.
        update->ReceiveTimeout = c.answer == ConnectProxy::Answer::Silence ? 300 : 5000;

        EXPECT_FALSE(update->NewVersionAvailable());
        ASSERT_EQ(events.codes(), std::vector<int32_t>{int32_t(WebUpdateStatus::AccessError)});
        // Some reasons have no %2. replace() then changes nothing, while arg() would warn about a
        // missing place marker.
        EXPECT_EQ(events.failures.front().second, QString::fromLatin1(c.reason)
                                                      .replace(QStringLiteral("%1"), QString::number(proxy.serverPort()))
                                                      .replace(QStringLiteral("%2"), server));
        // What was read is bounded: a little more than the loopback's buffers hold.
        EXPECT_LT(proxy.bytesSent(), 32 * 1024 * 1024);
        // The proxy may notice the closed connection a little after the check has returned, so the
        // test keeps handling events until it does or the wait runs out.
        EXPECT_TRUE(QTest::qWaitFor([&] { return proxy.clientLeft(); }));
    }
}

TEST_F(WebUpdateTest, ACheckThatFailsReportsWhy)
{
    publish({{QStringLiteral("tvsim"), QByteArray("new program")}});
    // The setting stands before any section, which the parser refuses. The file is signed properly
    // all the same, so the bad contents are the one thing wrong with it.
    peer->put(folder + QStringLiteral("/BROKEN.INF"), "Version=2.0\n");
    ASSERT_TRUE(peer->sign(folder + QStringLiteral("/BROKEN.INF")));
    using Hostile = HostileHttpsServer::Behaviour;
    // These servers use the certificate and key of the ordinary one, so the connection itself is
    // accepted and the check fails on how the answer is sent.
    HostileHttpsServer trickledBody(Hostile::TrickleBody, peer->serverCertificateFile(), peer->serverKeyFile());
    HostileHttpsServer trickledHead(Hostile::TrickleHead, peer->serverCertificateFile(), peer->serverKeyFile());
    HostileHttpsServer endlessLine(Hostile::EndlessHeaderLine, peer->serverCertificateFile(), peer->serverKeyFile());
    for (HostileHttpsServer* s : {&trickledBody, &trickledHead, &endlessLine}) {
        QString error;
        ASSERT_TRUE(s->start(&error)) << error.toStdString();
    }
    // Bytes keep coming, so only the check's own deadline ends it.
    const auto slowCheck = [](HostileHttpsServer& server) {
        // The returned function keeps a reference to the server, which is declared before the
        // table and so outlives it. It sets the address and a deadline of 1000 ms, matching the "1
        // s" in tooSlow.
        return [&server](TWebUpdate& u) {
            u.URL = server.url(QStringLiteral("update/TVMAXSIM2.INF"));
            u.CheckTimeout = 1000;
        };
    };
    const char* tooSlow = "The update server 127.0.0.1 is too slow: the check for an update did not end within 1 s";
    const struct {
        const char* what;
        std::function<void(TWebUpdate&)> arrange;
        WebUpdateStatus expected;
        const char* reason;
    } cases[] = {
        {"a certificate of an unknown authority", [](TWebUpdate& u) { u.ExtraCaCertificates.clear(); },
         WebUpdateStatus::AccessError, "certificate"},
        {"no information file", [&](TWebUpdate& u) { u.URL = peer->url(folder + QStringLiteral("/NONE.INF")); },
         WebUpdateStatus::UpdateNotFound, ""},
        {"a server that stops sending",
         [&](TWebUpdate& u) {
             u.URL = peer->url(QStringLiteral("stall/TVMAXSIM2.INF"));
             // Far below the 5000 ms the fixture uses, so the case ends soon after the server
             // falls silent.
             u.ReceiveTimeout = 300;
         },
         WebUpdateStatus::UpdateError, "No data arrived"},
        {"an unusable information file",
         [&](TWebUpdate& u) { u.URL = peer->url(folder + QStringLiteral("/BROKEN.INF")); },
         WebUpdateStatus::IncorrectSource, "[Update] section is missing"},
        {"a plain http address",
         [&](TWebUpdate& u) { u.URL.replace(QStringLiteral("https:"), QStringLiteral("http:")); },
         WebUpdateStatus::IncorrectSource, "not an https address"},
        {"a server that trickles the body", slowCheck(trickledBody), WebUpdateStatus::UpdateError, tooSlow},
        {"a server that trickles the headers", slowCheck(trickledHead), WebUpdateStatus::UpdateError, tooSlow},
        {"a header line that never ends",
         [&](TWebUpdate& u) { u.URL = endlessLine.url(QStringLiteral("update/TVMAXSIM2.INF")); },
         WebUpdateStatus::IncorrectSource,
         "The update server 127.0.0.1 sent too large an answer for TVMAXSIM2.INF: more than 65536 bytes came before "
         "its content"},
    };
    for (const auto& c : cases) {
        // Declared before the update that points to it, so it is destroyed after it. Each row has
        // its own pair, and what one arrange function changes does not reach the next row.
        RecordedEvents e;
        TWebUpdate u;
        u.URL = update->URL;
        u.User = kUser;
        u.Password = kPassword;
        u.ExtraCaCertificates = peer->caCertificates();
        u.CurrentVersion = QStringLiteral("1.0.0");
        u.PublicKeyFile = peer->publicKeyFile();
        u.Events = &e;
        c.arrange(u);
        EXPECT_FALSE(u.NewVersionAvailable()) << c.what;
        ASSERT_EQ(e.codes(), std::vector<int32_t>{int32_t(c.expected)}) << c.what;
        EXPECT_TRUE(e.failures.front().second.contains(QString::fromLatin1(c.reason)))
            << c.what << ": " << e.failures.front().second.toStdString();
        // A failed check must leave the object idle again, not waiting for an answer that will not
        // be used.
        EXPECT_FALSE(u.Busy());
    }
    // What was read of the endless line is bounded: a little more than the loopback's buffers hold.
    EXPECT_LT(endlessLine.bytesSent(), 32 * 1024 * 1024);
    EXPECT_TRUE(QTest::qWaitFor([&] { return endlessLine.clientLeft(); }));
}

TEST_F(WebUpdateTest, AnswersInEveryFormHttpAllowsAreReadAndOddOnesRefusedWithTheReason)
{
    publish({{QStringLiteral("tvsim"), QByteArray("new program")}});
    // The information and its signature are read back as the ordinary server holds them. The
    // scripted server can then send the same bytes in other forms, and the signature still fits if
    // they are put together correctly.
    const QByteArray information = updateFileBytesOf(peer->servedFile(informationFile()));
    const QByteArray signature = updateFileBytesOf(peer->servedFile(informationFile() + QStringLiteral(".sig")));
    HostileHttpsServer odd(HostileHttpsServer::Behaviour::Scripted, peer->serverCertificateFile(),
                           peer->serverKeyFile());
    QString error;
    ASSERT_TRUE(odd.start(&error)) << error.toStdString();
    // After an interim answer, in chunks of 7 bytes with extensions, and a trailer.
    const auto chunked = [](const QByteArray& body) {
        QByteArray answer = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        // Each chunk is its size in hexadecimal, an extension and up to 7 bytes. A body of 16
        // bytes goes out as chunks of 7, 7 and 2, marked part=0, part=7 and part=14; mid() cuts
        // the last one short at the end.
        for (qsizetype i = 0; i < body.size(); i += 7)
            answer += QByteArray::number(body.mid(i, 7).size(), 16) + ";part=" + QByteArray::number(i) + "\r\n" +
                      body.mid(i, 7) + "\r\n";
        // A chunk of size 0 ends the body. The trailer line and the blank line after it belong to
        // the answer, not to the file, so they must not reach the parser or the signature check.
        return answer + "0\r\nX-Checked: yes\r\n\r\n";
    };
    const auto redirect = [](const QByteArray& to) {
        // The length of 0 tells the client that the redirect has no body to wait for.
        return "HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\n\r\n";
    };
    // The two redirects take two forms: this one is a path from the root, the next is relative,
    // where "../chunked/" seen from /moved/ leads to /chunked/.
    odd.script(QStringLiteral("moved/TVMAXSIM2.INF"), redirect("/chunked/TVMAXSIM2.INF"));
    odd.script(QStringLiteral("moved/TVMAXSIM2.INF.sig"), redirect("../chunked/TVMAXSIM2.INF.sig"));
    odd.script(QStringLiteral("chunked/TVMAXSIM2.INF"), chunked(information));
    odd.script(QStringLiteral("chunked/TVMAXSIM2.INF.sig"), "HTTP/1.0 200 OK\r\n\r\n" + signature); // to the close
    // Redirects to itself, so only a limit on the number of redirects can end the check.
    odd.script(QStringLiteral("loop/TVMAXSIM2.INF"), redirect("/loop/TVMAXSIM2.INF"));
    odd.script(QStringLiteral("insecure/TVMAXSIM2.INF"), redirect("http://127.0.0.1/TVMAXSIM2.INF"));
    // The length of 4 is given because the bytes end in a zero, where a QByteArray made from a
    // plain literal would stop.
    odd.script(QStringLiteral("gzip/TVMAXSIM2.INF"),
               "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 4\r\n\r\n" +
                   QByteArray("\x1f\x8b\x08\x00", 4));
    // The first chunk is in order, 5 bytes for "[Upda"; the second gives "zz" as its size, which
    // is no hexadecimal number. The damage is therefore met after part of the body has been taken
    // in.
    odd.script(QStringLiteral("damaged/TVMAXSIM2.INF"),
               "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n[Upda\r\nzz\r\n");
    // Neither length may win: with 3 the file would be "abc", with 4 "abcd".
    odd.script(QStringLiteral("two-lengths/TVMAXSIM2.INF"),
               "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd");
    odd.script(QStringLiteral("not-http/TVMAXSIM2.INF"), "SSH-2.0-OpenSSH_9.2\r\n\r\n");

    update->URL = odd.url(QStringLiteral("moved/TVMAXSIM2.INF"));
    EXPECT_TRUE(update->NewVersionAvailable())
        << (events.failures.empty() ? "" : events.failures.front().second.toStdString());
    EXPECT_EQ(update->AvailableVersion(), QVersionNumber(1, 2, 0));

    const struct {
        const char* folder;
        QString reason;
    } refused[] = {
        {"loop", QStringLiteral("%1 was redirected more than 10 times")},
        {"insecure", QStringLiteral("%1 redirects to http://127.0.0.1/TVMAXSIM2.INF, which is not an https address")},
        {"gzip", QStringLiteral("%1 was not taken: it came compressed (gzip), which is not taken")},
        {"damaged", QStringLiteral("%1 was not taken: a chunk of its body is damaged")},
        {"two-lengths", QStringLiteral("%1 was not taken: its Content-Length is not one number")},
        {"not-http", QStringLiteral("%1 was not taken: it answered with something other than HTTP")},
    };
    for (const auto& c : refused) {
        events = RecordedEvents{};
        update->URL = odd.url(QString::fromLatin1(c.folder) + QStringLiteral("/TVMAXSIM2.INF"));
        EXPECT_FALSE(update->NewVersionAvailable()) << c.folder;
        ASSERT_EQ(events.codes(), std::vector<int32_t>{int32_t(WebUpdateStatus::IncorrectSource)}) << c.folder;
        // Compared in full and not by a part, with %1 replaced by the address the check was
        // started with, even where a redirect led elsewhere.
        EXPECT_EQ(events.failures.front().second, c.reason.arg(update->URL)) << c.folder;
    }
}

TEST_F(WebUpdateTest, ASignedUpdateIsDownloadedWithProgressThenInstalledOverTheOldFiles)
{
    // 3 MiB is large enough to arrive in many pieces, so that there are more than two progress
    // reports to compare.
    const QByteArray program = updateNoise(3 * 1024 * 1024, 7);
    publish({{QStringLiteral("tvsim"), program},
             {QStringLiteral("KSIMTV_REV.rtf"), QByteArray("{\\rtf1 history}")},
             {QStringLiteral("left-out.txt"), QByteArray("not wanted")}});
    {
        QFile old(install + QStringLiteral("/tvsim"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old program");
        old.close();
        old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    }
    // Clearing the name in the offered list is how a user's choice to leave a file out reaches the
    // update. Three files are listed, but two are downloaded and installed.
    events.editFiles = [](QList<TWebUpdateFile>& files) {
        for (TWebUpdateFile& f : files)
            if (f.Name == QStringLiteral("left-out.txt"))
                f.Name.clear();
    };

    ASSERT_TRUE(update->DoUpdate()) << (events.failures.empty() ? "" : events.failures.front().second.toStdString());
    EXPECT_TRUE(events.failures.empty());
    EXPECT_EQ(events.whatsNew, QStringList{QStringLiteral("Pumps stage faster.")});
    EXPECT_EQ(events.listed.size(), 3);

    std::vector<RecordedEvents::Progress> big;
    for (const auto& p : events.progress)
        if (p.file == QStringLiteral("tvsim"))
            big.push_back(p);
    ASSERT_GT(big.size(), 2u);
    // Positions may repeat but not go back; the last report has to stand at the full size, so that
    // a progress bar ends full.
    for (size_t i = 1; i < big.size(); ++i)
        EXPECT_GE(big[i].position, big[i - 1].position);
    EXPECT_EQ(big.back().position, program.size());
    EXPECT_EQ(big.back().size, program.size());

    ASSERT_TRUE(events.download);
    EXPECT_EQ(events.download->Files.size(), 2);
    // The folder holds a program that is about to be installed, so neither the group nor others
    // may read it.
    EXPECT_EQ(QFileInfo(events.download->Folder).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

    EXPECT_EQ(updateFileBytesOf(install + QStringLiteral("/tvsim")), program);
    EXPECT_TRUE(QFileInfo(install + QStringLiteral("/tvsim")).isExecutable()) << "the old file's permissions stay";
    EXPECT_EQ(updateFileBytesOf(install + QStringLiteral("/KSIMTV_REV.rtf")), QByteArray("{\\rtf1 history}"));
    EXPECT_FALSE(QFileInfo::exists(install + QStringLiteral("/left-out.txt")));
    // Two files are left of the three offered. Hidden ones are counted, so leftovers of the
    // installation would raise the number.
    EXPECT_EQ(QDir(install).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no staging file is left";
    EXPECT_EQ(restarts, 1);
}

TEST_F(WebUpdateTest, AFailedDownloadOrInstallLeavesTheProgramAsItWas)
{
    const FailingUpdate cases[] = {
        {"a file larger than stated",
         [&] {
             publish({{QStringLiteral("tvsim"), QByteArray("12345")}});
             // The information still states 5 bytes and is still signed, but 10 are served. The
             // download is refused as soon as more than the stated size arrives.
             peer->put(folder + QStringLiteral("/tvsim"), "1234567890");
         },
         WebUpdateStatus::IncorrectSource, "is larger than expected: more than 5 bytes arrived"},
        {"a file shorter than stated",
         [&] {
             publish({{QStringLiteral("tvsim"), QByteArray("1234567890")}});
             // The other way round: 10 bytes are stated and 5 arrive, which can only be told when
             // the file has ended.
             peer->put(folder + QStringLiteral("/tvsim"), "12345");
         },
         WebUpdateStatus::IncorrectSource, "tvsim has 5 bytes instead of 10"},
        {"a file the server does not have",
         [&] {
             publish({{QStringLiteral("tvsim"), QByteArray("12345")}});
             peer->remove(folder + QStringLiteral("/tvsim"));
         },
         WebUpdateStatus::UpdateNotFound, "tvsim"},
        {"a program folder that cannot be written",
         [&] {
             publish({{QStringLiteral("tvsim"), QByteArray("12345")}});
             update->InstallFolder = install + QStringLiteral("/no-such-folder");
         },
         WebUpdateStatus::FileReplaceError, "no-such-folder"},
    };
    int n = 0;
    for (const auto& c : cases) {
        useFolder(QStringLiteral("failing%1").arg(++n));
        // Set back for each case, because the last one points it at a folder that does not exist.
        update->InstallFolder = install;
        c.arrange();
        ASSERT_NO_FATAL_FAILURE(expectFailure(c));
        // The install folder starts empty in this test, so a file of any name in it would come
        // from an update that failed.
        EXPECT_TRUE(QDir(install).entryList(QDir::Files | QDir::Hidden).isEmpty()) << c.what;
        EXPECT_EQ(restarts, 0);
    }
}

// User ids are public: any user can make the name of the private temporary
// folder first. The update then downloads where the program's other temporary
// files go, in the user's cache folder.
TEST_F(WebUpdateTest, ANameAnotherUserTookInTheTemporaryFolderDoesNotStopAnUpdate)
{
    const struct {
        const char* what;
        std::function<void(const QByteArray& name)> take;
    } cases[] = {
        {"a folder anyone can write",
         [](const QByteArray& name) {
             ASSERT_EQ(::mkdir(name.constData(), 0700), 0);
             // The mode given to mkdir() is cut down by the umask; chmod() sets it exactly, so the
             // folder really is writable by all.
             ASSERT_EQ(::chmod(name.constData(), 0777), 0);
         }},
        {"a pipe", [](const QByteArray& name) { ASSERT_EQ(::mkfifo(name.constData(), 0644), 0); }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useFolder(QStringLiteral("taken%1").arg(++n));
        const QByteArray program = "new program " + QByteArray::number(n);
        // CurrentVersion stays 1.0.0 after the first case has installed its files, so the same
        // version 1.2.0 is an update again in the second.
        publish({{QStringLiteral("tvsim"), program}});
        const QString systemTemp = peer->scratch() + QStringLiteral("/system-tmp%1").arg(n);
        const QString cache = peer->scratch() + QStringLiteral("/cache%1").arg(n);
        ASSERT_TRUE(QDir().mkpath(systemTemp));
        // Open to all with the sticky bit, as a system's temporary folder usually is.
        ASSERT_EQ(::chmod(QFile::encodeName(systemTemp).constData(), 01777), 0);
        // The name is built from the user's id, and is taken before the update runs, as another
        // user could have done.
        ASSERT_NO_FATAL_FAILURE(c.take(QFile::encodeName(systemTemp + QStringLiteral("/tvsim-%1").arg(::getuid()))));
        const ScopedEnvironmentVariable tmp("TMPDIR", QFile::encodeName(systemTemp));
        const ScopedEnvironmentVariable cacheHome("XDG_CACHE_HOME", QFile::encodeName(cache));
        // With no folder set, the update has to choose one itself. SetUp gave it one, which would
        // bypass the choice tested here.
        update->DownloadFolder.clear();

        ASSERT_TRUE(update->DoUpdate()) << (events.failures.empty() ? ""
                                                                    : events.failures.front().second.toStdString());
        ASSERT_TRUE(events.download);
        // The cache folder has not been made by the test, so the update makes the whole path
        // itself.
        EXPECT_EQ(events.download->Folder, cache + QStringLiteral("/tvsim/tmp/update"));
        EXPECT_EQ(updateFileBytesOf(install + QStringLiteral("/tvsim")), program);
    }
}

TEST_F(WebUpdateTest, ADownloadFolderThatCannotBeMadeIsNamedWithTheReason)
{
    publish({{QStringLiteral("tvsim"), QByteArray("new program")}});
    const QString plain = peer->scratch() + QStringLiteral("/plain-file");
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A path below a regular file cannot be made by any user, not even root, so the test does not
    // depend on who runs it.
    update->DownloadFolder = plain + QStringLiteral("/download");

    EXPECT_FALSE(update->DoUpdate());
    ASSERT_EQ(events.codes(), std::vector<int32_t>{int32_t(WebUpdateStatus::UpdateError)});
    EXPECT_EQ(events.failures.front().second,
              QStringLiteral("No folder for the update's downloads could be prepared: %1/download could not be made: "
                             "%1 is not a folder")
                  .arg(plain));
    EXPECT_TRUE(QDir(install).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(WebUpdateTest, TheUpdateInformationIsActedOnOnlyWhenItsSignatureVerifies)
{
    const QByteArray program("new program");
    const struct {
        const char* what;
        std::function<void()> arrange;
        const char* reason;
    } cases[] = {
        {"no signature",
         [&] {
             publish({{QStringLiteral("tvsim"), program}}, QStringLiteral("1.2.0"), false);
         },
         "has no signature"},
        {"a version changed after signing",
         [&] {
             publish({{QStringLiteral("tvsim"), program}});
             // The signature made by publish() stays on the server while the text it was made for
             // is changed. The copy below is needed because replace() changes the array it is
             // called on.
             const QByteArray signedText = updateFileBytesOf(peer->servedFile(informationFile()));
             peer->put(informationFile(), QByteArray(signedText).replace("Version=1.2.0", "Version=99.0"));
         },
         "does not match"},
        {"signed with another key",
         [&] {
             publish({{QStringLiteral("tvsim"), program}});
             // A readable key, but not the one this server signs with, so the signature is
             // compared and found not to fit.
             update->PublicKeyFile = platform::programFolder() + QStringLiteral("/tvsim-update-key.pem");
         },
         "does not match"},
        {"a damaged signature",
         [&] {
             publish({{QStringLiteral("tvsim"), program}});
             peer->put(informationFile() + QStringLiteral(".sig"), "short");
         },
         "is damaged"},
        {"no update key",
         [&] {
             publish({{QStringLiteral("tvsim"), program}});
             update->PublicKeyFile = install + QStringLiteral("/missing.pem");
         },
         "update key"},
        {"the right key where anyone could have replaced it",
         [&] {
             publish({{QStringLiteral("tvsim"), program}});
             const QString open = peer->scratch() + QStringLiteral("/open");
             ASSERT_TRUE(QDir().mkpath(open));
             ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
             // The very key that verifies the signature is copied, so the mode of its folder is
             // the only reason left for a refusal.
             ASSERT_TRUE(QFile::copy(peer->publicKeyFile(), open + QStringLiteral("/key.pem")));
             update->PublicKeyFile = open + QStringLiteral("/key.pem");
         },
         "its folder is writable by others"},
        {"a pipe in the key's place",
         [&] {
             publish({{QStringLiteral("tvsim"), program}});
             const QString pipe = peer->scratch() + QStringLiteral("/pipe.pem");
             // mkfifo() fails if the name exists, so a pipe left there before is removed first.
             QFile::remove(pipe);
             // Opening a pipe to read waits until someone writes to it. The key's file type has to
             // be checked without such a wait, or the test would hang here.
             ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
             update->PublicKeyFile = pipe;
         },
         "it is not a regular file"},
    };
    int n = 0;
    for (const auto& c : cases) {
        useFolder(QStringLiteral("unsigned%1").arg(++n));
        // Several cases point the update at another key, so each one starts again from the right
        // one.
        update->PublicKeyFile = peer->publicKeyFile();
        c.arrange();

        EXPECT_FALSE(update->NewVersionAvailable()) << c.what;
        ASSERT_EQ(events.codes(), std::vector<int32_t>{int32_t(WebUpdateStatus::SignatureError)}) << c.what;
        EXPECT_TRUE(events.failures.front().second.contains(QString::fromLatin1(c.reason)))
            << c.what << ": " << events.failures.front().second.toStdString();
        EXPECT_TRUE(update->FileList().isEmpty()) << c.what << ": nothing of it is taken";

        // The whole update must refuse as the check does. It is run without clearing the events,
        // since the lines below look only at the texts and files offered, which have to stay empty
        // through both calls.
        EXPECT_FALSE(update->DoUpdate()) << c.what;
        EXPECT_TRUE(events.whatsNew.isEmpty()) << c.what;
        EXPECT_TRUE(events.listed.isEmpty()) << c.what;
        expectInstalledUnchanged({}, c.what);
    }
}

TEST_F(WebUpdateTest, AFileIsInstalledOnlyUnderTheNameSizeAndHashTheInformationSigns)
{
    // A program and a library of one size: the one served in the other's place.
    const QByteArray program = updateNoise(4096, 11);
    // Both are 4096 bytes, so the size fits in either place and only the hash can tell them apart.
    const QByteArray library = updateNoise(4096, 12);
    const struct {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"the library served as the program", [&] { peer->put(folder + QStringLiteral("/tvsim"), library); }},
        {"the program altered after signing",
         [&] {
             QByteArray altered = program;
             // One bit of one byte is flipped: the size stays 4096 while the SHA-256 changes.
             altered[100] = char(altered[100] ^ 1);
             peer->put(folder + QStringLiteral("/tvsim"), altered);
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        useFolder(QStringLiteral("swapped%1").arg(++n));
        putInstalled(QStringLiteral("tvsim"), "old program");
        // Both files are listed correctly and signed; the arrange step then swaps or alters only
        // what is served as tvsim.
        publish({{QStringLiteral("libpump.so"), library}, {QStringLiteral("tvsim"), program}});
        c.arrange();

        EXPECT_FALSE(update->DoUpdate()) << c.what;
        ASSERT_EQ(events.codes(), std::vector<int32_t>{int32_t(WebUpdateStatus::IncorrectSource)}) << c.what;
        EXPECT_TRUE(events.failures.front().second.contains(QStringLiteral("tvsim")) &&
                    events.failures.front().second.contains(QStringLiteral("SHA-256")))
            << c.what << ": " << events.failures.front().second.toStdString();
        EXPECT_FALSE(events.download) << c.what << ": no restart is offered";
        // A refused file must not stay in the download folder, where it could be taken for a
        // finished download.
        EXPECT_FALSE(QFileInfo::exists(update->DownloadFolder + QStringLiteral("/tvsim"))) << c.what;
        expectInstalledUnchanged({{QStringLiteral("tvsim"), "old program"}}, c.what);
    }
}

TEST_F(WebUpdateTest, OnlyANewerVersionThanTheProgramsIsInstalled)
{
    const QByteArray oldProgram("the program of 1.0.0");
    const FailingUpdate cases[] = {
        {"an older signed program announced as 99.0",
         [&] {
             // Signed as 1.0.0 and then rewritten to 99.0. Without the signature the old program
             // would pass as newer.
             publish({{QStringLiteral("tvsim"), oldProgram}}, QStringLiteral("1.0.0"));
             const QByteArray signedText = updateFileBytesOf(peer->servedFile(informationFile()));
             peer->put(informationFile(), QByteArray(signedText).replace("Version=1.0.0", "Version=99.0"));
         },
         WebUpdateStatus::SignatureError, "does not match"},
        {"the signed information of the running version",
         [&] {
             // 1.0 equals the running 1.0.0, since trailing zeros do not count; a valid signature
             // alone is no reason to install.
             publish({{QStringLiteral("tvsim"), oldProgram}}, QStringLiteral("1.0"));
         },
         WebUpdateStatus::IncorrectSource, "version 1.0, which is not newer than this program's version 1.0.0"},
        {"the signed information of an older version",
         [&] {
             publish({{QStringLiteral("tvsim"), oldProgram}}, QStringLiteral("0.9.12"));
         },
         WebUpdateStatus::IncorrectSource, "version 0.9.12, which is not newer"},
        {"a program whose own version is unreadable",
         [&] {
             publish({{QStringLiteral("tvsim"), oldProgram}}, QStringLiteral("1.2.0"));
             // If the program's own version cannot be read, nothing can be called newer than it,
             // so the update is refused instead of being compared with a guess.
             update->CurrentVersion = QStringLiteral("1.0-beta");
         },
         WebUpdateStatus::IncorrectSource, "\"1.0-beta\" is not a version number"},
    };
    int n = 0;
    for (const auto& c : cases) {
        useFolder(QStringLiteral("older%1").arg(++n));
        update->CurrentVersion = QStringLiteral("1.0.0");
        putInstalled(QStringLiteral("tvsim"), "the program of 1.0.0, running");
        c.arrange();

        EXPECT_FALSE(update->NewVersionAvailable()) << c.what;
        // The check above has already recorded its own failure, and expectFailure() wants exactly
        // one, so the records are emptied in between.
        events = RecordedEvents{};
        ASSERT_NO_FATAL_FAILURE(expectFailure(c));
        EXPECT_TRUE(events.listed.isEmpty()) << c.what << ": no file is offered";
        expectInstalledUnchanged({{QStringLiteral("tvsim"), "the program of 1.0.0, running"}}, c.what);
    }
}

TEST_F(WebUpdateTest, NoUpdateReplacesTheUpdateKey)
{
    const QByteArray key = updateFileBytesOf(peer->publicKeyFile());
    // Different spellings of the key's name: other letter case, a trailing dot, paths that lead
    // back to it, and a backslash path. All have to be refused, not only the exact name.
    const QString names[] = {
        QStringLiteral("tvsim-update-key.pem"),
        QStringLiteral("TVSIM-Update-Key.PEM"),
        QStringLiteral("tvsim-update-key.pem."),
        QStringLiteral("./tvsim-update-key.pem"),
        QStringLiteral("keys/../tvsim-update-key.pem"),
        QStringLiteral("..\\tvsim-update-key.pem"),
        QStringLiteral("signing.pub"), // the key the settings name
        QStringLiteral("SIGNING.pub"),
    };
    int n = 0;
    for (const QString& name : names) {
        // Kept in a variable for the whole round, because what.c_str() is handed on below and must
        // stay valid.
        const std::string what = name.toStdString();
        useFolder(QStringLiteral("key%1").arg(++n));
        putInstalled(QStringLiteral("tvsim-update-key.pem"), key);
        // The key entry is published in a properly signed update next to a harmless file. Its name
        // alone has to refuse the whole update, not just this one file.
        publish({{QStringLiteral("tvsim"), QByteArray("new program")}, {name, QByteArray("an attacker's key")}});

        EXPECT_FALSE(update->NewVersionAvailable()) << what;
        EXPECT_FALSE(update->DoUpdate()) << what;
        ASSERT_FALSE(events.failures.empty()) << what;
        for (const auto& [code, text] : events.failures) {
            EXPECT_EQ(code, int32_t(WebUpdateStatus::IncorrectSource)) << what;
            // Every name in the list is shorter than 80 characters, so left(80) is the whole name
            // here, and the reason has to contain it as it was written.
            EXPECT_TRUE(text.contains(name.left(80))) << what << ": " << text.toStdString();
        }
        EXPECT_TRUE(events.listed.isEmpty()) << what;
        expectInstalledUnchanged({{QStringLiteral("tvsim-update-key.pem"), key}}, what.c_str());
        EXPECT_EQ(updateFileBytesOf(peer->publicKeyFile()), key);
    }
}

TEST_F(WebUpdateTest, AnUpdateIsInstalledWholeOrNotAtAll)
{
    const std::map<QString, QByteArray> old = {{QStringLiteral("KSIMTV_REV.rtf"), "{\\rtf1 old history}"},
                                               {QStringLiteral("libpump.so"), "old library"},
                                               {QStringLiteral("tvsim"), "old program"}};
    const auto failingRenameOver = [](const QString& failing) {
        // Fails each rename whose target has this name and leaves both files as they are. Others
        // are done by rename(), which replaces an existing target in one step.
        return [failing](const QString& from, const QString& to) {
            if (QFileInfo(to).fileName() == failing)
                return false;
            return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        };
    };
    const struct {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"the second rename fails", [&] { update->ReplaceFile = failingRenameOver(QStringLiteral("libpump.so")); }},
        {"the last rename fails", [&] { update->ReplaceFile = failingRenameOver(QStringLiteral("tvsim")); }},
        {"a folder stands where the second file goes",
         [&] {
             QFile::remove(install + QStringLiteral("/libpump.so"));
             // A file cannot be renamed over a folder, and this one also has something inside, so
             // it is not an empty folder that could simply be removed.
             ASSERT_TRUE(QDir().mkpath(install + QStringLiteral("/libpump.so/inside")));
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        useFolder(QStringLiteral("whole%1").arg(++n));
        for (const auto& [name, data] : old)
            putInstalled(name, data);
        // Takes out the failing function of the case before; the third case must fail because of
        // the folder alone.
        update->ReplaceFile = {};
        publish({{QStringLiteral("KSIMTV_REV.rtf"), "{\\rtf1 new history}"},
                 {QStringLiteral("libpump.so"), "new library"},
                 {QStringLiteral("tvsim"), "new program"}});
        c.arrange();

        EXPECT_FALSE(update->DoUpdate()) << c.what;
        ASSERT_EQ(events.codes(), std::vector<int32_t>{int32_t(WebUpdateStatus::FileReplaceError)}) << c.what;
        // True only in the third case, where the old library was removed on purpose and has no
        // bytes to compare.
        const bool folderInTheWay = QFileInfo(install + QStringLiteral("/libpump.so")).isDir();
        for (const auto& [name, data] : old) {
            if (folderInTheWay && name == QStringLiteral("libpump.so"))
                continue;
            EXPECT_EQ(updateFileBytesOf(install + u'/' + name), data) << c.what << ": " << name.toStdString();
            EXPECT_TRUE(QFileInfo(install + u'/' + name).isExecutable()) << c.what << ": the old permissions";
        }
        const QStringList present = QDir(install).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // Three entries are the three old files, or two of them and the folder. One more would be
        // a staged file, a saved old one or a journal left behind.
        EXPECT_EQ(present.size(), 3) << c.what << ": " << present.join(u' ').toStdString();
        EXPECT_EQ(restarts, 0) << c.what;
        // Emptied fully for the next round: a folder left under the name libpump.so would keep
        // putInstalled() from writing its file there.
        QDir(install).removeRecursively();
        QDir().mkpath(install);
    }
}

} // namespace
