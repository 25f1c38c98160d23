#pragma once
// The working tables of one software version: each is a copy of its base
// table with the change rows of every version of the version chain applied
// (1 change, 2 add, 3 remove), root version first, and names, units and help
// paths joined in. Drive databases ship with the working tables of every
// version; the database builder makes them with this code.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <utility>

class SqlConnection;

struct WorkingTableSet {
    QString seriesName; // S
    int32_t inverterId = 0;
    QString versionText; // the working tables are S_<versionText>_<kind>
    QStringList chain;   // the version and the versions it is based on, root first

    QString tableName(const QString& kind) const { return seriesName + u'_' + versionText + u'_' + kind; }
};

struct WorkingTableHooks {
    std::function<void()> step;                 // one step of the progress bar
    std::function<void(const QString&)> failed; // a statement failed (the database error)
};

// The chain of base versions of SV, root first, from (version, base version)
// pairs; a version whose base is 0 or itself is a root, a base that is not
// listed ends the chain. False when SV is not listed (Problem empty) or when
// the bases run in a circle (Problem says where).
bool BaseVersionChain(int32_t SV, const QList<std::pair<int32_t, int32_t>>& Versions, QStringList& Chain,
                      QString& Problem);

class WorkingTableBuilder
{
public:
    WorkingTableBuilder(SqlConnection& db, WorkingTableSet set, WorkingTableHooks hooks = {});

    // Each builder is true when its tables are complete; any failing statement
    // makes it false. With an empty chain each is false at once.
    bool Create_Parameter_Table();
    bool Create_ParamEditCheck_Table();
    bool Create_Alarm_Table();
    bool Create_ChangeParamVal_Table();
    bool Create_TbStrFunc_Table();
    bool Create_Monitor_Table();
    bool Create_InvForm();

    // Drops what there is of the set and runs the seven builders, all or
    // nothing: after a failure no table of the set is left.
    bool BuildAll(QString& error);

    // The nineteen working tables exist (names compared without regard to case).
    static bool SetIsComplete(SqlConnection& db, const WorkingTableSet& set);

    QString lastError() const { return error_; }

private:
    bool run(const QString& sql, bool withVersion = false, int32_t version = 0);
    bool changeStage(const QString& kind);
    bool nameJoin(const QString& kind, const QString& stringTable, const QString& key, const QString& stringKey,
                  const QString& longName, const QString& shortName = {});
    bool unitJoin(const QString& kind);
    bool helpJoin(const QString& kind);
    void step();

    SqlConnection& db_;
    WorkingTableSet set_;
    WorkingTableHooks hooks_;
    QString error_;
};
