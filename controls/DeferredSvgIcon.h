#pragma once
// An icon from a file that is read when it is first drawn or measured, not
// when it is made: a window with many icons it does not show yet starts
// without parsing them all.

#include <QIcon>
#include <QString>

namespace controls
{

QIcon DeferredFileIcon(const QString& path);

} // namespace controls
