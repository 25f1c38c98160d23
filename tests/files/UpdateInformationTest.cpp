/*
 * Checks how an update's description, a text of [Section] and key=value lines, becomes an
 * UpdateInformation or is refused with a reason. ParseUpdateInformation returns an empty optional
 * on refusal and puts the reason in the error text. It also turns away entries that would replace
 * the program's update key, the rule that IsUpdateKeyFileName answers on its own for a name and a
 * configured key path. Versions are parsed first and then compared by IsNewerUpdateVersion.
 */
#include "files/UpdateInformation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// 64 hexadecimal digits, which decode to 32 bytes; the refusal cases shorten or spoil them.
const QByteArray kSha = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

TEST(UpdateInformation, AFileIsReadWithItsVersionTextAndFiles)
{
    // Mixes what the reader must tolerate: CR LF line ends, a comment line, blanks around "=", an
    // unknown key, keys in either case and in a different order.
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
                            "SHA256=9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08\r\n"
                            "Description=The program\r\n"
                            "Unknown=kept for later formats\r\n"
                            "[File2]\r\n"
                            "Name=KSIMTV_REV.rtf\r\n"
                            "sha256 = 9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08\r\n"
                            "Size=0\r\n";
    QString error;
    const std::optional<UpdateInformation> info = ParseUpdateInformation(text, &error);
    ASSERT_TRUE(info) << error.toStdString();
    EXPECT_EQ(info->Version, QVersionNumber(1, 12, 3));
    // Blank lines around the text are dropped and line ends become "\n", but the indentation
    // stays. A bracket within a line starts no section.
    EXPECT_EQ(info->WhatsNew, QStringLiteral("Faster start.\n  - indented [not a section"));
    ASSERT_EQ(info->Files.size(), 2);
    EXPECT_EQ(info->Files[0].Name, QStringLiteral("tvsim"));
    EXPECT_EQ(info->Files[0].Size, 1024);
    EXPECT_EQ(info->Files[0].Description, QStringLiteral("The program"));
    EXPECT_EQ(info->Files[0].Sha256, QByteArray::fromHex(kSha));
    EXPECT_EQ(info->Files[1].Name, QStringLiteral("KSIMTV_REV.rtf"));
    // Zero is a stated size and is accepted; only a missing Size line is refused.
    EXPECT_EQ(info->Files[1].Size, 0);
    // The digests are compared as bytes, so the upper-case digits of File1 equal the lower-case
    // ones of File2.
    EXPECT_EQ(info->Files[1].Sha256, info->Files[0].Sha256);
}

TEST(UpdateInformation, UnusableFilesAreRefusedWithAReason)
{
    // Everything up to "Name=" is valid, so a refusal can only come from what a case appends.
    // Appended Size or SHA256 lines repeat a key of the same section, and the repeated value is
    // checked as well.
    const QByteArray file = "[Update]\nVersion=1.2\n[File1]\nSize=5\nSHA256=" + kSha + "\nName=";
    const struct {
        QByteArray text;
        const char* reason;
    } cases[] = {
        {"[File1]\nName=tvsim\n", "[Update] section is missing"},
        {"[Update]\nVersion=1.x\n", "not a version number"},
        {"[Update]\nVersion=\n", "not a version number"},
        {file + "../tvsim\n", "not a plain file name"},
        {file + "/usr/bin/tvsim\n", "not a plain file name"},
        {file + ".bashrc\n", "not a plain file name"},
        {"[Update]\nVersion=1.2\n[File1]\nDescription=no name\n", "not a plain file name"},
        {file + "tvsim.sig\n", "kept for signatures"},
        {file + "a\n[File2]\nName=a\nSize=5\nSHA256=" + kSha + "\n", "listed twice"},
        {file + "a\nSize=-5\n", "not a number of bytes"},
        {"[Update]\nVersion 1.2\n", "is not a setting"},
        {"[Update]\nVersion=1.2\n[File1]\nName=tvsim\nSHA256=" + kSha + "\n", "the size of tvsim is not stated"},
        {"[Update]\nVersion=1.2\n[File1]\nName=tvsim\nSize=5\n", "the SHA-256 of tvsim is not stated"},
        {file + "tvsim\nSHA256=" + kSha.left(63) + "\n", "is not 64 hexadecimal digits"},
        {file + "tvsim\nSHA256=" + kSha.left(63) + "g\n", "is not 64 hexadecimal digits"},
        {file + "Tvsim-Update-Key.pem\n", "the program's update key"},
    };
    for (const auto& c : cases) {
        QString error;
        // No key path is passed, so the last case shows that the default key name is refused
        // without one, whatever its capitals.
        EXPECT_FALSE(ParseUpdateInformation(c.text, &error)) << c.text.constData();
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.reason)))
            << c.text.constData() << " gave " << error.toStdString();
    }
}

TEST(UpdateInformation, TheUpdateKeyIsKnownInEveryCaseAndPathForm)
{
    // Only the file name of this path counts: "Plant-Key.PEM" matches although no folder is given.
    // The default name stays refused beside the configured one.
    const QString configured = QStringLiteral("/etc/tvsim/plant-key.pem");
    // A backslash separates folders like a slash, and trailing dots and blanks are ignored, so
    // "tvsim-update-key.pem. " is still the key. Names that merely contain the key's name are not.
    const struct {
        const char* name;
        bool key;
    } cases[] = {
        {"tvsim-update-key.pem", true},
        {"TVSIM-UPDATE-KEY.PEM", true},
        {"./tvsim-update-key.pem", true},
        {"a/../tvsim-update-key.pem", true},
        {"..\\Tvsim-Update-Key.pem", true},
        {"tvsim-update-key.pem. ", true},
        {"Plant-Key.PEM", true},
        {"tvsim-update-key.pem.bak", false},
        {"old-tvsim-update-key.pem", false},
        {"tvsim", false},
        {"plant-key.pem.sig", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsUpdateKeyFileName(QString::fromLatin1(c.name), configured), c.key) << c.name;
    EXPECT_FALSE(IsUpdateKeyFileName(QStringLiteral("plant-key.pem"), QString())) << "no key named: only the default";
}

TEST(UpdateInformation, AVersionIsNewerByNumberAndNotByTrailingZeros)
{
    const auto newer = [](const char* offered, const char* own) {
        return IsNewerUpdateVersion(ParseUpdateVersion(QString::fromLatin1(offered)),
                                    ParseUpdateVersion(QString::fromLatin1(own)));
    };
    // Compared as text, "1.10.0" would come before "1.9.9"; as numbers 10 is above 9.
    EXPECT_TRUE(newer("1.10.0", "1.9.9"));
    EXPECT_TRUE(newer("2", "1.99"));
    // QVersionNumber itself ranks 1.2.0 above 1.2, so a plain comparison would offer the same
    // version again. Both directions are checked.
    EXPECT_FALSE(newer("1.2.0", "1.2"));
    EXPECT_FALSE(newer("1.2", "1.2.0"));
    EXPECT_FALSE(newer("1.1.9", "1.2"));
    // A suffix makes the whole version null instead of being cut off to leave 1.2.0.
    EXPECT_TRUE(ParseUpdateVersion(QStringLiteral("1.2.0-beta")).isNull());
}

} // namespace

namespace
{

// A key that is a link names its real file too: an entry of that name would
// replace the key through the link, as would one naming a link on the way.
TEST(UpdateInformation, TheFilesTheKeysLinksLeadThroughAreTheKeyToo)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString key = folder.filePath(QStringLiteral("tvsim-update-key.pem"));
    // Relative targets are resolved from the folder that holds the link. The chain runs from
    // tvsim-update-key.pem over mykey.pem to keys/current.pem, and both links dangle until that
    // file is created below.
    ASSERT_TRUE(QFile::link(QStringLiteral("mykey.pem"), key));
    ASSERT_TRUE(QFile::link(QStringLiteral("keys/current.pem"), folder.filePath(QStringLiteral("mykey.pem"))));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("keys")));
    QFile real(folder.filePath(QStringLiteral("keys/current.pem")));
    ASSERT_TRUE(real.open(QIODevice::WriteOnly));
    real.write("-----BEGIN PUBLIC KEY-----\n");
    real.close();

    // "current.pem" counts by name alone, although the file lies in keys. The folder "keys" is on
    // the path but is neither a link in the chain nor its end.
    const struct {
        const char* name;
        bool key;
    } cases[] = {
        {"mykey.pem", true},           {"MYKEY.PEM", true},    {"current.pem", true},
        {"./keys/../mykey.pem", true}, {"yourkey.pem", false}, {"keys", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsUpdateKeyFileName(QString::fromLatin1(c.name), key), c.key) << c.name;

    QString error;
    // Size and digest are well formed, so the name is the only ground for refusal; the same text
    // with other.png's place taken by other.pem passes below with the same key.
    const QByteArray text = "[Update]\nVersion=1.2.0\n[File1]\nName=mykey.pem\nSize=4\nSHA256=" + kSha + "\n";
    EXPECT_FALSE(ParseUpdateInformation(text, &error, key));
    EXPECT_EQ(error, QStringLiteral("mykey.pem is the program's update key, which no update replaces"));
    EXPECT_TRUE(ParseUpdateInformation(QByteArray(text).replace("mykey.pem", "other.pem"), &error, key))
        << error.toStdString();
}

} // namespace
