#include "TestSupport.h"

#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace testing_support {

QString scratchFolder()
{
    static QTemporaryDir dir;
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

} // namespace testing_support
