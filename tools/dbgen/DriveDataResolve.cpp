/*
 * Reduces a series to what one software version has and stops at the first contradiction by
 * throwing through fail. ResolveVersion filters each list by version range and works in a fixed
 * order, since later steps look up earlier results: parameters with their selections, then
 * scripts, models, script tables, monitors and alarms. RawValue turns the display texts of the
 * source into register values by means of the unit, so a parameter needs its unit before its
 * limits can be read. The result points into the units of the DataSource, which therefore has to
 * outlive it unchanged.
 */
#include "DriveDataResolve.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace dbgen
{

namespace
{

const QString kModelsList = QStringLiteral("models");
const QString kSystemUnitsList = QStringLiteral("system-units");
// Parameters and choices without a mask get this one and monitors the next; the "hidden" flag of a
// parameter selects the third.
const QString kDefaultMask = QStringLiteral("5555555555");
const QString kDefaultMonitorMask = QStringLiteral("4444444444");
const QString kHiddenMask = QStringLiteral("0000000000");

// An empty type means 1, the same as the default in ResolvedParam. An unknown word fails before
// the lookup, because value() would quietly give 0 for it.
int dispTypeOf(const QString& type, const SourcePlace& at)
{
    if (type.isEmpty())
        return 1;
    static const QHash<QString, int> types = {{"int", 2}, {"hex", 5}, {"signed", 212}, {"time", 10}, {"uc", 2005}};
    if (!types.contains(type))
        fail(at, QStringLiteral("unknown parameter type \"%1\"").arg(type));
    return types.value(type);
}

// Monitors have a table of their own since the same word can differ: "time" is 12 here but 10 for
// a parameter.
int monitorTypeOf(const QString& type, const SourcePlace& at)
{
    if (type.isEmpty())
        return 1;
    static const QHash<QString, int> types = {{"int", 2}, {"hex", 5},   {"bit", 6},  {"bits", 7},
                                              {"prm", 8}, {"fault", 9}, {"time", 12}};
    if (!types.contains(type))
        fail(at, QStringLiteral("unknown monitor type \"%1\"").arg(type));
    return types.value(type);
}

const UnitDef& unitOf(const DataSource& d, const QString& key, const SourcePlace& at)
{
    // A row without a unit uses the one with the key "-", so the source has to define that key as
    // soon as any such row is resolved.
    const QString k = key.isEmpty() ? QStringLiteral("-") : key;
    const UnitDef* u = d.unit(k);
    if (!u)
        fail(at, QStringLiteral("unknown unit \"%1\"").arg(k));
    return *u;
}

// The lists a series uses, with their select ids: the written ones in order,
// then the drive models and the system units.
QStringList listKeys(const SeriesDef& s)
{
    // The position in this list plus 1 is the select id. With two written selections the models
    // get 3 and the system units 4; a selection put in earlier shifts the ids of those after it.
    QStringList keys = s.selectionOrder;
    keys << kModelsList << kSystemUnitsList;
    return keys;
}

// The choices of a list in all versions, in order; the models and the system
// units make their lists from their own tables.
QList<ChoiceDef> allChoices(const DataSource& d, const SeriesDef& s, const QString& key)
{
    // A written selection named like one of the built-in lists takes its place.
    if (s.selections.contains(key))
        return s.selections.value(key).choices;
    QList<ChoiceDef> list;
    if (key == kModelsList) {
        // The codes are spelled as hexadecimal, 26 as "0x1A", because resolveSelection accepts
        // only such spellings for a hexadecimal parameter. The system units below are decimal and
        // so fit only the other parameters.
        for (const ModelDef& m : s.models)
            list.append({QStringLiteral("0x") + QString::number(m.kva, 16).toUpper(), m.name, {}, m.ver, m.at});
    } else if (key == kSystemUnitsList) {
        for (const FeedbackUnit& f : d.feedbackUnits)
            list.append({QString::number(f.value), f.text, {}, {}, {}});
    }
    return list;
}

// Numbers the values over all versions first and only then keeps the choices of the wanted
// version, so a value has the same id in each version. If list 3 has the values 0, 1 and 5, then 5
// gets the id 3003 even in a version without the 1.
ResolvedSelection resolveSelection(const DataSource& d, const SeriesDef& s, const QString& key, bool hex, int version,
                                   const SourcePlace& usedAt)
{
    const QStringList keys = listKeys(s);
    const qsizetype index = keys.indexOf(key);
    const QList<ChoiceDef> choices = allChoices(d, s, key);
    // The second test catches a list that is known but has no rows, such as the models of a series
    // without any.
    if (index < 0 || choices.isEmpty())
        fail(usedAt, QStringLiteral("unknown selection \"%1\"").arg(key));
    ResolvedSelection r;
    r.key = key;
    r.selectId = static_cast<int>(index) + 1;
    r.hex = hex;
    QList<int> ordinals; // distinct values in definition order
    for (const ChoiceDef& c : choices) {
        int v = 0;
        if (!ParseInt(c.value, v))
            fail(c.at, QStringLiteral("selection value \"%1\" is not a whole number").arg(c.value));
        // One list cannot mix both spellings, and the prefix counts only in lower case.
        if (hex != c.value.startsWith(QLatin1String("0x")))
            fail(c.at, hex ? QStringLiteral("a hexadecimal parameter takes values written 0x..")
                           : QStringLiteral("0x.. values belong to hexadecimal parameters"));
        // This has to stay before the version test, or the ids would depend on the version. A
        // value that occurs again with another text keeps its first ordinal.
        if (!ordinals.contains(v))
            ordinals.append(v);
        if (!c.ver.contains(version))
            continue;
        // The same value may be listed several times as long as the version ranges do not overlap
        // at this version.
        for (const ResolvedChoice& o : r.choices)
            if (o.value == v)
                fail(
                    c.at,
                    QStringLiteral("selection %1 has the value %2 twice in version %3").arg(key, c.value).arg(version));
        ResolvedChoice rc;
        rc.value = v;
        rc.paramSelectId = r.selectId * 1000 + static_cast<int>(ordinals.indexOf(v)) + 1;
        rc.valText = hex ? QString::number(v, 16).toUpper() : QString::number(v);
        rc.text = c.text;
        rc.mask = c.mask.isEmpty() ? kDefaultMask : d.mask(c.mask, c.at);
        r.choices.append(rc);
    }
    // Each list has the ids from selectId * 1000 + 1 to + 999. Without the limit, the 1001st value
    // of list 3 would get 4001, the first id of list 4.
    if (ordinals.size() > 999)
        fail(usedAt, QStringLiteral("selection %1 has more than 999 values").arg(key));
    // Sorting comes after the numbering, so the ids keep the order of definition while the rows
    // are in order of value.
    std::sort(r.choices.begin(), r.choices.end(),
              [](const ResolvedChoice& a, const ResolvedChoice& b) { return a.value < b.value; });
    return r;
}

// The pointers lead into the given list, which must stay alive and unchanged while they are in
// use.
template <typename T> QList<const T*> validIn(const QList<T>& list, int version)
{
    QList<const T*> out;
    for (const T& item : list)
        if (item.ver.contains(version))
            out.append(&item);
    return out;
}

void checkRange16(const ResolvedParam& p)
{
    // A negative minimum makes the register signed, otherwise it is unsigned: 0..40000 passes,
    // -1..40000 does not. The caller has already made sure that minimum, default and maximum are
    // in order, so the outer two are enough to test.
    const bool ok = p.min < 0 ? (p.min >= -32768 && p.max <= 32767) : (p.max <= 65535);
    if (!ok)
        fail(p.at, QStringLiteral("%1: the limits do not fit a 16-bit register").arg(p.number));
}

// The bits of several tables are combined in kvaDependent: a parameter set by tables 4 and 5 ends
// up with 1 | 2 = 3. Other tables add nothing.
int dependencyBit(int table)
{
    switch (table) {
    case 1:
    case 4:
        return 1;
    case 2:
    case 5:
    case 7:
        return 2;
    case 3:
        return 4;
    default:
        return 0;
    }
}

// "${unit:KEY}" in a script stands for the id of that unit.
QString withUnitIds(const DataSource& d, const QString& text, const SourcePlace& at)
{
    static const QRegularExpression ref(QStringLiteral("\\$\\{unit:([^}]+)\\}"));
    QString out;
    // End of the part already copied. The text between two references is taken over as it is, and
    // the rest after the last one is added at the return.
    qsizetype last = 0;
    auto it = ref.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        out += QString::number(unitOf(d, m.captured(1), at).id);
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

// Needs the complete parameter list of the version, since a script may name parameters that come
// after its own.
void lintScript(const ResolvedVersion& r, const ResolvedParam& p, const SourcePlace& at)
{
    // The word boundaries keep longer texts out: b1-01 is found, b1-010 is not.
    static const QRegularExpression number(QStringLiteral("\\b([A-Za-z][0-9A-F]-[0-9]{2})\\b"));
    auto it = number.globalMatch(p.script);
    while (it.hasNext()) {
        const QString n = it.next().captured(1);
        if (!r.param(n))
            fail(at, QStringLiteral("the script of %1 names %2, which version %3 does not have")
                         .arg(p.number, n)
                         .arg(r.version));
    }
    const QStringList lines = p.script.split(u'\n');
    // Only the prefix is tested, not the number that follows it.
    if (lines.isEmpty() || !lines.first().startsWith(QLatin1String("CAL_")))
        fail(at, QStringLiteral("the script of %1 starts with its name line CAL_%1").arg(p.number));
    int depth = 0;
    for (const QString& line : lines) {
        // The lines were trimmed on reading, so an indented IF still has its keyword as the first
        // word.
        const QString first = line.section(u' ', 0, 0).toUpper();
        if (first == QLatin1String("IF"))
            ++depth;
        else if (first == QLatin1String("ENDIF"))
            --depth;
        // Tested on each line, because an ENDIF followed by an IF would add up to 0 at the end.
        if (depth < 0)
            fail(at, QStringLiteral("the script of %1 has an ENDIF without IF").arg(p.number));
        if (first == QLatin1String("IF") && !line.contains(QLatin1String(" THEN")))
            fail(at, QStringLiteral("the script of %1 has an IF without THEN on its line").arg(p.number));
    }
    if (depth != 0)
        fail(at, QStringLiteral("the script of %1 has an IF without ENDIF").arg(p.number));
}

} // namespace

// Ignores case, so B1-01 finds b1-01. The pointer leads into params and is lost when that list
// grows or is sorted; null means the version has no such parameter.
const ResolvedParam* ResolvedVersion::param(const QString& number) const
{
    for (const ResolvedParam& p : params)
        if (p.number.compare(number, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const ResolvedParam* ResolvedVersion::paramById(int id) const
{
    for (const ResolvedParam& p : params)
        if (p.id == id)
            return &p;
    return nullptr;
}

// Needs number and unit of the parameter, not its limits, and so can serve to read them. With a
// coefficient of 0.01 the text "12.34" gives 1234.
int RawValue(const DataSource& d, const ResolvedParam& p, const QString& text, const SourcePlace& at)
{
    Q_UNUSED(d);
    const QString t = text.trimmed();
    if (t.isEmpty())
        fail(at, QStringLiteral("%1: a value is missing").arg(p.number));
    // With a coefficient of 0.01, "#50" stays 50 where "50" would become 5000.
    if (t.startsWith(u'#')) // a raw value, whatever the unit shows
        return IntOf(t.mid(1), at, p.number);
    if (t.startsWith(QLatin1String("0x")) || t.startsWith(QLatin1String("-0x")))
        return IntOf(t, at, p.number);
    const double coef = p.unit ? p.unit->coef : 1.0;
    // Without scaling the text has to be a whole number, so "1.5" fails here and is not rounded.
    if (coef == 1.0)
        return IntOf(t, at, p.number);
    const double v = RealOf(t, at, p.number) / coef;
    const double r = std::round(v);
    // The quotient is seldom exact in binary, hence the small tolerance. With a coefficient of
    // 0.01, "12.345" gives about 1234.5, half a step off, and fails.
    if (std::fabs(v - r) > 1e-6)
        fail(at, QStringLiteral("%1: %2 has more decimals than the unit shows").arg(p.number, t));
    return static_cast<int>(r);
}

ResolvedVersion ResolveVersion(const DataSource& d, const SeriesDef& s, int version)
{
    ResolvedVersion r;
    r.version = version;

    // Parameters.
    for (const ParamDef* def : validIn(s.params, version)) {
        ResolvedParam p;
        p.number = def->number;
        p.id = NumberCode(def->number);
        p.name = def->name;
        p.at = def->at;
        p.flags = def->flags;
        // Looks only at the parameters added so far, and without regard to case. Two rows with one
        // number are fine when their version ranges do not meet.
        if (r.param(p.number))
            fail(def->at, QStringLiteral("%1 is defined twice for version %2").arg(p.number).arg(version));
        if (p.name.isEmpty())
            fail(def->at, QStringLiteral("%1 has no name").arg(p.number));
        p.unitKey = def->unit;
        // Has to be set before the RawValue calls below, which divide by its coefficient.
        p.unit = &unitOf(d, def->unit, def->at);
        p.dispType = dispTypeOf(def->type, def->at);
        const bool ro = def->flags.contains(QStringLiteral("ro"));
        // The first match wins: "uc" goes before read-only, and read-only before a selection. A
        // plain parameter keeps the 1 from the struct.
        if (def->type == QLatin1String("uc"))
            p.editType = 3;
        else if (ro)
            p.editType = 7;
        else if (!def->sel.isEmpty())
            p.editType = 2;
        p.fixedId = def->fixedId;
        p.changeFlag = def->flags.contains(QStringLiteral("run")) ? 1 : 0;
        p.dispFlag = ro ? 0 : (def->flags.contains(QStringLiteral("df2")) ? 2 : 1);
        p.offlineEdit = ro ? 0 : 1;
        // The condition reads as (nouser and not read-only), so a read-only parameter keeps the 1
        // even with "nouser".
        p.userConst = def->flags.contains(QStringLiteral("nouser")) && !ro ? 0 : 1;
        p.mask = def->flags.contains(QStringLiteral("hidden"))
                     ? kHiddenMask
                     : (def->mask.isEmpty() ? kDefaultMask : d.mask(def->mask, def->at));
        const GroupDef* g = s.group(def->group);
        // 0 stands for no register and is left out of the duplicate test below. A written address
        // goes before the computed one, which adds the last two digits as a decimal number: base
        // 0x180 and b1-12 give 0x18C.
        if (def->flags.contains(QStringLiteral("noaddr")))
            p.address = 0;
        else if (def->address)
            p.address = *def->address;
        else
            p.address = g->base + def->number.right(2).toInt();
        const CategoryDef* c = d.category(def->number.at(0));
        if (!c)
            fail(def->at, QStringLiteral("no category for the group letter %1").arg(def->number.at(0)));
        p.category = c->id;
        // These parameters always span the full 16 bits; their minimum and maximum cells are not
        // read.
        if (p.editType == 3) {
            p.min = 0;
            p.max = 0xFFFF;
            p.def = def->def.isEmpty() ? 0 : RawValue(d, p, def->def, def->at);
        } else {
            p.min = def->min.isEmpty() ? 0 : RawValue(d, p, def->min, def->at);
            if (def->max.isEmpty() || def->def.isEmpty())
                fail(def->at, QStringLiteral("%1 needs a maximum and a default").arg(p.number));
            p.max = RawValue(d, p, def->max, def->at);
            p.def = RawValue(d, p, def->def, def->at);
        }
        // Compares raw values, and thereby also proves minimum <= maximum for checkRange16.
        if (!(p.min <= p.def && p.def <= p.max))
            fail(def->at, QStringLiteral("%1: the default %2 lies outside %3..%4 (raw values)")
                              .arg(p.number)
                              .arg(p.def)
                              .arg(p.min)
                              .arg(p.max));
        checkRange16(p);
        if (!def->sel.isEmpty()) {
            const ResolvedSelection sel = resolveSelection(d, s, def->sel, p.dispType == 5, version, def->at);
            if (r.selections.contains(sel.selectId) && r.selections.value(sel.selectId).hex != sel.hex)
                fail(def->at,
                     QStringLiteral("selection %1 is used by hexadecimal and decimal parameters").arg(def->sel));
            // Parameters that share a list share this entry; a later one replaces it with the same
            // content.
            r.selections.insert(sel.selectId, sel);
            p.selectId = sel.selectId;
            p.selKey = sel.key;
            bool defaultListed = false;
            for (const ResolvedChoice& c : sel.choices) {
                if (c.value < p.min || c.value > p.max)
                    fail(def->at, QStringLiteral("%1: the choice %2 of %3 lies outside the limits")
                                      .arg(p.number, c.valText, sel.key));
                defaultListed = defaultListed || c.value == p.def;
            }
            // Only parameters edited by choice need this. A read-only one with a selection has the
            // edit type 7 and may start with an unlisted value.
            if (!defaultListed && p.editType == 2)
                fail(def->at, QStringLiteral("%1: the default is not one of the choices of %2").arg(p.number, sel.key));
        }
        r.params.append(p);
    }
    // Number order, the group letters without regard to case (A, b, C, d, E, ...).
    std::sort(r.params.begin(), r.params.end(), [](const ResolvedParam& a, const ResolvedParam& b) {
        return a.number.compare(b.number, Qt::CaseInsensitive) < 0;
    });

    QHash<int, QString> addresses;
    QHash<int, QString> fixedIds;
    QHash<int, QString> ids;
    for (const ResolvedParam& p : r.params) {
        // Many parameters may have the address 0 or the fixed id 0, since both mean that there is
        // none.
        if (p.address != 0) {
            if (addresses.contains(p.address))
                fail(p.at, QStringLiteral("%1 and %2 share the register 0x%3 in version %4")
                               .arg(addresses.value(p.address), p.number)
                               .arg(p.address, 4, 16, QChar(u'0'))
                               .arg(version));
            addresses.insert(p.address, p.number);
        }
        if (p.fixedId != 0) {
            if (fixedIds.contains(p.fixedId))
                fail(p.at, QStringLiteral("%1 and %2 share the fixed id %3")
                               .arg(fixedIds.value(p.fixedId), p.number)
                               .arg(p.fixedId));
            fixedIds.insert(p.fixedId, p.number);
        }
        if (ids.contains(p.id))
            fail(p.at, QStringLiteral("%1 and %2 have the same id").arg(ids.value(p.id), p.number));
        ids.insert(p.id, p.number);
    }

    // Scripts.
    for (const ScriptDef* sc : validIn(s.scripts, version)) {
        // Pointers into r.params hold from here on, because the list is neither extended nor
        // sorted again. The number has to match in case as well, unlike in param().
        ResolvedParam* target = nullptr;
        for (ResolvedParam& p : r.params)
            if (p.number == sc->number)
                target = &p;
        if (!target)
            fail(sc->at,
                 QStringLiteral("a script for %1, which version %2 does not have").arg(sc->number).arg(version));
        if (!target->script.isEmpty())
            fail(sc->at, QStringLiteral("%1 has two scripts for version %2").arg(sc->number).arg(version));
        // The references are replaced first, so that the checks see the script as it is stored.
        target->script = withUnitIds(d, sc->text, sc->at);
        lintScript(r, *target, sc->at);
    }

    // Models.
    for (const ModelDef* m : validIn(s.models, version)) {
        for (const ModelDef& o : r.models)
            if (o.kva == m->kva)
                fail(m->at, QStringLiteral("two models with the code 0x%1").arg(m->kva, 2, 16, QChar(u'0')));
        r.models.append(*m);
    }

    // Script tables.
    for (const ValueTableDef& t : s.valueTables) {
        const ResolvedParam* keyParam = r.param(t.key);
        for (const ValueCell& c : t.cells) {
            if (!c.ver.contains(version))
                continue;
            // Reported only for a cell that applies to this version, so a table may be keyed by a
            // parameter that some versions lack.
            if (!keyParam)
                fail(c.at, QStringLiteral("table %1 is keyed by %2, which version %3 does not have")
                               .arg(t.id)
                               .arg(t.key)
                               .arg(version));
            ResolvedParam* target = nullptr;
            for (ResolvedParam& p : r.params)
                if (p.number.compare(c.number, Qt::CaseInsensitive) == 0)
                    target = &p;
            if (!target)
                fail(c.at, QStringLiteral("table %1 names %2, which version %3 does not have")
                               .arg(t.id)
                               .arg(c.number)
                               .arg(version));
            ResolvedValue v;
            v.table = t.id;
            v.group = c.group;
            // The set column is written as the key parameter shows it and is stored raw, in the
            // unit of the key and not of the target.
            v.set = RawValue(d, *keyParam, c.set, c.at);
            if (keyParam->selectId > 0) {
                bool listed = false;
                for (const ResolvedChoice& ch : r.selections.value(keyParam->selectId).choices)
                    listed = listed || ch.value == v.set;
                if (!listed)
                    fail(c.at, QStringLiteral("table %1: %2 is not a choice of %3").arg(t.id).arg(c.set, t.key));
            }
            v.parameterId = target->id;
            // "@" stores the register address of the target as the default. It is not a value of
            // the parameter, so limits and choices are not tested.
            if (c.cell == QLatin1String("@")) {
                v.def = target->address;
            } else {
                // An empty part leaves its field unset: "//10" gives only a maximum, "5" only a
                // default.
                const QStringList parts = c.cell.split(u'/');
                if (parts.size() != 1 && parts.size() != 3)
                    fail(c.at, QStringLiteral("a table cell is \"default\" or \"default/minimum/maximum\""));
                if (!parts[0].trimmed().isEmpty())
                    v.def = RawValue(d, *target, parts[0], c.at);
                if (parts.size() == 3) {
                    if (!parts[1].trimmed().isEmpty())
                        v.min = RawValue(d, *target, parts[1], c.at);
                    if (!parts[2].trimmed().isEmpty())
                        v.max = RawValue(d, *target, parts[2], c.at);
                }
                // A limit missing from the cell is borrowed from the parameter for this test only;
                // the row itself keeps it unset. For a parameter with 0..100 the cell "50//40"
                // fails, because 50 is above 40.
                const int lo = v.min.value_or(target->min);
                const int hi = v.max.value_or(target->max);
                if (lo > hi || (v.def && (*v.def < lo || *v.def > hi)))
                    fail(c.at,
                         QStringLiteral("table %1, %2: the default lies outside its limits").arg(t.id).arg(c.number));
                if (v.def && target->selectId > 0) {
                    bool listed = false;
                    for (const ResolvedChoice& ch : r.selections.value(target->selectId).choices)
                        listed = listed || ch.value == *v.def;
                    if (!listed)
                        fail(c.at, QStringLiteral("table %1, %2: the value is not one of its choices")
                                       .arg(t.id)
                                       .arg(c.number));
                }
            }
            // The set values are compared raw, so "1" and "0x1" in two rows count as the same key.
            for (const ResolvedValue& o : r.values)
                if (o.table == v.table && o.group == v.group && o.set == v.set && o.parameterId == v.parameterId)
                    fail(c.at, QStringLiteral("table %1 sets %2 twice for group %3, value %4")
                                   .arg(t.id)
                                   .arg(c.number)
                                   .arg(v.group)
                                   .arg(c.set));
            target->kvaDependent |= dependencyBit(t.id);
            r.values.append(v);
        }
    }

    // Monitors.
    for (const MonitorDef* def : validIn(s.monitors, version)) {
        ResolvedMonitor m;
        m.id = NumberCode(def->number);
        m.number = def->number;
        m.name = def->name;
        for (const ResolvedMonitor& o : r.monitors)
            if (o.number == m.number)
                fail(def->at, QStringLiteral("%1 is defined twice").arg(m.number));
        m.unit = &unitOf(d, def->unit, def->at);
        m.unitKey = def->unit;
        m.dispType = monitorTypeOf(def->type, def->at);
        m.mask = def->mask.isEmpty() ? kDefaultMonitorMask : d.mask(def->mask, def->at);
        m.fixedId = def->fixedId;
        m.bit = def->bit;
        m.reg = def->reg;
        // Works only because the parameters are already resolved.
        if (!def->prmUnit.isEmpty()) {
            const ResolvedParam* p = r.param(def->prmUnit);
            if (!p)
                fail(def->at,
                     QStringLiteral("%1 takes its unit from %2, which does not exist").arg(m.number, def->prmUnit));
            m.prmUnitId = p->id;
        }
        m.onText = def->onText;
        m.offText = def->offText;
        if (m.dispType == 6 && (m.onText.isEmpty() || m.offText.isEmpty()))
            fail(def->at, QStringLiteral("the bit monitor %1 needs its on and off texts").arg(m.number));
        // The text ids come from the monitor id: U1-05 has the id 21105, so its texts get 211051
        // and 211052. 0 means that there is no text.
        m.onId = m.onText.isEmpty() ? 0 : m.id * 10 + 1;
        m.offId = m.offText.isEmpty() ? 0 : m.id * 10 + 2;
        m.maxTag = def->maxTag;
        m.maxRange = def->maxRange;
        m.base = def->base;
        // The second character is a hexadecimal digit: U1-05 belongs to group 1, UA-01 to group
        // 10.
        m.group = def->number.mid(1, 1).toInt(nullptr, 16);
        r.monitors.append(m);
    }

    // Alarms.
    for (const AlarmDef* a : validIn(s.alarms, version)) {
        // Faults and alarms share one range of ids, since the type is not compared.
        for (const AlarmDef& o : r.alarms)
            if (o.id == a->id)
                fail(a->at, QStringLiteral("two alarms with the id %1").arg(a->id));
        r.alarms.append(*a);
    }
    return r;
}

} // namespace dbgen
