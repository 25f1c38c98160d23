#include "DriveDllBinding.h"

#include "DriveDllFileCheck.h"

#include "model/ProgramGlobals.h"
#include "platform/Folders.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <dlfcn.h>
#include <link.h>

void* DriveDllHandle = nullptr;

namespace {

bool g_loaded = false;
QString g_lastError;
QString g_lastRefusal;
int64_t g_openCount = 0;

// The required exports: without any of them a library is refused.
bool hasRequiredExports()
{
    const TDriveDllFunctions& f = DriveDllFunctions;
    return f.InitDLL && f.Param_GetParamCount && f.Param_GetParameterID && f.Ver_GetSoftVer;
}

const QRegularExpression& seriesPattern()
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_-]*$"));
    return re;
}

const QRegularExpression& fileNamePattern()
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_-]*_[0-9]{5,}\\.so$"));
    return re;
}

// The reason a library loaded under the checked file's name turned out to be another file.
const QString& replacedReason()
{
    static const QString reason =
        QStringLiteral("the library loaded under its name is not the file that was checked (it was replaced)");
    return reason;
}

// Loads the checked file by its real path, so that the library finds what lies
// beside it ($ORIGIN, dladdr), and keeps it only when what was loaded is the
// very file that was checked: the folder walk proved that no other user can
// change what that path names, this catches a change by the user's own processes.
bool openLibrary(const platform::TrustedHandle& file, const QString& fileName)
{
    void* handle = dlopen(QFile::encodeName(file.RealPath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        g_lastError = why ? QString::fromLocal8Bit(why) : QStringLiteral("cannot load ") + file.RealPath;
        return false;
    }
    struct link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !platform::IsMappedFromFile(map->l_ld, file.fd())) {
        dlclose(handle);
        TDriveDllFileCheck replaced;
        replaced.Verdict = TDriveDllFileVerdict::ReplacedWhileLoading;
        replaced.Reason = replacedReason();
        g_lastError = DriveDllRefusalLine(fileName, replaced);
        g_lastRefusal = DriveDllRefusalMessage(fileName, replaced);
        return false;
    }
    DriveDllHandle = handle;
    g_loaded = true;
    ++g_openCount;
    BindDriveDllExports(handle);
    if (!hasRequiredExports()) {
        FreeDriveDll();
        g_lastError = QStringLiteral("%1 lacks a required export").arg(fileName);
        return false;
    }
    return true;
}

} // namespace

QString DriveDllFileName(const QString& seriesName, int32_t flashVersion)
{
    if (flashVersion < 0 || !seriesPattern().match(seriesName).hasMatch())
        return {};
    return seriesName + u'_' + QString::number(flashVersion).rightJustified(5, u'0') + QStringLiteral(".so");
}

bool IsDriveDllFileName(const QString& fileName)
{
    return fileNamePattern().match(fileName).hasMatch();
}

bool LoadDriveDll(const QString& seriesName, int32_t flashVersion)
{
    FreeDriveDll();
    g_lastError.clear();
    g_lastRefusal.clear();
    const QString name = DriveDllFileName(seriesName, flashVersion);
    if (name.isEmpty()) {
        g_lastError = QStringLiteral("not a drive data library name: %1 %2").arg(seriesName).arg(flashVersion);
        return false;
    }
    return LoadDriveDllFile(DriveDllFolder() + u'/' + name);
}

bool LoadDriveDllFile(const QString& path)
{
    FreeDriveDll();
    g_lastError.clear();
    g_lastRefusal.clear();
    const QString name = QFileInfo(path).fileName();
    // Checked before dlopen (opening a library runs its code); what dlopen maps is then confirmed to be that file.
    TDriveDllOpenedFile opened = IsDriveDllFileName(name) ? OpenDriveDllPath(path) : TDriveDllOpenedFile{};
    const TDriveDllFileCheck& check = opened.Check;
    if (check.refused()) {
        g_lastError = DriveDllRefusalLine(name, check);
        g_lastRefusal = DriveDllRefusalMessage(name, check);
        return false;
    }
    if (!check.accepted()) {
        g_lastError = QStringLiteral("no drive data library %1 in the program folder").arg(name);
        return false;
    }
    return openLibrary(opened.File, name);
}

void BindDriveDllExports(void* moduleHandle)
{
#define TVSIM_DLL_BIND(name, shape)                                                                                    \
    DriveDllFunctions.name = moduleHandle ? reinterpret_cast<TDll##shape>(dlsym(moduleHandle, #name)) : nullptr;
    TVSIM_DRIVE_DLL_EXPORTS(TVSIM_DLL_BIND)
#undef TVSIM_DLL_BIND
}

void FreeDriveDll()
{
    if (!g_loaded)
        return;
    DriveDllFunctions = TDriveDllFunctions{};
    if (DriveDllHandle)
        dlclose(DriveDllHandle);
    DriveDllHandle = nullptr;
    g_loaded = false;
}

bool DriveDllLoaded()
{
    return g_loaded;
}

QString DriveDllLastError()
{
    return g_lastError;
}

QString DriveDllLastRefusal()
{
    return g_lastRefusal;
}

QString DriveDllFolder()
{
    return Program_Folder.isEmpty() ? platform::programFolder() : Program_Folder;
}

int64_t DriveDllOpenCount()
{
    return g_openCount;
}
