// Every data file the program takes from its folder is read under the rule of
// the libraries: from a program folder anyone can write, or as a file anyone
// can write, it is not read, and the user is told its name and the reason once
// per start.

#include "AskedTexts.h"
#include "TestSupport.h"
#include "app/dialogs/DriveDoc.h"
#include "app/dialogs/HelpWindow.h"
#include "app/dialogs/REVHIS1.h"
#include "comm/IcfFile.h"
#include "files/ReportTemplate.h"
#include "model/Catalogue.h"
#include "model/ProgramGlobals.h"
#include "model/SetupOptions.h"
#include "platform/LinkOpener.h"
#include "platform/ModalSeam.h"
#include "platform/TrustedFilesReport.h"
#include "platform/uHelp.h"
#include "simulators/SimInfo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

// One small page serves both RTF readers, because these tests ask whether a file is taken and not
// how it looks.
const QByteArray kRtf = "{\\rtf1\\ansi A page of the program.\\par}";
// The end shared by the messages. It starts with the full stop, so it is joined directly to the
// reason.
const QString kRule = QStringLiteral(". Only files in the program folder that no other user can change are read.");

// Gives each test its own program folder and points the global Program_Folder at it, so
// permissions can be changed without touching the build's files. The helpers and the two data
// members are public because the reader table below uses them from plain lambdas.
class DataFileTrust : public ::testing::Test
{
public:
    void SetUp() override
    {
        savedFolder_ = Program_Folder;
        // Notes the address and reports success, so a document counts as opened without starting a
        // viewer on the desktop.
        platform::SetDesktopUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        platform::SetPdfViewerCheck([] { return true; });
        platform::ForgetReportedFiles(); // a start of its own
        // The unique name keeps files and permissions of one test from reaching the next.
        folder = testing_support::scratchFolder() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                 QStringLiteral("/program");
        ASSERT_TRUE(QDir().mkpath(folder));
        // mkpath leaves the mode to the umask, which may allow group writing. The mode is set
        // outright so that the folder starts out writable by its owner alone.
        mode(folder, 0755);
        Program_Folder = folder;
    }
    // The opener set in SetUp captures this fixture, so it has to be replaced before the fixture
    // goes. The help test's page viewer likewise refers to a local list and is removed here. The
    // folder gets 0755 back because a test may leave it at 0777.
    void TearDown() override
    {
        mode(folder, 0755);
        Program_Folder = savedFolder_;
        platform::SetDesktopUrlOpener([](const QUrl&) { return false; });
        platform::SetPdfViewerCheck([] { return false; });
        TCustomHelp::SetPageViewer(nullptr);
    }
    // chmod applies the bits exactly, whatever the umask is. The path is encoded first because the
    // system call takes bytes, not a QString.
    static void mode(const QString& path, mode_t m) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), m), 0); }
    // Writes a file below the program folder, making subfolders as needed, and ends with mode
    // 0644. A file put again therefore loses an earlier 0666.
    void put(const QString& name, const QByteArray& bytes) const
    {
        const QString path = folder + u'/' + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << path.toStdString();
        file.close();
        mode(path, 0644);
    }
    // Reads the bytes so that a test can put a copy in its own folder and change the copy's mode.
    // The variable is looked up at each call, so while the help test redirects it this would read
    // from the scratch folder.
    static QByteArray shipped(const QString& name)
    {
        // The build's program folder, where the tests find the shipped files.
        QFile file(qEnvironmentVariable("TVSIM_PROGRAM_FOLDER") + u'/' + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }
    // The picture is 5 pixels wide, and the report picture test recognises it by that width.
    static QByteArray picture()
    {
        QImage image(5, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    static QStringList shownTexts(const modal::ScriptedAnswers& answers) { return AskedTexts(answers); }

    QString folder;
    // Addresses given to the opener since the last clear. The document reader takes a non-empty
    // list as success, so old entries must be cleared before a refusal is checked.
    std::vector<QUrl> opened;

private:
    QString savedFolder_;
};

// Each reader, the file it reads and whether it took it.
struct Reader {
    // The words the message puts before the file name. They are compared literally, so they must
    // match the program's wording.
    const char* kind;
    const char* file;
    std::function<QByteArray()> content;
    std::function<bool(DataFileTrust&)> read; // true when the file was taken
};

// Each entry calls the program's own reader and reduces the outcome to taken or not taken. Both
// permission tests run over this table, so a new kind of data file is covered by adding an entry
// here.
std::vector<Reader> readers()
{
    return {
        {"report template", "PRMREPORT_Tvp.fr3", [] { return DataFileTrust::shipped(u"PRMREPORT_Tvp.fr3"_qs); },
         [](DataFileTrust& t) {
             TReportTemplate report;
             QString error;
             return LoadReportTemplate(t.folder + u"/PRMREPORT_Tvp.fr3"_qs, report, error);
         }},
        {"revision history", "KSIMTV_REV.rtf", [] { return kRtf; },
         [](DataFileTrust&) { return TREVHIS1().FormShow(); }},
        {"information page", "TVSIM_INF02.rtf", [] { return kRtf; },
         [](DataFileTrust&) {
             TSimInformation information;
             // Selects the page kept in TVSIM_INF02.rtf, the file named in this entry.
             information.intDocumentSelected = 2;
             return information.FormShow();
         }},
        {"document", "TVM_QuickStartGuide.pdf", [] { return QByteArray("%PDF-1.4 a guide"); },
         [](DataFileTrust& t) {
             Open_PDF_File(u"TVM_QuickStartGuide.pdf"_qs);
             return !t.opened.empty();
         }},
        {"copy unit template", "TVM_1020U.icf", [] { return DataFileTrust::shipped(u"TVM_1020U.icf"_qs); },
         [](DataFileTrust& t) { return TIcfFile().Load(t.folder + u"/TVM_1020U.icf"_qs, false); }},
        {"link list", "product.ucm", [] { return QByteArray("[1]\r\nProductURL=https://www.korvane.example/\r\n"); },
         [](DataFileTrust& t) {
             LoadProductLinks(t.folder);
             // The table is global and outlives a call. In the folder test it still holds this
             // address from the first round, so a refused load must also drop the old entry to
             // give false.
             return Product_Link_Table[1] == u"https://www.korvane.example/"_qs;
         }},
    };
}

TEST_F(DataFileTrust, AFileOfAProgramFolderAnyoneCanWriteIsNamedAndNotRead)
{
    // All files are in place before the folder's mode changes, so the two rounds below read the
    // same files.
    for (const Reader& r : readers())
        put(QString::fromLatin1(r.file), r.content());
    for (const Reader& r : readers()) {
        SCOPED_TRACE(r.kind);
        modal::ScriptedAnswers answers;
        // Shows that the reader accepts its file under good permissions, so the refusal below
        // comes from the folder's mode and not from the content.
        EXPECT_TRUE(r.read(*this)) << "taken from a folder of the user alone";
        EXPECT_EQ(shownTexts(answers), QStringList());
    }
    // The files themselves stay at 0644, which is why the reason expected is the folder.
    mode(folder, 0777);
    // The first round opened the guide, and that entry would make the document reader report
    // success again.
    opened.clear();
    for (const Reader& r : readers()) {
        SCOPED_TRACE(r.kind);
        const QString told = QStringLiteral("The %1 %2 was not read: the program folder is writable by others")
                                 .arg(QString::fromLatin1(r.kind), QString::fromLatin1(r.file)) +
                             kRule;
        // The second read is refused as well but must not repeat the message. The answers are new
        // in each round, so the count covers one read: 1 for time 1, 0 for time 2.
        for (int time = 1; time <= 2; ++time) {
            modal::ScriptedAnswers answers;
            EXPECT_FALSE(r.read(*this));
            // Named the first time; the command's own failure, if it has one, every time.
            EXPECT_EQ(shownTexts(answers).count(told), time == 1 ? 1 : 0)
                << shownTexts(answers).join(u'\n').toStdString();
        }
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(DataFileTrust, AFileAnyoneCanWriteIsNamedAndNotRead)
{
    for (const Reader& r : readers()) {
        SCOPED_TRACE(r.kind);
        put(QString::fromLatin1(r.file), r.content());
        // The folder stays at 0755, so the message has to give the file as the reason.
        mode(folder + u'/' + QString::fromLatin1(r.file), 0666);
        modal::ScriptedAnswers answers;
        EXPECT_FALSE(r.read(*this));
        // Looks for the message among the texts instead of comparing the whole list, since a
        // command may add a failure message of its own.
        EXPECT_TRUE(
            shownTexts(answers).contains(QStringLiteral("The %1 %2 was not read: the file is writable by others")
                                             .arg(QString::fromLatin1(r.kind), QString::fromLatin1(r.file)) +
                                         kRule))
            << shownTexts(answers).join(u'\n').toStdString();
    }
    EXPECT_TRUE(opened.empty());
}

// A template's picture is read as its template is: one anyone can change is
// named and its object stays empty.
TEST_F(DataFileTrust, AReportPictureAnyoneCanWriteIsNamedAndLeftOut)
{
    put(u"pictures/logo.png"_qs, picture());
    const QByteArray xml = "<tvsim-report version=\"1\"><page><band><picture name=\"Logo\" file=\"pictures/logo.png\"/>"
                           "</band></page></tvsim-report>";
    // Parses the template anew at each call and returns the picture's width. Without a page it
    // gives -1, which keeps a template that failed apart from an empty picture, whose width is 0.
    // Parsing has to succeed in both cases: a refused picture does not refuse its template.
    const auto width = [&] {
        TReportTemplate t;
        QString error;
        EXPECT_TRUE(ParseReportTemplate(xml, folder, t, error)) << error.toStdString();
        return t.pages.empty() ? -1 : t.pages[0].bands[0].objects[0].picture.width();
    };
    EXPECT_EQ(width(), 5);
    mode(folder + u"/pictures/logo.png"_qs, 0666);
    modal::ScriptedAnswers answers;
    EXPECT_EQ(width(), 0);
    // The whole list is compared, so exactly one message is allowed. It gives the bare file name,
    // without the pictures folder.
    EXPECT_EQ(shownTexts(answers),
              QStringList{u"The report picture logo.png was not read: the file is writable by others"_qs + kRule});
}

// The help's pages and what they show are read the same way, in the help
// window and through the topics the program asks for.
TEST_F(DataFileTrust, AHelpPageOrPictureAnyoneCanWriteIsNamedAndNotShown)
{
    const QString help = folder + u"/KSIMTVP.help"_qs;
    put(u"KSIMTVP.help/Welcome.htm"_qs, "<html><body>welcome page<img src=\"logo.png\"></body></html>");
    put(u"KSIMTVP.help/logo.png"_qs, picture());
    // put() made this folder with the umask's mode. It is set outright because the help folder's
    // own permissions are checked too.
    mode(help, 0755);
    // Makes the scratch folder the program folder for the help's lookup, and ends with the test.
    const testing_support::ScopedEnvironmentVariable programFolder("TVSIM_PROGRAM_FOLDER", QFile::encodeName(folder));
    QStringList viewed;
    // Notes which pages get as far as the viewer and then shows them in the real window. The list
    // staying empty later proves that a refused page never came here.
    TCustomHelp::SetPageViewer([&](const QString& page) {
        viewed << QFileInfo(page).fileName();
        return ShowHelpPageInWindow(page);
    });
    THelp topics;
    topics.SetChmFile(u"KSIMTVP.chm"_qs);
    // The .chm name is resolved to the .help folder of the same base name.
    ASSERT_EQ(topics.GetChmFile(), help);
    EXPECT_EQ(topics.HelpTopic(help_topic::Welcome), 1);
    THelpWindow* window = ProgramHelpWindow();
    ASSERT_NE(window, nullptr);
    // The document may hold the picture as a pixmap or as raw bytes, so both forms are looked at.
    // A refused picture is empty in either.
    const auto pictureLoaded = [&] {
        const QVariant data = window->Viewer->document()->resource(QTextDocument::ImageResource, QUrl(u"logo.png"_qs));
        return data.typeId() == QMetaType::QPixmap ? !data.value<QPixmap>().isNull() : !data.toByteArray().isEmpty();
    };
    EXPECT_TRUE(pictureLoaded());

    // A picture anyone can change is not shown, and named once the page is laid out.
    mode(help + u"/logo.png"_qs, 0666);
    delete window; // a window of its own, which reads the page anew
    {
        modal::ScriptedAnswers answers;
        ASSERT_TRUE(ShowHelpPageInWindow(help + u"/Welcome.htm"_qs));
        window = ProgramHelpWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->Viewer->toPlainText().contains(u"welcome page"_qs));
        EXPECT_FALSE(pictureLoaded());
        const QString told = u"The help page logo.png was not read: the file is writable by others"_qs + kRule;
        // The message does not come from the call that shows the page, so events are handled until
        // it appears.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownTexts(answers).contains(told); }))
            << shownTexts(answers).join(u'\n').toStdString();
    }

    // A page in a help folder anyone can write is not shown at all.
    mode(help, 0777);
    // Drops the Welcome page noted in the first part, so that an empty list means it was not
    // viewed this time.
    viewed.clear();
    modal::ScriptedAnswers answers;
    EXPECT_EQ(topics.HelpTopic(help_topic::Welcome), 0);
    EXPECT_EQ(viewed, QStringList());
    EXPECT_EQ(shownTexts(answers),
              QStringList{u"The help page Welcome.htm was not read: the help folder is writable by others"_qs + kRule});
    delete window;
}

} // namespace
