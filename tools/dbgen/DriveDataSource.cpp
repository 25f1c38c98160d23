/*
 * Reads the drive data source, a text file of [sections] that may include others, into a
 * DataSource. It works in two passes: readFile flattens the file and its includes into one ordered
 * list of sections, then interpret turns them one by one into definitions. The order counts,
 * because a section that describes part of a series belongs to the last [series] or [library]
 * before it. Most values that depend on units, masks or versions stay texts here and are converted
 * when a version is resolved. Errors leave through fail as a SourceError, which carries the file
 * and line where known.
 */
#include "DriveDataSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace dbgen
{

// Does not return, so the callers go on after it as if the tested condition held. A place without
// a line number above 0, such as {}, is left out of the message.
void fail(const SourcePlace& at, const QString& what)
{
    throw SourceError{at.line > 0 ? at.text() + QStringLiteral(": ") + what : what};
}

// Takes decimal or 0x numbers with an optional sign, so "-0x10" gives -16. On failure it returns
// false and leaves value as it was.
bool ParseInt(const QString& text, int& value)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(u'-')) {
        negative = true;
        t = t.mid(1);
    } else if (t.startsWith(u'+')) {
        t = t.mid(1);
    }
    bool ok = false;
    qlonglong v = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    if (!ok || t.isEmpty())
        return false;
    if (negative)
        v = -v;
    // The sign is applied before this test, so that -2147483648 passes although 2147483648 alone
    // does not fit.
    if (v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

// A number beyond the range of int gets the same message as a text that is no number.
int IntOf(const QString& text, const SourcePlace& at, const QString& what)
{
    int v = 0;
    if (!ParseInt(text, v))
        fail(at, QStringLiteral("%1 \"%2\" is not a whole number").arg(what, text));
    return v;
}

double RealOf(const QString& text, const SourcePlace& at, const QString& what)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        fail(at, QStringLiteral("%1 \"%2\" is not a number").arg(what, text));
    return v;
}

// An empty text gives the default range, "1010" a single version, "1010-" only a lower and "-1020"
// only an upper end. The end that is not written keeps its default. Since the dash divides, a
// negative version cannot be written.
VersionRange ParseRange(const QString& text, const SourcePlace& at)
{
    VersionRange r;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return r;
    const qsizetype dash = t.indexOf(u'-');
    if (dash < 0) {
        r.from = r.to = IntOf(t, at, QStringLiteral("version"));
        return r;
    }
    const QString a = t.left(dash).trimmed();
    const QString b = t.mid(dash + 1).trimmed();
    if (!a.isEmpty())
        r.from = IntOf(a, at, QStringLiteral("version"));
    if (!b.isEmpty())
        r.to = IntOf(b, at, QStringLiteral("version"));
    if (r.from > r.to)
        fail(at, QStringLiteral("the version range \"%1\" is empty").arg(t));
    return r;
}

// Makes the database id from a number: b1-01 gives 2 * 1000 + 1 * 100 + 1 = 2101. The case of the
// letter does not count, but a hexadecimal digit has to be a capital. Returns -1 for anything
// else, which readParams and the monitors section use as their format check.
int NumberCode(const QString& number)
{
    static const QRegularExpression pattern(QStringLiteral("^([A-Za-z])([0-9A-F])-([0-9]{2})$"));
    const auto m = pattern.match(number);
    if (!m.hasMatch())
        return -1;
    // The place of each letter in the alphabet. G, I, J, K and M are not in the table, so numbers
    // with them are refused.
    static const QHash<QChar, int> letters = {{u'A', 1},  {u'B', 2},  {u'C', 3},  {u'D', 4},  {u'E', 5},  {u'F', 6},
                                              {u'H', 8},  {u'L', 12}, {u'N', 14}, {u'O', 15}, {u'P', 16}, {u'Q', 17},
                                              {u'R', 18}, {u'S', 19}, {u'T', 20}, {u'U', 21}, {u'V', 22}, {u'W', 23},
                                              {u'X', 24}, {u'Y', 25}, {u'Z', 26}};
    const QChar letter = m.captured(1).at(0).toUpper();
    if (!letters.contains(letter))
        return -1;
    bool ok = false;
    const int digit = m.captured(2).toInt(&ok, 16);
    const int n = m.captured(3).toInt();
    // The digits A to F would fall on the same hundreds as 0 to 5, so they are moved up by 30000:
    // U0-01 is 21001 and UA-01 is 51001. The highest code without the shift is 26999, so the two
    // ranges cannot meet.
    int code = letters.value(letter) * 1000 + (digit % 10) * 100 + n;
    if (digit >= 10)
        code += 30000;
    return code;
}

const VersionDef* SeriesDef::version(int v) const
{
    for (const VersionDef& d : versions)
        if (d.version == v)
            return &d;
    return nullptr;
}

// The key has to match in case; null if the series has no such group.
const GroupDef* SeriesDef::group(const QString& key) const
{
    for (const GroupDef& g : groups)
        if (g.key == key)
            return &g;
    return nullptr;
}

// Follows the base versions back from v and puts each in front, so the list starts at the root and
// ends with v: 1012 based on 1011 based on 1010 gives 1010, 1011, 1012. An unknown v gives an
// empty list, and a base that is not listed ends the walk there.
QList<int> SeriesDef::chain(int v) const
{
    QList<int> list;
    const VersionDef* d = version(v);
    while (d) {
        // Without this test, two versions based on each other would keep the loop running for
        // ever.
        if (list.contains(d->version))
            fail(at, QStringLiteral("series %1: the base versions of %2 form a loop").arg(name).arg(v));
        list.prepend(d->version);
        // A base of 0 or of the version itself marks the root.
        if (d->base == 0 || d->base == d->version)
            break;
        d = version(d->base);
    }
    return list;
}

// 0 means that no version qualifies; two roots are an error.
int SeriesDef::rootVersion() const
{
    int root = 0;
    for (const VersionDef& d : versions)
        if (d.base == 0 || d.base == d.version) {
            if (root != 0)
                fail(at, QStringLiteral("series %1 has two versions without a base").arg(name));
            root = d.version;
        }
    return root;
}

const UnitDef* DataSource::unit(const QString& key) const
{
    // A unit can have several keys, and the first unit that has the key wins.
    for (const UnitDef& u : units)
        if (u.keys.contains(key))
            return &u;
    return nullptr;
}

const CategoryDef* DataSource::category(QChar letter) const
{
    // Ignores case, so one category serves a group letter written as b or B.
    for (const CategoryDef& c : categories)
        if (c.letter.toUpper() == letter.toUpper())
            return &c;
    return nullptr;
}

// Looks for a named mask first. Otherwise the text itself is the mask if it consists of letters
// and digits only, so an error is raised just for an empty text or one with other characters.
QString DataSource::mask(const QString& keyOrText, const SourcePlace& at) const
{
    const QString t = keyOrText.trimmed();
    if (masks.contains(t))
        return masks.value(t);
    static const QRegularExpression literal(QStringLiteral("^[0-9A-Za-z]+$"));
    if (!literal.match(t).hasMatch())
        fail(at, QStringLiteral("unknown mask \"%1\"").arg(t));
    return t;
}

namespace
{

// One [section] of a file as read, before it is interpreted.
struct Section {
    // First word of the heading; the words after it go to args.
    QString kind;
    QStringList args;
    SourcePlace at;
    QList<QPair<QString, QString>> values; // key = value lines
    // First table line of the section. As long as it is empty, the next line with a bar is taken
    // as the heading.
    QStringList header;
    QList<TableRow> rows;
    QStringList raw; // script text
};

// Splits at white space outside quotes: group b1 "Some Title" 0x180 gives four parts. The quotes
// themselves are dropped, and there is no way to write one inside a text.
QStringList splitArgs(const QString& text, const SourcePlace& at)
{
    QStringList args;
    QString current;
    bool quoted = false;
    // Tells an empty quoted text, which is an argument, from a mere run of spaces, which is not.
    bool any = false;
    for (QChar c : text) {
        if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (c.isSpace() && !quoted) {
            if (any)
                args << current;
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (quoted)
        fail(at, QStringLiteral("a quoted text without its end"));
    if (any)
        args << current;
    return args;
}

QStringList splitCells(const QString& line)
{
    // Only one bar is taken off at each end, so empty cells survive: "| a || b |" gives a, an
    // empty text and b. A cell cannot contain a bar.
    QString t = line.trimmed();
    if (t.startsWith(u'|'))
        t = t.mid(1);
    if (t.endsWith(u'|'))
        t.chop(1);
    QStringList cells = t.split(u'|');
    for (QString& c : cells)
        c = c.trimmed();
    return cells;
}

// True for the line of dashes under a heading, with or without colons. A row counts as one only if
// each of its cells has this form; a single empty cell makes it data.
bool isSeparator(const QStringList& cells)
{
    static const QRegularExpression dashes(QStringLiteral("^:?-+:?$"));
    for (const QString& c : cells)
        if (!dashes.match(c).hasMatch())
            return false;
    return true;
}

// Appends the sections of a file, with those of its includes at the place where they are named.
// The set open has the files on the current include path, not those already read, so a file may be
// included twice side by side but not from within itself.
void readFile(const QString& path, QList<Section>& sections, QSet<QString>& open)
{
    // The canonical path makes different spellings of one file equal for the loop test. It is
    // empty if the file does not exist.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    QFile file(path);
    if (canonical.isEmpty() || !file.open(QIODevice::ReadOnly))
        fail({}, QStringLiteral("%1: cannot be read").arg(path));
    if (open.contains(canonical))
        fail({}, QStringLiteral("%1 includes itself").arg(path));
    open.insert(canonical);
    const QString name = QDir::current().relativeFilePath(path);
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // Points at the last element of sections. Each append may move the elements, so it is set anew
    // after an append and cleared after an include.
    Section* current = nullptr;
    for (int i = 0; i < lines.size(); ++i) {
        const SourcePlace at{name, i + 1};
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString t = line.trimmed();
        // Comes before the other tests, so that lines starting with #, [ or | inside a script stay
        // script text. Only [end] leaves this state.
        if (current && current->kind == QLatin1String("script")) {
            if (t == QLatin1String("[end]"))
                current = nullptr;
            else
                current->raw << t;
            continue;
        }
        // A # makes a comment only at the start of a line; inside a table cell it can introduce a
        // raw value such as "#50".
        if (t.isEmpty() || t.startsWith(u'#'))
            continue;
        if (t.startsWith(QLatin1String("include "))) {
            // The path is taken from the directory of the including file, not from the working
            // directory. 8 is the length of "include ".
            const QString target = QFileInfo(path).dir().filePath(t.mid(8).trimmed());
            readFile(target, sections, open);
            // The included file may have added sections, which makes the old pointer invalid.
            // After an include, the text has to start with a new heading.
            current = nullptr;
            continue;
        }
        if (t.startsWith(u'[')) {
            if (!t.endsWith(u']'))
                fail(at, QStringLiteral("a section heading ends with \"]\""));
            QStringList args = splitArgs(t.mid(1, t.size() - 2), at);
            if (args.isEmpty())
                fail(at, QStringLiteral("an empty section heading"));
            Section s;
            // Takes the kind off the list, so that args[0] is the first argument proper.
            s.kind = args.takeFirst();
            s.args = args;
            s.at = at;
            sections.append(s);
            current = &sections.last();
            continue;
        }
        if (!current)
            fail(at, QStringLiteral("text outside a section"));
        if (t.startsWith(u'|')) {
            const QStringList cells = splitCells(t);
            if (current->header.isEmpty()) {
                current->header = cells;
                continue;
            }
            if (isSeparator(cells))
                continue;
            // A stray or missing bar would otherwise shift the later cells into the wrong columns.
            if (cells.size() != current->header.size())
                fail(at,
                     QStringLiteral("%1 cells where the heading has %2").arg(cells.size()).arg(current->header.size()));
            TableRow row;
            row.at = at;
            // Cells are stored under their column names, so the order of the columns in a table is
            // free.
            for (int c = 0; c < cells.size(); ++c)
                row.cells.insert(current->header[c], cells[c]);
            current->rows.append(row);
            continue;
        }
        // Divides at the first sign, so a value may contain others.
        const qsizetype eq = t.indexOf(u'=');
        if (eq < 0)
            fail(at, QStringLiteral("expected \"key = value\" or a table row"));
        current->values.append({t.left(eq).trimmed(), t.mid(eq + 1).trimmed()});
    }
    // A script has to end in the file in which it starts.
    if (current && current->kind == QLatin1String("script"))
        fail(current->at, QStringLiteral("the script has no [end]"));
    // Lets another part of the source include the same file again.
    open.remove(canonical);
}

// Names only the columns a section cannot do without; others are optional and read as they come. A
// section without a table has no heading and fails here too.
void requireColumns(const Section& s, const QStringList& columns)
{
    for (const QString& c : columns)
        if (!s.header.contains(c))
            fail(s.at, QStringLiteral("the table needs the column \"%1\"").arg(c));
}

void requireArgs(const Section& s, int count)
{
    // A minimum, so extra arguments are accepted; they are read only where a section looks for
    // them.
    if (s.args.size() < count)
        fail(s.at, QStringLiteral("[%1] needs %2 arguments").arg(s.kind).arg(count));
}

// The reference leads into d.series and holds only until the next series is added.
SeriesDef& currentSeries(DataSource& d, const Section& s)
{
    if (d.series.isEmpty())
        fail(s.at, QStringLiteral("[%1] outside a [series] or [library]").arg(s.kind));
    return d.series.last();
}

void readParams(SeriesDef& series, const Section& s, const GroupDef& g)
{
    requireColumns(s, {"no", "name"});
    for (const TableRow& r : s.rows) {
        ParamDef p;
        p.number = r.cell("no");
        // The number has to repeat the key of its group in the same case, so b1-01 belongs under
        // b1 and not under B1.
        if (!p.number.startsWith(g.key + u'-'))
            fail(r.at, QStringLiteral("%1 does not belong to group %2").arg(p.number, g.key));
        if (NumberCode(p.number) < 0)
            fail(r.at, QStringLiteral("\"%1\" is not a parameter number").arg(p.number));
        p.name = r.cell("name");
        p.unit = r.cell("unit");
        // Limits and default stay texts, because their raw value depends on a unit that may be
        // defined later in the source. RawValue converts them.
        p.min = r.cell("min");
        p.max = r.cell("max");
        p.def = r.cell("def");
        p.type = r.cell("type");
        p.sel = r.cell("sel");
        p.mask = r.cell("mask");
        for (const QString& f : r.cell("flags").split(u',', Qt::SkipEmptyParts))
            p.flags.insert(f.trimmed());
        // A written 0 and an empty cell differ for the address: only an empty one lets
        // ResolveVersion compute it from the group.
        if (r.has("fixed"))
            p.fixedId = IntOf(r.cell("fixed"), r.at, QStringLiteral("fixed id"));
        if (r.has("addr"))
            p.address = IntOf(r.cell("addr"), r.at, QStringLiteral("address"));
        p.group = g.key;
        p.ver = ParseRange(r.cell("ver"), r.at);
        p.at = r.at;
        series.params.append(p);
    }
}

// Adds one section to the data according to its kind; a kind not known here is an error. A
// duplicate is checked against what came before it, so the message points to the later of the two.
void interpret(DataSource& d, const Section& s)
{
    const QString& k = s.kind;
    if (k == QLatin1String("rev")) {
        for (const auto& [key, value] : s.values)
            d.rev.insert(key, value);
    } else if (k == QLatin1String("units")) {
        requireColumns(s, {"id", "keys", "name", "symbol", "coef", "digits"});
        for (const TableRow& r : s.rows) {
            UnitDef u;
            u.id = IntOf(r.cell("id"), r.at, QStringLiteral("unit id"));
            for (const QString& key : r.cell("keys").split(u',', Qt::SkipEmptyParts))
                u.keys << key.trimmed();
            u.name = r.cell("name");
            u.symbol = r.cell("symbol");
            u.coef = RealOf(r.cell("coef"), r.at, QStringLiteral("coefficient"));
            u.digits = IntOf(r.cell("digits"), r.at, QStringLiteral("digits"));
            for (const UnitDef& o : d.units)
                if (o.id == u.id)
                    fail(r.at, QStringLiteral("unit id %1 is used twice").arg(u.id));
            d.units.append(u);
        }
    } else if (k == QLatin1String("feedback-units")) {
        // [feedback-units BASE DEFAULT-VALUE DEFAULT-DIGITS]
        requireArgs(s, 3);
        requireColumns(s, {"value", "text", "symbol"});
        d.feedbackBase = IntOf(s.args[0], s.at, QStringLiteral("base"));
        d.feedbackDefaultValue = IntOf(s.args[1], s.at, QStringLiteral("default value"));
        d.feedbackDefaultDigits = IntOf(s.args[2], s.at, QStringLiteral("default digits"));
        for (const TableRow& r : s.rows) {
            FeedbackUnit f{IntOf(r.cell("value"), r.at, QStringLiteral("value")), r.cell("text"), r.cell("symbol")};
            d.feedbackUnits.append(f);
            // Each feedback unit makes four units, one for each number of decimals from 0 to 3.
            // The factor 4 in the id leaves room for them: with base 100, value 2 and one decimal
            // give the id 109 and the coefficient 0.1.
            for (int digits = 0; digits <= 3; ++digits) {
                UnitDef u;
                u.id = d.feedbackBase + 4 * f.value + digits;
                // The name is the part of the text before the first colon.
                u.name = f.text.section(u':', 0, 0).trimmed();
                u.symbol = f.symbol;
                u.coef = std::pow(10.0, -digits);
                u.digits = digits;
                // Only the default combination gets a key, so it is the only one of these units
                // that a row or a script can name.
                if (f.value == d.feedbackDefaultValue && digits == d.feedbackDefaultDigits)
                    u.keys << d.feedbackDefaultKey;
                for (const UnitDef& o : d.units)
                    if (o.id == u.id)
                        fail(r.at, QStringLiteral("unit id %1 is used twice").arg(u.id));
                d.units.append(u);
            }
        }
    } else if (k == QLatin1String("categories")) {
        requireColumns(s, {"letter", "id", "name"});
        for (const TableRow& r : s.rows)
            d.categories.append(
                {r.cell("letter").at(0), IntOf(r.cell("id"), r.at, QStringLiteral("category")), r.cell("name")});
    } else if (k == QLatin1String("masks")) {
        requireColumns(s, {"key", "mask"});
        for (const TableRow& r : s.rows)
            d.masks.insert(r.cell("key"), r.cell("mask"));
    } else if (k == QLatin1String("series") || k == QLatin1String("library")) {
        SeriesDef series;
        series.library = k == QLatin1String("library");
        // A library has a name but no series id, so it needs one argument fewer.
        requireArgs(s, series.library ? 1 : 2);
        series.name = s.args[0];
        if (!series.library)
            series.id = IntOf(s.args[1], s.at, QStringLiteral("series id"));
        series.at = s.at;
        for (const auto& [key, value] : s.values)
            series.fields.insert(key, value);
        // From here on, sections that need a series go to this one, until the next is added.
        d.series.append(series);
    } else if (k == QLatin1String("versions")) {
        SeriesDef& series = currentSeries(d, s);
        requireColumns(s, {"Version", "BaseVer"});
        for (const TableRow& r : s.rows) {
            VersionDef v;
            v.version = IntOf(r.cell("Version"), r.at, QStringLiteral("version"));
            v.base = IntOf(r.cell("BaseVer"), r.at, QStringLiteral("base version"));
            // The whole row is kept beside the two parsed numbers, so its other columns are not
            // lost.
            v.row = r;
            series.versions.append(v);
        }
    } else if (k == QLatin1String("group")) {
        SeriesDef& series = currentSeries(d, s);
        requireArgs(s, 3);
        GroupDef g{s.args[0], s.args[1], IntOf(s.args[2], s.at, QStringLiteral("address base"))};
        if (series.group(g.key))
            fail(s.at, QStringLiteral("group %1 is defined twice").arg(g.key));
        // Added before its parameters are read; ResolveVersion relies on finding the group of each
        // parameter.
        series.groups.append(g);
        readParams(series, s, g);
    } else if (k == QLatin1String("selection")) {
        SeriesDef& series = currentSeries(d, s);
        requireArgs(s, 1);
        requireColumns(s, {"value", "text"});
        // The lookup creates an empty entry for a new name, so an empty key means that the
        // selection was not there before.
        SelectionDef& sel = series.selections[s.args[0]];
        if (!sel.key.isEmpty())
            fail(s.at, QStringLiteral("selection %1 is defined twice").arg(s.args[0]));
        sel.key = s.args[0];
        sel.at = s.at;
        // The order of definition decides the select ids, so it is recorded apart from the lookup
        // by name.
        series.selectionOrder << sel.key;
        for (const TableRow& r : s.rows)
            sel.choices.append(
                {r.cell("value"), r.cell("text"), r.cell("mask"), ParseRange(r.cell("ver"), r.at), r.at});
    } else if (k == QLatin1String("script")) {
        SeriesDef& series = currentSeries(d, s);
        requireArgs(s, 1);
        ScriptDef sc;
        sc.number = s.args[0];
        // Without a second argument value(1) gives an empty text, which leaves the script with the
        // default version range.
        sc.ver = ParseRange(s.args.value(1), s.at);
        sc.at = s.at;
        QStringList lines = s.raw;
        // Only blank lines at the end are dropped. One at the start stays and makes lintScript
        // fail, which wants the name line first.
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        sc.text = lines.join(u'\n');
        series.scripts.append(sc);
    } else if (k == QLatin1String("models")) {
        SeriesDef& series = currentSeries(d, s);
        requireColumns(s, {"kva", "name"});
        for (const TableRow& r : s.rows) {
            ModelDef m;
            m.kva = IntOf(r.cell("kva"), r.at, QStringLiteral("kVA code"));
            m.name = r.cell("name");
            m.capacity = r.cell("capacity");
            // An empty voltage cell gives 0, while current and power stay texts until they are
            // written out.
            m.voltage = r.has("voltage") ? IntOf(r.cell("voltage"), r.at, QStringLiteral("voltage")) : 0;
            m.current = r.cell("current");
            m.power = r.cell("power");
            m.ver = ParseRange(r.cell("ver"), r.at);
            m.at = r.at;
            series.models.append(m);
        }
    } else if (k == QLatin1String("values")) {
        // [values ID "Title" KEY-PARAMETER]
        SeriesDef& series = currentSeries(d, s);
        requireArgs(s, 3);
        requireColumns(s, {"group", "set"});
        ValueTableDef* t = nullptr;
        const int id = IntOf(s.args[0], s.at, QStringLiteral("table id"));
        for (ValueTableDef& o : series.valueTables)
            if (o.id == id)
                t = &o;
        // Several sections may fill one table. The title and the key parameter come from the first
        // of them; those of the later ones are not used.
        if (!t) {
            series.valueTables.append({id, s.args[1], s.args[2], {}});
            t = &series.valueTables.last();
        }
        for (const TableRow& r : s.rows) {
            const int group = IntOf(r.cell("group"), r.at, QStringLiteral("group"));
            const VersionRange ver = ParseRange(r.cell("ver"), r.at);
            // A column with any other name is taken as a parameter number, so one row makes a cell
            // for each of its filled parameter columns. The "note" column is for readers only, and
            // empty cells make no entry.
            for (const QString& column : s.header) {
                if (column == QLatin1String("group") || column == QLatin1String("set") ||
                    column == QLatin1String("ver") || column == QLatin1String("note") || !r.has(column))
                    continue;
                t->cells.append({group, r.cell("set"), column, r.cell(column), ver, r.at});
            }
        }
    } else if (k == QLatin1String("monitors")) {
        SeriesDef& series = currentSeries(d, s);
        requireArgs(s, 2);
        requireColumns(s, {"no", "name", "reg"});
        series.monitorGroups.append({s.args[0], s.args[1]});
        for (const TableRow& r : s.rows) {
            MonitorDef m;
            m.number = r.cell("no");
            // The number has the form of a parameter number but has to start with a capital U.
            if (NumberCode(m.number) < 0 || !m.number.startsWith(u'U'))
                fail(r.at, QStringLiteral("\"%1\" is not a monitor number").arg(m.number));
            m.name = r.cell("name");
            m.unit = r.cell("unit");
            m.type = r.cell("type");
            m.mask = r.cell("mask");
            // The optional numbers fall back to 0, whereas the register has to be present in each
            // row.
            m.fixedId = r.has("fixed") ? IntOf(r.cell("fixed"), r.at, QStringLiteral("fixed id")) : 0;
            m.bit = r.has("bit") ? IntOf(r.cell("bit"), r.at, QStringLiteral("bit")) : 0;
            m.reg = IntOf(r.cell("reg"), r.at, QStringLiteral("register"));
            m.prmUnit = r.cell("prmunit");
            m.onText = r.cell("on");
            m.offText = r.cell("off");
            m.maxTag = r.cell("maxtag");
            m.maxRange = r.has("range") ? IntOf(r.cell("range"), r.at, QStringLiteral("range")) : 0;
            m.base = r.has("base") ? IntOf(r.cell("base"), r.at, QStringLiteral("base")) : 0;
            m.ver = ParseRange(r.cell("ver"), r.at);
            m.at = r.at;
            series.monitors.append(m);
        }
    } else if (k == QLatin1String("alarms")) {
        SeriesDef& series = currentSeries(d, s);
        requireColumns(s, {"id", "code", "name", "type"});
        for (const TableRow& r : s.rows) {
            AlarmDef a;
            a.id = IntOf(r.cell("id"), r.at, QStringLiteral("alarm id"));
            a.code = r.cell("code");
            a.name = r.cell("name");
            const QString type = r.cell("type");
            // These codes go on into the data; WriteLibraryTable picks the faults by the 1.
            if (type == QLatin1String("fault"))
                a.type = 1;
            else if (type == QLatin1String("alarm"))
                a.type = 2;
            else
                fail(r.at, QStringLiteral("the type of an alarm is fault or alarm"));
            a.ver = ParseRange(r.cell("ver"), r.at);
            a.at = r.at;
            series.alarms.append(a);
        }
    } else if (k == QLatin1String("terminals")) {
        SeriesDef& series = currentSeries(d, s);
        requireColumns(s, {"id", "name", "parameter", "monitor"});
        for (const TableRow& r : s.rows)
            series.terminals.append({IntOf(r.cell("id"), r.at, QStringLiteral("terminal id")), r.cell("name"),
                                     r.cell("parameter"), r.cell("monitor")});
    } else if (k == QLatin1String("functions")) {
        SeriesDef& series = currentSeries(d, s);
        requireColumns(s, {"id", "name", "use"});
        for (const TableRow& r : s.rows)
            series.functions.append({IntOf(r.cell("id"), r.at, QStringLiteral("function id")), r.cell("name"),
                                     IntOf(r.cell("use"), r.at, QStringLiteral("use"))});
    } else if (k == QLatin1String("conversions")) {
        SeriesDef& series = currentSeries(d, s);
        requireColumns(s, {"id", "from", "series", "to"});
        for (const TableRow& r : s.rows) {
            ConversionDef c;
            c.id = IntOf(r.cell("id"), r.at, QStringLiteral("conversion id"));
            c.from = IntOf(r.cell("from"), r.at, QStringLiteral("software version"));
            c.toSeries = r.cell("series");
            // The cell can name several targets, as in "1010, 1011", but needs at least one.
            for (const QString& v : r.cell("to").split(u',', Qt::SkipEmptyParts))
                c.toVersions << IntOf(v.trimmed(), r.at, QStringLiteral("target software version"));
            if (c.toVersions.isEmpty())
                fail(r.at, QStringLiteral("a conversion needs its target software versions"));
            c.duty = r.cell("duty");
            c.normal = r.cell("normal");
            c.normal2 = r.cell("normal2");
            c.heavy = r.cell("heavy");
            c.at = r.at;
            // Looks through all series read so far, this one included, because the ids of
            // conversions are unique over the whole source.
            for (const SeriesDef& o : d.series)
                for (const ConversionDef& other : o.conversions)
                    if (other.id == c.id)
                        fail(r.at, QStringLiteral("conversion id %1 is used twice").arg(c.id));
            series.conversions.append(c);
        }
    } else if (k == QLatin1String("conversion-models")) {
        SeriesDef& series = currentSeries(d, s);
        requireColumns(s, {"id", "model", "duty", "target"});
        for (const TableRow& r : s.rows) {
            ConversionModelDef m;
            m.id = IntOf(r.cell("id"), r.at, QStringLiteral("conversion id"));
            m.model = IntOf(r.cell("model"), r.at, QStringLiteral("kVA code"));
            m.target = IntOf(r.cell("target"), r.at, QStringLiteral("kVA code"));
            const QString duty = r.cell("duty");
            if (duty == QLatin1String("normal"))
                m.duty = 1;
            else if (duty == QLatin1String("heavy"))
                m.duty = 0;
            else
                fail(r.at, QStringLiteral("the duty of a conversion model is normal or heavy"));
            // A model may appear once for each duty within a conversion, so the duty is part of
            // the key.
            for (const ConversionModelDef& other : series.conversionModels)
                if (other.id == m.id && other.model == m.model && other.duty == m.duty)
                    fail(r.at, QStringLiteral("conversion %1 gives model %2 twice for %3 duty")
                                   .arg(m.id)
                                   .arg(m.model)
                                   .arg(duty));
            m.at = r.at;
            series.conversionModels.append(m);
        }
    } else if (k == QLatin1String("rows")) {
        requireArgs(s, 1);
        PlainRows p{s.args[0], s.header, s.rows};
        // Before the first series the rows belong to the source as a whole, after it to the series
        // they follow. The heading is kept with them, so the column order is known.
        if (d.series.isEmpty())
            d.plainRows.append(p);
        else
            d.series.last().plainRows.append(p);
    } else {
        fail(s.at, QStringLiteral("unknown section [%1]").arg(k));
    }
    // Other kinds do not look at such lines, so without this test they would be lost in silence.
    if (!s.values.isEmpty() && k != QLatin1String("rev") && k != QLatin1String("series") &&
        k != QLatin1String("library"))
        fail(s.at, QStringLiteral("[%1] takes a table, not \"key = value\" lines").arg(k));
}

} // namespace

DataSource ReadDataSource(const QString& path)
{
    QList<Section> sections;
    QSet<QString> open;
    // All files are read before anything is interpreted, so an error in the form of a later file
    // shows up before one in the content of an earlier section.
    readFile(path, sections, open);
    DataSource d;
    for (const Section& s : sections)
        interpret(d, s);
    return d;
}

} // namespace dbgen
