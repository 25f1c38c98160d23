#pragma once
// What the files of the drive loader share: the drive's catalogue entries, new
// records, the visibility and role rules, the rows of a working table, the
// diagnostic lines and the ways a load ends early.

#include "Catalogue.h"
#include "DriveRecords.h"
#include "SqlConnection.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <stdexcept>

namespace drive_load
{

const Drive_Series_Rec* SeriesOf(const Drive_Prm_Array& d);
// A library monitor's maximum from the library's range answer and the
// monitor's display type (a bit monitor of 12 bits becomes type 7).
void ApplyLibraryMonitorRange(int32_t id, int32_t range, MON_Rec& m);
Inverter_Flash_Version_Rec* VersionOf(const Drive_Prm_Array& d);
bool LibraryServed(const Drive_Prm_Array& d);
bool DefinitionFileServed(const Drive_Prm_Array& d);

// Lets the windows repaint and a click on Abort through.
void ServiceMessages();
// Whether a loop over records is due to show its progress and service the
// message queue: every 10 ms (the clock is read at every 16th record), and
// at the first record after Restart.
class LoadPacer
{
public:
    static bool Due();
    static void Restart();
};

// The ways a load ends before its last step. Aborted: the abort exit (Abort
// pressed, or the drive refused). Stopped: False at once, nothing else done.
// ReadFailure: the drive data could not be read; the user is told.
struct Aborted {
};
struct Stopped {
};
class ReadFailure : public std::runtime_error
{
public:
    explicit ReadFailure(const QString& what);
    QString text;
};

// Throws Aborted when Abort was pressed.
void CheckAbort();

// New records with every field cleared; a parameter's scriptable fields are
// linked to its Refresh_Prm.
PRM_Rec* NewParameterRecord(bool tuning = false);
MON_Rec* NewMonitorRecord();

// "3".."9", "A".."Z", "a".."z": the characters that make a record shown.
bool HasShownCharacter(const QString& ControlDisplay);
// Menu letters, visible and enabled flags of a parameter of the working table
// or a drive parameter of a library; of a library's tuning parameter.
void ApplyParameterVisibility(PRM_Rec& p);
void ApplyTuningVisibility(PRM_Rec& p);
// Of a monitor; one of the working table also loses its user-constant marks
// when it is not shown.
void ApplyMonitorVisibility(MON_Rec& m, bool fromTable);

// Stores the parameter's index in the role field of its FixedID.
void AssignDatabaseRole(Drive_Prm_Array& d, int32_t index, const PRM_Rec& p);
// The same for a parameter of a library (FixedID 5 also sets Offline_Edit 1).
void AssignLibraryRole(Drive_Prm_Array& d, int32_t index, PRM_Rec& p, bool tuning);

enum class MonitorSource { Table, Library, Status };
// Stores the monitor's index in the role field of FixedID when that source
// fills it; false when it has no such role.
bool AssignMonitorRole(Drive_Prm_Array& d, int32_t fixedId, int32_t index, MonitorSource source);
// Whether bitId is one of the status bits of the status word groupId.
bool IsStatusBitOf(int32_t groupId, int32_t bitId);

// ">> number: what (function)", kept with the drive database's diagnostics.
void LoadDiagnostic(const QString& number, const QString& what, const QString& function);

// The rows of one working table in the order given, with their count. Columns
// are looked up once; numbers are read strictly (a text that is no number is
// a ReadFailure, as is a missing column or a failing step).
class TableRows
{
public:
    TableRows(SqlConnection& db, const QString& table, const QString& orderBy);

    int32_t count() const { return count_; }
    bool next();
    int column(const QString& name) const;         // ReadFailure when missing
    int optionalColumn(const QString& name) const; // -1 when missing
    int32_t integer(int column) const;             // 0 for a missing optional column
    double real(int column) const;
    QString text(int column) const;
    const QString& table() const { return table_; }

private:
    [[noreturn]] void fail(const QString& what) const;

    QString table_;
    SqlStatement rows_;
    int32_t count_ = 0;
    int32_t row_ = 0;
};

// The first parameter of each number (upper-cased), for the monitors' tags.
// The table is made at the first question: most monitors name no parameter.
class ParameterNumbers
{
public:
    explicit ParameterNumbers(const Drive_Prm_Array& d) : d_(d) {}
    // The index of the first parameter numbered Tag, 0 when none.
    int32_t find(const QString& Tag) const;

private:
    const Drive_Prm_Array& d_;
    mutable bool made_ = false;
    mutable QHash<QString, int32_t> first_;
};

} // namespace drive_load
