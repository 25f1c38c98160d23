#include "platform/SettingsStore.h"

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

} // namespace
