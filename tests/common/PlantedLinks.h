#pragma once
// Symbolic links another user planted in a folder others may write, as a
// test makes them: the link is made and then given to another user, which
// takes root (tests run as root in CI; elsewhere they skip, saying why).

#include <QDir>
#include <QFile>
#include <QString>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support
{

// The other user: an account no test runs as.
inline constexpr uid_t kLinkPlanterUid = 4243;

inline bool CanPlantLinksOfOthers()
{
    return ::geteuid() == 0;
}

// How messages name the other user: its account name, or its number without one.
inline QString LinkPlanterName()
{
    const passwd* entry = ::getpwuid(kLinkPlanterUid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QStringLiteral("uid 4243");
}

// A folder everyone may write, sticky as /tmp is.
inline bool MakeSharedFolder(const QString& Folder, mode_t Mode = 01777)
{
    return QDir().mkpath(Folder) && ::chmod(QFile::encodeName(Folder).constData(), Mode) == 0;
}

// A link at Link to Target, of the other user (or of this user when Own).
inline bool PlantLink(const QString& Link, const QString& Target, bool Own = false)
{
    const QByteArray link = QFile::encodeName(Link);
    if (::symlink(QFile::encodeName(Target).constData(), link.constData()) != 0)
        return false;
    return Own || ::lchown(link.constData(), kLinkPlanterUid, static_cast<gid_t>(-1)) == 0;
}

// "… is a symbolic link of another user (nobody) in a folder that others may write; such a link is never followed"
inline QString RefusedLinkReason(const QString& Link)
{
    return Link + QStringLiteral(" is a symbolic link of another user (") + LinkPlanterName() +
           QStringLiteral(") in a folder that others may write; such a link is never followed");
}

} // namespace testing_support
