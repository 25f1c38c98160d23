/*
 * Turns a short text description and a drive database into the register contents of an emulated
 * drive. Text is parsed into a PersonaDescription, LoadPersona settles it against the database and
 * fills a Persona, and ApplyPersona writes that Persona into the emulator's registers. The load
 * goes from general to particular: series, software version, model, modes, then the parameter and
 * monitor tables, because the names of the later tables are built from the series and version
 * found first. Errors come back as false with a message. A table or column the database lacks
 * mostly reads as no rows, 0 or empty text.
 */
#include "DrivePersona.h"

#include "model/SqlConnection.h"

// Has to stand before sqlite3.h is included, since a header tests its macros at the moment it is
// read.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <memory>

namespace emu
{

namespace
{

// ---- a few read-only queries on the database

// The program's own connection keys the file (its derived keys spare a test
// program a key derivation for every drive it emulates).
class Database
{
public:
    // On false the error text names the file; on success error is left as it was. A Database has
    // to outlive the Query objects made from it, because their statements belong to its
    // connection.
    bool open(const QString& file, const QByteArray& password, QString& error)
    {
        // Checked ahead of the connection so that a wrong path gets its own message, apart from
        // that of a file that exists but can't be read with the password.
        if (!QFileInfo(file).isFile()) {
            error = QStringLiteral("%1: no such file").arg(file);
            return false;
        }
        if (!connection_.open(file, password, SqlConnection::Mode::ReadOnly)) {
            error = QStringLiteral("%1: not a readable drive database").arg(file);
            return false;
        }
        return true;
    }
    sqlite3* handle() const { return connection_.handle(); }
    bool hasTable(const QString& name) const;

private:
    SqlConnection connection_;
};

// One prepared statement, finalized with the object. A statement that can't be prepared, for
// instance because its table is missing, acts as an empty result: next() is false and the readers
// return their defaults, so the loops below need no check of their own. Callers that must tell a
// missing table from an empty one ask ok().
class Query
{
public:
    Query(const Database& db, const QString& sql)
    {
        // The UTF-8 temporary lives until the call returns, which is enough because
        // sqlite3_prepare_v2 keeps its own copy of the SQL.
        if (sqlite3_prepare_v2(db.handle(), sql.toUtf8().constData(), -1, &st_, nullptr) != SQLITE_OK)
            st_ = nullptr;
    }
    ~Query()
    {
        if (st_)
            sqlite3_finalize(st_);
    }
    bool ok() const { return st_ != nullptr; }
    // Parameter numbers start at 1, as in ?1. Returns the query itself so that binds can be
    // chained.
    Query& bind(int i, const QString& text)
    {
        if (st_) {
            const QByteArray u = text.toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once; u is gone at the end of this
            // block, long before the statement is stepped.
            sqlite3_bind_text(st_, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
        }
        return *this;
    }
    Query& bind(int i, int64_t value)
    {
        if (st_)
            sqlite3_bind_int64(st_, i, value);
        return *this;
    }
    // Moves to the next row, the first call to the first one; the column readers are meant for
    // after a true result. The end of the rows and an error both give false, so a loop simply ends
    // on either.
    bool next() { return st_ && sqlite3_step(st_) == SQLITE_ROW; }
    // Finds a column by name without regard to case, or gives -1. With SELECT * this lets a
    // database lack some columns: the readers then see NULL, 0 or empty text instead of the whole
    // statement failing.
    int column(const char* name) const
    {
        for (int i = 0; st_ && i < sqlite3_column_count(st_); ++i)
            if (qstricmp(sqlite3_column_name(st_, i), name) == 0)
                return i;
        return -1;
    }
    // A column that isn't there counts as NULL too.
    bool isNull(const char* name) const
    {
        const int c = column(name);
        return c < 0 || sqlite3_column_type(st_, c) == SQLITE_NULL;
    }
    // SQLite converts NULL to 0 here, so a caller for whom a stored 0 and no value differ must ask
    // isNull() first, as the range checks do.
    int64_t integer(const char* name) const
    {
        const int c = column(name);
        return c < 0 ? 0 : sqlite3_column_int64(st_, c);
    }
    QString text(const char* name) const
    {
        const int c = column(name);
        if (c < 0)
            return {};
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, c));
        return t ? QString::fromUtf8(t) : QString();
    }

private:
    sqlite3_stmt* st_ = nullptr;
};

// Both sides are lowered because SQLite itself takes table names without regard to case. Views are
// not found, as the type must be 'table'.
bool Database::hasTable(const QString& name) const
{
    Query q(*this, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?1)"));
    q.bind(1, name);
    return q.next();
}

// Gate for a series name before it becomes part of a table name, which can't be bound as a
// parameter. The pattern needs at least one character, so an empty name is refused.
bool safeName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_]+$"));
    return pattern.match(name).hasMatch();
}

// Puts a table name in double quotes but does not double a quote inside it. The names passed here
// are fixed text, or a series name that went through safeName() with fixed text and the version
// number added.
QString quoted(const QString& name)
{
    return u'"' + name + u'"';
}

// Keeps the low 16 bits, so a negative value becomes its two's complement: -1 gives 0xFFFF and
// -100 gives 0xFF9C.
uint16_t asWord(int64_t v)
{
    return static_cast<uint16_t>(v & 0xFFFF);
}

// Takes decimal, or hexadecimal after 0x: "0x1F" gives 31 and "-5" gives -5. Blanks around the
// number are dropped; empty text or trailing letters give false.
bool parseNumber(const QString& text, int64_t& value)
{
    bool ok = false;
    const QString t = text.trimmed();
    value = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2).toLongLong(&ok, 16) : t.toLongLong(&ok);
    return ok;
}

// ---- the parts of a persona

struct Choice {
    int64_t value = 0;
    // Set by modeChoices() from the row's DefaultValue. Models are listed with false throughout,
    // so their default is simply the first entry.
    bool isDefault = false;
};

// The values a drive of the model has from its capacity (its voltage class,
// rated current, motor data): the rows of the value table whose set values
// are the kVA values of every model, those of this model. Of the groups (the
// duties) the rows are taken from the one the database's own defaults were
// made of (the group whose rows for the first model agree with them most);
// the ranges hold every group's, so that a project of either duty is taken.
void applyCapacityValues(const Database& db, const QString& table, const QList<Choice>& models, Persona& p,
                         const QHash<int64_t, qsizetype>& parameterById, const QHash<int64_t, int64_t>& baseDefaults)
{
    if (!db.hasTable(table) || models.isEmpty())
        return;
    // The table holds several value lists under different IDs. Collecting the set values of each
    // ID lets the capacity list be recognized by its content, with no fixed ID needed.
    QHash<int64_t, QSet<int64_t>> setsOfTable;
    {
        Query q(db, QStringLiteral("SELECT DISTINCT ID, SetVal FROM %1").arg(quoted(table)));
        while (q.next())
            setsOfTable[q.integer("ID")].insert(q.integer("SetVal"));
    }
    int64_t capacityTable = -1;
    // An ID qualifies when the kVA value of every model occurs among its set values; a list made
    // for some other setting would normally lack some of them.
    for (auto it = setsOfTable.cbegin(); it != setsOfTable.cend() && capacityTable < 0; ++it)
        if (std::all_of(models.begin(), models.end(), [&](const Choice& m) { return it.value().contains(m.value); }))
            capacityTable = it.key();
    if (capacityTable < 0)
        return;

    QMap<int64_t, int> agreeing; // group -> rows of the first model equal to the database's defaults
    {
        Query q(db, QStringLiteral("SELECT GrpVal, ParameterID, DefVal FROM %1 WHERE ID = ?1 AND SetVal = ?2")
                        .arg(quoted(table)));
        // Bound to the first model, not the chosen one: it is the model whose rows are compared
        // with the defaults in the parameter table.
        q.bind(1, capacityTable).bind(2, models.first().value);
        while (q.next()) {
            // The reference creates the group's entry with 0 even if no row agrees, so every group
            // with rows for the first model stands for choice below.
            int& n = agreeing[q.integer("GrpVal")];
            const auto base = baseDefaults.constFind(q.integer("ParameterID"));
            if (!q.isNull("DefVal") && base != baseDefaults.cend() && *base == q.integer("DefVal"))
                ++n;
        }
    }
    // Starts from the smallest group and moves on only for a strictly larger count, so a tie keeps
    // the smaller number. Counts of 12 for group 0 and 30 for group 1 choose group 1; 12 and 12
    // choose group 0.
    int64_t group = agreeing.isEmpty() ? 0 : agreeing.firstKey();
    for (auto it = agreeing.cbegin(); it != agreeing.cend(); ++it)
        if (it.value() > agreeing.value(group))
            group = it.key();

    Query q(db, QStringLiteral("SELECT * FROM %1 WHERE ID = ?1 AND SetVal = ?2").arg(quoted(table)));
    // Now the chosen model's rows, of every group: the default is taken from one group below, the
    // range from all of them.
    q.bind(1, capacityTable).bind(2, p.model);
    // Parameters whose range already comes from this table. The first row with a range replaces
    // the one from the parameter table, and later rows widen it: 10 to 50 followed by 5 to 40 ends
    // as 5 to 50.
    QSet<int64_t> ranged;
    while (q.next()) {
        const int64_t id = q.integer("ParameterID");
        // A row may name a parameter that was left out while loading, for example for an address
        // outside 16 bits; it is skipped.
        const qsizetype at = parameterById.value(id, -1);
        if (at < 0)
            continue;
        PersonaRegister& r = p.parameters[at];
        if (!q.isNull("DefVal") && q.integer("GrpVal") == group)
            r.value = asWord(q.integer("DefVal"));
        // A row without a full range has still given its default above, so this test has to come
        // after the value is set.
        if (q.isNull("MinVal") || q.isNull("MaxVal"))
            continue;
        auto min = static_cast<int32_t>(q.integer("MinVal")), max = static_cast<int32_t>(q.integer("MaxVal"));
        if (ranged.contains(id) && r.limits) {
            min = std::min(min, r.limits->first);
            max = std::max(max, r.limits->second);
        }
        r.limits = std::pair{min, max};
        ranged.insert(id);
    }
}

// The default of a list: the first entry marked as its own default, else the first.
int64_t defaultOf(const QList<Choice>& choices)
{
    // An empty list gives 0, so a series without rows for a mode still loads as long as the
    // description asks for no particular one.
    for (const Choice& c : choices)
        if (c.isDefault)
            return c.value;
    return choices.isEmpty() ? 0 : choices.first().value;
}

bool contains(const QList<Choice>& choices, int64_t value)
{
    for (const Choice& c : choices)
        if (c.value == value)
            return true;
    return false;
}

// Control methods and initialization modes: the version's own rows, else the shared ones.
QList<Choice> modeChoices(const Database& db, const QString& table, const char* valueColumn, int64_t inverterId,
                          int64_t version)
{
    QList<Choice> out;
    // The shared rows are read only if the version has none of its own; the two lists are never
    // mixed.
    for (const bool own : {true, false}) {
        Query q(db, own ? QStringLiteral("SELECT * FROM %1 WHERE FlashID = ?1 AND InverterID = ?2 ORDER BY rowid")
                              .arg(quoted(table))
                        : QStringLiteral("SELECT * FROM %1 WHERE (FlashID = 0 OR FlashID IS NULL) AND InverterID = ?2 "
                                         "ORDER BY rowid")
                              .arg(quoted(table)));
        // The shared statement uses ?2 alone. SQLite numbers parameters up to the highest index
        // named, so binding 1 does no harm there and one line serves both statements.
        q.bind(1, version).bind(2, inverterId);
        while (q.next())
            out.append({q.integer(valueColumn), q.integer(valueColumn) == q.integer("DefaultValue")});
        if (!out.isEmpty())
            break;
    }
    return out;
}

QString valueList(const QList<Choice>& choices)
{
    QStringList parts;
    for (const Choice& c : choices)
        parts << QString::number(c.value);
    return parts.join(QStringLiteral(", "));
}

} // namespace

// ---- descriptions

bool PersonaDescription::parse(const QString& text, PersonaDescription& out, QString& error)
{
    // Starts from the defaults, so nothing of an earlier description stays. After a failure out
    // holds what was read up to the bad line.
    out = PersonaDescription{};
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // A # starts a comment anywhere in the line, also after a value, so no value can contain
        // one.
        const int hash = line.indexOf(u'#');
        if (hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // Returns false so that a caller can report and leave in one statement. Line numbers count
        // from 1 and include blank and comment lines.
        const auto fail = [&](const QString& what) {
            error = QStringLiteral("line %1: %2").arg(i + 1).arg(what);
            return false;
        };
        // Handled before the search for "=", because a refuse line has none and would otherwise be
        // rejected.
        if (line.startsWith(QLatin1String("refuse "), Qt::CaseInsensitive)) {
            // An empty item, as after a trailing comma, fails to parse and makes the whole line an
            // error. Several refuse lines add up.
            for (const QString& item : line.mid(7).split(u',')) {
                int64_t reg = 0;
                if (!parseNumber(item, reg) || reg < 0 || reg > 0xFFFF)
                    return fail(QStringLiteral("\"refuse REGISTER, REGISTER ...\" with 16-bit registers expected"));
                out.refusedRegisters.append(static_cast<uint16_t>(reg));
            }
            continue;
        }
        const int eq = line.indexOf(u'=');
        if (eq < 0)
            return fail(QStringLiteral("\"key = value\" expected"));
        // The key is lowered for the comparisons below, while the value keeps its case. The cut is
        // at the first "=".
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        int64_t n = 0;
        if (key == QLatin1String("series")) {
            if (!safeName(value))
                return fail(QStringLiteral("a series name holds only letters, digits and \"_\""));
            out.series = value;
        } else if (key.startsWith(QLatin1String("set "))) {
            int64_t reg = 0;
            // Values may be written signed or unsigned, hence the range from -32768 to 65535: -1
            // and 65535 both end as the word 0xFFFF.
            if (!parseNumber(key.mid(4), reg) || reg < 0 || reg > 0xFFFF || !parseNumber(value, n) || n < -32768 ||
                n > 0xFFFF)
                return fail(QStringLiteral("\"set REGISTER = VALUE\" with a 16-bit register and value expected"));
            out.registerValues.append({static_cast<uint16_t>(reg), asWord(n)});
        } else if (key == QLatin1String("running")) {
            const QString v = value.toLower();
            if (v != QLatin1String("yes") && v != QLatin1String("no") && v != QLatin1String("1") &&
                v != QLatin1String("0"))
                return fail(QStringLiteral("\"running = yes\" or \"no\" expected"));
            out.running = v == QLatin1String("yes") || v == QLatin1String("1");
        } else if (key.startsWith(QLatin1String("wave "))) {
            const QStringList parts = value.split(u' ', Qt::SkipEmptyParts);
            RegisterWave w;
            // The parts are joined again with colons into the form RegisterWave::parse() reads:
            // "wave 0x24 = 0 100 5" becomes "0x24:0:100:5".
            if (parts.size() != 3 || !RegisterWave::parse(key.mid(5).trimmed() + u':' + parts.join(u':'), w))
                return fail(QStringLiteral("\"wave REGISTER = LOW HIGH SECONDS\" with 16-bit values expected"));
            out.registerWaves.append(w);
        } else if (key == QLatin1String("station")) {
            bool ok = false;
            // Read as hexadecimal with or without 0x, unlike the other numbers: "10" means station
            // 16, and 254 is written FE.
            const uint s = value.toUInt(&ok, 16);
            if (!ok || s < 1 || s > 254)
                return fail(QStringLiteral("a station address from 1 to FE (hexadecimal) expected"));
            out.station = static_cast<uint8_t>(s);
        } else if (key == QLatin1String("version") || key == QLatin1String("model") ||
                   key == QLatin1String("control-method") || key == QLatin1String("init-mode")) {
            // The limits are checked on the 64-bit number, before the cast below could cut it to a
            // different value.
            if (!parseNumber(value, n) || n < INT32_MIN || n > INT32_MAX)
                return fail(QStringLiteral("a number expected for %1").arg(key));
            const auto v = static_cast<int32_t>(n);
            if (key == QLatin1String("version"))
                out.version = v;
            else if (key == QLatin1String("model"))
                out.model = v;
            else if (key == QLatin1String("control-method"))
                out.controlMethod = v;
            else
                out.initMode = v;
        } else {
            return fail(QStringLiteral("unknown key \"%1\"").arg(key));
        }
    }
    return true;
}

// Reads several descriptions separated by lines of three dashes. A text with nothing but blank
// blocks gives an empty list and true.
bool PersonaDescription::parseAll(const QString& text, QList<PersonaDescription>& out, QString& error)
{
    out.clear();
    // The newline after the dashes is only looked at, not consumed, so it can open the next
    // separator when two follow each other.
    const QStringList blocks = text.split(QRegularExpression(QStringLiteral("\\n\\s*---\\s*(?=\\n|$)")));
    for (int b = 0; b < blocks.size(); ++b) {
        if (blocks[b].trimmed().isEmpty())
            continue;
        PersonaDescription d;
        if (!parse(blocks[b], d, error)) {
            // The persona number counts blank blocks as well, and the line number inside the
            // message is relative to the block, not to the whole text.
            error = QStringLiteral("persona %1, %2").arg(b + 1).arg(error);
            return false;
        }
        out.append(d);
    }
    return true;
}

QString Persona::summary() const
{
    QStringList refused;
    for (const uint16_t reg : refusedRegisters)
        refused << QString::number(reg, 16).toUpper().rightJustified(4, u'0') + u'h';
    // One line for people to read. The model is hexadecimal with at least two digits, so 10 shows
    // as 0x0a; running and the refused registers appear only when they apply.
    return QStringLiteral("%1 %2, model 0x%3, control method %4, init mode %5%6%7")
        .arg(seriesName)
        .arg(version)
        .arg(model, 2, 16, QLatin1Char('0'))
        .arg(controlMethod)
        .arg(initMode)
        .arg(running ? QStringLiteral(", running") : QString())
        .arg(refused.isEmpty() ? QString() : QStringLiteral(", refusing writes to ") + refused.join(u", "));
}

// ---- loading

bool ListPersonaSeries(const QString& databaseFile, const QByteArray& password, QStringList& series, QString& error)
{
    series.clear();
    Database db;
    if (!db.open(databaseFile, password, error))
        return false;
    Query q(db, QStringLiteral("SELECT SeriesName FROM Inverters ORDER BY rowid"));
    // Without this test a database of another kind would look like one with no series, since a
    // failed statement yields no rows.
    if (!q.ok()) {
        error = QStringLiteral("%1: the table of drive series is missing").arg(databaseFile);
        return false;
    }
    while (q.next())
        series << q.text("SeriesName");
    return true;
}

namespace
{

// The registers the drive's motor is run through: monitors and parameters by
// their fixed ids, the software version's source parameters and settings.
void loadMotion(const Database& db, const Query& series, const QString& W, int64_t inverterId, Persona& p)
{
    // Expects series to stand on the row of the chosen series, and the series name and version in
    // p to be settled, as both go into table names.
    MotionRegisters& m = p.motion;
    // An address outside 1 to 65535 becomes 0, which MotionRegisters takes as "not there".
    const auto reg = [](int64_t address) {
        return address > 0 && address <= 0xFFFF ? static_cast<uint16_t>(address) : uint16_t{0};
    };
    m.volatileStore = reg(series.integer("EnterVolatile"));
    const QString monitorTable = W + QStringLiteral("Monitor");
    if (db.hasTable(monitorTable)) {
        Query q(db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoted(monitorTable)));
        while (q.next()) {
            const uint16_t address = reg(q.integer("Address"));
            const RegisterBit bit{address, static_cast<int>(q.integer("BitPosition"))};
            // Rows are told apart by fixed_id. Should an id occur more than once, the last row by
            // rowid wins, in contrast to the drive status in LoadPersona, where the first one is
            // kept.
            switch (q.integer("fixed_id")) {
            case 1006: m.run = bit; break;
            case 1007: m.reverse = bit; break;
            case 1200: m.reset = bit; break;
            case 1008: m.comRef = bit; break;
            case 1009: m.comSeq = bit; break;
            case 1017: m.reference = address; break;
            case 1010: m.running = bit; break;
            case 1011: m.reversing = bit; break;
            case 1012: m.ready = bit; break;
            case 1013: m.fault = bit; break;
            case 1001: m.frequencyReference = address; break;
            case 1002: m.outputFrequency = address; break;
            case 1026: m.outputCurrent = address; break;
            default: break;
            }
        }
    }
    const QString parameterTable = W + QStringLiteral("Parameter");
    if (db.hasTable(parameterTable)) {
        Query q(db, QStringLiteral("SELECT Address FROM %1 WHERE fixed_id = 13 ORDER BY rowid LIMIT 1")
                        .arg(quoted(parameterTable)));
        if (q.next())
            m.localReference = reg(q.integer("Address"));
    }
    Query v(db, QStringLiteral("SELECT * FROM %1 WHERE InverterID = ?1 AND Version = ?2")
                    .arg(quoted(p.seriesName + QStringLiteral("_Version"))));
    v.bind(1, inverterId).bind(2, static_cast<int64_t>(p.version));
    if (v.next()) {
        m.referenceSource = reg(v.integer("CommRefPrmAddress"));
        m.runSource = reg(v.integer("CommControlPrmAddress"));
        // Two settings mean communication, one for the serial line and one for Ethernet. If the
        // version's row is missing, the lists stay empty and the source registers stay 0.
        m.referenceSettings = {static_cast<uint16_t>(v.integer("RefSerialDataSetting")),
                               static_cast<uint16_t>(v.integer("RefEthernetDataSetting"))};
        m.runSettings = {static_cast<uint16_t>(v.integer("ControlSerialDataSetting")),
                         static_cast<uint16_t>(v.integer("ControlEthernetDataSetting"))};
    }
}

} // namespace

bool LoadPersona(const QString& databaseFile, const QByteArray& password, const PersonaDescription& d, Persona& p,
                 QString& error)
{
    // Cleared first so that nothing of a former persona remains. After a failure p may be partly
    // filled and is not meant for use.
    p = Persona{};
    Database db;
    if (!db.open(databaseFile, password, error))
        return false;

    // The series.
    Query s(db,
            d.series.isEmpty()
                ? QStringLiteral("SELECT * FROM Inverters ORDER BY rowid LIMIT 1")
                : QStringLiteral("SELECT * FROM Inverters WHERE lower(SeriesName) = lower(?1) ORDER BY rowid LIMIT 1"));
    // Bound only when a series is asked for; the other statement has no parameter.
    if (!d.series.isEmpty())
        s.bind(1, d.series);
    if (!s.next()) {
        error = d.series.isEmpty() ? QStringLiteral("the database has no drive series")
                                   : QStringLiteral("the database has no series %1").arg(d.series);
        return false;
    }
    p.seriesName = s.text("SeriesName");
    // Tested on the name from the database, not the one in the description, since this is the one
    // that the table names below are built from.
    if (!safeName(p.seriesName)) {
        error = QStringLiteral("the series name \"%1\" is not usable").arg(p.seriesName);
        return false;
    }
    p.seriesDisplayName = s.text("DisplayName");
    const int64_t inverterId = s.integer("InverterID");
    p.scanAddress = static_cast<uint32_t>(s.integer("InvMemoAdr"));
    p.scanData = static_cast<uint32_t>(s.integer("InvMemoKey"));
    p.scanAddress2 = static_cast<uint32_t>(s.integer("InvMemoAdr2"));
    p.scanData2 = static_cast<uint32_t>(s.integer("InvMemoKey2"));
    p.ramAddress = static_cast<uint32_t>(s.integer("InvRamAdr"));
    p.cpuIds = s.text("CPUID");
    p.copyUnitCode = s.text("ZendraID");
    p.versionAddress = static_cast<uint32_t>(s.integer("softwareversion_address"));
    p.versionAddress2 = static_cast<uint32_t>(s.integer("softwareversion_address2"));
    p.modelAddress = static_cast<uint32_t>(s.integer("Invmodel_address"));
    p.controlMethodAddress = static_cast<uint32_t>(s.integer("ctrlmethod_address"));
    p.initModeAddress = static_cast<uint32_t>(s.integer("Initmode_address"));
    p.storeAddress = static_cast<uint32_t>(s.integer("EnterNonVolatile"));
    p.volatileStoreAddress = static_cast<uint32_t>(s.integer("EnterVolatile"));
    p.autoDependencyAddress = static_cast<uint32_t>(s.integer("Autodependency_address"));
    p.station = d.station;
    p.running = d.running;
    p.registerValues = d.registerValues;
    p.registerWaves = d.registerWaves;
    p.refusedRegisters = d.refusedRegisters;

    // The software version: the one asked for, else the last in display order.
    const QString S = p.seriesName;
    QList<int64_t> versions;
    {
        Query v(db, QStringLiteral("SELECT Version FROM %1 WHERE InverterID = ?1 ORDER BY DispOrder, rowid")
                        .arg(quoted(S + QStringLiteral("_Version"))));
        v.bind(1, inverterId);
        while (v.next())
            versions << v.integer("Version");
    }
    if (versions.isEmpty()) {
        error = QStringLiteral("series %1 has no software version").arg(S);
        return false;
    }
    // A version that is asked for but unknown is an error and is not replaced by the default; the
    // same holds for the model and the two modes.
    if (d.version && !versions.contains(*d.version)) {
        error = QStringLiteral("series %1 has no software version %2").arg(S).arg(*d.version);
        return false;
    }
    p.version = static_cast<int32_t>(d.version.value_or(static_cast<int32_t>(versions.last())));
    // Common prefix of the version's own tables: series AB with version 12 gives "AB_12_", hence
    // "AB_12_Parameter" and "AB_12_Monitor".
    const QString W = S + u'_' + QString::number(p.version) + u'_';

    // The model.
    QList<Choice> models;
    // A version may bring its own list of models; otherwise the one shared by the whole series is
    // used.
    const QString formTable =
        db.hasTable(W + QStringLiteral("InvForm")) ? W + QStringLiteral("InvForm") : S + QStringLiteral("_InvForm");
    {
        Query m(db,
                QStringLiteral("SELECT kVAval FROM %1 WHERE InverterID = ?1 ORDER BY rowid").arg(quoted(formTable)));
        m.bind(1, inverterId);
        while (m.next())
            models.append({m.integer("kVAval"), false});
    }
    if (models.isEmpty()) {
        error = QStringLiteral("%1 %2 has no model").arg(S).arg(p.version);
        return false;
    }
    if (d.model && !contains(models, *d.model)) {
        error = QStringLiteral("%1 %2 has no model 0x%3 (models: %4)")
                    .arg(S)
                    .arg(p.version)
                    .arg(*d.model, 0, 16)
                    .arg(valueList(models));
        return false;
    }
    // Without a wish the first model by rowid is taken, the same one applyCapacityValues()
    // compares with the database's defaults.
    p.model = static_cast<int32_t>(d.model.value_or(static_cast<int32_t>(models.first().value)));

    // Control method and initialization mode.
    const QList<Choice> methods = modeChoices(db, QStringLiteral("InvControlInit"), "DataValue", inverterId, p.version);
    const QList<Choice> modes = modeChoices(db, QStringLiteral("InvLocalInit"), "VerMin", inverterId, p.version);
    if (d.controlMethod && !contains(methods, *d.controlMethod)) {
        error = QStringLiteral("%1 %2 has no control method %3 (control methods: %4)")
                    .arg(S)
                    .arg(p.version)
                    .arg(*d.controlMethod)
                    .arg(valueList(methods));
        return false;
    }
    if (d.initMode && !contains(modes, *d.initMode)) {
        error = QStringLiteral("%1 %2 has no initialization mode %3 (modes: %4)")
                    .arg(S)
                    .arg(p.version)
                    .arg(*d.initMode)
                    .arg(valueList(modes));
        return false;
    }
    p.controlMethod = static_cast<int32_t>(d.controlMethod.value_or(static_cast<int32_t>(defaultOf(methods))));
    p.initMode = static_cast<int32_t>(d.initMode.value_or(static_cast<int32_t>(defaultOf(modes))));

    // The parameters and monitors of the software version.
    const QString parameterTable = W + QStringLiteral("Parameter");
    QHash<int64_t, qsizetype> parameterById; // ParameterID -> place in p.parameters
    QHash<int64_t, int64_t> baseDefaults;    // ParameterID -> the database's default
    // A version without a parameter table still loads, just with no parameters.
    if (db.hasTable(parameterTable)) {
        Query q(db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoted(parameterTable)));
        while (q.next()) {
            const int64_t address = q.integer("Address");
            if (address <= 0 || address > 0xFFFF)
                continue;
            // Must come before the append at the end of the loop: the current size is the place
            // this parameter is about to get.
            parameterById.insert(q.integer("ParameterID"), p.parameters.size());
            PersonaRegister r;
            r.address = static_cast<uint16_t>(address);
            r.number = q.text("Constant");
            int64_t value = q.integer("DefVal");
            // Remembers the default as the database gives it, before the identity replaces it
            // below. applyCapacityValues() compares against these, so the chosen model or mode
            // can't sway its choice of group.
            baseDefaults.insert(q.integer("ParameterID"), value);
            // The drive's own identity stands in its selection parameters.
            switch (q.integer("fixed_id")) {
            case 1:
                value = p.controlMethod;
                break;
            case 6:
                value = p.initMode;
                break;
            case 7:
                value = p.model;
                break;
            default:
                break;
            }
            r.value = asWord(value);
            // The range as the drive checks it: unsigned, or signed when it reaches below 0.
            const int64_t min = q.integer("MinVal"), max = q.integer("MaxVal");
            // A range is kept if it fits one 16-bit reading: 0 to 65535 and -100 to 100 do, while
            // -1 to 40000 fits neither and leaves the parameter without limits.
            if (!q.isNull("MinVal") && !q.isNull("MaxVal") && max >= min &&
                ((min >= 0 && max <= 0xFFFF) || (min >= INT16_MIN && max <= INT16_MAX)))
                r.limits = std::pair{static_cast<int32_t>(min), static_cast<int32_t>(max)};
            // Changeflg 1 marks a parameter that may be changed during run. Any other value, NULL
            // or a missing column means locked.
            r.runLocked = q.integer("Changeflg") != 1;
            p.parameters.append(r);
        }
    }
    // Has to follow the parameter loop, because it changes entries of p.parameters through the
    // places recorded there, and it needs p.model.
    applyCapacityValues(db, W + QStringLiteral("ChangeParamVal"), models, p, parameterById, baseDefaults);
    const QString monitorTable = W + QStringLiteral("Monitor");
    if (db.hasTable(monitorTable)) {
        Query q(db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoted(monitorTable)));
        while (q.next()) {
            const int64_t address = q.integer("Address");
            if (address <= 0 || address > 0xFFFF)
                continue;
            p.monitors.append(static_cast<uint16_t>(address));
            // The drive status (fixed id 1015): its bit position counts from 1.
            const int64_t bit = q.integer("BitPosition");
            // The first usable row wins, as runMask is no longer 0 after it. Bit position 6 gives
            // the mask 0x0020, and position 16 gives 0x8000.
            if (q.integer("fixed_id") == 1015 && p.runMask == 0 && bit >= 1 && bit <= 16) {
                p.statusAddress = static_cast<uint16_t>(address);
                p.runMask = static_cast<uint16_t>(1u << (bit - 1));
            }
        }
    }
    // The series query has not been stepped since its row was found, so its columns can still be
    // read here.
    loadMotion(db, s, W, inverterId, p);
    return true;
}

// The order matters: the map is emptied, then monitors, parameters, status block and identity are
// laid down, then the description's own values, so that a later step overrides an earlier one at
// the same address.
void ApplyPersona(const Persona& p, DriveEmulator& drive)
{
    RegisterMap& r = drive.registers;
    r.clear();
    drive.station = p.station;
    // Over Modbus TCP the drive is reached through its Ethernet option card,
    // whose register numbers start one below the drive's own.
    drive.tcpRegisterOffset = 1;
    // Monitors go first with 0, so that an address which is also a parameter ends up with the
    // parameter's value.
    for (const uint16_t m : p.monitors)
        r.set(m, 0);
    for (const PersonaRegister& prm : p.parameters) {
        r.set(prm.address, prm.value);
        // A lower limit below 0 decides for the signed check: with -100 to 100 the word 0xFF9C is
        // -100 and in range, while read as unsigned it would be 65436.
        if (prm.limits && prm.limits->first < 0)
            r.limitSigned(prm.address, static_cast<int16_t>(prm.limits->first),
                          static_cast<int16_t>(prm.limits->second));
        else if (prm.limits)
            r.limit(prm.address, static_cast<uint16_t>(prm.limits->first), static_cast<uint16_t>(prm.limits->second));
        if (prm.runLocked)
            r.lockWhileRunning(prm.address);
    }
    // The store commands take the value 0; the automatic dependency setting
    // is a parameter's register or one of its own.
    for (const uint32_t address : {p.storeAddress, p.volatileStoreAddress, p.autoDependencyAddress})
        if (address > 0 && address <= 0xFFFF && !r.has(static_cast<uint16_t>(address)))
            r.set(static_cast<uint16_t>(address), 0);

    // The status registers 0020h to 002Fh (the series code, the drive and
    // operation status, the data errors): a drive answers each of them, and
    // those its database names nothing for read 0. The connection test reads 0020h.
    for (uint16_t address = kStatusBlockFirst; address <= kStatusBlockLast; ++address)
        if (!r.has(address))
            r.set(address, 0);

    // Identity: the first register holds the series' key (or its first
    // processor id); a second register with a key holds it, one without must
    // stay silent.
    uint32_t key = p.scanData;
    if (key == 0) {
        // The ids are decimal and separated by commas or semicolons; the first that parses is
        // taken, so "x; 12, 13" gives 12. If none does, the key stays 0.
        for (const QString& part : p.cpuIds.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts)) {
            bool ok = false;
            const uint id = part.trimmed().toUInt(&ok);
            if (ok) {
                key = id;
                break;
            }
        }
    }
    // Skips an address of 0 or beyond 16 bits, so that a series without such a register needs no
    // test at the calls. The value is cut to its low word.
    const auto setIdentity = [&r](uint32_t address, uint32_t value) {
        if (address > 0 && address <= 0xFFFF)
            r.set(static_cast<uint16_t>(address), static_cast<uint16_t>(value & 0xFFFF));
    };
    setIdentity(p.scanAddress, key);
    if (p.scanAddress2 > 0 && p.scanAddress2 <= 0xFFFF) {
        if (p.scanData2 > 0)
            setIdentity(p.scanAddress2, p.scanData2);
        else
            r.remove(static_cast<uint16_t>(p.scanAddress2));
    }
    if (p.ramAddress > 0)
        r.setRam(p.ramAddress, p.scanData);
    const auto version = static_cast<uint32_t>(p.version);
    // With two registers the version is split into words: 0x00010203 puts 0x0203 in the first and
    // 0x0001 in the second. With one, setIdentity() keeps the low word, and the call for the
    // second does nothing.
    setIdentity(p.versionAddress, p.versionAddress2 > 0 ? (version & 0xFFFF) : version);
    setIdentity(p.versionAddress2, version >> 16);
    setIdentity(p.modelAddress, static_cast<uint32_t>(p.model));
    setIdentity(p.controlMethodAddress, static_cast<uint32_t>(p.controlMethod));
    setIdentity(p.initModeAddress, static_cast<uint32_t>(p.initMode));
    // Written after the identity, so a "set" line in the description can override any register
    // filled above, even the version or model.
    for (const auto& [address, value] : p.registerValues)
        r.set(address, value);
    for (const uint16_t address : p.refusedRegisters)
        r.refuse(address);
    // Address and mask are both 0 if the monitor table named no drive status. The running state is
    // set after them, once the map knows which bit stands for it.
    r.setRunStatus(p.statusAddress, p.runMask);
    r.setRunning(p.running);
    drive.waves = QVector<RegisterWave>(p.registerWaves.begin(), p.registerWaves.end());
}

} // namespace emu
