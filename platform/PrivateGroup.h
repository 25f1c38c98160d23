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
// name service), unless a test fills them.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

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

} // namespace platform
