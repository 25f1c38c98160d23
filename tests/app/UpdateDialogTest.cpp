// The update dialog run as a user runs it, against the HTTPS update server on loopback.

#include "HostileHttpsServer.h"
#include "TestSupport.h"
#include "UpdateServerPeer.h"
#include "app/dialogs/HvsAutoUpdate.h"
#include "app/startup/StartupSeams.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "platform/SettingsStore.h"
#include "platform/UserDataProtection.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// The user name and password go both to the server peer in SetUpTestSuite and to initializeAU in
// make(), so the two sides agree on the login. Change them only here.
const QString kDialogUser = QStringLiteral("REGISTERED_DIALOG");
const QString kDialogPassword = QStringLiteral("Qm58Iu9Tv9Zi68Yk9Ps9");
// The key of the first-start question. Once it is stored as FirstTimeStartID, a dialog initialized
// with the same key no longer counts as a first start.
const QString kDialogStartKey = QStringLiteral("KTVMAX_SIM_001");
// The ending shared by the abort messages. The tests append it to the part that tells one failure
// from another.
const QString kAbortedTail = QStringLiteral("\n\nPlease check your connection or retry at a later time.");

// Acts on the dialog as its pages come up: each step waits for its page, then runs.
class WizardSteps
{
public:
    // The page is compared with ActivePage(), and act runs once. Steps are taken strictly in
    // order, so two steps in a row may name the same page: the second then waits for the first to
    // have been taken, not for a page change.
    struct Step {
        int page;
        std::function<void(TUpdateAvailableDialog&)> act;
    };
    // Build this before the call that shows the dialog. That call returns only when the dialog
    // closes, and the timers started here fire only while an event loop runs, which is the one
    // inside the dialog's exec().
    WizardSteps(TUpdateAvailableDialog& dialog, std::vector<Step> steps) : dialog_(dialog), steps_(std::move(steps))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start(5);
        deadline_.setSingleShot(true);
        // Without this a page that never comes would hang the whole test run. The failure is
        // recorded without ending the test, and reject() makes exec() return so the test body goes
        // on to its own checks.
        QObject::connect(&deadline_, &QTimer::timeout, [this] {
            ADD_FAILURE() << "the dialog waited on page " << dialog_.ActivePage() << " for step " << next_;
            dialog_.reject();
        });
        deadline_.start(20000);
    }
    // True as soon as the last step has been taken from the list, which is slightly before its
    // action runs.
    bool allDone() const { return next_ == steps_.size(); }
    // Runs of the same page count once, so pages 1, 1, 2, 2 give {1, 2}. The list is filled by
    // polling every 5 ms, also for pages that no step waits for, and ends when the last step is
    // taken.
    std::vector<int> pagesSeen;

private:
    void tick()
    {
        // Checked before anything else, so that a finished list of steps neither touches the
        // dialog again nor trips the deadline while the dialog is still closing.
        if (allDone()) {
            timer_.stop();
            deadline_.stop();
            return;
        }
        // The dialog has an active page even while hidden. Waiting until it is visible keeps a
        // page the user has not been shown out of pagesSeen and keeps steps from acting on it.
        if (!dialog_.isVisible())
            return;
        if (pagesSeen.empty() || pagesSeen.back() != dialog_.ActivePage())
            pagesSeen.push_back(dialog_.ActivePage());
        if (next_ >= steps_.size() || dialog_.ActivePage() != steps_[next_].page)
            return;
        // Run apart from this tick: a step may wait in the dialog's own loops,
        // and this timer does not fire again until its tick has returned.
        const Step step = steps_[next_++];
        // The dialog is the context object of the call, so Qt drops the pending action if the
        // dialog is destroyed first. The step is captured by value and does not depend on the
        // list.
        QTimer::singleShot(0, &dialog_, [this, step] { step.act(dialog_); });
    }

    // A reference, not owned. The dialog must live for as long as steps are still to run.
    TUpdateAvailableDialog& dialog_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    QTimer timer_;
    QTimer deadline_;
};

// Looks the button up by its object name at any depth. ASSERT_TRUE leaves only this helper, so
// with a wrong name the step ends, the failure is recorded and the dialog stays open until
// something else closes it. click() has no effect on a disabled button.
void pressUpdateButton(TUpdateAvailableDialog& d, const char* name)
{
    auto* b = d.findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_TRUE(b) << name;
    b->click();
}

// Opens the same settings key that make() hands to the dialog, so tests can prepare or inspect
// what the dialog reads and writes.
TReg updateSetupSettings()
{
    TReg reg;
    reg.setPath(kSetupKeyPath);
    return reg;
}

// Gives an empty array when the file cannot be opened, so a comparison with non-empty content
// fails for an absent file as well as for a wrong one.
QByteArray updateFileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One server serves the whole suite, since its start is shared, while settings, server folder,
// install folder and scripted answers belong to a single test. The usual order in a test is
// publish(), make(), WizardSteps, then the call that shows the dialog.
class UpdateDialogTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server = new UpdateServerPeer(kDialogUser, kDialogPassword);
        // The result is only kept here. SetUp asserts it, so every test reports the server's own
        // error text instead of failing later on a connection.
        serverStarted = server->start(&serverError);
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(serverStarted) << serverError.toStdString();
        // Must come before make(): a FirstTimeStartID or proxy entry left by another test would
        // change which page the dialog opens with and which proxy it uses.
        testing_support::useFreshSettings();
        // Counts over all tests in the process because the server's scratch folder is shared. The
        // first test gets dialog1 and dialog1-install, the next dialog2 and dialog2-install, so no
        // test sees another's files.
        static int run = 0;
        folder = QStringLiteral("dialog%1").arg(++run);
        install = server->scratch() + u'/' + folder + QStringLiteral("-install");
        ASSERT_TRUE(QDir().mkpath(install));
        // Showing the dialog goes through the modal seam. This handler runs its real exec(), so
        // the pages, buttons and timers work as for a user. The payload must hold a
        // TUpdateAvailableDialog pointer, because any_cast gives null for another type and the
        // result is dereferenced.
        answers.handle(kUpdateDialogKind, [](modal::Question& q) {
            return (*std::any_cast<TUpdateAvailableDialog*>(&q.payload))->exec();
        });
        // Other questions, such as message boxes, are answered at once with OK, so none of them
        // blocks the test. Their texts can be read afterwards through messageTexts().
        answers.setDefaultAnswer(mrOk);
    }

    // A dialog as the main window sets it up; the first-start page already answered unless told otherwise.
    TUpdateAvailableDialog& make(bool firstStart = false)
    {
        // Stored before initializeAU so that the dialog finds the question answered. Without it a
        // check would begin on page 0 and not on page 1, where most step lists start.
        if (!firstStart)
            updateSetupSettings().WriteString(QStringLiteral("AutomaticUpdate\\UpdateNotification"),
                                              QStringLiteral("FirstTimeStartID"), kDialogStartKey);
        // Destroys the dialog of an earlier make() in the same test. References returned before
        // this call are dead afterwards.
        dialog = std::make_unique<TUpdateAvailableDialog>();
        dialog->initializeAU(kSetupKeyPath, QStringLiteral("tvsim"), kDialogStartKey,
                             server->url(folder + QStringLiteral("/TVMAXSIM2.INF")), kDialogPassword, kDialogUser);
        // These values are set after initializeAU so that they are the ones in force when the
        // check runs: the test certificates and key, and folders under the scratch directory in
        // place of a real installation.
        TWebUpdate& u = dialog->WebUpdate;
        u.ExtraCaCertificates = server->caCertificates();
        // Lower than the 1.3.0 that publish() announces, so a published update counts as new.
        u.CurrentVersion = QStringLiteral("1.0.0");
        u.PublicKeyFile = server->publicKeyFile();
        u.InstallFolder = install;
        u.DownloadFolder = server->scratch() + u'/' + folder + QStringLiteral("-download");
        // Counts the request and reports success instead of restarting the test program itself.
        u.RestartProgram = [this] {
            ++restarts;
            return true;
        };
        return *dialog;
    }

    // An update of the program and its revision history, its information file signed unless told otherwise.
    void publish(const QByteArray& program, bool sign = true)
    {
        const QByteArray history = "{\\rtf1 history}";
        // The same bytes are put on the server and handed to fileSection() below, so the
        // information file describes exactly what is served. A test that wants a mismatch replaces
        // the file after publish().
        server->put(folder + QStringLiteral("/tvsim"), program);
        server->put(folder + QStringLiteral("/KSIMTV_REV.rtf"), history);
        const QString information = folder + QStringLiteral("/TVMAXSIM2.INF");
        server->put(information,
                    (QStringLiteral("[Update]\nVersion=1.3.0\n[WhatsNew]\nStaging of three pumps.\n") +
                     UpdateServerPeer::fileSection(1, QStringLiteral("tvsim"), program, QStringLiteral("The program")) +
                     UpdateServerPeer::fileSection(2, QStringLiteral("KSIMTV_REV.rtf"), history))
                        .toUtf8());
        // Signing comes last because it takes the information file by its name on the server,
        // which must have its final content by then. An ASSERT here leaves publish() only, not the
        // calling test.
        if (sign) {
            ASSERT_TRUE(server->sign(information));
        }
    }

    // The texts in the order they were asked, without the question that shows the dialog itself.
    // It reads the fixture's answers, so questions taken by a ScriptedAnswers local to a test are
    // not in it.
    std::vector<QString> messageTexts() const
    {
        std::vector<QString> texts;
        for (const modal::Question& q : answers.asked())
            if (q.kind != kUpdateDialogKind)
                texts.push_back(q.text);
        return texts;
    }

    static UpdateServerPeer* server;
    static bool serverStarted;
    static QString serverError;
    modal::ScriptedAnswers answers;
    std::unique_ptr<TUpdateAvailableDialog> dialog;
    QString folder;
    QString install;
    int restarts = 0;
};

UpdateServerPeer* UpdateDialogTest::server = nullptr;
bool UpdateDialogTest::serverStarted = false;
QString UpdateDialogTest::serverError;

TEST_F(UpdateDialogTest, TheWizardFindsTheUpdateDownloadsItWithProgressAndInstallsTheSignedFiles)
{
    // 2 MiB, that is 2097152 bytes. The progress bar's maximum is compared with this size, so the
    // bar must count the bytes of the current file and not percent.
    const QByteArray program(2 * 1024 * 1024, 'p');
    publish(program);
    TUpdateAvailableDialog& d = make();
    // Filled by the steps while the matching page is up and compared after the dialog has closed,
    // since later pages may change the widgets.
    QString whatsNew, fileCount, activeFile, restartInfo;
    int barMaximum = 0;
    bool restartEnabled = false;
    WizardSteps steps(d, {
                             {1, [](TUpdateAvailableDialog& d) { pressUpdateButton(d, "btnCheckNow"); }},
                             {2, [](TUpdateAvailableDialog& d) { pressUpdateButton(d, "btnUpdateNow"); }},
                             {3,
                              [&](TUpdateAvailableDialog& d) {
                                  whatsNew = d.WhatsNewMemo->toPlainText();
                                  pressUpdateButton(d, "btnNext3");
                              }},
                             {5,
                              [&](TUpdateAvailableDialog& d) {
                                  fileCount = d.lblFileCount->text();
                                  pressUpdateButton(d, "btnNext5");
                              }},
                             {6,
                              [&](TUpdateAvailableDialog& d) {
                                  // Read at the first poll that finds page 6, when the first file
                                  // of the information file, tvsim, is the one being fetched. The
                                  // bar's maximum then belongs to that file and not to both
                                  // together.
                                  activeFile = d.lblActiveFile->text();
                                  barMaximum = d.FileProgressBar->maximum();
                              }},
                             {7,
                              [&](TUpdateAvailableDialog& d) {
                                  restartInfo = d.lblRestartInfo->text();
                                  restartEnabled = d.btnRestartNow->isEnabled();
                                  pressUpdateButton(d, "btnRestartNow");
                              }},
                         });
    // Returns only after the last step has pressed Restart Now and the dialog has closed.
    // Everything below looks at the finished result.
    d.ShowUpdateDialog(QString());

    EXPECT_TRUE(steps.allDone());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Check for Update"));
    // Page 4 is absent: pressing Next on page 3 leads straight to page 5.
    EXPECT_EQ(steps.pagesSeen, (std::vector<int>{1, 2, 3, 5, 6, 7}));
    EXPECT_EQ(whatsNew, QStringLiteral("Staging of three pumps."));
    EXPECT_EQ(fileCount, QStringLiteral("Number of files: 2"));
    EXPECT_EQ(activeFile, QStringLiteral("Downloading tvsim"));
    EXPECT_EQ(barMaximum, program.size());
    EXPECT_TRUE(restartEnabled);
    EXPECT_EQ(restartInfo,
              QStringLiteral("Click the 'Restart Now' button to install the update and restart your program."));
    EXPECT_EQ(updateFileBytes(install + QStringLiteral("/tvsim")), program);
    EXPECT_EQ(updateFileBytes(install + QStringLiteral("/KSIMTV_REV.rtf")), QByteArray("{\\rtf1 history}"));
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(messageTexts().empty()) << "progress reports (code 3) show nothing";
    EXPECT_FALSE(d.isVisible());
}

// Two ways to break the chain from signature to file. Without a signature the check already fails
// on page 1; with a signed description but a changed program the wizard goes on until the
// download, where the SHA-256 does not match.
TEST_F(UpdateDialogTest, AnUnsignedOrAlteredUpdateIsRefusedAndTheErrorBoxSaysWhy)
{
    const auto checkNow = [](TUpdateAvailableDialog& d) { pressUpdateButton(d, "btnCheckNow"); };
    const auto updateNow = [](TUpdateAvailableDialog& d) { pressUpdateButton(d, "btnUpdateNow"); };
    const auto next3 = [](TUpdateAvailableDialog& d) { pressUpdateButton(d, "btnNext3"); };
    const auto next5 = [](TUpdateAvailableDialog& d) { pressUpdateButton(d, "btnNext5"); };
    const struct {
        const char* what;
        bool sign;
        // Empty means the files stay as published. The altered program has the same 19 bytes in
        // length as the signed one and differs in one letter, so a comparison of sizes alone would
        // let it through.
        QByteArray servedAfterSigning;
        std::vector<WizardSteps::Step> steps;
        QString text;
    } cases[] = {
        {"unsigned",
         false,
         {},
         {{1, checkNow}},
         QStringLiteral("Update aborted : Signature Error #11\n\nThe update information has no signature: %1 is not "
                        "on the server.")},
        {"altered",
         true,
         "the program, sIgned",
         {{1, checkNow}, {2, updateNow}, {3, next3}, {5, next5}},
         QStringLiteral("Update aborted : Incorrect Source Error #10\n\ntvsim is not the file the update information "
                        "names: its SHA-256 differs, so nothing was installed.")},
    };
    for (const auto& c : cases) {
        // Gives each case its own server and download folders, for example dialog2x and then
        // dialog2xx, so no signature or file of the case before is found. The install folder was
        // fixed in SetUp and is shared; it must stay empty through both.
        folder += QStringLiteral("x");
        publish("the program, signed", c.sign);
        if (!c.servedAfterSigning.isEmpty())
            server->put(folder + QStringLiteral("/tvsim"), c.servedAfterSigning);
        // Takes the questions for this round of the loop in place of the fixture's answers, so the
        // count of message boxes starts at zero for each case. It needs its own handler for the
        // dialog.
        modal::ScriptedAnswers caseAnswers;
        caseAnswers.handle(kUpdateDialogKind, [](modal::Question& q) {
            return (*std::any_cast<TUpdateAvailableDialog*>(&q.payload))->exec();
        });
        TUpdateAvailableDialog& d = make();
        WizardSteps steps(d, c.steps);
        d.ShowUpdateDialog(QString());

        EXPECT_TRUE(steps.allDone()) << c.what;
        // An ASSERT because the next check reads the last question asked. Without a message box
        // that would be the dialog's own question, and the text comparison would mislead.
        ASSERT_EQ(caseAnswers.count(messages::kMessageDialogKind), 1) << c.what;
        // Only the unsigned case names an address, which is known once the server runs. Calling
        // arg() on a text without a place marker would make Qt print a warning.
        const QString expected = c.text.contains(QStringLiteral("%1"))
                                     ? c.text.arg(server->url(folder + QStringLiteral("/TVMAXSIM2.INF.sig")))
                                     : c.text;
        EXPECT_EQ(caseAnswers.asked().back().text, expected + kAbortedTail) << c.what;
        EXPECT_FALSE(d.isVisible()) << c.what;
        EXPECT_FALSE(QFile::exists(d.WebUpdate.DownloadFolder + QStringLiteral("/tvsim"))) << c.what;
        EXPECT_TRUE(QDir(install).isEmpty()) << c.what;
        EXPECT_EQ(restarts, 0) << c.what;
    }
}

TEST_F(UpdateDialogTest, ServerFailuresAreToldWithTheirErrorTextsAndCloseTheDialog)
{
    // Published once, as the folder stays the same for all cases. Each case then spoils one thing,
    // so without its arrange step the check would succeed.
    publish("the program");
    // The misbehaving servers present the same certificate as the regular one, which the dialog
    // accepts through ExtraCaCertificates. The connection is therefore made, and the error comes
    // from what the server sends.
    HostileHttpsServer trickling(HostileHttpsServer::Behaviour::TrickleBody, server->serverCertificateFile(),
                                 server->serverKeyFile());
    HostileHttpsServer endlessLine(HostileHttpsServer::Behaviour::EndlessHeaderLine, server->serverCertificateFile(),
                                   server->serverKeyFile());
    HostileHttpsServer loginServer(HostileHttpsServer::Behaviour::Scripted, server->serverCertificateFile(),
                                   server->serverKeyFile());
    for (HostileHttpsServer* s : {&trickling, &endlessLine, &loginServer}) {
        QString error;
        ASSERT_TRUE(s->start(&error)) << error.toStdString();
    }
    // The answers offer only login schemes the program cannot use. Content-Length 0 completes the
    // answer at once, so the cases test the refusal of the scheme and not a timeout.
    loginServer.script(QStringLiteral("digest/TVMAXSIM2.INF"),
                       "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"updates\", qop=\"auth\", "
                       "nonce=\"7f3a\"\r\nContent-Length: 0\r\n\r\n");
    loginServer.script(QStringLiteral("ntlm/TVMAXSIM2.INF"),
                       "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: NTLM\r\nWWW-Authenticate: Negotiate\r\n"
                       "Content-Length: 0\r\n\r\n");
    // A port of this machine where nothing listens.
    quint16 closedPort = 0;
    {
        // The system picks a free port, and the listener closes at the end of this block. A
        // connection to that port is then refused at once instead of timing out.
        QTcpServer listener;
        ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
        closedPort = listener.serverPort();
    }
    const QString closedUrl = QStringLiteral("https://127.0.0.1:%1/update/TVMAXSIM2.INF").arg(closedPort);
    const QString accessError = QStringLiteral("Update aborted : Access Error #1\n\n");
    const struct {
        const char* what;
        std::function<void(TWebUpdate&)> arrange;
        QString text;
    } cases[] = {
        {"a refused certificate", [](TWebUpdate& u) { u.ExtraCaCertificates.clear(); },
         accessError +
             QStringLiteral("The certificate of 127.0.0.1 was refused: The issuer certificate of a locally looked up "
                            "certificate could not be found.") +
             kAbortedTail},
        {"a login by Digest",
         [&](TWebUpdate& u) { u.URL = loginServer.url(QStringLiteral("digest/TVMAXSIM2.INF")); },
         accessError + loginServer.url(QStringLiteral("digest/TVMAXSIM2.INF")) +
             QStringLiteral(": the server asks for a login by Digest, which this program cannot give (it logs in by "
                            "Basic only).") +
             kAbortedTail},
        {"a login by NTLM",
         [&](TWebUpdate& u) { u.URL = loginServer.url(QStringLiteral("ntlm/TVMAXSIM2.INF")); },
         accessError + loginServer.url(QStringLiteral("ntlm/TVMAXSIM2.INF")) +
             QStringLiteral(": the server asks for a login by NTLM or Negotiate, which this program cannot give (it "
                            "logs in by Basic only).") +
             kAbortedTail},
        {"an unreachable server", [&](TWebUpdate& u) { u.URL = closedUrl; },
         accessError + closedUrl + QStringLiteral(": Connection refused.") + kAbortedTail},
        {"no information file",
         [](TWebUpdate& u) { u.URL.replace(QStringLiteral("TVMAXSIM2.INF"), QStringLiteral("GONE.INF")); },
         QStringLiteral("Update aborted : Update Not Found Error #2") + kAbortedTail},
        {"a server that stops sending",
         [&](TWebUpdate& u) {
             u.URL = server->url(QStringLiteral("stall/TVMAXSIM2.INF"));
             // In milliseconds: 300 appears in the expected message as 0.3 s. It limits the
             // silence between pieces of data, in contrast to CheckTimeout, which limits the check
             // as a whole.
             u.ReceiveTimeout = 300;
         },
         QStringLiteral(
             "Update aborted : Automatic Update Error Code: #255\n\nNo data arrived from 127.0.0.1 for 0.3 s.") +
             kAbortedTail},
        {"a server that sends one byte at a time",
         [&](TWebUpdate& u) {
             u.URL = trickling.url(QStringLiteral("update/TVMAXSIM2.INF"));
             // Bytes keep arriving from this server, so the limit on silence does not end the
             // check. The overall limit does, and 1500 ms appears in the message as 1.5 s.
             u.CheckTimeout = 1500;
         },
         QStringLiteral("Update aborted : Automatic Update Error Code: #255\n\nThe update server 127.0.0.1 is too "
                        "slow: the check for an update did not end within 1.5 s.") +
             kAbortedTail},
        {"a header line that never ends",
         [&](TWebUpdate& u) { u.URL = endlessLine.url(QStringLiteral("update/TVMAXSIM2.INF")); },
         QStringLiteral("Update aborted : Incorrect Source Error #10\n\nThe update server 127.0.0.1 sent too large an "
                        "answer for TVMAXSIM2.INF: more than 65536 bytes came before its content.") +
             kAbortedTail},
    };
    for (const auto& c : cases) {
        modal::ScriptedAnswers caseAnswers;
        caseAnswers.handle(kUpdateDialogKind, [](modal::Question& q) {
            return (*std::any_cast<TUpdateAvailableDialog*>(&q.payload))->exec();
        });
        TUpdateAvailableDialog& d = make();
        // Runs after make(), which would otherwise set the URL and certificates back, and before
        // the dialog is shown.
        c.arrange(d.WebUpdate);
        // One step is enough: each failure happens during the check started from page 1, and the
        // dialog closes itself after the message box.
        WizardSteps steps(d, {{1, [](TUpdateAvailableDialog& d) { pressUpdateButton(d, "btnCheckNow"); }}});
        d.ShowUpdateDialog(QString());

        ASSERT_EQ(caseAnswers.count(messages::kMessageDialogKind), 1) << c.what;
        const modal::Question& box = caseAnswers.asked().back();
        EXPECT_EQ(box.text, c.text) << c.what;
        EXPECT_EQ(box.details.value(QStringLiteral("type")).toInt(), int(TMsgDlgType::mtError)) << c.what;
        EXPECT_FALSE(d.isVisible()) << c.what;
        EXPECT_FALSE(d.boolUpdateAvailable) << c.what;
    }
}

TEST_F(UpdateDialogTest, CheckNowIsOffWhileTheCheckRunsAndTheCheckEndsAtItsDeadline)
{
    HostileHttpsServer trickling(HostileHttpsServer::Behaviour::TrickleBody, server->serverCertificateFile(),
                                 server->serverKeyFile());
    QString error;
    ASSERT_TRUE(trickling.start(&error)) << error.toStdString();
    TUpdateAvailableDialog& d = make();
    d.WebUpdate.URL = trickling.url(QStringLiteral("update/TVMAXSIM2.INF"));
    d.WebUpdate.CheckTimeout = 1500;
    bool offWhileChecking = false;
    QString statusWhileChecking;
    // Both steps wait for page 1. The click in the first starts the check, which runs an event
    // loop of its own; the next tick fires inside that loop, finds page 1 still up and starts the
    // second step while the check is going on.
    WizardSteps steps(d, {
                             {1, [](TUpdateAvailableDialog& d) { pressUpdateButton(d, "btnCheckNow"); }},
                             {1,
                              [&](TUpdateAvailableDialog& d) {
                                  // Keeps the event loop turning until the button is off, or gives
                                  // false after Qt's default wait. The check must last long enough
                                  // for this, which the trickling server ensures.
                                  offWhileChecking = QTest::qWaitFor([&] { return !d.btnCheckNow->isEnabled(); });
                                  statusWhileChecking = d.lblStatus->text();
                                  // A real mouse event on the disabled button, which Qt ignores. A
                                  // second check would show as a second message in the comparison
                                  // below.
                                  QTest::mouseClick(d.btnCheckNow, Qt::LeftButton);
                              }},
                         });
    d.ShowUpdateDialog(QString());

    EXPECT_TRUE(steps.allDone());
    EXPECT_TRUE(offWhileChecking) << "Check Now is refused visibly while the check runs";
    EXPECT_EQ(statusWhileChecking, QStringLiteral("Checking for updates..."));
    EXPECT_EQ(messageTexts(),
              std::vector<QString>{
                  QStringLiteral("Update aborted : Automatic Update Error Code: #255\n\nThe update server 127.0.0.1 "
                                 "is too slow: the check for an update did not end within 1.5 s.") +
                  kAbortedTail});
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(d.btnCheckNow->isEnabled()) << "the next showing can check again";
}

TEST_F(UpdateDialogTest, TheFirstStartAsksOnceAndTheSilentCheckFollowsTheAnswer)
{
    publish("the program");
    {
        // No start key is stored yet, so this dialog asks its question. The block ends the steps
        // before the later make() destroys the dialog they refer to.
        TUpdateAvailableDialog& first = make(true);
        ASSERT_TRUE(first.AuFirstTimeStart);
        WizardSteps steps(first, {{0, [](TUpdateAvailableDialog& d) {
                                       d.R2->click();
                                       pressUpdateButton(d, "btnClose");
                                   }}});
        // The silent check shows the question page first and then obeys the answer just given. The
        // published 1.3.0 is newer than 1.0.0, so false can only come from the notification
        // setting.
        EXPECT_FALSE(first.CheckForUpdateAuto(true)) << "an update is there, but notification is off";
        EXPECT_TRUE(steps.allDone());
    }
    const QString section = QStringLiteral("AutomaticUpdate\\UpdateNotification");
    EXPECT_EQ(updateSetupSettings().ReadString(section, QStringLiteral("UpdateNotification"), {}), QStringLiteral("0"));
    EXPECT_EQ(updateSetupSettings().ReadString(section, QStringLiteral("FirstTimeStartID"), {}), kDialogStartKey);

    // The next start asks nothing; with notification on the silent check tells of the update.
    TUpdateAvailableDialog& later = make(true);
    EXPECT_FALSE(later.AuFirstTimeStart);
    EXPECT_FALSE(later.boolAutoUpdateNotificationEnabled);
    later.SetAUU_CheckForUpdateFlag(true);
    EXPECT_TRUE(later.CheckForUpdateAuto(true));
    // The one showing is the first-start page. Finding an update silently reports it through the
    // return value and does not open the dialog.
    EXPECT_EQ(answers.count(kUpdateDialogKind), 1);

    // A silent check that fails says nothing.
    later.WebUpdate.URL = server->url(folder + QStringLiteral("/GONE.INF"));
    EXPECT_FALSE(later.CheckForUpdateAuto(true));
    EXPECT_TRUE(messageTexts().empty());
}

TEST_F(UpdateDialogTest, TheProxySettingsAreCheckedStoredWithASealedPasswordAndApplied)
{
    TUpdateAvailableDialog& d = make();
    EXPECT_TRUE(d.WebUpdate.Proxy.Host.isEmpty()) << "no proxy by default";
    // The port in use without a proxy and the port suggested on the page are separate defaults: 21
    // in the component, 8080 in the edit field.
    EXPECT_EQ(d.WebUpdate.Proxy.Port, 21);
    EXPECT_EQ(d.ProxyPortEdit->text(), QStringLiteral("8080"));

    const QString password = QStringLiteral("proxy-Secret-77");
    WizardSteps steps(d, {
                             {8,
                              [&](TUpdateAvailableDialog& d) {
                                  d.UseProxyCheckBox->setChecked(true);
                                  d.ProxyAddressEdit->setText(QStringLiteral("proxy.plant.local"));
                                  // A letter among the digits, so the text is no number at all.
                                  // The page must refuse it, keep the other entries and stay open
                                  // for the second step, which corrects the port only.
                                  d.ProxyPortEdit->setText(QStringLiteral("31x8"));
                                  d.ProxyUserEdit->setText(QStringLiteral("engineer"));
                                  d.ProxyPasswordEdit->setText(password);
                                  pressUpdateButton(d, "btnAcceptProxy");
                              }},
                             {8,
                              [](TUpdateAvailableDialog& d) {
                                  EXPECT_TRUE(d.isVisible()) << "a bad port keeps the page open";
                                  d.ProxyPortEdit->setText(QStringLiteral("3128"));
                                  pressUpdateButton(d, "btnAcceptProxy");
                              }},
                         });
    d.ShowProxySettingDialog();
    EXPECT_TRUE(steps.allDone());
    ASSERT_EQ(messageTexts().size(), 1u);
    EXPECT_EQ(messageTexts().front(), QStringLiteral("'31x8' is not a valid port number"));

    TReg reg = updateSetupSettings();
    EXPECT_EQ(reg.ReadString(kUpdateProxySection, QStringLiteral("USE"), {}), QStringLiteral("1"));
    EXPECT_EQ(reg.ReadString(kUpdateProxySection, QStringLiteral("PORT"), {}), QStringLiteral("3128"));
    const QString storedPassword = reg.ReadString(kUpdateProxySection, QStringLiteral("PW"), {});
    EXPECT_TRUE(platform::IsProtectedText(storedPassword));
    EXPECT_FALSE(storedPassword.contains(password));
    // The raw file is searched as well, since the password could have been written in plain under
    // some other entry than the one read above.
    QFile settings(platform::SettingsStore::user().fileName());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains(password.toUtf8()));

    EXPECT_EQ(d.WebUpdate.Proxy.Host, QStringLiteral("proxy.plant.local"));
    EXPECT_EQ(d.WebUpdate.Proxy.Port, 3128);
    EXPECT_EQ(d.WebUpdate.Proxy.User, QStringLiteral("engineer"));
    EXPECT_EQ(d.WebUpdate.Proxy.Password, password);

    // A new start reads them back; an old plain password is still read.
    reg.WriteString(kUpdateProxySection, QStringLiteral("PW"), QStringLiteral("old-plain"));
    TUpdateAvailableDialog& again = make();
    EXPECT_EQ(again.WebUpdate.Proxy.Password, QStringLiteral("old-plain"));
    reg.WriteString(kUpdateProxySection, QStringLiteral("USE"), QStringLiteral("0"));
    // With USE at 0 the loaded values go back to the defaults, the password included, although the
    // entries themselves stay in the settings.
    again.Load_Proxy_settings();
    EXPECT_TRUE(again.WebUpdate.Proxy.Host.isEmpty());
    EXPECT_TRUE(again.WebUpdate.Proxy.Password.isEmpty());
    EXPECT_EQ(again.WebUpdate.Proxy.Port, 21);

    // From the options dialog before (or without) a server: the same settings.
    TUpdateAvailableDialog uninitialized;
    WizardSteps fromOptions(uninitialized, {{8, [](TUpdateAvailableDialog& d) {
                                                 EXPECT_EQ(d.ProxyAddressEdit->text(),
                                                           QStringLiteral("proxy.plant.local"));
                                                 d.ProxyPortEdit->setText(QStringLiteral("8888"));
                                                 pressUpdateButton(d, "btnAcceptProxy");
                                             }}});
    uninitialized.ShowProxySettingDialog();
    EXPECT_TRUE(fromOptions.allDone());
    EXPECT_EQ(reg.ReadString(kUpdateProxySection, QStringLiteral("PORT"), {}), QStringLiteral("8888"));
}

TEST_F(UpdateDialogTest, UncheckingEveryFileTurnsNextOffAndTheCloseBoxStopsTheUpdate)
{
    publish("the program");
    TUpdateAvailableDialog& d = make();
    // Both start with the opposite of the expected value, so the checks fail if the step never
    // runs.
    bool nextWithNone = true, nextWithOne = false;
    WizardSteps steps(d, {
                             {1, [](TUpdateAvailableDialog& d) { pressUpdateButton(d, "btnCheckNow"); }},
                             {2, [](TUpdateAvailableDialog& d) { pressUpdateButton(d, "btnUpdateNow"); }},
                             {3, [](TUpdateAvailableDialog& d) { pressUpdateButton(d, "btnNext3"); }},
                             {5,
                              [&](TUpdateAvailableDialog& d) {
                                  for (int i = 0; i < d.FileCheckList->count(); ++i)
                                      d.FileCheckList->item(i)->setCheckState(Qt::Unchecked);
                                  nextWithNone = d.btnNextFiles->isEnabled();
                                  // One checked file out of the two is enough to turn Next on
                                  // again, and it need not be the first.
                                  d.FileCheckList->item(1)->setCheckState(Qt::Checked);
                                  nextWithOne = d.btnNextFiles->isEnabled();
                                  // Closes the window as its close box would. This must count as
                                  // an abort: nothing is fetched or installed, and no question or
                                  // error is shown.
                                  d.close();
                              }},
                         });
    d.ShowUpdateDialog(QString());
    EXPECT_TRUE(steps.allDone());
    EXPECT_FALSE(nextWithNone);
    EXPECT_TRUE(nextWithOne);
    EXPECT_TRUE(d.boolAbortAutoUpdate);
    EXPECT_FALSE(QFile::exists(d.WebUpdate.DownloadFolder + QStringLiteral("/tvsim")));
    EXPECT_TRUE(QDir(install).isEmpty());
    EXPECT_TRUE(messageTexts().empty());
}

TEST_F(UpdateDialogTest, AbortUpdateAsksAndStopsTheDownload)
{
    // 8 MiB, four times the size in the full run, to keep the download going until the step on
    // page 6 can press the abort button.
    publish(QByteArray(8 * 1024 * 1024, 'p'));
    TUpdateAvailableDialog& d = make();
    // Queued before the dialog runs, for the question whether to abort. The default answer is OK,
    // which is not the Yes given here.
    answers.push(mrYes);
    WizardSteps steps(d, {
                             {1, [](TUpdateAvailableDialog& d) { pressUpdateButton(d, "btnCheckNow"); }},
                             {2, [](TUpdateAvailableDialog& d) { pressUpdateButton(d, "btnUpdateNow"); }},
                             {3, [](TUpdateAvailableDialog& d) { pressUpdateButton(d, "btnNext3"); }},
                             {5, [](TUpdateAvailableDialog& d) { pressUpdateButton(d, "btnNext5"); }},
                             {6, [](TUpdateAvailableDialog& d) { pressUpdateButton(d, "btnAbortUpdate"); }},
                         });
    d.ShowUpdateDialog(QString());
    EXPECT_TRUE(steps.allDone());
    EXPECT_EQ(messageTexts(), std::vector<QString>{QStringLiteral("Abort update process?")});
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(QDir(install).isEmpty());
    EXPECT_EQ(restarts, 0);
}

TEST_F(UpdateDialogTest, WithoutItsSettingsTheStartUpCheckIsQuietAndAManualCheckSaysSo)
{
    // The password is passed as a null string, and that alone leaves the dialog uninitialized. The
    // automatic check then just returns false, while the one asked for by the user shows the
    // message; exactly one message must come from the two calls.
    TUpdateAvailableDialog d;
    d.initializeAU(kSetupKeyPath, QStringLiteral("tvsim"), kDialogStartKey, server->url(QStringLiteral("x.INF")),
                   QString(), kDialogUser);
    EXPECT_FALSE(d.AuInitialized);
    EXPECT_FALSE(d.CheckForUpdateAuto(true));
    EXPECT_FALSE(d.CheckForUpdate(true));
    EXPECT_EQ(messageTexts(), std::vector<QString>{QStringLiteral("Automatic Update Not Initialized!")});
}

// The server's password is kept sealed, as the proxy's: a plain one (an older
// settings file, or one written by hand) is read once and sealed in its place.
TEST_F(UpdateDialogTest, TheServerPasswordIsStoredSealedAndAnOldPlainOneIsSealedOnceRead)
{
    const QString section = QStringLiteral("AutomaticUpdate\\Server");
    const QString password = QStringLiteral("server-Secret-41");
    TReg reg = updateSetupSettings();
    reg.WriteString(section, QStringLiteral("HttpUserName"), kDialogUser);
    reg.WriteString(section, QStringLiteral("HttpPassword"), password);

    // This read has a side effect: it returns the plain password and replaces the stored entry
    // with the sealed form, which the lines below examine.
    EXPECT_EQ(ReadUpdateServerSettings().httpPassword, password);
    const QString sealed = reg.ReadString(section, QStringLiteral("HttpPassword"), {});
    EXPECT_TRUE(platform::IsProtectedText(sealed)) << sealed.toStdString();
    EXPECT_FALSE(updateFileBytes(platform::SettingsStore::user().fileName()).contains(password.toUtf8()));

    // Later starts read the sealed one and leave it as it is.
    const int64_t writes = platform::SettingsStore::user().fileWrites();
    const UpdateServerSettings later = ReadUpdateServerSettings();
    EXPECT_EQ(later.httpPassword, password);
    EXPECT_EQ(later.httpUserName, kDialogUser);
    // The stored text must be the very same, not merely another sealed form of the same password.
    EXPECT_EQ(reg.ReadString(section, QStringLiteral("HttpPassword"), {}), sealed);
    EXPECT_EQ(platform::SettingsStore::user().fileWrites(), writes);

    // No password stays no password.
    reg.WriteString(section, QStringLiteral("HttpPassword"), QString());
    EXPECT_TRUE(ReadUpdateServerSettings().httpPassword.isEmpty());
    EXPECT_TRUE(reg.ReadString(section, QStringLiteral("HttpPassword"), {}).isEmpty());
}

} // namespace
