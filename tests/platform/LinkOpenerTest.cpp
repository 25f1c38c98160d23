/*
 * Checks which link targets may reach the desktop and in what form. CheckedLinkUrl turns a target
 * and the program folder into a URL, or into nothing when it refuses; OpenLink applies the same
 * rules and passes what is left to the desktop opener, while OpenWrittenFile takes a file's path
 * without tying it to a folder. The fixture builds a small tree with files inside and outside the
 * program folder, and records every URL that reaches the opener.
 */
#include "platform/LinkOpener.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// Creates the missing parent folders first, since QFile makes none. A failed ASSERT leaves only
// this helper, so the caller's SetUp would carry on without the file.
void writeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
}

// A program folder with documents, a subfolder, a folder outside it and a
// link from inside to a file outside.
class LinkOpenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = testing_support::scratchFolder() + "/links";
        program = root + "/program";
        writeFile(program + "/guide.pdf");
        writeFile(program + "/docs/manual.pdf");
        writeFile(root + "/outside/secret.pdf");
        // QFile::link takes the existing file first and the new link's name second. It does not
        // overwrite, and its result is not looked at, so a link that is already there stays as it
        // is.
        QFile::link(root + "/outside/secret.pdf", program + "/escape.pdf");
        QFile::link(program + "/guide.pdf", program + "/alias.pdf");
        platform::SetDesktopUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override
    {
        // The recorder refers to this fixture's opened, so it must not stay installed once the
        // fixture is destroyed.
        platform::SetDesktopUrlOpener([](const QUrl&) { return false; });
    }

    QString root, program;
    std::vector<QUrl> opened;
};

TEST_F(LinkOpenerTest, OnlyWebMailAndProgramFilesPass)
{
    // Accepted files come back with links resolved. The scratch folder may itself lie behind a
    // link, so the expected URLs are built from the canonical folder, while the targets below use
    // the path as given.
    const QString folder = QFileInfo(program).canonicalFilePath();
    const struct {
        QString target;
        QString expected; // empty: refused
    } rows[] = {
        {"https://www.korvane.example/products", "https://www.korvane.example/products"},
        {"http://example.test/a?b=1#c", "http://example.test/a?b=1#c"},
        {"HTTPS://Example.test/", "https://example.test/"},
        {"  https://example.test/x  ", "https://example.test/x"},
        {"mailto:support@korvane.example", "mailto:support@korvane.example"},
        {"www.korvane.example", "https://www.korvane.example"},
        {"guide.pdf", "file://" + folder + "/guide.pdf"},
        {"docs\\manual.pdf", "file://" + folder + "/docs/manual.pdf"},
        {program + "/docs/manual.pdf", "file://" + folder + "/docs/manual.pdf"},
        {"file://" + program + "/guide.pdf", "file://" + folder + "/guide.pdf"},
        {"alias.pdf", "file://" + folder + "/guide.pdf"}, // a link inside the folder, to a file inside it
        {"", ""},
        {"javascript:alert(1)", ""},
        {"ftp://example.test/file", ""},
        {"smb://server/share/doc.pdf", ""},
        {"data:text/html,<b>x</b>", ""},
        {"mailto:", ""},
        {"https://", ""},
        {"https://exa mple.test/", ""},
        {"missing.pdf", ""},
        {"docs", ""},
        {"../outside/secret.pdf", ""},
        {"docs/../../outside/secret.pdf", ""},
        {"escape.pdf", ""},
        {root + "/outside/secret.pdf", ""},
        {"file://" + root + "/outside/secret.pdf", ""},
        {"/etc/passwd", ""},
        {"C:\\Program Files\\guide.pdf", ""},
        {"c:guide.pdf", ""},
    };
    for (const auto& r : rows) {
        const std::optional<QUrl> url = platform::CheckedLinkUrl(r.target, program);
        // The text after EXPECT_FALSE is evaluated only when the check fails, that is when url
        // holds a value, so the dereference is valid. In the other branch a refusal becomes an
        // empty string, which cannot equal the expected URL.
        if (r.expected.isEmpty())
            EXPECT_FALSE(url) << r.target.toStdString() << " -> " << url->toString().toStdString();
        else
            EXPECT_EQ(url ? url->toString() : QString(), r.expected) << r.target.toStdString();
    }
}

// A mailto link keeps its one address, its subject and its body; every other
// header it names is dropped, and a link that would reach further is refused.
TEST_F(LinkOpenerTest, MailLinksKeepOneAddressASubjectAndABody)
{
    // Escapes are decoded before the address is judged: %40 serves as the "@", but %2C is a comma
    // and so a second address. Header names match in any case, and the first of two subjects wins.
    // A line break in the subject refuses the whole link, be it CR, LF or the line separator
    // %E2%80%A8, because text after it could pass for another header. An address that begins with
    // "-" is refused, as a mail program could read it as an option.
    const struct {
        const char* target;
        const char* expected; // empty: refused
    } rows[] = {
        {"mailto:support@korvane.example?subject=Pump%20drive&body=Hello", //
         "mailto:support@korvane.example?subject=Pump%20drive&body=Hello"},
        {"mailto:support@korvane.example?body=Line%201%0D%0ALine%202", // line breaks belong in a body
         "mailto:support@korvane.example?body=Line%201%0D%0ALine%202"},
        {"MAILTO:support@korvane.example?Subject=A%26B%3DC", "mailto:support@korvane.example?subject=A%26B%3DC"},
        {"mailto:support@korvane.example?subject=first&subject=second", //
         "mailto:support@korvane.example?subject=first"},
        {"mailto:support%40korvane.example", "mailto:support@korvane.example"},
        {"mailto:support@korvane.example#part", "mailto:support@korvane.example"},
        {"mailto:support@korvane.example?cc=boss@example.test&bcc=spy@example.test&attach=/etc/shadow",
         "mailto:support@korvane.example"},
        {"mailto:support@korvane.example?subject=Hi&attachment=%2Fetc%2Fshadow&body=x",
         "mailto:support@korvane.example?subject=Hi&body=x"},
        {"mailto:support@korvane.example?to=spy@example.test&in-reply-to=x&x-header=1",
         "mailto:support@korvane.example"},
        {"mailto:support@korvane.example?subject=Hi%0D%0ABcc:%20spy@example.test", ""},
        {"mailto:support@korvane.example?subject=Hi%0ABcc:%20spy@example.test", ""},
        {"mailto:support@korvane.example?subject=Hi%0DBcc:%20spy@example.test", ""},
        {"mailto:support@korvane.example?subject=Hi%E2%80%A8Bcc:%20spy@example.test", ""},
        {"mailto:support@korvane.example?subject=Hi\nBcc: spy@example.test", ""},
        {"mailto:support@korvane.example,spy@example.test", ""},
        {"mailto:support@korvane.example%2Cspy@example.test", ""},
        {"mailto:support@korvane.example;spy@example.test", ""},
        {"mailto:support@korvane.example%0ABcc:spy@example.test", ""},
        {"mailto:Support%20%3Csupport@korvane.example%3E", ""},
        {"mailto:--attach=/etc/shadow", ""},
        {"mailto:-oProxyCommand@example.test", ""},
        {"mailto://support@korvane.example", ""},
        {"mailto:?to=support@korvane.example", ""},
        {"mailto:no-address", ""},
    };
    for (const auto& r : rows) {
        const std::optional<QUrl> url = platform::CheckedLinkUrl(QString::fromLatin1(r.target), program);
        // The fully encoded form is compared because the default form would show %20 as a space
        // and hide whether the escapes survived. In "A%26B%3DC", for example, a decoded "&" would
        // split the subject in two.
        if (*r.expected == 0)
            EXPECT_FALSE(url) << r.target << " -> " << url->toString(QUrl::FullyEncoded).toStdString();
        else
            EXPECT_EQ(url ? url->toString(QUrl::FullyEncoded) : QString(), QString::fromLatin1(r.expected)) << r.target;
    }
}

TEST_F(LinkOpenerTest, OpeningHandsOnlyCheckedUrlsToTheDesktop)
{
    EXPECT_TRUE(platform::OpenLink("guide.pdf", program));
    EXPECT_FALSE(platform::OpenLink("escape.pdf", program));
    EXPECT_FALSE(platform::OpenLink("javascript:alert(1)", program));
    EXPECT_TRUE(platform::OpenLink("www.korvane.example", program));
    // Four calls but two URLs: the refused targets never got as far as the opener.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_EQ(opened[1].toString(), QStringLiteral("https://www.korvane.example"));

    platform::SetDesktopUrlOpener([](const QUrl&) { return false; });
    EXPECT_FALSE(platform::OpenLink("guide.pdf", program)); // the desktop could not open it
}

} // namespace

namespace
{

TEST_F(LinkOpenerTest, AFileTheProgramWroteOpensWhereverItLies)
{
    // The same file is refused as a link in the table above; here no program folder is given to
    // hold it against.
    ASSERT_TRUE(platform::OpenWrittenFile(root + "/outside/secret.pdf"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QFileInfo(root + "/outside/secret.pdf").canonicalFilePath()));
    EXPECT_FALSE(platform::OpenWrittenFile(root + "/outside/missing.pdf"));
    // A path must name an existing file: a missing one, a folder and a null string each return
    // false and leave opened at one entry.
    EXPECT_FALSE(platform::OpenWrittenFile(root + "/outside"));
    EXPECT_FALSE(platform::OpenWrittenFile(QString()));
    EXPECT_EQ(opened.size(), 1u);
}

} // namespace
