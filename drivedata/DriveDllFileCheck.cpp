/*
 * Opens drive data libraries from the program folder and turns the outcome of the platform check
 * into a verdict, a reason and a real path. The ways in narrow down to one: a path is reduced to
 * its file name, a file name gets a freshly opened folder, and the overload taking a folder does
 * the check. The opened handle travels back beside the verdict, so a caller can read from the very
 * descriptor that was checked. The last functions word a refusal for the user and for the log.
 */
#include "DriveDllFileCheck.h"

#include "DriveDllBinding.h"
#include "model/DatabaseMessages.h"

#include <QDir>
#include <QFileInfo>

namespace dll_file_check
{
namespace
{

const QString& folderLabel()
{
    static const QString label = QStringLiteral("the program folder");
    return label;
}

// A missing file leaves the switch by its break and ends as NoFile, which refused() does not count
// as a refusal.
TDriveDllFileVerdict verdictOf(platform::TrustVerdict verdict)
{
    switch (verdict) {
    case platform::TrustVerdict::Trusted:
        return TDriveDllFileVerdict::Accepted;
    case platform::TrustVerdict::OutsideFolder:
        return TDriveDllFileVerdict::OutsideProgramFolder;
    case platform::TrustVerdict::WritableByOthers:
        return TDriveDllFileVerdict::WritableByOthers;
    case platform::TrustVerdict::OwnedByAnotherUser:
        return TDriveDllFileVerdict::OwnedByAnotherUser;
    case platform::TrustVerdict::NotRegularFile:
        return TDriveDllFileVerdict::NotRegularFile;
    case platform::TrustVerdict::Missing:
        break;
    }
    return TDriveDllFileVerdict::NoFile;
}

} // namespace
} // namespace dll_file_check

platform::TrustedHandle OpenDriveDllFolder()
{
    return platform::OpenTrustedFolder(DriveDllFolder(), dll_file_check::folderLabel());
}

TDriveDllOpenedFile OpenDriveDllFile(const platform::TrustedHandle& Folder, const QString& FileName)
{
    using namespace dll_file_check;
    TDriveDllOpenedFile opened;
    opened.File = platform::OpenTrustedFile(Folder, FileName, folderLabel());
    opened.Check.Verdict = verdictOf(opened.File.Verdict);
    // A missing file is neither refused nor accepted, so both its reason and its real path stay
    // empty.
    if (opened.Check.refused())
        opened.Check.Reason = opened.File.Reason;
    if (opened.Check.accepted())
        opened.Check.RealPath = opened.File.RealPath;
    return opened;
}

TDriveDllOpenedFile OpenDriveDllFile(const QString& FileName)
{
    return OpenDriveDllFile(OpenDriveDllFolder(), FileName);
}

TDriveDllOpenedFile OpenDriveDllPath(const QString& Path)
{
    const QFileInfo info(Path);
    // The canonical path is empty for a file that does not exist; the default result then says
    // NoFile.
    const QString real = info.canonicalFilePath();
    if (real.isEmpty())
        return {};
    // Both folders are compared with their links resolved, so a path that reaches the program
    // folder through a link still matches. The file's own link is not followed here;
    // OpenDriveDllFile judges where that leads.
    if (QDir(info.absolutePath()).canonicalPath() != QDir(DriveDllFolder()).canonicalPath()) {
        TDriveDllOpenedFile outside;
        outside.Check.Verdict = TDriveDllFileVerdict::OutsideProgramFolder;
        outside.Check.Reason = QStringLiteral("it lies outside the program folder (%1)").arg(real);
        return outside;
    }
    return OpenDriveDllFile(info.fileName());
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
