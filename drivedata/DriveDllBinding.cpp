#include "DriveDllBinding.h"

#include "DriveDllFileCheck.h"

#include "model/ProgramGlobals.h"
#include "platform/Folders.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

// The descriptor the loaded library was opened through; it stays open while
// the library is loaded, so that its name ("/proc/self/fd/N") names it alone.
int g_loadedFd = -1;

// A library that stayed in memory when it was freed (one that cannot be
// unloaded), with the descriptor it is known by, kept open for good: a later
// library opened under that number would otherwise be taken for it. Loaded
// again, it is loaded under that same name.
struct ResidentLibrary {
    int fd;
    dev_t device;
    ino_t inode;
};
std::vector<ResidentLibrary> g_residents;

// Loads exactly the file that was checked: through its open descriptor.
bool openLibrary(platform::TrustedHandle file, const QString& fileName)
{
    int fd = file.fd();
    struct stat st = {};
    if (::fstat(fd, &st) == 0)
        for (const ResidentLibrary& r : g_residents)
            if (r.device == st.st_dev && r.inode == st.st_ino)
                fd = r.fd;
    const QByteArray path = platform::DescriptorPath(fd);
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        g_lastError = why ? QString::fromLocal8Bit(why).replace(QString::fromLatin1(path), file.RealPath)
                          : QStringLiteral("cannot load ") + file.RealPath;
        return false;
    }
    DriveDllHandle = handle;
    g_loadedFd = fd == file.fd() ? file.release() : -1;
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

// After dlclose: the descriptor is closed, or kept with a library that stayed in memory.
void releaseLoadedFd()
{
    if (g_loadedFd < 0)
        return;
    const int fd = std::exchange(g_loadedFd, -1);
    struct stat st = {};
    if (void* resident = dlopen(platform::DescriptorPath(fd).constData(), RTLD_NOW | RTLD_NOLOAD)) {
        dlclose(resident);
        if (::fstat(fd, &st) == 0) {
            g_residents.push_back({fd, st.st_dev, st.st_ino});
            return;
        }
    }
    ::close(fd);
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
    // Checked before dlopen (opening a library runs its code), on the opened file that is then loaded.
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
    return openLibrary(std::move(opened.File), name);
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
    releaseLoadedFd();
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
