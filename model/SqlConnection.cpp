/*
 * Wraps an SQLite connection, keyed through SQLCipher when a password is given, and its prepared
 * statements. A newly opened handle passes through keyAndTake, which tries a derived raw key,
 * proves it by reading and falls back to the password; only a handle that can be read is kept.
 * Statements come from prepare, which gives them to the caller, or from cached, which keeps them
 * in the connection. They are bound, stepped, read by column, and reset before being used again.
 * An error stops a statement until its reset and is copied to the connection.
 */
#include "SqlConnection.h"

#include "DerivedDatabaseKeys.h"
#include "PreparedConnections.h"

#include "SqlIdentifier.h"
#include "SqliteCheckedOpen.h"

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QFileInfo>

namespace
{

QString lastError(sqlite3* db)
{
    // SQLite leaves the handle null only when it could not allocate one, hence the fixed text.
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// The salt SQLCipher keeps in a file's first bytes, read from the very file the
// connection opened; empty for a file too short to hold one (a new file).
QByteArray fileSalt(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    // A null pMethods means there is no open file behind the pointer, so xRead could not be
    // called.
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return {};
    QByteArray salt(derived_database_keys::kSaltBytes, '\0');
    // A file shorter than the salt gives a short-read code, not SQLITE_OK, and so ends as an empty
    // salt.
    if (file->pMethods->xRead(file, salt.data(), int(salt.size()), 0) != SQLITE_OK)
        return {};
    return salt;
}

// The raw key derived for the file the connection opened (a new file gets a
// fresh salt when it may be written); empty where the password goes to SQLCipher as it is.
QByteArray derivedKey(sqlite3* db, const QByteArray& password, bool writable)
{
    // An existing file has to be keyed with its own salt: the same password with another salt
    // gives another key.
    const QByteArray salt = fileSalt(db);
    if (!salt.isEmpty())
        return derived_database_keys::RawKey(password, salt);
    return writable ? derived_database_keys::RawKeyForNewFile(password) : QByteArray();
}

// Keys the connection and reads from it: a wrong key or a damaged file fails here.
int keyAndRead(sqlite3* db, const QByteArray& key)
{
    // sqlite3_key accepts a wrong key without complaint, since nothing is decrypted yet; the query
    // that follows reads the first page and shows it. An empty key skips the call, for a plain
    // file.
    int rc = key.isEmpty() ? SQLITE_OK : sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    return rc;
}

// The common case of HEXVAL without a string: an optional "&H", "0x" or "$"
// and one to eight hexadecimal digits, nothing else. False for anything
// else, which HexTextToInt reads.
bool plainHexDigits(const char* raw, int bytes, int32_t& value)
{
    int i = 0;
    if (bytes >= 2 &&
        ((raw[0] == '&' && (raw[1] == 'H' || raw[1] == 'h')) || (raw[0] == '0' && (raw[1] == 'x' || raw[1] == 'X'))))
        i = 2;
    else if (bytes >= 1 && raw[0] == '$')
        i = 1;
    // Refuses a prefix without digits, and more than eight digits, which would not fit 32 bits.
    if (bytes - i < 1 || bytes - i > 8)
        return false;
    uint32_t v = 0;
    for (; i < bytes; ++i) {
        const char c = raw[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = uint32_t(c - 'A' + 10);
        else
            return false;
        // Each digit moves the earlier ones up four bits: "1F" gives 1, then 16 + 15 = 31.
        v = v << 4 | digit;
    }
    // The bit pattern is kept, so FFFFFFFF becomes -1.
    value = static_cast<int32_t>(v);
    return true;
}

void hexValFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text is asked for before its length, because the conversion to UTF-8 can change the byte
    // count.
    const auto* raw = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    int32_t value = 0;
    if (raw && plainHexDigits(raw, bytes, value)) {
        sqlite3_result_int(context, value);
        return;
    }
    // Reached by texts with blanks around the digits, among others. What HexTextToInt cannot read
    // becomes NULL, so one bad cell does not stop the query.
    if (raw && HexTextToInt(QString::fromUtf8(raw, bytes), value))
        sqlite3_result_int(context, value);
    else
        sqlite3_result_null(context);
}

// Whether the UTF-8 bytes are ASCII and spell the string.
bool sameAsciiText(const char* raw, int bytes, const QString& text)
{
    // Bytes can be compared with UTF-16 units because only ASCII is accepted, where each character
    // is one of both. An empty text never matches, so an unused slot cannot be taken for a hit.
    if (bytes <= 0 || text.size() != bytes)
        return false;
    const QChar* t = text.constData();
    // Numbered names differ at their end: that is looked at first.
    if (t[bytes - 1].unicode() != static_cast<unsigned char>(raw[bytes - 1]))
        return false;
    for (int i = 0; i < bytes; ++i) {
        const auto c = static_cast<unsigned char>(raw[i]);
        if (c >= 0x80 || t[i].unicode() != c)
            return false;
    }
    return true;
}

} // namespace

bool HexTextToInt(const QString& text, int32_t& value)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive) ||
        t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t.remove(0, 2);
    else if (t.startsWith(u'$'))
        t.remove(0, 1);
    // Nothing is written to value before the text has been accepted, so a caller's default
    // survives a failure.
    if (t.isEmpty() || t.size() > 8)
        return false;
    bool ok = false;
    const uint32_t v = t.toUInt(&ok, 16);
    if (!ok)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

// ---- SqlStatement

SqlStatement::SqlStatement(sqlite3_stmt* stmt, SqlConnection* owner) : stmt_(stmt), owner_(owner)
{
    // Names are lowered so that lookups ignore case. When two columns share a name the first one
    // counts: with a.ID and b.ID, "id" means column 0.
    const int n = sqlite3_column_count(stmt_);
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt_, i)).toLower();
        if (!columns_.contains(name))
            columns_.insert(name, i);
    }
    recentTexts_.resize(static_cast<std::size_t>(n));
}

SqlStatement::SqlStatement(SqlStatement&& other) noexcept
{
    *this = std::move(other);
}

SqlStatement& SqlStatement::operator=(SqlStatement&& other) noexcept
{
    if (this != &other) {
        if (stmt_)
            sqlite3_finalize(stmt_);
        stmt_ = other.stmt_;
        owner_ = other.owner_;
        columns_ = std::move(other.columns_);
        asked_ = std::move(other.asked_);
        recentTexts_ = std::move(other.recentTexts_);
        failed_ = other.failed_;
        done_ = other.done_;
        error_ = std::move(other.error_);
        // Leaves a single object to finalize the statement; the emptied one can still be destroyed
        // or asked for a column.
        other.stmt_ = nullptr;
    }
    return *this;
}

SqlStatement::~SqlStatement()
{
    if (stmt_)
        sqlite3_finalize(stmt_);
}

void SqlStatement::noteError(int code)
{
    failed_ = true;
    // The connection's message is preferred because it names the detail; the code gives just a
    // general text. As owner_ is followed here, the connection object must outlive its statements.
    error_ = owner_ && owner_->handle() ? lastError(owner_->handle()) : QString::fromUtf8(sqlite3_errstr(code));
    if (owner_)
        owner_->setErrorText(error_);
}

// Parameters count from 1, as in SQLite. A failure is remembered rather than returned, so calls
// can be chained and the following next or run refuses. SQLite also refuses to bind a statement
// that has been stepped and not reset. The other overloads work alike.
SqlStatement& SqlStatement::bind(int index, int32_t value)
{
    if (stmt_ && sqlite3_bind_int(stmt_, index, value) != SQLITE_OK)
        noteError(SQLITE_RANGE);
    return *this;
}

SqlStatement& SqlStatement::bind(int index, int64_t value)
{
    if (stmt_ && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK)
        noteError(SQLITE_RANGE);
    return *this;
}

SqlStatement& SqlStatement::bind(int index, double value)
{
    if (stmt_ && sqlite3_bind_double(stmt_, index, value) != SQLITE_OK)
        noteError(SQLITE_RANGE);
    return *this;
}

SqlStatement& SqlStatement::bind(int index, const QString& value)
{
    if (!stmt_)
        return *this;
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because utf8 is gone when this
    // function returns.
    if (sqlite3_bind_text(stmt_, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        noteError(SQLITE_RANGE);
    return *this;
}

SqlStatement& SqlStatement::bindNull(int index)
{
    if (stmt_ && sqlite3_bind_null(stmt_, index) != SQLITE_OK)
        noteError(SQLITE_RANGE);
    return *this;
}

bool SqlStatement::next()
{
    // done_ matters because stepping a finished statement again would start it over and deliver
    // its rows a second time. False means either the end or an error; the failure state tells
    // which.
    if (!stmt_ || failed_ || done_)
        return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        done_ = true;
    else
        noteError(rc);
    return false;
}

bool SqlStatement::run()
{
    if (!stmt_ || failed_)
        return false;
    // Rows that come back are stepped over, so the statement takes full effect before it counts as
    // done.
    int rc;
    do
        rc = sqlite3_step(stmt_);
    while (rc == SQLITE_ROW);
    if (rc != SQLITE_DONE) {
        noteError(rc);
        return false;
    }
    done_ = true;
    return true;
}

void SqlStatement::reset()
{
    // A statement that was never prepared keeps its failure and its error text.
    if (!stmt_)
        return;
    // The returned code only repeats the failure of the last step, which has been noted already.
    // Bindings survive sqlite3_reset, so they are cleared separately; a parameter not bound again
    // is then NULL instead of an old value.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    failed_ = false;
    done_ = false;
    error_.clear();
}

int SqlStatement::columnIndex(const QString& name) const
{
    // Callers ask by the same few names row after row: each is lowered once.
    const auto known = asked_.constFind(name);
    if (known != asked_.cend())
        return *known;
    const int i = columns_.value(name.toLower(), -1);
    // A missing column is remembered too, as -1. The key is the name as the caller spelled it, so
    // two spellings make two entries.
    asked_.insert(name, i);
    return i;
}

bool SqlStatement::hasColumn(const QString& name) const
{
    return columnIndex(name) >= 0;
}

bool SqlStatement::isNull(const QString& name) const
{
    const int i = columnIndex(name);
    // A column the query does not have counts as NULL.
    return i < 0 || !stmt_ || sqlite3_column_type(stmt_, i) == SQLITE_NULL;
}

int64_t SqlStatement::int64(const QString& name, int64_t defaultValue) const
{
    const int i = columnIndex(name);
    if (i < 0 || !stmt_)
        return defaultValue;
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_NULL:
        return defaultValue;
    case SQLITE_INTEGER:
        return sqlite3_column_int64(stmt_, i);
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(stmt_, i);
        // Written as a negated range so that NaN fails too. The bound lies just under 2^63, beyond
        // which the cast is undefined.
        if (!(d > -9.2e18 && d < 9.2e18))
            return defaultValue;
        // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
        return static_cast<int64_t>(d < 0 ? d - 0.5 : d + 0.5);
    }
    default: {
        bool ok = false;
        const QString t = text(name).trimmed();
        // Tried as a whole number first, since a double would lose digits above 2^53. A text such
        // as "12.6" goes on to the double and gives 13.
        const qlonglong v = t.toLongLong(&ok);
        if (ok)
            return v;
        const double d = t.toDouble(&ok);
        if (ok && d > -9.2e18 && d < 9.2e18)
            return static_cast<int64_t>(d < 0 ? d - 0.5 : d + 0.5);
        return defaultValue;
    }
    }
}

int32_t SqlStatement::integer(const QString& name, int32_t defaultValue) const
{
    const int64_t v = int64(name, defaultValue);
    // A number that does not fit gives the default and is not clipped: 3000000000 does not become
    // 2147483647.
    if (v < INT32_MIN || v > INT32_MAX)
        return defaultValue;
    return static_cast<int32_t>(v);
}

uint32_t SqlStatement::cardinal(const QString& name, uint32_t defaultValue) const
{
    const int64_t v = int64(name, defaultValue);
    // Negative values down to INT32_MIN are taken as 32-bit patterns, so a stored -1 gives
    // 4294967295.
    if (v < INT32_MIN || v > UINT32_MAX)
        return defaultValue;
    return static_cast<uint32_t>(v);
}

double SqlStatement::real(const QString& name, double defaultValue) const
{
    const int i = columnIndex(name);
    if (i < 0 || !stmt_)
        return defaultValue;
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_NULL:
        return defaultValue;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt_, i);
    default: {
        bool ok = false;
        const double d = text(name).trimmed().toDouble(&ok);
        return ok ? d : defaultValue;
    }
    }
}

QString SqlStatement::text(const QString& name) const
{
    return textAt(columnIndex(name));
}

QVariant SqlStatement::value(const QString& name) const
{
    const int i = columnIndex(name);
    // A missing column and a NULL cell both give an invalid QVariant and cannot be told apart
    // here.
    if (i < 0 || !stmt_)
        return {};
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qlonglong>(sqlite3_column_int64(stmt_, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt_, i);
    case SQLITE_NULL:
        return {};
    default:
        return text(name);
    }
}

bool SqlStatement::int64At(int column, int64_t& value) const
{
    // Set first, so a failed call leaves 0 and not the number of an earlier row. False means no
    // such column or content that is no number; NULL and blank text succeed with 0.
    value = 0;
    if (!stmt_ || column < 0)
        return false;
    sqlite3_value* cell = sqlite3_column_value(stmt_, column);
    switch (sqlite3_value_type(cell)) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER:
        value = sqlite3_value_int64(cell);
        return true;
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(cell);
        if (!(d > -9.2e18 && d < 9.2e18))
            return false;
        value = static_cast<int64_t>(d < 0 ? d - 0.5 : d + 0.5);
        return true;
    }
    default: {
        const QString t = textAt(column).trimmed();
        if (t.isEmpty())
            return true;
        bool ok = false;
        const qlonglong v = t.toLongLong(&ok);
        if (ok) {
            value = v;
            return true;
        }
        const double d = t.toDouble(&ok);
        if (!ok || !(d > -9.2e18 && d < 9.2e18))
            return false;
        value = static_cast<int64_t>(d < 0 ? d - 0.5 : d + 0.5);
        return true;
    }
    }
}

bool SqlStatement::realAt(int column, double& value) const
{
    value = 0.0;
    if (!stmt_ || column < 0)
        return false;
    sqlite3_value* cell = sqlite3_column_value(stmt_, column);
    switch (sqlite3_value_type(cell)) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        value = sqlite3_value_double(cell);
        return true;
    default: {
        const QString t = textAt(column).trimmed();
        if (t.isEmpty())
            return true;
        bool ok = false;
        // A text too large for a double can leave infinity here along with the failure, so the
        // value is put back to 0 below.
        value = t.toDouble(&ok);
        if (!ok)
            value = 0.0;
        return ok;
    }
    }
}

QString SqlStatement::textAt(int column) const
{
    const QByteArrayView utf8 = utf8At(column);
    const char* raw = utf8.data();
    if (!raw)
        return {};
    const int bytes = static_cast<int>(utf8.size());
    // Columns like categories, visibility masks and choice names repeat:
    // the repeat costs no new string.
    constexpr int kGiveUp = 8; // rows in a row with a text not seen lately
    // An empty text must leave here, because the slot choice below looks at its last byte.
    if (bytes <= 0 || static_cast<std::size_t>(column) >= recentTexts_.size())
        return QString::fromUtf8(raw, bytes);
    RecentTexts& recent = recentTexts_[static_cast<std::size_t>(column)];
    // Once reached, the count is not lowered again, not even by reset, so a column of mostly
    // different texts is no longer compared for the rest of the statement's life.
    if (recent.misses >= kGiveUp)
        return QString::fromUtf8(raw, bytes);
    // Length plus last byte picks one of four slots, so numbered names spread out: "P12" gives 3 +
    // 50 = 53, slot 1, and "P13" gives 54, slot 2.
    QString& slot = recent.texts[(static_cast<unsigned>(bytes) + static_cast<unsigned char>(raw[bytes - 1])) % 4];
    if (sameAsciiText(raw, bytes, slot)) {
        recent.misses = 0;
        // Hands out the slot's own string; QString shares its data, so nothing is allocated.
        return slot;
    }
    if (++recent.misses >= kGiveUp) {
        for (QString& t : recent.texts)
            t.clear();
        return QString::fromUtf8(raw, bytes);
    }
    slot = QString::fromUtf8(raw, bytes);
    return slot;
}

// The view points into memory of SQLite and ends with the next step, reset or finalize, so callers
// must copy what they keep. NULL gives a view without data, while an empty text has a pointer and
// size 0.
QByteArrayView SqlStatement::utf8At(int column) const
{
    if (!stmt_ || column < 0)
        return {};
    sqlite3_value* cell = sqlite3_column_value(stmt_, column);
    if (sqlite3_value_type(cell) == SQLITE_NULL)
        return {};
    const auto* raw = reinterpret_cast<const char*>(sqlite3_value_text(cell));
    return raw ? QByteArrayView(raw, sqlite3_value_bytes(cell)) : QByteArrayView();
}

QStringList SqlStatement::columnNames() const
{
    QStringList names;
    if (!stmt_)
        return names;
    const int n = sqlite3_column_count(stmt_);
    // Gives the names in query order with their own case and with duplicates, unlike the lowered
    // lookup table.
    for (int i = 0; i < n; ++i)
        names << QString::fromUtf8(sqlite3_column_name(stmt_, i));
    return names;
}

// ---- SqlConnection

SqlConnection::~SqlConnection()
{
    close();
}

bool SqlConnection::open(const QString& path, const QByteArray& key, Mode mode)
{
    // The earlier database is given up first, so a failed open leaves the connection closed and
    // not on the old file.
    close();
    error_.clear();
    path_ = path;
    mode_ = mode;
    if (mode != Mode::Create && !QFileInfo(path).isFile()) {
        error_ = QStringLiteral("file not found");
        return false;
    }
    int flags = SQLITE_OPEN_READONLY;
    if (mode == Mode::ReadWrite)
        flags = SQLITE_OPEN_READWRITE;
    else if (mode == Mode::Create)
        flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const QByteArray file = path.toUtf8();
    // Kept as a function because keyAndTake may have to open the same file with the same flags a
    // second time.
    const auto openDb = [&](sqlite3** db) { return sqlite3_open_v2(file.constData(), db, flags, nullptr); };
    sqlite3* db = nullptr;
    const int rc = openDb(&db);
    return keyAndTake(db, rc, key, openDb);
}

bool SqlConnection::open(const platform::TrustedHandle& file, const QByteArray& key)
{
    close();
    error_.clear();
    path_ = file.RealPath;
    mode_ = Mode::ReadOnly;
    if (!file.trusted()) {
        error_ = file.Reason.isEmpty() ? QStringLiteral("file not found") : file.Reason;
        return false;
    }
    // A connection opened ahead on a worker thread, when the start-up prepared one for this file.
    if (PreparedConnections::Take(file, key, *this)) {
        path_ = file.RealPath;
        return true;
    }
    QString why;
    const auto openDb = [&](sqlite3** db) {
        return sqlite_checked_open::OpenThroughDescriptor(file.RealPath, file.fd(), db, &why);
    };
    sqlite3* db = nullptr;
    const int rc = openDb(&db);
    if (rc != SQLITE_OK) {
        // The reason comes from the opener through why, since a failed open need not leave a
        // handle to ask.
        error_ = why;
        return false;
    }
    return keyAndTake(db, rc, key, openDb);
}

bool SqlConnection::keyAndTake(sqlite3* db, int rc, const QByteArray& key,
                               const std::function<int(sqlite3**)>& reopen)
{
    if (rc == SQLITE_OK) {
        const QByteArray rawKey = key.isEmpty() ? QByteArray() : derivedKey(db, key, mode_ != Mode::ReadOnly);
        // Without a raw key the password is used as given; if that is empty too, the file is read
        // as a plain database.
        rc = keyAndRead(db, rawKey.isEmpty() ? key : rawKey);
        // The second try makes sense only after a raw key: otherwise the password itself has just
        // failed.
        if (rc != SQLITE_OK && !rawKey.isEmpty()) {
            // A wrong password, a damaged file, or a SQLCipher that derives its
            // keys otherwise: the password itself, on a connection of its own, says which.
            const QString rawKeyError = lastError(db);
            // The message was copied above because it belongs to the handle closed here. Setting
            // db to null keeps a failed reopen from closing the old handle twice.
            sqlite3_close_v2(db);
            db = nullptr;
            if (reopen(&db) != SQLITE_OK) {
                error_ = rawKeyError;
                sqlite3_close_v2(db);
                return false;
            }
            rc = keyAndRead(db, key);
            // The password opens what the raw key did not, so the derivation does not suit this
            // SQLCipher.
            if (rc == SQLITE_OK)
                derived_database_keys::StopUsingRawKeys();
        }
    }
    if (rc != SQLITE_OK) {
        // SQLite can return a handle even when opening fails; it holds the message and still has
        // to be closed. Closing null does nothing.
        error_ = lastError(db);
        sqlite3_close_v2(db);
        return false;
    }
    // The member is set only after a successful read, so a connection with a handle has a readable
    // database. HEXVAL belongs to the handle and must be registered for each new one.
    db_ = db;
    registerFunctions();
    return true;
}

void SqlConnection::swap(SqlConnection& other) noexcept
{
    std::swap(db_, other.db_);
    std::swap(mode_, other.mode_);
    path_.swap(other.path_);
    error_.swap(other.error_);
    cache_.swap(other.cache_);
    lastCachedSql_.swap(other.lastCachedSql_);
    // The pointer moves together with the cache it points into and stays valid, because the
    // statements themselves do not move.
    std::swap(lastCached_, other.lastCached_);
    failedStatement_.swap(other.failedStatement_);
    // Prepared statements report their errors to the connection that holds them.
    for (SqlConnection* holder : {this, &other}) {
        // Only statements held by the connections are redirected; one a caller got from prepare
        // still reports to its former owner.
        for (const auto& statement : std::as_const(holder->cache_))
            statement->owner_ = holder;
        if (holder->failedStatement_)
            holder->failedStatement_->owner_ = holder;
    }
}

void SqlConnection::close()
{
    // Held statements are finalized before the handle is closed, so pointers got from cached end
    // here.
    cache_.clear();
    lastCachedSql_.clear();
    lastCached_ = nullptr;
    failedStatement_.reset();
    if (db_) {
        // Unlike sqlite3_close, this accepts statements that callers still hold: SQLite keeps the
        // handle until the last of them is finalized.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void SqlConnection::registerFunctions()
{
    // SQLITE_DETERMINISTIC promises the same result for the same text, which lets SQLite compute a
    // constant call once and allow it in indexes.
    sqlite3_create_function(db_, "HEXVAL", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, hexValFunction, nullptr,
                            nullptr);
}

bool SqlConnection::exec(const QString& sql)
{
    if (!db_) {
        error_ = QStringLiteral("database not open");
        return false;
    }
    char* message = nullptr;
    // Runs each statement in the text up to the first that fails; earlier ones keep their effect
    // unless a transaction is undone. SQLite allocates the message, so sqlite3_free releases it.
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        error_ = message ? QString::fromUtf8(message) : lastError(db_);
        sqlite3_free(message);
        return false;
    }
    return true;
}

SqlStatement SqlConnection::prepare(const QString& sql)
{
    if (!db_) {
        error_ = QStringLiteral("database not open");
        SqlStatement s;
        // The error travels inside a statement, so callers may bind and step without a check: bind
        // does nothing without a handle and next returns false.
        s.failed_ = true;
        s.error_ = error_;
        return s;
    }
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr);
    // A blank or comment-only text gives SQLITE_OK with no statement, which counts as an error
    // here.
    if (rc != SQLITE_OK || !stmt) {
        error_ = rc != SQLITE_OK ? lastError(db_) : QStringLiteral("empty statement");
        if (stmt)
            sqlite3_finalize(stmt);
        SqlStatement s;
        s.failed_ = true;
        s.error_ = error_;
        return s;
    }
    return SqlStatement(stmt, this);
}

// The statement stays with the connection; callers must not delete it. The same text returns the
// same object, reset, so a nested loop with equal SQL would restart the outer one.
SqlStatement* SqlConnection::cached(const QString& sql)
{
    // Spares the lookup when the same query is asked for many times in a row.
    if (lastCached_ && sql == lastCachedSql_) {
        lastCached_->reset();
        return lastCached_;
    }
    auto it = cache_.find(sql);
    if (it != cache_.end()) {
        (*it)->reset();
        lastCachedSql_ = sql;
        lastCached_ = it->get();
        return lastCached_;
    }
    auto statement = std::make_shared<SqlStatement>(prepare(sql));
    if (statement->isValid()) {
        cache_.insert(sql, statement);
        lastCachedSql_ = sql;
        lastCached_ = statement.get();
    } else {
        // Not put into the cache, so the text is prepared again next time, when its table may
        // exist. Holding it here keeps the returned pointer valid until the next failure or close.
        failedStatement_ = statement;
    }
    return statement.get();
}

QStringList SqlConnection::tableNames()
{
    QStringList names;
    // "_" matches any character in LIKE, so it is escaped; otherwise a table named "sqliteXdata"
    // would be left out as well.
    SqlStatement s = prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                            "'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    while (s.next())
        names << s.text(QStringLiteral("name"));
    return names;
}

bool SqlConnection::tableExists(const QString& name)
{
    SqlStatement* s =
        cached(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE LIMIT 1"));
    s->bind(1, name);
    const bool found = s->next();
    // Ends the read at once; a statement left on its row would hold the database's read lock. A
    // failed prepare still gives a pointer, so no null test is needed.
    s->reset();
    return found;
}

QStringList SqlConnection::columnsOf(const QString& table)
{
    // The name goes into a PRAGMA, which takes no bound values: only checked names.
    QStringList names;
    if (!IsSafeSqlIdentifier(table))
        return names;
    SqlStatement s = prepare(QStringLiteral("PRAGMA table_info(%1)").arg(QuotedSqlIdentifier(table)));
    while (s.next())
        names << s.text(QStringLiteral("name"));
    return names;
}

bool SqlConnection::begin()
{
    // SQLite does not nest BEGIN, so this returns false inside an open transaction.
    return exec(QStringLiteral("BEGIN"));
}

bool SqlConnection::commit()
{
    return exec(QStringLiteral("COMMIT"));
}

void SqlConnection::rollback()
{
    // Keeps the error that led to the rollback, which a failing ROLLBACK would overwrite.
    const QString keep = error_;
    exec(QStringLiteral("ROLLBACK"));
    error_ = keep;
}

// ---- SqlReadTransaction

SqlReadTransaction::SqlReadTransaction(SqlConnection& db) : db_(db)
{
    // SQLite is in autocommit while no transaction is open. Inside one, this object does nothing
    // and leaves the ending to whoever began it.
    if (!db.isOpen() || !sqlite3_get_autocommit(db.handle()))
        return;
    const QString keep = db.errorText();
    // A plain BEGIN takes its snapshot at the first read, not here. If it fails, reading goes on
    // without a common snapshot and the earlier error text stays.
    if (db.exec(QStringLiteral("BEGIN")))
        handle_ = db.handle();
    db.setErrorText(keep);
}

SqlReadTransaction::~SqlReadTransaction()
{
    // Only on the connection it began on, if that is still open and in it.
    if (!handle_ || db_.handle() != handle_ || sqlite3_get_autocommit(handle_))
        return;
    const QString keep = db_.errorText();
    // A COMMIT that fails can leave the transaction open, so it is rolled back to end it in either
    // case.
    if (!db_.exec(QStringLiteral("COMMIT")))
        db_.rollback();
    db_.setErrorText(keep);
}
