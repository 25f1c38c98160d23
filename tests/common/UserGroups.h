#pragma once
// The accounts and groups the rule of trusted files reads, as a test fills
// them: the tests cannot make users, so whether a group is the user's own is
// told, not looked up.

#include "platform/PrivateGroup.h"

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

} // namespace testing_support
