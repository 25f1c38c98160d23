#include "UpdateInstallation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace
{

constexpr int64_t kCopyChunkBytes = 1024 * 1024;

QByteArray path8(const QString& path)
{
    return QFile::encodeName(path);
}

bool renameOver(const QString& from, const QString& to)
{
    return std::rename(path8(from).constData(), path8(to).constData()) == 0;
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// One file on its way in: where it is staged, where it goes and where its old one is kept.
struct Step {
    QString stage, final, aside;
    bool staged = false;
    bool hadOld = false;
    bool oldGone = false; // the final name no longer holds the old file
    bool replaced = false;
};

// Copies source to stage, hashing exactly the bytes written; empty, or why not.
QString copyChecked(const UpdateFileToInstall& file, const QString& stage)
{
    QFile in(file.Source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 could not be read").arg(shown(file.Source));
    QFile out(stage);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QStringLiteral("%1 could not be written").arg(shown(stage));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    int64_t copied = 0;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kCopyChunkBytes);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return QStringLiteral("%1 could not be written").arg(shown(stage));
        hash.addData(chunk);
        copied += chunk.size();
    }
    if (!out.flush())
        return QStringLiteral("%1 could not be written").arg(shown(stage));
    if (copied != file.Size || hash.result() != file.Sha256)
        return QStringLiteral("%1 changed after it was checked").arg(file.Name);
    return QString();
}

// Keeps the old file under the aside name: a second link to it, so the final
// name never stands empty; a rename where the folder allows no links.
QString keepAside(Step& step)
{
    const QFileInfo old(step.final);
    if (!old.exists() && !old.isSymLink())
        return QString();
    if (old.isDir())
        return QStringLiteral("%1 is a folder").arg(shown(step.final));
    QFile::remove(step.aside);
    if (::link(path8(step.final).constData(), path8(step.aside).constData()) == 0) {
        step.hadOld = true;
        return QString();
    }
    if (!renameOver(step.final, step.aside))
        return QStringLiteral("%1 could not be kept aside").arg(shown(step.final));
    step.hadOld = true;
    step.oldGone = true;
    return QString();
}

// Puts every old file back and removes every new one; the names it could not put back.
QStringList undo(QList<Step>& steps)
{
    QStringList notBack;
    for (auto s = steps.rbegin(); s != steps.rend(); ++s) {
        bool asideStays = false;
        if (s->hadOld && (s->replaced || s->oldGone)) {
            if (!renameOver(s->aside, s->final)) {
                notBack << QStringLiteral("%1 (its old version is %2)").arg(shown(s->final), shown(s->aside));
                asideStays = true;
            }
        } else if (s->replaced) {
            QFile::remove(s->final);
        }
        if (s->hadOld && !asideStays)
            QFile::remove(s->aside);
        if (s->staged)
            QFile::remove(s->stage);
    }
    return notBack;
}

} // namespace

std::optional<QByteArray> Sha256OfFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return std::nullopt;
    return hash.result();
}

QString InstallUpdateFiles(const QList<UpdateFileToInstall>& files, const QString& folder,
                           const ReplaceFileFunction& replaceFile)
{
    const ReplaceFileFunction replace = replaceFile ? replaceFile : ReplaceFileFunction(renameOver);
    QList<Step> steps;
    const auto giveUp = [&](const QString& why) {
        const QStringList notBack = undo(steps);
        if (notBack.isEmpty())
            return why + QStringLiteral("; the program was left as it was");
        return why + QStringLiteral("; these files could not be put back: ") + notBack.join(QStringLiteral(", "));
    };

    for (const UpdateFileToInstall& f : files) {
        Step step;
        step.final = folder + u'/' + f.Name;
        step.stage = folder + QStringLiteral("/.") + f.Name + QStringLiteral(".update");
        step.aside = folder + QStringLiteral("/.") + f.Name + QStringLiteral(".old");
        QFile::remove(step.stage);
        const QString copied = copyChecked(f, step.stage);
        step.staged = QFileInfo::exists(step.stage);
        steps << step;
        if (!copied.isEmpty())
            return giveUp(copied);
        const QFileDevice::Permissions permissions =
            QFileInfo(step.final).isFile()
                ? QFile::permissions(step.final)
                : (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        if (!QFile::setPermissions(step.stage, permissions))
            return giveUp(QStringLiteral("%1 could not be written").arg(shown(step.stage)));
    }
    for (Step& step : steps) {
        if (const QString why = keepAside(step); !why.isEmpty())
            return giveUp(why);
        // One step: the final name holds the old file or the new one, also for a running program.
        if (!replace(step.stage, step.final))
            return giveUp(QStringLiteral("%1 could not be replaced").arg(shown(step.final)));
        step.replaced = true;
        step.staged = false;
    }
    for (const Step& step : std::as_const(steps))
        if (step.hadOld)
            QFile::remove(step.aside);
    return QString();
}
