#include "AccessControlList.h"

#include "TrustedFiles.h"

#include <QByteArray>
#include <QtEndian>

#include <cerrno>
#include <sys/xattr.h>

namespace platform
{

namespace
{

// The extended attribute's layout: a 4-byte version, then 8-byte entries (tag, permissions, id).
constexpr qsizetype kHeaderBytes = 4;
constexpr qsizetype kEntryBytes = 8;
constexpr quint32 kListVersion = 2;
constexpr quint16 kUser = 0x02, kGroupObject = 0x04, kGroup = 0x08, kMask = 0x10;
constexpr quint16 kWrite = 0x02;
constexpr size_t kMaxListBytes = 64 * 1024;

} // namespace

ListedWriters WritersListedFor(int Fd, uid_t Owner)
{
    QByteArray list(kMaxListBytes, Qt::Uninitialized);
    const ssize_t size =
        ::getxattr(DescriptorPath(Fd).constData(), "system.posix_acl_access", list.data(), kMaxListBytes);
    if (size < 0)
        // None, or a file system without lists: the mode says it all. Any other failure counts as others writing.
        return errno == ENODATA || errno == ENOTSUP ? ListedWriters::NoList : ListedWriters::Others;
    if (size < kHeaderBytes || (size - kHeaderBytes) % kEntryBytes != 0 ||
        qFromLittleEndian<quint32>(list.constData()) != kListVersion)
        return ListedWriters::Others;
    bool masked = true;
    bool groupWrites = false;
    bool othersWrite = false;
    for (qsizetype at = kHeaderBytes; at < size; at += kEntryBytes) {
        const quint16 tag = qFromLittleEndian<quint16>(list.constData() + at);
        const bool writes = (qFromLittleEndian<quint16>(list.constData() + at + 2) & kWrite) != 0;
        const quint32 id = qFromLittleEndian<quint32>(list.constData() + at + 4);
        if (tag == kMask)
            masked = writes;
        else if (tag == kGroupObject)
            groupWrites = writes;
        else if ((tag == kUser && id != Owner) || tag == kGroup)
            othersWrite = othersWrite || writes;
    }
    // The mask limits every entry but the owner's and the others'.
    if (!masked)
        return ListedWriters::Nobody;
    if (othersWrite)
        return ListedWriters::Others;
    return groupWrites ? ListedWriters::OwningGroup : ListedWriters::Nobody;
}

} // namespace platform
