#pragma once
// Where the tests find the sample drive data library: beside the program in
// the build's bin folder, and its variants without a required export and one
// that stays in memory, a library that marks its loading and one with a
// companion beside it, with the test programs.

#include "drivedata/DriveDllBinding.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <dlfcn.h>

namespace testing_support {

// The build's program folder (the test programs lie in a folder beside it).
inline QString sampleProgramFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("TVSIM_PROGRAM_FOLDER");
    if (!fromEnvironment.isEmpty() && QDir(fromEnvironment).exists(QStringLiteral("TVP_01013.so")))
        return fromEnvironment;
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")).canonicalPath();
}

inline QString brokenSampleLibrary()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/drivelib/TVPX_01013.so");
}

// The sample library built to stay in memory when it is freed.
inline QString residentSampleLibrary()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/drivelib/TVPR_01013.so");
}

// A library without drive data exports whose constructor appends a line to the
// file named in TVSIM_TEST_LIBRARY_MARK: it shows whether a file was ever opened.
inline QString markerLibrary()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/drivelib/marker.so");
}

// A drive data library (series TVQ, 1013) linked against the companion
// library libtvpdep.so, which it finds beside itself; its export
// DriveLib_OwnPath tells the path dladdr gives for it.
inline QString neighbourLibrary()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/drivelib/TVQ_01013.so");
}
inline QString companionLibrary()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/drivelib/libtvpdep.so");
}

// Switches failures of the loaded sample library ("" clears them).
inline bool setSampleLibraryFailures(const char* failureList)
{
    if (!DriveDllHandle)
        return false;
    auto set = reinterpret_cast<int32_t (*)(const char*)>(dlsym(DriveDllHandle, "DriveLib_SetFailures"));
    return set && set(failureList) == 0;
}

} // namespace testing_support
