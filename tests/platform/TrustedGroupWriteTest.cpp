// Debian gives each user a group of their own (umask 002): the program
// folder, the folders above it and its files are then group-writable, yet no
// one else can write them. The rule of trusted files takes such a group, as
// OpenSSH does, and refuses it once another user is in it, or when the
// folder's access control list lets another user write.

#include "ProgramFolderTampering.h"
#include "TestSupport.h"
#include "UserGroups.h"
#include "platform/TrustedFiles.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{

using platform::AccountDatabase;
using platform::AccountEntry;
using platform::GroupEntry;
using testing_support::kGroupMateUid;
using testing_support::UserPrivateGroups;

// A primary group of the user's that is not the group of the test's files.
constexpr gid_t kOtherPrimaryGroup = 4343;

// An access control list: the owner, the group and others with the mode's
// rights, and one named user with Rights (rwx = 7).
void grantNamedUser(const QString& path, uid_t user, quint16 rights)
{
    // The named user's entry is the one that carries a user id; the others have 0xffffffff in its
    // place. The rights are the bits of a file mode, so 5 lets the user read and enter but not
    // write.
    const struct {
        quint16 tag, perm;
        quint32 id;
    } entries[] = {{0x01, 7, 0xffffffff},
                   {0x02, rights, user},
                   {0x04, 7, 0xffffffff},
                   {0x10, 7, 0xffffffff},
                   {0x20, 5, 0xffffffff}};
    // The list is built byte by byte in little-endian order, whatever the machine's own: a header
    // of 4 bytes, then 8 bytes for each entry with the tag at 0, the rights at 2 and the id at 4.
    // Five entries make 4 + 5 * 8 = 44 bytes.
    QByteArray list(4, '\0');
    qToLittleEndian<quint32>(2, list.data());
    for (const auto& e : entries) {
        QByteArray entry(8, '\0');
        qToLittleEndian<quint16>(e.tag, entry.data());
        qToLittleEndian<quint16>(e.perm, entry.data() + 2);
        qToLittleEndian<quint32>(e.id, entry.data() + 4);
        list += entry;
    }
    // A failure here ends only this helper, so the caller has to wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_EQ(::setxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", list.constData(),
                         size_t(list.size()), 0),
              0)
        << "the file system takes no access control lists";
}

// Replaces the member list of the first group, so UserPrivateGroups must return at least one. The
// user keeps it as primary group, which leaves the listed members as the only difference.
AccountDatabase groupListing(QList<QByteArray> members)
{
    AccountDatabase accounts = UserPrivateGroups(false);
    accounts.Groups.front().Members = std::move(members);
    return accounts;
}

// The user's primary group is another one; the files' group is Group.
AccountDatabase notPrimary(GroupEntry group)
{
    AccountDatabase accounts;
    accounts.Accounts << AccountEntry{::geteuid(), kOtherPrimaryGroup, "engineer"};
    // Overwrites the Gid of 0 that the cases pass in. The group then matches the test's files but
    // not the user's primary group, so only its name or its member list can show that it is the
    // user's own.
    group.Gid = ::getegid();
    accounts.Groups << group;
    return accounts;
}

// Each case starts from a tree that only its owner can write, then makes one change and opens the
// data file under a given set of accounts. Group write on the folder above, the program folder or
// the file passes only while the group is the user's own with nobody else in it. Write for
// everyone (0777) is refused even with such a group, and its reason names no group.
TEST(TrustedGroupWrite, AGroupOfTheUsersOwnMayWriteOneWithAnotherMemberMayNot)
{
    // A fresh name for each run: a failed ASSERT returns before the removal at the end, and the
    // folders it leaves must not meet a later run.
    const QString base =
        testing_support::scratchFolder() + "/group-write-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The %1 takes the detail in brackets. In the case of the folder above, arg is applied to this
    // part before the two are joined, so the %1 that stands for the folder's path is still open in
    // the table.
    const QString other = QStringLiteral(" is writable by others (%1)");
    const struct {
        const char* what;
        AccountDatabase accounts;
        std::function<void(const QString& apps, const QString& program, const QString& file)> change;
        QString reason; // empty: trusted
    } cases[] = {
        {"a program folder of mode 0775, the user's primary group, no other member",
         UserPrivateGroups(false),
         [](const QString&, const QString& program, const QString&) { SetFileMode(program, 0775); },
         {}},
        {"the same, another user having it as primary group", UserPrivateGroups(true),
         [](const QString&, const QString& program, const QString&) { SetFileMode(program, 0775); },
         "the program folder" + other.arg("the group engineer has other members: trainer")},
        {"the same, another user in its member list", groupListing({"trainer"}),
         [](const QString&, const QString& program, const QString&) { SetFileMode(program, 0775); },
         "the program folder" + other.arg("the group engineer has other members: trainer")},
        {"a group that lists the user alone",
         notPrimary(GroupEntry{0, "plant", {"engineer"}}),
         [](const QString&, const QString& program, const QString&) { SetFileMode(program, 0775); },
         {}},
        {"a group named as the user, nobody in it",
         notPrimary(GroupEntry{0, "engineer", {}}),
         [](const QString&, const QString& program, const QString&) { SetFileMode(program, 0775); },
         {}},
        {"a group not the user's own, nobody in it", notPrimary(GroupEntry{0, "staff", {}}),
         [](const QString&, const QString& program, const QString&) { SetFileMode(program, 0775); },
         "the program folder" + other.arg("the group staff is not the own group of engineer")},
        {"a group the system does not know", AccountDatabase{UserPrivateGroups(false).Accounts, {}},
         [](const QString&, const QString& program, const QString&) { SetFileMode(program, 0775); },
         "the program folder" + other.arg(QStringLiteral("its group (gid %1) is unknown").arg(::getegid()))},
        {"a folder above of mode 0775, the user's own group",
         UserPrivateGroups(false),
         [](const QString& apps, const QString&, const QString&) { SetFileMode(apps, 0775); },
         {}},
        {"a folder above of mode 0775, a group another user is in", UserPrivateGroups(true),
         [](const QString& apps, const QString&, const QString&) { SetFileMode(apps, 0775); },
         QStringLiteral("the folder %1 above the program folder") +
             other.arg("the group engineer has other members: trainer")},
        {"a file of mode 0664, the user's own group",
         UserPrivateGroups(false),
         [](const QString&, const QString&, const QString& file) { SetFileMode(file, 0664); },
         {}},
        {"a file of mode 0664, a group another user is in", UserPrivateGroups(true),
         [](const QString&, const QString&, const QString& file) { SetFileMode(file, 0664); },
         "the file" + other.arg("the group engineer has other members: trainer")},
        {"a program folder anyone can write, the user's own group", UserPrivateGroups(false),
         [](const QString&, const QString& program, const QString&) { SetFileMode(program, 0777); },
         "the program folder is writable by others"},
        {"a program folder whose access control list lets another user write", UserPrivateGroups(false),
         [](const QString&, const QString& program, const QString&) { grantNamedUser(program, kGroupMateUid, 7); },
         "the program folder" + other.arg("its access control list lets others write")},
        {"a program folder whose access control list lets another user read",
         UserPrivateGroups(false),
         [](const QString&, const QString& program, const QString&) { grantNamedUser(program, kGroupMateUid, 5); },
         {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets its own tree, /home1/apps/tvsim, /home2/apps/tvsim and so on, so modes
        // and access control lists set by one case cannot affect the next.
        const QString apps = base + QStringLiteral("/home%1/apps").arg(++n);
        const QString program = apps + "/tvsim";
        const QString file = program + "/STD.TVPSIMDATA";
        ASSERT_TRUE(QDir().mkpath(program));
        // Sets group and mode outright, since a new folder's mode depends on the umask and its
        // group may come from the folder above. An owner of -1 leaves the owner unchanged. The
        // group has to be the one that the account entries describe.
        for (const QString& folder : {QFileInfo(apps).absolutePath(), apps, program}) {
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), uid_t(-1), ::getegid()), 0);
            ASSERT_NO_FATAL_FAILURE(SetFileMode(folder, 0755));
        }
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly) && written.write("data") == 4);
        // Closing writes out the buffered bytes before the file is opened again by its path.
        written.close();
        ASSERT_NO_FATAL_FAILURE(SetFileMode(file, 0644));
        // Runs after the modes were set to 0755 and 0644, which would otherwise undo the change.
        // The macro is needed because an ASSERT inside the helpers returns from the helper alone.
        ASSERT_NO_FATAL_FAILURE(c.change(apps, program, file));
        // Lives until the end of this pass of the loop, so each case is judged by its own
        // accounts.
        const testing_support::ScopedAccountDatabase accounts(c.accounts);

        const platform::TrustedHandle opened = platform::OpenTrustedPath(file, QStringLiteral("the program folder"));
        EXPECT_EQ(opened.trusted(), c.reason.isEmpty());
        // Only the reason for the folder above still holds a %1, and apps is known only inside the
        // loop. The others are compared as they stand, as arg on a string without a marker would
        // print a warning.
        EXPECT_EQ(opened.Reason, c.reason.contains(u"%1") ? c.reason.arg(apps) : c.reason);
    }
    QDir(base).removeRecursively();
}

// The accounts come from the system's list, read to its end: an account with
// a long comment (usermod -c) listed before another user whose primary group
// it is hides nobody, and a list that cannot be read to its end leaves the
// group refused.
TEST(TrustedGroupWrite, AnAccountListNotReadToItsEndLetsNoGroupThrough)
{
    using testing_support::ListedAccount;
    const QString base =
        testing_support::scratchFolder() + "/group-list-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const ListedAccount user{::geteuid(), ::getegid(), "engineer"};
    // Belongs to the files' group through the primary group alone, so only reading the accounts
    // can reveal this user.
    const ListedAccount trainer{kGroupMateUid, ::getegid(), "trainer"};
    // Uses another group and must not count as a member. Its comment of 204800 bytes is far below
    // the limit of 16777216 bytes named in the last case, so reading has to get past it and reach
    // trainer.
    const ListedAccount longComment{4343, 4343, "operator", 200 * 1024};
    // At 33554432 bytes the comment is twice that limit, so the entry cannot be read and trainer,
    // listed after it, stays unseen.
    const ListedAccount endlessComment{4343, 4343, "operator", size_t(32) * 1024 * 1024};
    const QString other = QStringLiteral("the program folder is writable by others (%1)");
    const struct {
        const char* what;
        QList<ListedAccount> accounts;
        // With -1 the list does not fail. With 1 and EIO the user is read and trainer is not; the
        // part that was read shows a group without other members, so the failure itself has to
        // refuse it.
        int failAfter;
        int failure;
        QString reason; // empty: trusted
    } cases[] = {
        {"a long comment before the other user", {user, longComment, trainer}, -1, 0,
         other.arg("the group engineer has other members: trainer")},
        {"a long comment, nobody else in the group", {user, longComment}, -1, 0, {}},
        {"a list that fails after its first account", {user, trainer}, 1, EIO,
         other.arg("the group engineer may have other members, as the account list cannot be read to its end: "
                   "Input/output error")},
        {"an account too long for any buffer", {user, endlessComment, trainer}, -1, 0,
         other.arg("the group engineer may have other members, as the account list cannot be read to its end: an "
                   "entry is longer than 16777216 bytes")},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString program = base + QStringLiteral("/home%1/apps/tvsim").arg(++n);
        ASSERT_TRUE(QDir().mkpath(program));
        ASSERT_EQ(::chown(QFile::encodeName(program).constData(), uid_t(-1), ::getegid()), 0);
        // The folder is group-writable in every case, which leaves the account list to decide the
        // result.
        ASSERT_NO_FATAL_FAILURE(SetFileMode(program, 0775));
        QFile written(program + "/STD.TVPSIMDATA");
        ASSERT_TRUE(written.open(QIODevice::WriteOnly) && written.write("data") == 4);
        written.close();
        // This database knows no other member, and the first case of the test above passes with
        // it. A refusal here therefore comes from the account list installed next.
        const testing_support::ScopedAccountDatabase groups(UserPrivateGroups(false));
        const testing_support::ScopedAccountList accounts(c.accounts, c.failAfter, c.failure);

        const platform::TrustedHandle opened =
            platform::OpenTrustedPath(written.fileName(), QStringLiteral("the program folder"));
        EXPECT_EQ(opened.trusted(), c.reason.isEmpty());
        // The table's reasons are already complete here, so no path has to be filled in before
        // comparing.
        EXPECT_EQ(opened.Reason, c.reason);
    }
    QDir(base).removeRecursively();
}

} // namespace
