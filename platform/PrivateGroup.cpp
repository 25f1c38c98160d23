#include "PrivateGroup.h"

#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace platform
{

namespace
{

// The system's enumeration of accounts is one stream for the whole process;
// checks run on worker threads too.
QMutex& databaseGuard()
{
    static QMutex guard;
    return guard;
}

std::optional<AccountDatabase>& filledDatabase()
{
    static std::optional<AccountDatabase> database;
    return database;
}

// A group with many members needs more room than the system suggests.
constexpr size_t kMaxEntryBytes = 16 * 1024 * 1024;

std::vector<char> entryBuffer()
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    return std::vector<char>(size_t(suggested > 0 ? suggested : 16384) * 4);
}

std::optional<GroupEntry> systemGroup(gid_t gid)
{
    std::vector<char> buffer = entryBuffer();
    struct group entry = {};
    struct group* found = nullptr;
    int failed = 0;
    while ((failed = ::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < kMaxEntryBytes)
        buffer.resize(buffer.size() * 2);
    if (failed != 0 || !found)
        return std::nullopt;
    GroupEntry group{gid, QByteArray(found->gr_name), {}};
    for (char** member = found->gr_mem; member && *member; ++member)
        group.Members << QByteArray(*member);
    return group;
}

QList<AccountEntry> systemAccounts()
{
    QList<AccountEntry> accounts;
    std::vector<char> buffer = entryBuffer();
    ::setpwent();
    struct passwd entry = {};
    struct passwd* found = nullptr;
    while (::getpwent_r(&entry, buffer.data(), buffer.size(), &found) == 0 && found)
        accounts << AccountEntry{found->pw_uid, found->pw_gid, QByteArray(found->pw_name)};
    ::endpwent();
    return accounts;
}

std::optional<AccountEntry> systemAccount(uid_t uid)
{
    std::vector<char> buffer = entryBuffer();
    struct passwd entry = {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    return AccountEntry{uid, found->pw_gid, QByteArray(found->pw_name)};
}

std::optional<GroupEntry> groupOf(gid_t gid)
{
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

QList<AccountEntry> allAccounts()
{
    return filledDatabase() ? filledDatabase()->Accounts : systemAccounts();
}

} // namespace

QString ForeignGroupReason(gid_t Gid, uid_t Owner)
{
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
    for (const AccountEntry& account : allAccounts())
        if (account.PrimaryGroup == Gid && account.Uid != Owner)
            return QStringLiteral("the group %1 has other members: %2")
                .arg(groupName, QString::fromLocal8Bit(account.Name));
    const bool owners =
        group->Name == owner->Name || owner->PrimaryGroup == Gid || group->Members.contains(owner->Name);
    if (!owners)
        return QStringLiteral("the group %1 is not the own group of %2")
            .arg(groupName, QString::fromLocal8Bit(owner->Name));
    return QString();
}

void UseAccountDatabase(std::optional<AccountDatabase> Database)
{
    const QMutexLocker lock(&databaseGuard());
    filledDatabase() = std::move(Database);
}

} // namespace platform
