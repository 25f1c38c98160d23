#pragma once
// Whether a file's group is its owner's own. Debian gives each user a group of
// their own (user-private groups, umask 002), so the user's folders and files
// are group-writable, yet no one else can write them. As OpenSSH on Debian
// has it, a group is the owner's own when it is named as the owner, is the
// owner's primary group or lists the owner, and no other user is in it: none
// has it as primary group, none is in its member list. Once another user
// joins, it is the owner's own no longer.
//
// The accounts and groups come from the system (passwd and group, through the
// name service), unless a test fills them. An account list that cannot be
// read to its end leaves the other members unknown: the group is refused.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include <cstddef>
#include <functional>

#include <pwd.h>
#include <sys/types.h>

namespace platform
{

struct AccountEntry {
    uid_t Uid = 0;
    gid_t PrimaryGroup = 0;
    QByteArray Name;
};

struct GroupEntry {
    gid_t Gid = 0;
    QByteArray Name;
    QList<QByteArray> Members; // the group's member list (not those who have it as primary group)
};

struct AccountDatabase {
    QList<AccountEntry> Accounts;
    QList<GroupEntry> Groups;
};

// Why the group Gid of a file that Owner owns is not the owner's own ("the
// group staff has other members: alice"); empty when it is.
QString ForeignGroupReason(gid_t Gid, uid_t Owner);

// Reads Database instead of the system's accounts and groups (tests);
// std::nullopt goes back to the system's.
void UseAccountDatabase(std::optional<AccountDatabase> Database);

// The next account of the list as getpwent_r gives it: 0 with Found set, or
// with Found null at the end; ENOENT at the end; ERANGE when Buffer is too
// small for the entry (the same entry comes again); another error number when
// the list cannot be read.
using AccountListStep = std::function<int(struct passwd& Entry, char* Buffer, size_t Size, struct passwd*& Found)>;

// Lists the accounts through a step that OpenList gives for each listing,
// from the list's start, instead of the system's list or a filled database's
// (tests); an empty function goes back to those.
void UseAccountList(std::function<AccountListStep()> OpenList);

} // namespace platform
