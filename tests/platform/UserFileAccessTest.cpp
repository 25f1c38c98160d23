/*
 * Reads files through OpenUserFile and compares either the content or the reason for the refusal.
 * The fixture gives each test a folder with one regular file in it, and readOf turns both outcomes
 * into one string, so a table of paths and expected texts is enough. The tests cover paths that
 * lead to the file, things that are no regular file, and links planted by another user.
 */
#include "platform/UserFileAccess.h"

#include "PlantedLinks.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

class UserFileAccess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = testing_support::folderOfTheRunningTest(QStringLiteral("user-file-"));
        // With an empty name the paths below would start at the root, as "/plant".
        ASSERT_FALSE(folder.isEmpty());
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/plant")));
        QFile file(folder + QStringLiteral("/plant/north.KTVSIMProj"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed and flushed when SetUp returns, before a test body reads it.
        file.write(contents);
    }
    void TearDown() override { QDir(folder).removeRecursively(); }

    // What the helper read, or its reason.
    QString readOf(const QString& Name)
    {
        QFile file(Name);
        platform::UserFileRefusal refusal;
        // The call opens the file itself, so readAll goes on with that same handle.
        if (!platform::OpenUserFile(file, refusal))
            return QStringLiteral("refused: ") + refusal.Reason;
        return QString::fromUtf8(file.readAll());
    }

    QString folder;
    const QByteArray contents = "[HEADER]\r\n";
};

TEST_F(UserFileAccess, ARegularFileIsReadByAnyPathThatLeadsToIt)
{
    // The target is relative and resolves from the folder holding the link, not from the current
    // one.
    ASSERT_TRUE(
        testing_support::PlantLink(folder + QStringLiteral("/own"), QStringLiteral("plant/north.KTVSIMProj"), true));
    // The current folder belongs to the whole process, so it is put back before the result is
    // checked.
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder + QStringLiteral("/plant")));
    const QString relative = readOf(QStringLiteral("north.KTVSIMProj"));
    QDir::setCurrent(old);
    EXPECT_EQ(relative, QString::fromUtf8(contents));
    for (const QString& name : {folder + QStringLiteral("/plant/north.KTVSIMProj"),
                                folder + QStringLiteral("/plant/../plant/./north.KTVSIMProj"),
                                folder + QStringLiteral("//plant//north.KTVSIMProj"), folder + QStringLiteral("/own")})
        EXPECT_EQ(readOf(name), QString::fromUtf8(contents)) << name.toStdString();
}

TEST_F(UserFileAccess, WhatIsNoRegularFileIsRefusedAsWhatItIs)
{
    const QString pipe = folder + QStringLiteral("/pipe.cmp");
    // Nobody writes to this pipe, so an open that waited for a writer would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The first three reasons name the kind of object, the others are the system's error texts. A
    // regular file used as a folder gives "Not a directory"; an empty name is answered like a
    // missing file.
    const struct {
        QString name;
        QString said;
    } cases[] = {
        {pipe, QStringLiteral("refused: it is a named pipe, not a regular file")},
        {folder + QStringLiteral("/plant"), QStringLiteral("refused: it is a folder, not a regular file")},
        {QStringLiteral("/dev/null"), QStringLiteral("refused: it is a device, not a regular file")},
        {folder + QStringLiteral("/missing.cmp"), QStringLiteral("refused: No such file or directory")},
        {folder + QStringLiteral("/plant/north.KTVSIMProj/x"), QStringLiteral("refused: Not a directory")},
        {QString(), QStringLiteral("refused: No such file or directory")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readOf(c.name), c.said) << c.name.toStdString();
}

// Reading follows the rule of writing: another user's link in a folder others
// may write is named, not followed; in the user's own folder it is followed.
TEST_F(UserFileAccess, AnotherUsersLinkInASharedFolderIsNotReadThrough)
{
    if (!testing_support::CanPlantLinksOfOthers())
        GTEST_SKIP() << "giving a link to another user needs root";
    const QString shared = folder + QStringLiteral("/shared");
    ASSERT_TRUE(testing_support::MakeSharedFolder(shared));
    const QString planted = shared + QStringLiteral("/north.KTVSIMProj");
    // The target is the ordinary file the other tests can read, so the refusal can only come from
    // the link.
    ASSERT_TRUE(testing_support::PlantLink(planted, folder + QStringLiteral("/plant/north.KTVSIMProj")));
    EXPECT_EQ(readOf(planted), QStringLiteral("refused: ") + testing_support::RefusedLinkReason(planted));
    // A link to the same file, this time in the fixture's own folder, is followed.
    const QString kept = folder + QStringLiteral("/plant/kept.KTVSIMProj");
    ASSERT_TRUE(testing_support::PlantLink(kept, QStringLiteral("north.KTVSIMProj")));
    EXPECT_EQ(readOf(kept), QString::fromUtf8(contents));
}

} // namespace
