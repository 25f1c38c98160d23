#pragma once
// The application list: a small read-only encrypted database beside the
// program (TVPSIM_APP.KCMTVPAPP) that lists the pump applications with their
// titles, descriptions and the drive series they suit. It is opened once at
// start-up, its table tblWizards loaded into memory (at most 100 rows, by
// ID), and closed when the program ends.

#include "SqlConnection.h"
#include "platform/OneBased.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

inline const QString kApplicationListFile = QStringLiteral("TVPSIM_APP.KCMTVPAPP");
constexpr int32_t kMaxApplicationRecords = 100;

struct application_rec {
    int32_t ID = 0;
    QString AppTitle;
    QString InverterID; // the drive series id, as text
    QString VersionID;  // a software version; empty for every version
    QString DescriptionShort;
    QString Description;
    int32_t Mode = 0;
    int32_t Pumps = 0;
    int32_t Application = 0; // the application code (A1-99)
};

class TApplicationList
{
public:
    enum class State {
        Offline, // no file: nothing to load, nothing said
        Online,  // open and loaded
        Damaged, // the file is there but cannot be read (ErrorText says why)
    };

    // Opens the file read-only with the key and loads the list. A failure
    // leaves the list empty and closed. A file others could change is named
    // with the reason (platform/TrustedFilesReport.h) and left Offline.
    State Open(const QString& Path, const QByteArray& Key);
    // Loads the rows of tblWizards by ID, at most 100; false (and no row
    // kept) when the table cannot be read as a list of applications.
    bool preload_available_applications();
    // Closes an open list; false when it was not open.
    bool close_application_database();

    bool Application_DB_Online() const { return state_ == State::Online; }
    State CurrentState() const { return state_; }
    QString ErrorText() const { return error_; }

    int32_t Count() const { return count_; }
    // Row n, 1 to Count().
    const application_rec& Record(int32_t n) const;
    // The first row of an application code for a drive series (and a software
    // version: rows for every version serve any); nullptr when none.
    const application_rec* Find(int32_t ApplicationCode, int32_t SeriesId, const QString& Version = {}) const;

private:
    void clear();

    SqlConnection db_;
    OneBased<application_rec, kMaxApplicationRecords> records_;
    int32_t count_ = 0;
    State state_ = State::Offline;
    QString error_;
};

// The program's application list (the one TDDBApp opens at start-up).
TApplicationList& ProgramApplicationList();
