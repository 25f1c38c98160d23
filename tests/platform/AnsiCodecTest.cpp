/*
 * Checks that text survives the trip to Windows-1252 bytes and back, that lines split at CRLF, LF
 * or CR but are written with CRLF, and that the private temporary folder keeps others out.
 */
#include "platform/AnsiCodec.h"
#include "platform/Folders.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(AnsiCodec, Windows1252RoundTrip)
{
    const QString text = QStringLiteral("\u20ac 5 \u00b0C \u2013 \u00e9t\u00e9");
    const QByteArray bytes = platform::toWindows1252(text);
    // The literal is split after \xb0 because the C that follows would be read as another hex
    // digit of the escape.
    EXPECT_EQ(bytes, QByteArray("\x80 5 \xb0"
                                "C \x96 \xe9t\xe9"));
    EXPECT_EQ(platform::fromWindows1252(bytes), text);
    EXPECT_EQ(platform::toWindows1252(QStringLiteral("\u4e2d")), QByteArray("?"));
}

TEST(AnsiCodec, LinesWithAnyEnding)
{
    const QStringList lines = platform::ansiLines("a\r\nb\nc\rd");
    EXPECT_EQ(lines, (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(platform::ansiText({"a", "b"}), QByteArray("a\r\nb\r\n"));
    EXPECT_EQ(platform::ansiLines(platform::ansiText({"x", "", "y"})), (QStringList{"x", "", "y"}));
}

TEST(Folders, PrivateTempFolderIsOnlyForThisUser)
{
    const QString folder = platform::privateTempFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QFileInfo info(folder);
    EXPECT_TRUE(info.isDir());
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
}

} // namespace
