#pragma once
// Helpers of the tests of the recent projects and folders.

#include "files/RecentDocuments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace recent_documents_test
{

inline QStringList hints(const TRecentDocumentGroup& group)
{
    QStringList list;
    for (const TRecentDocumentItem& item : group.Items())
        list << item.Hint;
    return list;
}

inline QString touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    return path;
}

} // namespace recent_documents_test
