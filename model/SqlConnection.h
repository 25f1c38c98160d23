#pragma once
// One connection to an encrypted drive database (SQLCipher through the
// sqlite3 C API), with prepared statements whose values are always bound.
// Table names are never taken from outside: SqlIdentifier.h checks them.

#include "platform/TrustedFiles.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class SqlConnection;

// A prepared statement. Bind values by position (1-based), step through the
// rows, read columns by name. Reset() makes it ready for new values.
class SqlStatement
{
public:
    SqlStatement() = default;
    SqlStatement(SqlStatement&& other) noexcept;
    SqlStatement& operator=(SqlStatement&& other) noexcept;
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;
    ~SqlStatement();

    bool isValid() const { return stmt_ != nullptr; }

    SqlStatement& bind(int index, int32_t value);
    SqlStatement& bind(int index, int64_t value);
    SqlStatement& bind(int index, double value);
    SqlStatement& bind(int index, const QString& value);
    SqlStatement& bindNull(int index);

    // True while a row is there; false at the end or on an error (see failed()).
    bool next();
    // Runs a statement that returns no rows; true when it succeeded.
    bool run();
    bool failed() const { return failed_; }
    QString errorText() const { return error_; }
    void reset();

    bool hasColumn(const QString& name) const;
    bool isNull(const QString& name) const;
    // Column values of the current row; a missing column or a NULL gives the default.
    int64_t int64(const QString& name, int64_t defaultValue = 0) const;
    int32_t integer(const QString& name, int32_t defaultValue = 0) const;
    uint32_t cardinal(const QString& name, uint32_t defaultValue = 0) const;
    double real(const QString& name, double defaultValue = 0.0) const;
    QString text(const QString& name) const;
    QVariant value(const QString& name) const;
    QStringList columnNames() const;

    // The same by column position (columnOf gives it, -1 for a missing
    // column), for loops over many rows. A NULL reads as 0 or empty. The
    // number readers are false when the value is text that is no number.
    // A text equal to one the column brought lately shares its string (in
    // columns where that happens). They read the cell once and then its
    // value without the connection's lock: a connection and its statements
    // are used by one thread at a time.
    int columnOf(const QString& name) const { return columnIndex(name); }
    bool int64At(int column, int64_t& value) const;
    bool realAt(int column, double& value) const;
    QString textAt(int column) const;
    // The UTF-8 bytes of the value as text (empty for a NULL), valid until the
    // next step: for values read without a string.
    QByteArrayView utf8At(int column) const;

private:
    friend class SqlConnection;
    SqlStatement(sqlite3_stmt* stmt, SqlConnection* owner);
    int columnIndex(const QString& name) const;
    void noteError(int code);

    sqlite3_stmt* stmt_ = nullptr;
    SqlConnection* owner_ = nullptr;
    QHash<QString, int> columns_;       // lower-case name -> index
    mutable QHash<QString, int> asked_; // name as asked -> index (or -1)
    // Per column, a few texts read lately (a slot per length and last byte),
    // and how many rows in a row brought none of them: a column of unique
    // texts is soon no longer compared.
    struct RecentTexts {
        QString texts[4];
        int misses = 0;
    };
    mutable std::vector<RecentTexts> recentTexts_;
    bool failed_ = false;
    bool done_ = false;
    QString error_;
};

class SqlConnection
{
public:
    enum class Mode { ReadOnly, ReadWrite, Create };

    SqlConnection() = default;
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // Opens the file with the key and checks that the key opens it. On failure
    // the connection stays closed and errorText() says why (never the key).
    bool open(const QString& path, const QByteArray& key, Mode mode);
    // Opens a file checked as opened (platform/TrustedFiles.h) read-only,
    // through its descriptor: what is read is the file that was checked. A
    // connection the start-up opened ahead for that very file is taken over.
    bool open(const platform::TrustedHandle& file, const QByteArray& key);
    void close();
    // Exchanges two connections whole (file, key, prepared statements): an
    // open connection handed on costs no second key derivation.
    void swap(SqlConnection& other) noexcept;
    bool isOpen() const { return db_ != nullptr; }
    bool isReadOnly() const { return mode_ == Mode::ReadOnly; }
    QString fileName() const { return path_; }

    // Runs statements without values (schema text, DROP/CREATE of checked names).
    bool exec(const QString& sql);
    SqlStatement prepare(const QString& sql);
    // The prepared statement for this text, prepared once per connection and
    // reset for new values on every call.
    SqlStatement* cached(const QString& sql);

    // User tables of the database (no sqlite_ tables), in their own letter case.
    QStringList tableNames();
    bool tableExists(const QString& name);
    QStringList columnsOf(const QString& table);

    bool begin();
    bool commit();
    void rollback();

    QString errorText() const { return error_; }
    void setErrorText(const QString& text) { error_ = text; }

    sqlite3* handle() const { return db_; }

private:
    void registerFunctions();
    // Keys the freshly opened db and checks the key; takes it or closes it.
    // `reopen` opens the file again, for the password after a raw key failed.
    bool keyAndTake(sqlite3* db, int rc, const QByteArray& key, const std::function<int(sqlite3**)>& reopen);

    sqlite3* db_ = nullptr;
    Mode mode_ = Mode::ReadOnly;
    QString path_;
    QString error_;
    QHash<QString, std::shared_ptr<SqlStatement>> cache_;
    // The statement asked for last, for a query asked again and again.
    QString lastCachedSql_;
    SqlStatement* lastCached_ = nullptr;
    std::shared_ptr<SqlStatement> failedStatement_;
};

// One read transaction over a run of queries, ended with the object: the
// file is locked and checked for changes once instead of for every query.
// Does nothing on a closed connection or inside a transaction already.
class SqlReadTransaction
{
public:
    explicit SqlReadTransaction(SqlConnection& db);
    ~SqlReadTransaction();
    SqlReadTransaction(const SqlReadTransaction&) = delete;
    SqlReadTransaction& operator=(const SqlReadTransaction&) = delete;

private:
    SqlConnection& db_;
    sqlite3* handle_ = nullptr; // the connection it began on
};

// The value of a hexadecimal text ("1F", "&H1F", "$1F"), as the SQL function
// HEXVAL gives it: a 32-bit value, or no value for a text that is not hexadecimal.
bool HexTextToInt(const QString& text, int32_t& value);
