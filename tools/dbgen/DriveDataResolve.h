#pragma once
// A series as one software version has it: every parameter, selection,
// monitor, alarm, model and script-table row with its database ids and raw
// values, checked for consistency. Both outputs work from this.

#include "DriveDataSource.h"

#include <QList>
#include <QMap>

namespace dbgen
{

struct ResolvedChoice {
    int paramSelectId = 0;
    int value = 0;
    QString valText; // the Val column: decimal, or hexadecimal digits for a hexadecimal list
    QString text;
    QString mask;
};

struct ResolvedSelection {
    QString key;
    int selectId = 0;
    bool hex = false;
    QList<ResolvedChoice> choices;
};

struct ResolvedParam {
    int id = 0;
    QString number;
    QString name;
    const UnitDef* unit = nullptr;
    QString unitKey;
    int min = 0, max = 0, def = 0;
    int dispType = 1;
    int editType = 1;
    int selectId = 0;
    QString selKey;
    QString mask;
    int address = 0;
    int changeFlag = 0;
    int dispFlag = 1;
    int offlineEdit = 1;
    int userConst = 1;
    QString script;
    int fixedId = 0;
    int kvaDependent = 0;
    int category = 0;
    QSet<QString> flags;
    SourcePlace at;
};

struct ResolvedMonitor {
    int id = 0;
    QString number;
    QString name;
    const UnitDef* unit = nullptr;
    QString unitKey;
    int dispType = 1;
    QString mask;
    int fixedId = 0;
    int bit = 0;
    int reg = 0;
    int prmUnitId = 0;
    QString onText, offText;
    int onId = 0, offId = 0;
    QString maxTag;
    int maxRange = 0;
    int base = 0;
    int group = 0;
};

struct ResolvedValue {
    int table = 0;
    int group = 0;
    int set = 0;
    int parameterId = 0;
    std::optional<int> min, max, def;
};

struct ResolvedVersion {
    int version = 0;
    QList<ResolvedParam> params; // in number order
    QMap<int, ResolvedSelection> selections;
    QList<ResolvedMonitor> monitors;
    QList<AlarmDef> alarms;
    QList<ModelDef> models;
    QList<ResolvedValue> values;

    const ResolvedParam* param(const QString& number) const;
    const ResolvedParam* paramById(int id) const;
};

ResolvedVersion ResolveVersion(const DataSource& d, const SeriesDef& s, int version);

// A display value of a parameter as its raw value.
int RawValue(const DataSource& d, const ResolvedParam& p, const QString& text, const SourcePlace& at);

} // namespace dbgen
