#include "DriveDllFileCheck.h"

#include "DriveDllBinding.h"
#include "model/DatabaseMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace dll_file_check
{
namespace
{

TDriveDllFileCheck refusal(TDriveDllFileVerdict verdict, const QString& reason)
{
    TDriveDllFileCheck check;
    check.Verdict = verdict;
    check.Reason = reason;
    return check;
}

// Who may change a file or folder: only the current user and root may own it,
// and neither group nor others may write to it.
bool trustedBy(const struct stat& st, const QString& what, TDriveDllFileCheck& check)
{
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        check = refusal(TDriveDllFileVerdict::WritableByOthers, what + QStringLiteral(" is writable by others"));
        return false;
    }
    if (st.st_uid != geteuid() && st.st_uid != 0) {
        check = refusal(TDriveDllFileVerdict::OwnedByAnotherUser,
                        what + QStringLiteral(" is owned by another user (uid %1)").arg(st.st_uid));
        return false;
    }
    return true;
}

} // namespace
} // namespace dll_file_check

TDriveDllFileCheck CheckDriveDllFile(const QString& Path)
{
    using namespace dll_file_check;
    const QString folder = QDir(DriveDllFolder()).canonicalPath();
    const QString real = QFileInfo(Path).canonicalFilePath();
    if (folder.isEmpty() || real.isEmpty())
        return {};
    if (QDir(QFileInfo(Path).absolutePath()).canonicalPath() != folder || QFileInfo(real).absolutePath() != folder)
        return refusal(TDriveDllFileVerdict::OutsideProgramFolder,
                       QStringLiteral("it lies outside the program folder (%1)").arg(real));

    struct stat folderStat;
    struct stat fileStat;
    if (stat(QFile::encodeName(folder).constData(), &folderStat) != 0 ||
        stat(QFile::encodeName(real).constData(), &fileStat) != 0 || !S_ISREG(fileStat.st_mode))
        return {};
    TDriveDllFileCheck check;
    if (!trustedBy(folderStat, QStringLiteral("the program folder"), check) ||
        !trustedBy(fileStat, QStringLiteral("the file"), check))
        return check;
    check.Verdict = TDriveDllFileVerdict::Accepted;
    check.RealPath = real;
    return check;
}

QString DriveDllRefusalMessage(const QString& FileName, const TDriveDllFileCheck& Check)
{
    return QStringLiteral("The drive data library %1 was not loaded: %2. Only libraries in the program folder that "
                          "no other user can change are loaded.")
        .arg(FileName, Check.Reason);
}

QString DriveDllRefusalLine(const QString& FileName, const TDriveDllFileCheck& Check)
{
    return QStringLiteral("drive data library %1 refused: %2").arg(FileName, Check.Reason);
}

void ReportRefusedDriveDll(const QString& FileName, const TDriveDllFileCheck& Check)
{
    DatabaseDiagnostic(DriveDllRefusalLine(FileName, Check));
    ShowDatabaseNote(DriveDllRefusalMessage(FileName, Check));
}
