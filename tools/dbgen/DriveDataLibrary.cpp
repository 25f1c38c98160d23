/*
 * Turns one library series of the source into C++ text: a version constant and a row of functions,
 * each returning an initializer list. WriteLibraryTable finds the series, has ResolveVersion check
 * it and work out ids and raw values, then appends one generated function after another to a
 * string that goes back to the caller; nothing is written to disk here. Small helpers turn texts
 * into literals and decimals into whole numbers. Errors leave as the exception thrown by fail, so
 * the caller gets the whole text or none.
 */
#include "DriveDataLibrary.h"

#include "DriveDataResolve.h"

#include <cmath>

namespace dbgen
{

namespace
{

// Backslashes are doubled before the quotes are escaped; the other way round, the backslash put
// before a quote would itself be doubled and the literal would end early. So a"b becomes u"a\"b".
QString u16(const QString& text)
{
    QString t = text;
    t.replace(u'\\', QLatin1String("\\\\"));
    t.replace(u'"', QLatin1String("\\\""));
    return QStringLiteral("u\"%1\"").arg(t);
}

QString c8(const QString& text)
{
    QString t = text;
    t.replace(u'\\', QLatin1String("\\\\"));
    t.replace(u'"', QLatin1String("\\\""));
    return QStringLiteral("\"%1\"").arg(t);
}

int hundredths(const QString& text, const SourcePlace& at, const QString& what)
{
    if (text.isEmpty())
        return 0;
    // Rounding matters because 0.29 * 100.0 is slightly below 29 in binary; a plain cast would
    // give 28.
    return static_cast<int>(std::lround(RealOf(text, at, what) * 100.0));
}

// The special attribute that the program reads back as the display flag of the
// database (0 not listed, 1 listed, 2 display only): the library's codes are
// 0, 3 and 2, and its code 1 means a parameter the views never list.
int libraryAttributeOf(int dispFlag)
{
    // ResolveVersion sets 0, 1 or 2, so 1 becomes 3 and the code 1 is never written.
    return dispFlag == 1 ? 3 : dispFlag;
}

} // namespace

QString WriteLibraryTable(const DataSource& d, const QString& seriesName, const QString& sourceName)
{
    const SeriesDef* s = nullptr;
    // A [series] of the same name is passed over; of several libraries with that name the last one
    // counts.
    for (const SeriesDef& o : d.series)
        if (o.library && o.name == seriesName)
            s = &o;
    if (!s)
        fail({}, QStringLiteral("%1: no [library %2]").arg(sourceName, seriesName));
    // The output has a single version constant, and first() below needs an entry to read.
    if (s->versions.size() != 1)
        fail(s->at, QStringLiteral("a drive data library serves one software version"));
    const ResolvedVersion r = ResolveVersion(d, *s, s->versions.first().version);

    QString out;
    out += QStringLiteral("// Made by tvsim-dbgen from %1; edit the source, not this file.\n").arg(sourceName);
    out += QStringLiteral("// Included by SampleDriveData.cpp inside namespace sample.\n\n");
    out += QStringLiteral("constexpr int32_t kGeneratedSoftwareVersion = %1;\n\n").arg(r.version);

    out += QStringLiteral("std::vector<Parameter> generatedParameters()\n{\n    return {\n");
    for (const ResolvedParam& p : r.params) {
        QStringList choices;
        // A select id of 0 means that the parameter has no selection, and its braces stay empty.
        if (p.selectId > 0)
            for (const ResolvedChoice& c : r.selections.value(p.selectId).choices)
                choices << "{" + QString::number(c.value) + ", " + u16(c.text) + ", true, " + c8(c.mask) + "}";
        const auto has = [&](const char* f) { return p.flags.contains(QString::fromLatin1(f)); };
        const auto n = [](int v) { return QString::number(v); };
        // C++ wants designated initializers in the order in which the struct declares its members,
        // so this order is tied to that struct. The type 2005 of "uc" parameters is written as 1,
        // and "noattr" gives the attribute 0 whatever the display flag is.
        const QStringList fields = {
            ".id = " + n(p.id),
            ".name = " + u16(p.name),
            ".unit = " + u16(p.unit->symbol),
            ".reg = " + n(p.address),
            ".min = " + n(p.min),
            ".max = " + n(p.max),
            ".def = " + n(p.def),
            ".decimals = " + n(p.unit->digits),
            ".dispType = " + n(p.dispType == 2005 ? 1 : p.dispType),
            ".editType = " + n(p.editType),
            ".fixedId = " + n(p.fixedId),
            ".attribute = " + n(has("noattr") ? 0 : libraryAttributeOf(p.dispFlag)),
            ".dispAll = " + c8(p.mask),
            ".userSelect = " + n(p.userConst),
            ".writeDuringRun = " + n(p.changeFlag),
            ".enterless = " + n(has("enter") ? 0 : 1),
            ".offlineEdit = " + n(p.offlineEdit),
            ".notInit = " + n(has("notinit") ? 1 : 0),
            ".dispVerify = " + n(has("verify") ? 1 : 0),
            ".paramClass = " + n(has("tuning") ? 1 : 0),
            ".selections = {" + choices.join(QStringLiteral(", ")) + "}",
            ".unitKey = " + c8(p.unitKey),
        };
        out += QStringLiteral("        {") + fields.join(QStringLiteral(", ")) + QStringLiteral("},\n");
    }
    out += QStringLiteral("    };\n}\n\n");

    out += QStringLiteral("std::vector<Monitor> generatedMonitors()\n{\n    return {\n");
    for (const ResolvedMonitor& m : r.monitors) {
        const auto n = [](int v) { return QString::number(v); };
        const QStringList fields = {
            ".id = " + n(m.id),
            ".name = " + u16(m.name),
            ".unit = " + u16(m.unit->symbol),
            ".reg = " + n(m.reg),
            ".fixedId = " + n(m.fixedId),
            ".group = " + n(m.group),
            ".decimals = " + n(m.unit->digits),
            ".dispType = " + n(m.dispType),
            ".base = " + n(m.base),
            ".maxRange = " + n(m.maxRange),
            ".maxTag = " + u16(m.maxTag),
            ".dispAll = " + c8(m.mask),
            ".unitKey = " + c8(m.unitKey),
        };
        out += QStringLiteral("        {") + fields.join(QStringLiteral(", ")) + QStringLiteral("},\n");
    }
    out += QStringLiteral("    };\n}\n\n");

    out += QStringLiteral("std::vector<Fault> generatedFaults()\n{\n    return {\n");
    // Type 1 is what interpret gives to "fault" rows; those marked "alarm" are left out.
    for (const AlarmDef& a : r.alarms)
        if (a.type == 1)
            out += "        {" + QString::number(a.id) + ", " + u16(a.code) + ", " + u16(a.name) + "},\n";
    out += QStringLiteral("    };\n}\n\n");

    out += QStringLiteral("std::vector<Model> generatedModels()\n{\n    return {\n");
    // Current and power are texts until here: "17.5" becomes 1750 and an empty cell 0.
    for (const ModelDef& m : r.models)
        out += "        {" + QString::number(m.kva) + ", " + u16(m.name) + ", " + QString::number(m.voltage) + ", " +
               QString::number(hundredths(m.current, m.at, QStringLiteral("current"))) + ", " +
               QString::number(hundredths(m.power, m.at, QStringLiteral("power"))) + "},\n";
    out += QStringLiteral("    };\n}\n\n");

    // Group texts by key: the group letters, the groups and the monitor groups.
    out += QStringLiteral("std::vector<GroupText> generatedGroupTexts()\n{\n    return {\n");
    // Only the key goes to capitals, so a group b1 is listed as B1.
    const auto text = [&](const QString& key, const QString& title) {
        out += "        {" + u16(key.toUpper()) + ", " + u16(title) + "},\n";
    };
    // The first word of a category name is dropped: "X Some Title" gives "Some Title", and a name
    // of one word gives an empty text.
    for (const CategoryDef& c : d.categories)
        text(QString(c.letter), c.name.section(u' ', 1));
    text(QStringLiteral("U"), QStringLiteral("Monitors"));
    for (const GroupDef& g : s->groups)
        text(g.key, g.title);
    for (const auto& [key, title] : s->monitorGroups)
        text(key, title);
    out += QStringLiteral("    };\n}\n\n");

    out += QStringLiteral("std::vector<SystemUnit> generatedSystemUnits()\n{\n    return {\n");
    for (const FeedbackUnit& f : d.feedbackUnits)
        out += "        {" + QString::number(f.value) + ", " + u16(f.symbol) + "},\n";
    out += QStringLiteral("    };\n}\n");
    return out;
}

} // namespace dbgen
