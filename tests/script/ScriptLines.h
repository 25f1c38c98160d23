#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

// A script of several lines, as the drive database stores it (CR LF between lines).
inline QString lines(std::initializer_list<const char*> list)
{
    QStringList l;
    for (const char* s : list)
        l << QString::fromLatin1(s);
    return l.join(QStringLiteral("\r\n"));
}
