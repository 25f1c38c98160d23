#pragma once
// The accounts and groups the rule of trusted files reads, as a test fills
// them: the tests cannot make users, so whether a group is the user's own is
// told, not looked up.

#include "platform/PrivateGroup.h"

#include <QList>

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/types.h>
#include <unistd.h>

namespace testing_support
{

// Another user, for a group it is in.
inline constexpr uid_t kGroupMateUid = 4242;

// This user ("engineer") and the group a test's files get (this process's
// group), the user's primary group; with GroupMate another user has it as
// primary group too.
inline platform::AccountDatabase UserPrivateGroups(bool GroupMate)
{
    platform::AccountDatabase accounts;
    accounts.Accounts << platform::AccountEntry{::geteuid(), ::getegid(), "engineer"};
    if (GroupMate)
        accounts.Accounts << platform::AccountEntry{kGroupMateUid, ::getegid(), "trainer"};
    accounts.Groups << platform::GroupEntry{::getegid(), "engineer", {}};
    return accounts;
}

// Fills the accounts and groups until it goes; then the system's are read again.
class ScopedAccountDatabase
{
public:
    explicit ScopedAccountDatabase(platform::AccountDatabase Database)
    {
        platform::UseAccountDatabase(std::move(Database));
    }
    ~ScopedAccountDatabase() { platform::UseAccountDatabase(std::nullopt); }
    ScopedAccountDatabase(const ScopedAccountDatabase&) = delete;
    ScopedAccountDatabase& operator=(const ScopedAccountDatabase&) = delete;
};

// An account of a listing as the system gives it, with a comment (the GECOS
// field) of CommentBytes.
struct ListedAccount {
    uid_t Uid = 0;
    gid_t PrimaryGroup = 0;
    QByteArray Name;
    size_t CommentBytes = 0;
};

// Lists Accounts as getpwent_r does: an entry needs room for its strings, and
// one that does not fit is answered ERANGE and comes again. After FailAfter
// entries (-1: never) the list answers Failure instead.
class ScopedAccountList
{
public:
    explicit ScopedAccountList(QList<ListedAccount> Accounts, int FailAfter = -1, int Failure = EIO)
    {
        platform::UseAccountList([Accounts, FailAfter, Failure] {
            auto next = std::make_shared<int>(0);
            return platform::AccountListStep(
                [Accounts, FailAfter, Failure, next](struct passwd& entry, char* buffer, size_t size,
                                                     struct passwd*& found) {
                    found = nullptr;
                    if (*next == FailAfter)
                        return Failure;
                    if (*next >= Accounts.size())
                        return ENOENT;
                    const ListedAccount& a = Accounts[*next];
                    if (size < size_t(a.Name.size()) + 1 + a.CommentBytes + 1)
                        return ERANGE;
                    std::memcpy(buffer, a.Name.constData(), size_t(a.Name.size()) + 1);
                    char* comment = buffer + a.Name.size() + 1;
                    std::memset(comment, 'c', a.CommentBytes);
                    comment[a.CommentBytes] = '\0';
                    entry = {};
                    entry.pw_name = buffer;
                    entry.pw_gecos = comment;
                    entry.pw_uid = a.Uid;
                    entry.pw_gid = a.PrimaryGroup;
                    found = &entry;
                    ++*next;
                    return 0;
                });
        });
    }
    ~ScopedAccountList() { platform::UseAccountList({}); }
    ScopedAccountList(const ScopedAccountList&) = delete;
    ScopedAccountList& operator=(const ScopedAccountList&) = delete;
};

} // namespace testing_support
