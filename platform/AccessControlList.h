#pragma once
// Who besides the owner may write a file through its POSIX access control
// list. A file with such a list shows the list's mask in its mode's group
// bits, so those bits alone do not say who the writers are.

#include <sys/types.h>

namespace platform
{

enum class ListedWriters {
    NoList,      // no access control list: the mode's group bits are the owning group's
    OwningGroup, // the owning group may write, no named user or group may
    Nobody,      // neither the owning group nor a named user or group may write
    Others,      // a named user (not the owner) or a named group may write
};

// What the access control list of the file open as Fd (any descriptor, a path one too) grants; Owner is its owner.
ListedWriters WritersListedFor(int Fd, uid_t Owner);

} // namespace platform
