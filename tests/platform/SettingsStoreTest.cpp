#include "platform/SettingsStore.h"

#include "FileSizeLimit.h"
#include "QtMessages.h"
#include "TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace
{

// Forgetting what was read while a batch holds writes back: the writes reach
// the file first, and the file keeps every value.
TEST(SettingsStoreBatch, AReloadDuringABatchKeepsItsWrites)
{
    const QString file = testing_support::scratchFolder() + QStringLiteral("/reload-in-batch.ini");
    QFile::remove(file);
    platform::SettingsStore store(file);
    ASSERT_TRUE(store.write(QStringLiteral("A"), QStringLiteral("kept"), QStringLiteral("1")));
    {
        const platform::SettingsBatch batch(store);
        store.write(QStringLiteral("A"), QStringLiteral("written"), QStringLiteral("2"));
        store.reload();
        EXPECT_EQ(store.read(QStringLiteral("A"), QStringLiteral("written")), QStringLiteral("2"));
        store.write(QStringLiteral("A"), QStringLiteral("later"), QStringLiteral("3"));
    }
    platform::SettingsStore reread(file);
    EXPECT_EQ(reread.read(QStringLiteral("A"), QStringLiteral("kept")), QStringLiteral("1"));
    EXPECT_EQ(reread.read(QStringLiteral("A"), QStringLiteral("written")), QStringLiteral("2"));
    EXPECT_EQ(reread.read(QStringLiteral("A"), QStringLiteral("later")), QStringLiteral("3"));
}

QString contentsOf(const QString& FileName)
{
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(cannot be read)");
}

// A disk that refuses the new file part way leaves the old one whole, and the
// failure is named once on the standard error, not at every later write.
TEST(SettingsStoreOnAFullDisk, AWriteThatTheDiskRefusesKeepsTheOldFileAndSaysSo)
{
    const QString file = testing_support::scratchFolder() + QStringLiteral("/full-disk.ini");
    QFile::remove(file);
    platform::SettingsStore store(file);
    {
        const platform::SettingsBatch batch(store);
        store.write(QStringLiteral("SETUP\\AutomaticUpdate\\Server"), QStringLiteral("InfoFileUrl"),
                    QStringLiteral("https://updates.plant.example/TVMAXSIM2.INF"));
        store.write(QStringLiteral("SETUP\\OPTIONS"), QStringLiteral("AUTO_UPDATE"), QStringLiteral("1"));
    }
    const QString before = contentsOf(file);
    ASSERT_GT(before.size(), 64);

    QtMessages::recorded().clear();
    const QtMessages messages;
    bool written = true;
    bool writtenAgain = true;
    {
        const FileSizeLimit full(64);
        written = store.write(QStringLiteral("SETUP\\OPTIONS"), QStringLiteral("SHOW_ADDR_INFO"), QStringLiteral("1"));
        writtenAgain = store.write(QStringLiteral("SETUP\\OPTIONS"), QStringLiteral("AUTO_UPDATE"), QStringLiteral("0"));
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(writtenAgain);
    EXPECT_EQ(contentsOf(file), before);
    EXPECT_EQ(QtMessages::count(QStringLiteral("The settings could not be saved to ") + file + QStringLiteral(" (")), 1)
        << QtMessages::recorded().join(u'\n').toStdString();
    EXPECT_EQ(QtMessages::recorded().filter(QStringLiteral("File too large")).size(), 1);

    // With room again the next write keeps everything written meanwhile.
    ASSERT_TRUE(store.write(QStringLiteral("SETUP\\OPTIONS"), QStringLiteral("ALARM_SOUND"), QStringLiteral("1")));
    platform::SettingsStore reread(file);
    EXPECT_EQ(reread.read(QStringLiteral("SETUP\\AutomaticUpdate\\Server"), QStringLiteral("InfoFileUrl")),
              QStringLiteral("https://updates.plant.example/TVMAXSIM2.INF"));
    EXPECT_EQ(reread.read(QStringLiteral("SETUP\\OPTIONS"), QStringLiteral("SHOW_ADDR_INFO")), QStringLiteral("1"));
    EXPECT_EQ(reread.read(QStringLiteral("SETUP\\OPTIONS"), QStringLiteral("AUTO_UPDATE")), QStringLiteral("0"));
}

// Names that hold what the file's syntax uses (a leading ";" starts a
// comment, "=" ends the name, "[" starts a key) come back as they were after
// the store wrote them again.
TEST(SettingsStoreNames, NamesWithTheFileSyntaxSurviveARewrite)
{
    const QString file = testing_support::scratchFolder() + QStringLiteral("/escaped-names.ini");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write("[Forms\\Main]\n\\;Width=120\n\\[Left=7\nA\\=B=3\n");
    }
    platform::SettingsStore store(file);
    ASSERT_EQ(store.read(QStringLiteral("Forms\\Main"), QStringLiteral(";Width")), QStringLiteral("120"));
    ASSERT_TRUE(store.write(QStringLiteral("Forms\\Main"), QStringLiteral("Height"), QStringLiteral("80")));

    platform::SettingsStore reread(file);
    EXPECT_EQ(reread.read(QStringLiteral("Forms\\Main"), QStringLiteral(";Width")), QStringLiteral("120"));
    EXPECT_EQ(reread.read(QStringLiteral("Forms\\Main"), QStringLiteral("[Left")), QStringLiteral("7"));
    EXPECT_EQ(reread.read(QStringLiteral("Forms\\Main"), QStringLiteral("A=B")), QStringLiteral("3"));
    EXPECT_EQ(reread.read(QStringLiteral("Forms\\Main"), QStringLiteral("Height")), QStringLiteral("80"));
}

} // namespace
