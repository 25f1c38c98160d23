#include "TestSupport.h"

#include "ShortTemporaryFolder.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testing_support {

QString scratchFolder()
{
    static QTemporaryDir dir;
    return dir.path();
}

QString folderOfTheRunningTest(const QString& Prefix)
{
    const QString folder = scratchFolder() + u'/' + Prefix +
                           QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir(folder).removeRecursively();
    return QDir().mkpath(folder) ? folder : QString();
}

QString shortScratchFolder()
{
    static ShortTemporaryFolder dir;
    return dir.path();
}

QString sourceFolder()
{
    return QStringLiteral(TVSIM_TEST_SOURCE_FOLDER);
}

void useFreshSettings()
{
    QFile::remove(platform::SettingsStore::user().fileName());
    platform::SettingsStore::user().reload();
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name, const std::optional<QByteArray>& value)
    : name_(name)
{
    if (qEnvironmentVariableIsSet(name))
        old_ = qgetenv(name);
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    if (old_)
        qputenv(name_, *old_);
    else
        qunsetenv(name_);
}

} // namespace testing_support
