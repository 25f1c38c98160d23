// The update transfer against a real HTTPS server on loopback.

#include "app/dialogs/WebUpdate.h"
#include "UpdateServerPeer.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace
{

const QString kUser = QStringLiteral("REGISTERED_TEST");
const QString kPassword = QStringLiteral("Xk29fQa7Lm03Zp55Rt81");

struct RecordedEvents : WebUpdateEvents {
    QStringList whatsNew;
    QList<TWebUpdateFile> listed;
    std::function<void(QList<TWebUpdateFile>&)> editFiles;
    struct Progress {
        QString file;
        int64_t size, position;
    };
    std::vector<Progress> progress;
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
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray updateNoise(int size, quint32 seed)
{
    QByteArray b(size, '\0');
    QRandomGenerator g(seed);
    for (char& c : b)
        c = char(g.bounded(256));
    return b;
}

class WebUpdateTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        peer = new UpdateServerPeer(kUser, kPassword);
        QString error;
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
        static int run = 0;
        folder = QStringLiteral("update%1").arg(++run);
        install = peer->scratch() + u'/' + folder + QStringLiteral("-install");
        ASSERT_TRUE(QDir().mkpath(install));
        update = std::make_unique<TWebUpdate>();
        update->URL = peer->url(folder + QStringLiteral("/TVMAXSIM2.INF"));
        update->User = kUser;
        update->Password = kPassword;
        update->ExtraCaCertificates = peer->caCertificates();
        update->CurrentVersion = QStringLiteral("1.0.0");
        update->PublicKeyFile = peer->publicKeyFile();
        update->InstallFolder = install;
        update->DownloadFolder = peer->scratch() + u'/' + folder + QStringLiteral("-download");
        update->ReceiveTimeout = 5000;
        update->RestartProgram = [this] {
            ++restarts;
            return true;
        };
        update->Events = &events;
    }

    // Puts an update of these files on the server, each signed unless told otherwise.
    void publish(const std::map<QString, QByteArray>& files, const QString& version = QStringLiteral("1.2.0"),
                 bool sign = true, const QString& extra = QString())
    {
        QString info = QStringLiteral("[Update]\nVersion=%1\n\n[WhatsNew]\nPumps stage faster.\n\n").arg(version);
        int n = 0;
        for (const auto& [name, data] : files) {
            info += QStringLiteral("[File%1]\nName=%2\nSize=%3\n").arg(++n).arg(name).arg(data.size());
            peer->put(folder + u'/' + name, data);
            if (sign) {
                ASSERT_TRUE(peer->sign(folder + u'/' + name));
            }
        }
        peer->put(folder + QStringLiteral("/TVMAXSIM2.INF"), (info + extra).toUtf8());
    }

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

    update->CurrentVersion = QStringLiteral("1.2");
    EXPECT_FALSE(update->NewVersionAvailable());
    EXPECT_TRUE(events.failures.empty()) << "the same version is no failure";

    update->CurrentVersion = QStringLiteral("1.0.0");
    update->Password = QStringLiteral("wrong");
    EXPECT_FALSE(update->NewVersionAvailable());
    ASSERT_EQ(events.codes(), std::vector<int32_t>{int32_t(WebUpdateStatus::AccessError)});
    EXPECT_FALSE(events.failures.front().second.contains(QStringLiteral("wrong")));
}

TEST_F(WebUpdateTest, ACheckThatFailsReportsWhy)
{
    publish({{QStringLiteral("tvsim"), QByteArray("new program")}});
    peer->put(folder + QStringLiteral("/BROKEN.INF"), "Version=2.0\n");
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
             u.ReceiveTimeout = 300;
         },
         WebUpdateStatus::UpdateError, "No data arrived"},
        {"an unusable information file",
         [&](TWebUpdate& u) { u.URL = peer->url(folder + QStringLiteral("/BROKEN.INF")); },
         WebUpdateStatus::IncorrectSource, "[Update] section is missing"},
        {"a plain http address",
         [&](TWebUpdate& u) { u.URL.replace(QStringLiteral("https:"), QStringLiteral("http:")); },
         WebUpdateStatus::IncorrectSource, "not an https address"},
    };
    for (const auto& c : cases) {
        RecordedEvents e;
        TWebUpdate u;
        u.URL = update->URL;
        u.User = kUser;
        u.Password = kPassword;
        u.ExtraCaCertificates = peer->caCertificates();
        u.CurrentVersion = QStringLiteral("1.0.0");
        u.Events = &e;
        c.arrange(u);
        EXPECT_FALSE(u.NewVersionAvailable()) << c.what;
        ASSERT_EQ(e.codes(), std::vector<int32_t>{int32_t(c.expected)}) << c.what;
        EXPECT_TRUE(e.failures.front().second.contains(QString::fromLatin1(c.reason)))
            << c.what << ": " << e.failures.front().second.toStdString();
        EXPECT_FALSE(u.Busy());
    }
}

TEST_F(WebUpdateTest, ASignedUpdateIsDownloadedWithProgressThenInstalledOverTheOldFiles)
{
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
    for (size_t i = 1; i < big.size(); ++i)
        EXPECT_GE(big[i].position, big[i - 1].position);
    EXPECT_EQ(big.back().position, program.size());
    EXPECT_EQ(big.back().size, program.size());

    ASSERT_TRUE(events.download);
    EXPECT_TRUE(events.download->Verified());
    EXPECT_EQ(events.download->Files.size(), 2);
    EXPECT_EQ(QFileInfo(events.download->Folder).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

    EXPECT_EQ(updateFileBytesOf(install + QStringLiteral("/tvsim")), program);
    EXPECT_TRUE(QFileInfo(install + QStringLiteral("/tvsim")).isExecutable()) << "the old file's permissions stay";
    EXPECT_EQ(updateFileBytesOf(install + QStringLiteral("/KSIMTV_REV.rtf")), QByteArray("{\\rtf1 history}"));
    EXPECT_FALSE(QFileInfo::exists(install + QStringLiteral("/left-out.txt")));
    EXPECT_EQ(QDir(install).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no staging file is left";
    EXPECT_EQ(restarts, 1);
}

TEST_F(WebUpdateTest, AnUpdateWithoutAValidSignatureIsOfferedAsADownloadAndNeverInstalled)
{
    const QByteArray program = QByteArray("new program");
    const struct {
        const char* what;
        std::function<void()> arrange;
        FileSignature expected;
        const char* reason;
    } cases[] = {
        {"unsigned",
         [&] {
             publish({{QStringLiteral("tvsim"), program}}, QStringLiteral("1.2.0"), false);
         },
         FileSignature::Missing, "has no signature"},
        {"changed after signing",
         [&] {
             publish({{QStringLiteral("tvsim"), program}});
             peer->put(folder + QStringLiteral("/tvsim"), "new progrAm");
         },
         FileSignature::Mismatch, "may have been altered"},
        {"signed with another key",
         [&] {
             publish({{QStringLiteral("tvsim"), program}});
             update->PublicKeyFile = update->InstallFolder + QStringLiteral("/../other.pub");
             QFile::copy(platform::programFolder() + QStringLiteral("/tvsim-update-key.pem"), update->PublicKeyFile);
         },
         FileSignature::Mismatch, "may have been altered"},
        {"a damaged signature",
         [&] {
             publish({{QStringLiteral("tvsim"), program}});
             peer->put(folder + QStringLiteral("/tvsim.sig"), "short");
         },
         FileSignature::Malformed, "is damaged"},
        {"no update key",
         [&] {
             publish({{QStringLiteral("tvsim"), program}});
             update->PublicKeyFile = update->InstallFolder + QStringLiteral("/missing.pem");
         },
         FileSignature::KeyUnusable, "update key"},
    };
    int n = 0;
    for (const auto& c : cases) {
        folder = QStringLiteral("unverified%1").arg(++n);
        update->URL = peer->url(folder + QStringLiteral("/TVMAXSIM2.INF"));
        update->PublicKeyFile = peer->publicKeyFile();
        events = RecordedEvents{};
        events.allowRestart = true; // even when asked to, nothing unverified is installed
        c.arrange();

        EXPECT_FALSE(update->DoUpdate()) << c.what;
        EXPECT_TRUE(events.failures.empty()) << c.what;
        ASSERT_TRUE(events.download) << c.what;
        ASSERT_EQ(events.download->Files.size(), 1);
        EXPECT_EQ(events.download->Files.front().Signature, c.expected) << c.what;
        EXPECT_FALSE(events.download->Verified());
        EXPECT_TRUE(events.download->Reason().contains(QString::fromLatin1(c.reason)))
            << c.what << ": " << events.download->Reason().toStdString();
        EXPECT_EQ(updateFileBytesOf(events.download->Files.front().Path),
                  updateFileBytesOf(peer->servedFile(folder + QStringLiteral("/tvsim"))))
            << "the download is kept for the user";
        EXPECT_FALSE(QFileInfo::exists(install + QStringLiteral("/tvsim"))) << c.what;
        EXPECT_EQ(restarts, 0) << c.what;
    }
}

TEST_F(WebUpdateTest, AFailedDownloadOrInstallLeavesTheProgramAsItWas)
{
    const struct {
        const char* what;
        std::function<void()> arrange;
        WebUpdateStatus expected;
    } cases[] = {
        {"a file larger than stated",
         [&] {
             publish({{QStringLiteral("tvsim"), QByteArray("12345")}});
             peer->put(folder + QStringLiteral("/tvsim"), "1234567890");
         },
         WebUpdateStatus::IncorrectSource},
        {"a file the server does not have",
         [&] {
             publish({{QStringLiteral("tvsim"), QByteArray("12345")}});
             peer->remove(folder + QStringLiteral("/tvsim"));
         },
         WebUpdateStatus::UpdateNotFound},
        {"a program folder that cannot be written",
         [&] {
             publish({{QStringLiteral("tvsim"), QByteArray("12345")}});
             update->InstallFolder = install + QStringLiteral("/no-such-folder");
         },
         WebUpdateStatus::FileReplaceError},
    };
    int n = 0;
    for (const auto& c : cases) {
        folder = QStringLiteral("failing%1").arg(++n);
        update->URL = peer->url(folder + QStringLiteral("/TVMAXSIM2.INF"));
        update->InstallFolder = install;
        events = RecordedEvents{};
        c.arrange();
        EXPECT_FALSE(update->DoUpdate()) << c.what;
        EXPECT_EQ(events.codes(), std::vector<int32_t>{int32_t(c.expected)}) << c.what;
        EXPECT_TRUE(QDir(install).entryList(QDir::Files | QDir::Hidden).isEmpty()) << c.what;
        EXPECT_EQ(restarts, 0);
    }
}

} // namespace
