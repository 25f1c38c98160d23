/*
 * Makes names for report files that fit a file system, by replacing or trimming unsuitable
 * characters and limiting the length.
 */
#include "ReportFileName.h"

#include "model/ProgramGlobals.h"

namespace
{
constexpr qsizetype kMaxFileNameBytes = 200;
}

QString ValidReportFileName(const QString& Name)
{
    QString name = Name;
    MakeValidFileName(name);
    for (QChar& c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u'_';
    while (!name.isEmpty() && (name.front() == u' ' || name.front() == u'.'))
        name.remove(0, 1);
    while (!name.isEmpty() && (name.back() == u' ' || name.back() == u'.'))
        name.chop(1);
    // The limit counts UTF-8 bytes, not characters: 150 letters of two bytes each are cut to 100.
    while (name.toUtf8().size() > kMaxFileNameBytes)
        name.chop(1);
    // Cutting may have split a surrogate pair, so a first half left alone goes too.
    if (!name.isEmpty() && name.back().isHighSurrogate())
        name.chop(1);
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("Report") : name;
}

QString ReportExportFileTitle(const QString& ProjectFileTitle, const QString& ReportFileTitle)
{
    return ValidReportFileName(ProjectFileTitle + u' ' + ReportFileTitle);
}
