/*
 * Decides whether a group belongs to its owner alone by joining two sources: the group's member
 * list and the primary group of every account. The answer is the first reason found against it, as
 * text, or an empty string. Small lookup helpers choose between the system's databases and
 * replacements put in by the caller. One mutex covers the replacements and the system's account
 * stream; the public functions take it and the helpers rely on it being held.
 */
#include "PrivateGroup.h"

#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <variant>
#include <vector>

namespace platform
{

namespace
{

// The system's enumeration of accounts is one stream for the whole process;
// checks run on worker threads too.
QMutex& databaseGuard()
{
    // Not recursive: a helper that locked it again would hang.
    static QMutex guard;
    return guard;
}

std::optional<AccountDatabase>& filledDatabase()
{
    // Empty means the system is asked. A database that is set but has no entries is different: it
    // knows no account and no group.
    static std::optional<AccountDatabase> database;
    return database;
}

std::function<AccountListStep()>& filledAccountList()
{
    static std::function<AccountListStep()> open;
    return open;
}

// A group with many members, or an account with a long comment, needs more
// room than the system suggests.
constexpr size_t kMaxEntryBytes = 16 * 1024 * 1024;

std::vector<char> entryBuffer()
{
    // sysconf answers -1 when it has no suggestion; the buffer is then 16384 * 4 = 65536 bytes.
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    return std::vector<char>(size_t(suggested > 0 ? suggested : 16384) * 4);
}

// Calls read(buffer) with a buffer that grows while it answers ERANGE; its last answer.
template <typename Read> int withRoom(std::vector<char>& buffer, Read read)
{
    int failed = 0;
    // Starting from 65536 bytes, eight doublings reach the 16 MiB limit, and an entry that does
    // not fit even then leaves ERANGE as the answer. The buffer keeps its new size for the
    // caller's next read.
    while ((failed = read(buffer)) == ERANGE && buffer.size() < kMaxEntryBytes)
        buffer.resize(buffer.size() * 2);
    return failed;
}

std::optional<GroupEntry> systemGroup(gid_t gid)
{
    std::vector<char> buffer = entryBuffer();
    struct group entry = {};
    struct group* found = nullptr;
    const int failed = withRoom(buffer, [&](std::vector<char>& b) {
        return ::getgrgid_r(gid, &entry, b.data(), b.size(), &found);
    });
    // A failed lookup and an unknown group look the same to the caller; both end in a refusal.
    if (failed != 0 || !found)
        return std::nullopt;
    // The entry's strings lie inside buffer, so they are copied before it goes.
    GroupEntry group{gid, QByteArray(found->gr_name), {}};
    for (char** member = found->gr_mem; member && *member; ++member)
        group.Members << QByteArray(*member);
    return group;
}

// Every account of the list Step reads, or why the list could not be read to its end.
std::variant<QList<AccountEntry>, QString> listedAccounts(const AccountListStep& step)
{
    QList<AccountEntry> accounts;
    // Kept outside the loop, so that room gained for one long entry serves the rest.
    std::vector<char> buffer = entryBuffer();
    for (;;) {
        struct passwd entry = {};
        struct passwd* found = nullptr;
        const int failed = withRoom(buffer, [&](std::vector<char>& b) { return step(entry, b.data(), b.size(), found); });
        // Both ways of marking the end of the list are accepted. Only here is a list returned; the
        // errors below give their text instead, so a partly read list is never taken for the
        // whole.
        if (failed == ENOENT || (failed == 0 && !found))
            return accounts;
        if (failed == ERANGE)
            return QStringLiteral("an entry is longer than %1 bytes").arg(kMaxEntryBytes);
        if (failed != 0)
            return QString::fromLocal8Bit(std::strerror(failed));
        accounts << AccountEntry{found->pw_uid, found->pw_gid, QByteArray(found->pw_name)};
    }
}

std::variant<QList<AccountEntry>, QString> systemAccounts()
{
    ::setpwent();
    // The stream is rewound before reading and closed after it. Its position is shared by the
    // whole process, which is why the caller must hold the mutex.
    auto accounts = listedAccounts([](struct passwd& entry, char* buffer, size_t size, struct passwd*& found) {
        return ::getpwent_r(&entry, buffer, size, &found);
    });
    ::endpwent();
    return accounts;
}

std::optional<AccountEntry> systemAccount(uid_t uid)
{
    std::vector<char> buffer = entryBuffer();
    struct passwd entry = {};
    struct passwd* found = nullptr;
    const int failed = withRoom(buffer, [&](std::vector<char>& b) {
        return ::getpwuid_r(uid, &entry, b.data(), b.size(), &found);
    });
    if (failed != 0 || !found)
        return std::nullopt;
    return AccountEntry{uid, found->pw_gid, QByteArray(found->pw_name)};
}

std::optional<GroupEntry> groupOf(gid_t gid)
{
    // A filled database replaces the system completely: a group it lacks is unknown, even if the
    // system has it.
    if (!filledDatabase())
        return systemGroup(gid);
    for (const GroupEntry& g : filledDatabase()->Groups)
        if (g.Gid == gid)
            return g;
    return std::nullopt;
}

std::optional<AccountEntry> accountOf(uid_t uid)
{
    if (!filledDatabase())
        return systemAccount(uid);
    for (const AccountEntry& a : filledDatabase()->Accounts)
        if (a.Uid == uid)
            return a;
    return std::nullopt;
}

std::variant<QList<AccountEntry>, QString> allAccounts()
{
    // The replaced list goes before a filled database, while groupOf and accountOf do not look at
    // it. A listing can thus fail although the owner and the group are still found.
    if (filledAccountList())
        return listedAccounts(filledAccountList()());
    if (filledDatabase())
        return filledDatabase()->Accounts;
    return systemAccounts();
}

} // namespace

QString ForeignGroupReason(gid_t Gid, uid_t Owner)
{
    // Held for the whole check, so the replacements cannot change between the lookups.
    const QMutexLocker lock(&databaseGuard());
    const std::optional<GroupEntry> group = groupOf(Gid);
    if (!group)
        return QStringLiteral("its group (gid %1) is unknown").arg(Gid);
    const QString groupName = QString::fromLocal8Bit(group->Name);
    const std::optional<AccountEntry> owner = accountOf(Owner);
    if (!owner)
        return QStringLiteral("its owner (uid %1) is unknown").arg(Owner);
    // Anyone else listed, or having it as primary group, can write through it.
    for (const QByteArray& member : group->Members)
        if (member != owner->Name)
            return QStringLiteral("the group %1 has other members: %2").arg(groupName, QString::fromLocal8Bit(member));
    // Accounts not read could have it as primary group: then it is no one's own.
    const std::variant<QList<AccountEntry>, QString> accounts = allAccounts();
    // The full listing is the costly step and comes after the member list has passed.
    if (const QString* unread = std::get_if<QString>(&accounts))
        return QStringLiteral("the group %1 may have other members, as the account list cannot be read to its end: %2")
            .arg(groupName, *unread);
    // These members do not appear in the group's own list. With Gid 1000 and Owner 1000, an
    // account with uid 1001 and primary group 1000 is reported.
    for (const AccountEntry& account : std::get<QList<AccountEntry>>(accounts))
        if (account.PrimaryGroup == Gid && account.Uid != Owner)
            return QStringLiteral("the group %1 has other members: %2")
                .arg(groupName, QString::fromLocal8Bit(account.Name));
    // Having no other members is not enough. A group "staff" with an empty list, which is neither
    // the owner's primary group nor named like the owner, is still refused.
    const bool owners =
        group->Name == owner->Name || owner->PrimaryGroup == Gid || group->Members.contains(owner->Name);
    if (!owners)
        return QStringLiteral("the group %1 is not the own group of %2")
            .arg(groupName, QString::fromLocal8Bit(owner->Name));
    return QString();
}

void UseAccountDatabase(std::optional<AccountDatabase> Database)
{
    // Waits for a running check, which finishes with the database it began with.
    const QMutexLocker lock(&databaseGuard());
    filledDatabase() = std::move(Database);
}

void UseAccountList(std::function<AccountListStep()> OpenList)
{
    // OpenList and its steps later run with this mutex held, so they must not call the public
    // functions here.
    const QMutexLocker lock(&databaseGuard());
    filledAccountList() = std::move(OpenList);
}

} // namespace platform
