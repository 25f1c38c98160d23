/*
 * Checks that text sealed for the user opens again, and that a damaged value or one sealed under
 * another key gives an empty string. Sealed values are the mark "protected:" followed by Base64.
 * Both tests work on the same key file, which the second one removes to make earlier values
 * unreadable.
 */
#include "platform/UserDataProtection.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace
{

using platform::ProtectForUser;
using platform::UnprotectForUser;

TEST(UserDataProtection, ASecretIsStoredSealedAndOpensAgain)
{
    // The ä takes a character outside ASCII through the round trip.
    const QString secret = QStringLiteral("Pr0xy-pässword");
    const std::optional<QString> stored = ProtectForUser(secret);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(platform::IsProtectedText(*stored));
    EXPECT_FALSE(stored->contains(QStringLiteral("Pr0xy")));
    EXPECT_NE(*ProtectForUser(secret), *stored) << "a fresh nonce each time";
    EXPECT_EQ(UnprotectForUser(*stored), secret);

    const QFileInfo key(platform::UserKeyFileName());
    ASSERT_TRUE(key.exists());
    // Only group and other bits are tested; the owner's are left open.
    EXPECT_EQ(key.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), 0);
}

TEST(UserDataProtection, PlainOldValuesAreReadAndDamagedOnesGiveNothing)
{
    // Without the mark a value is returned as it stands.
    EXPECT_EQ(UnprotectForUser(QStringLiteral("plain-old-password")), QStringLiteral("plain-old-password"));
    EXPECT_EQ(*ProtectForUser(QString()), QString());

    QString stored = *ProtectForUser(QStringLiteral("secret"));
    const QString mark = QStringLiteral("protected:");
    ASSERT_TRUE(stored.startsWith(mark));
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(mark.size()).toLatin1());
    for (const qsizetype at : {qsizetype(0), qsizetype(14), sealed.size() - 1}) { // nonce, text, tag
        QByteArray changed = sealed;
        // One flipped bit keeps the length and the Base64 valid, so only the check of the content
        // can reject it.
        changed[at] = char(changed[at] ^ 0x01);
        EXPECT_EQ(UnprotectForUser(mark + QString::fromLatin1(changed.toBase64())), QString()) << at;
    }
    // The mark alone decides that a value is sealed: a broken or empty rest is not handed back as
    // plain text.
    EXPECT_EQ(UnprotectForUser(QStringLiteral("protected:not base64 !")), QString());
    EXPECT_EQ(UnprotectForUser(QStringLiteral("protected:")), QString());

    // Another user's key (here: a new key) cannot open it.
    ASSERT_TRUE(QFile::remove(platform::UserKeyFileName()));
    EXPECT_EQ(UnprotectForUser(stored), QString());
    EXPECT_EQ(UnprotectForUser(*ProtectForUser(QStringLiteral("again"))), QStringLiteral("again"));
}

} // namespace
