/*
 * Feeds short update information texts to ParseUpdateInformation and pairs of version numbers to
 * IsNewerUpdateVersion. The parser gives back an empty optional when it refuses a text and leaves
 * the reason in the QString passed by address, so the refusal test looks at both. The texts are
 * byte arrays in memory, so no file, server or signature plays a part here.
 */
#include "app/dialogs/UpdateInformation.h"

#include <gtest/gtest.h>

namespace
{

TEST(UpdateInformation, AFileIsReadWithItsVersionTextAndFiles)
{
    // CRLF line ends, a comment, blank lines, spaces around "=" and an unknown key stand together
    // in one text, because none of them may make the parser refuse it.
    const QByteArray text = "; update of the simulator\r\n"
                            "[Update]\r\n"
                            "Version = 1.12.3\r\n"
                            "\r\n"
                            "[WhatsNew]\r\n"
                            "\r\n"
                            "Faster start.\r\n"
                            "  - indented [not a section\r\n"
                            "\r\n"
                            "[File1]\r\n"
                            "Name=tvsim\r\n"
                            "Size=1024\r\n"
                            "Description=The program\r\n"
                            "Unknown=kept for later formats\r\n"
                            "[File2]\r\n"
                            "Name=KSIMTV_REV.rtf\r\n";
    QString error;
    const std::optional<UpdateInformation> info = ParseUpdateInformation(text, &error);
    ASSERT_TRUE(info) << error.toStdString();
    EXPECT_EQ(info->Version, QVersionNumber(1, 12, 3));
    // Blank lines around the text are dropped and CRLF becomes a plain newline, but the indent of
    // the second line stays. Its "[" is not at the start of the line, so it opens no section.
    EXPECT_EQ(info->WhatsNew, QStringLiteral("Faster start.\n  - indented [not a section"));
    ASSERT_EQ(info->Files.size(), 2);
    EXPECT_EQ(info->Files[0].Name, QStringLiteral("tvsim"));
    EXPECT_EQ(info->Files[0].Size, 1024);
    EXPECT_EQ(info->Files[0].Description, QStringLiteral("The program"));
    EXPECT_EQ(info->Files[1].Name, QStringLiteral("KSIMTV_REV.rtf"));
    // [File2] has no Size line; -1 keeps an unstated size apart from a stated size of 0.
    EXPECT_EQ(info->Files[1].Size, -1);
}

TEST(UpdateInformation, UnusableFilesAreRefusedWithAReason)
{
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"[File1]\nName=tvsim\n", "[Update] section is missing"},
        {"[Update]\nVersion=1.x\n", "not a version number"},
        {"[Update]\nVersion=\n", "not a version number"},
        {"[Update]\nVersion=1.2\n[File1]\nName=../tvsim\n", "not a plain file name"},
        {"[Update]\nVersion=1.2\n[File1]\nName=/usr/bin/tvsim\n", "not a plain file name"},
        {"[Update]\nVersion=1.2\n[File1]\nName=.bashrc\n", "not a plain file name"},
        {"[Update]\nVersion=1.2\n[File1]\nDescription=no name\n", "not a plain file name"},
        {"[Update]\nVersion=1.2\n[File1]\nName=tvsim.sig\n", "kept for signatures"},
        {"[Update]\nVersion=1.2\n[File1]\nName=a\n[File2]\nName=a\n", "listed twice"},
        {"[Update]\nVersion=1.2\n[File1]\nName=a\nSize=-5\n", "not a number of bytes"},
        {"[Update]\nVersion 1.2\n", "is not a setting"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(ParseUpdateInformation(c.text, &error)) << c.text;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.reason))) << c.text << " gave " << error.toStdString();
    }
}

TEST(UpdateInformation, AVersionIsNewerByNumberAndNotByTrailingZeros)
{
    const auto newer = [](const char* offered, const char* own) {
        return IsNewerUpdateVersion(ParseUpdateVersion(QString::fromLatin1(offered)),
                                    ParseUpdateVersion(QString::fromLatin1(own)));
    };
    // Compared as text, "1.10.0" would sort before "1.9.9"; as numbers, 10 is greater than 9.
    EXPECT_TRUE(newer("1.10.0", "1.9.9"));
    EXPECT_TRUE(newer("2", "1.99"));
    EXPECT_FALSE(newer("1.2.0", "1.2"));
    EXPECT_FALSE(newer("1.2", "1.2.0"));
    EXPECT_FALSE(newer("1.1.9", "1.2"));
    // The whole text has to be a version: QVersionNumber::fromString alone would take 1.2.0 and
    // stop at the suffix. A null version marks the refusal.
    EXPECT_TRUE(ParseUpdateVersion(QStringLiteral("1.2.0-beta")).isNull());
}

} // namespace
