/*
 * Lists the drive database files of the program folder, opens one of them as the active database
 * and runs the catalogue steps over it. The start-up fills the global Database_Series;
 * OpenDataBases then reads each file's revision row, drops the entries it cannot use and hands the
 * chosen connection to MAINDB. boolDataBaseOpen is shared state that gates the revision query and
 * MAIN_SQL. The remaining methods drive the status view, pumping pending events so it can repaint
 * during long work, and the shutdown closes communications before the database.
 */
#include "DrvDatabase.h"

#include "DatabaseMessages.h"
#include "DatabasePassword.h"
#include "DefinitionFileScan.h"
#include "DriveLinkSeam.h"
#include "EventLoopPause.h"
#include "ProgramGlobals.h"
#include "TranslationHandling.h"
#include "platform/TrustedFilesReport.h"

#include <QCoreApplication>
#include <QDir>
#include <memory>
#include <vector>

TDDB* DDB = nullptr;
// OpenDataBases sets this before the catalogue steps, and CloseDataBases clears it.
// GetProductDBRevision and MAIN_SQL test this flag, not MAINDB itself.
bool boolDataBaseOpen = false;
bool boolAbortRequested = false;
// Absolute bar position counted by Update_Status. ResetProgressBar leaves it alone, so a new run
// has to zero it separately.
int32_t Status_Step_Count = 0;
QString Active_Database_Name;
QString Active_Database_Display_Name;

namespace
{

// The caller owns the result. Once stored in Database_Series it is freed by disposeDatabaseSeries,
// or by OpenDataBases when its file is dropped.
Database_Record* newDatabaseRecord(int32_t number, const QString& fileName)
{
    auto* r = new Database_Record;
    r->intNum = number;
    r->strDBName = fileName;
    r->DBValid = false;
    return r;
}

void disposeDatabaseSeries()
{
    // Every assigned slot, whatever the count says (the start-up resets the count).
    for (int32_t i = 1; i <= kMaxDatabases; ++i) {
        // Deleting an empty slot is harmless, and nulling each slot keeps a second call from
        // freeing a record twice.
        delete Database_Series[i];
        Database_Series[i] = nullptr;
    }
    Database_Series_Count = 0;
}

const QString kDatabaseKind = QStringLiteral("drive database");

// Opens a database file of the program folder under the rule of the files the
// program trusts, through the checked descriptor; a file refused is reported
// (with its name and the reason) and *refused set.
bool openDatabaseFile(const QString& fileName, SqlConnection& db, QString& why, bool* refused = nullptr)
{
    const platform::TrustedHandle file = platform::OpenTrustedDataFile(QDir(Program_Folder).filePath(fileName),
                                                                       platform::ProgramFolderLabel(), kDatabaseKind);
    // Written on every call, before the open, so a caller can tell a refused file from one that
    // failed to open for another reason, such as a wrong password.
    if (refused)
        *refused = file.refused();
    // The open is attempted for a refused handle too, so both kinds of failure put their text into
    // `why` at this one place.
    if (!db.open(file, DatabasePassword())) {
        why = db.errorText();
        return false;
    }
    return true;
}

} // namespace

TDDB::TDDB()
{
    // Makes this object the scripts' table source. The destructor withdraws it, since a pointer
    // left registered would outlive the object.
    SetScriptTableSource(this);
    siLang1.ActiveLanguage = ActiveLanguageIndex();
    siLang1.add(QStringLiteral("IDS_1"), QStringLiteral("External File Error!"));
    siLang1.add(QStringLiteral("IDS_2"), QStringLiteral("Base specified in "));
    siLang1.add(QStringLiteral("IDS_3"), QStringLiteral("does not exist."));
    siLang1.add(QStringLiteral("IDS_4"), QStringLiteral("Series KVA conversion exceeded!"));
    siLang1.add(QStringLiteral("IDS_5"), QStringLiteral("Parameter conversion exceeded!"));
    siLang1.add(QStringLiteral("IDS_15"), QStringLiteral("Please wait creating drive data..."));
    // The drive loader's and the role changes' texts.
    const std::pair<const char*, const char*> loaderTexts[] = {
        {"IDS_10", "Please wait processing dependencies..."},
        {"IDS_11", "Building parameter groups, phase 1 of 2..."},
        {"IDS_12", "Building parameter groups, phase 2 of 2..."},
        {"IDS_13", "Please wait initializing"},
        {"IDS_14", "user monitor data..."},
        {"IDS_16", "Please wait initializing program for use with the"},
        {"IDS_17", "fault and alarm data..."},
        {"IDS_21", "Parameter Groups"},
        {"IDS_23", "Modified Parameters (Std)"},
        {"IDS_24", "Modified Parameters (Appl)"},
        {"IDS_25", "Please wait processing initialization mode dependencies..."},
        {"IDS_26", "Please wait processing control mode dependencies..."},
        {"IDS_27", "Please wait processing KVA dependencies..."},
        {"IDS_41", "Control Method"},
        {"IDS_42", "Control Method selected in the drive setup is not supported by the selected drive model."},
        {"IDS_43", "Please click new project and select different control method."},
    };
    for (const auto& [key, text] : loaderTexts)
        siLang1.add(QString::fromLatin1(key), QString::fromLatin1(text));
    // Only the root and path are set here; OpenDataBases opens the key before it reads or writes
    // ACTIVE_DB.
    REGIST.setRoot(TRoot::rHKEY_CURRENT_USER);
    REGIST.setPath(kSetupKeyPath);

    // Gives the object a windowless status from the start. The status methods dereference status_
    // without a test, so it must never be null.
    status_ = std::make_unique<TDDBStatusState>();
}

TDDB::~TDDB()
{
    // These four lists are static, not per object, so destroying a TDDB empties the catalogue for
    // all users of it.
    Dispose_Units_Series();
    Dispose_Controlmode_Series();
    Dispose_Initmode_Series();
    Dispose_Product_Series();
    MAINDB.close();
    if (DDB == this)
        DDB = nullptr;
    // Withdraws the registration only if it is still this object's, so a source registered later
    // stays in place.
    if (ScriptTableSource() == this)
        SetScriptTableSource(nullptr);
}

QStringList ListedDatabaseFiles(const QString& Folder, QStringList* Ignored)
{
    // Hidden and system files are asked for explicitly, because QDir leaves them out otherwise.
    // Sorting ignores letter case.
    const QStringList names =
        QDir(Folder).entryList({QStringLiteral("*.") + kDatabaseFileExtension},
                               QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    QStringList listed;
    // The default file comes first, whatever the letter case of its name.
    for (const QString& name : names)
        if (name.compare(kDefaultDatabaseFileName, Qt::CaseInsensitive) == 0) {
            listed << name;
            break;
        }
    for (const QString& name : names) {
        if (name.compare(kDefaultDatabaseFileName, Qt::CaseInsensitive) == 0)
            continue;
        // The default file counts towards the limit, so when it is present one place fewer is left
        // for the others.
        if (listed.size() < kMaxDatabases)
            listed << name;
        else if (Ignored)
            *Ignored << name;
    }
    return listed;
}

int32_t TDDB::Find_Database_Files()
{
    // Frees the old records first, so pointers into Database_Series taken before this call are no
    // longer valid.
    disposeDatabaseSeries();
    QStringList ignored;
    const QStringList names = ListedDatabaseFiles(Program_Folder, &ignored);
    int32_t n = 0;
    for (const QString& name : names) {
        // Slots are numbered from 1: two files fill slots 1 and 2 and the result is 2. The list is
        // already capped, so n stays within the array.
        ++n;
        Database_Series[n] = newDatabaseRecord(n, name);
    }
    for (const QString& name : ignored)
        DatabaseDiagnostic(
            QStringLiteral("%1: ignored, the program lists at most %2 drive databases").arg(name).arg(kMaxDatabases));
    Database_Series_Count = n;
    return n;
}

// Fills the record from the first REV row and leaves `db` open for the caller to keep. intNum is
// not touched; the caller sets it beforehand.
bool TDDB::readRevisionRow(const QString& fileName, Database_Record& record, QString& why, SqlConnection& db,
                           bool& refused)
{
    if (!openDatabaseFile(fileName, db, why, &refused))
        return false;
    SqlStatement rev = db.prepare(QStringLiteral("SELECT * FROM \"REV\" ORDER BY rowid LIMIT 1"));
    if (!rev.next()) {
        // No row can mean a failed query or an empty table; failed() separates the two for the
        // diagnostic.
        why = rev.failed() ? rev.errorText() : QStringLiteral("the table REV has no row");
        return false;
    }
    record.strRevNumber = rev.text(QStringLiteral("Revision_Number"));
    record.strDescription = rev.text(QStringLiteral("Description"));
    record.strUpdateMain = rev.text(QStringLiteral("UpdateFileMain"));
    record.strUpdateDB = rev.text(QStringLiteral("UpdateFileDB"));
    record.strDisplayName = rev.text(QStringLiteral("DBDisplayName"));
    record.strUpdateInfo = rev.text(QStringLiteral("UpdateInfoFile"));
    record.strDBName = fileName;
    record.DBValid = true;
    return true;
}

// Needs Find_Database_Files to have run. Unusable entries are deleted from Database_Series here,
// so a file that becomes readable later is tried again only after a new search.
bool TDDB::OpenDataBases()
{
    boolDataBaseOpen = false;
    MAINDB.close();
    OpenFailureText.clear();
    RefusedDatabaseFiles.clear();

    // Keep the readable files, in their order, each with its own revision data.
    QStringList unreadable;
    // Refused for their place, permissions or kind: taken as not there, each reported once.
    QStringList refusedFiles;
    int32_t valid = 0;
    // Each file's connection stays open until the active one is chosen: the
    // key derivation of a file is done once.
    std::vector<std::unique_ptr<SqlConnection>> connections(1);
    const int32_t found = Database_Series_Count;
    for (int32_t i = 1; i <= found; ++i) {
        Database_Record* entry = Database_Series[i];
        // Emptied before the entry is placed again, because readable entries close up towards slot
        // 1. If file 2 of 3 fails, file 3 moves to slot 2 with intNum 2 and slot 3 stays null.
        Database_Series[i] = nullptr;
        QString why;
        Database_Record read;
        read.intNum = valid + 1;
        auto connection = std::make_unique<SqlConnection>();
        bool refused = false;
        if (entry && readRevisionRow(entry->strDBName, read, why, *connection, refused)) {
            *entry = read;
            Database_Series[++valid] = entry;
            // The vector starts with one empty element, so connections[n] belongs to
            // Database_Series[n].
            connections.push_back(std::move(connection));
        } else if (refused) {
            // `entry` cannot be null here: `refused` is set only inside readRevisionRow, which
            // runs only for an existing entry.
            DatabaseDiagnostic(QStringLiteral("%1: drive database refused (%2)").arg(entry->strDBName, why));
            refusedFiles << entry->strDBName;
            RefusedDatabaseFiles.insert(entry->strDBName.toUpper(), why);
            delete entry;
        } else {
            const QString name = entry ? entry->strDBName : QString();
            DatabaseDiagnostic(QStringLiteral("%1: drive database not readable (%2)").arg(name, why));
            unreadable << name;
            delete entry;
        }
    }
    Database_Series_Count = valid;

    if (valid == 0) {
        // Also true when nothing was found at all (0 equals 0). With one refused and one damaged
        // file the other message appears, naming just the damaged one.
        if (found == static_cast<int32_t>(refusedFiles.size()))
            OpenFailureText = QStringLiteral("No drive database file (*.%1) was found in %2.")
                                  .arg(kDatabaseFileExtension, QDir::toNativeSeparators(Program_Folder));
        else
            OpenFailureText = QStringLiteral("The drive database file %1 could not be opened: it is damaged, or the "
                                             "database password in the settings does not match it.")
                                  .arg(unreadable.join(QStringLiteral(", ")));
        // With boolDataBaseOpen false this sets the revision text to " Unknown", so the previous
        // database's number does not linger.
        GetProductDBRevision();
        return false;
    }

    REGIST.Open();
    const QString wanted =
        REGIST.ReadString(QStringLiteral("PRG"), QStringLiteral("ACTIVE_DB"), Database_Series[1]->strDBName);
    // The first file is the fallback when the stored name matches none of the readable ones; the
    // stored name is then left unchanged.
    Active_Database_Name = Database_Series[1]->strDBName;
    Active_Database_Display_Name = Database_Series[1]->strDisplayName;
    int32_t active = 1;
    for (int32_t j = 1; j <= valid; ++j)
        if (wanted.toUpper() == Database_Series[j]->strDBName.toUpper()) {
            // The match ignores letter case, so the name is written back in the file's own
            // spelling.
            REGIST.WriteString(QStringLiteral("PRG"), QStringLiteral("ACTIVE_DB"), Database_Series[j]->strDBName);
            Active_Database_Name = Database_Series[j]->strDBName;
            Active_Database_Display_Name = Database_Series[j]->strDisplayName;
            active = j;
            break;
        }

    // Takes over the connection already opened for the revision row, which avoids a second key
    // derivation. Clearing the vector then drops the connections of the other files.
    MAINDB.swap(*connections[static_cast<size_t>(active)]);
    connections.clear();
    QString why;
    if (!MAINDB.isOpen() && !openDatabaseFile(Active_Database_Name, MAINDB, why)) {
        OpenFailureText = QStringLiteral("The drive database file %1 could not be opened.").arg(Active_Database_Name);
        DatabaseDiagnostic(QStringLiteral("%1: %2").arg(Active_Database_Name, why));
        GetProductDBRevision();
        return false;
    }
    if (!MAINDB.tableExists(QStringLiteral("Inverters"))) {
        OpenFailureText =
            QStringLiteral("The drive database file %1 has no table of drive series.").arg(Active_Database_Name);
        DatabaseDiagnostic(QStringLiteral("%1: the table Inverters is missing").arg(Active_Database_Name));
        MAINDB.close();
        GetProductDBRevision();
        return false;
    }
    // Must be set before GetProductDBRevision below, which otherwise reports " Unknown" without
    // querying.
    boolDataBaseOpen = true;

    // The callback is empty when no loading screen has set it, and calling an empty std::function
    // throws.
    if (LoadingBar.ResetBars)
        LoadingBar.ResetBars(57);
    advanceLoadingBar();
    if (!MAINDB.tableExists(QStringLiteral("REV"))) {
        OpenFailureText = QStringLiteral("The drive database file %1 has no revision table.").arg(Active_Database_Name);
        return false;
    }

    GetProductDBRevision();
    Initialize_Product_Series();
    Initialize_Control_Mode_Series();
    Initialize_Init_Mode_Series();
    Initialize_Units_Series();
    if (Initialize_Product_Series_Models())
        return true;
    // Without a usable series the flag drops back, so MAIN_SQL refuses statements, and the product
    // series built so far are freed.
    boolDataBaseOpen = false;
    Dispose_Product_Series();
    OpenFailureText =
        QStringLiteral("The drive database file %1 holds no usable drive series.").arg(Active_Database_Name);
    return false;
}

void TDDB::CloseDataBases()
{
    boolDataBaseOpen = false;
    MAINDB.close();
}

void TDDB::GetProductDBRevision()
{
    if (boolDataBaseOpen) {
        SqlStatement rev =
            MAINDB.prepare(QStringLiteral("SELECT \"Revision_Number\" FROM \"REV\" ORDER BY rowid LIMIT 1"));
        if (rev.next()) {
            Database_Revision_Text = rev.text(QStringLiteral("Revision_Number"));
            return;
        }
    }
    // Reached when no database is open and also when REV yields no row.
    Database_Revision_Text = QStringLiteral(" Unknown");
}

bool TDDB::MAIN_SQL(const QString& SQLCOMMAND, const QVariantList& Values)
{
    if (!boolDataBaseOpen) {
        ShowDatabaseInformation(QStringLiteral("Database unavailable!"));
        return false;
    }
    // A blank statement returns false silently, whereas a closed database or a failed run also
    // shows a message.
    if (SQLCOMMAND.trimmed().isEmpty())
        return false;
    SqlStatement s = MAINDB.prepare(SQLCOMMAND);
    // Placeholders count from 1, so Values[0] goes to ?1. Int, unsigned int and long long are
    // widened to 64 bits; types not listed here are bound as text, so a bool arrives as "true" or
    // "false".
    for (int i = 0; i < Values.size(); ++i) {
        const QVariant& v = Values[i];
        if (v.isNull())
            s.bindNull(i + 1);
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt)
            s.bind(i + 1, static_cast<int64_t>(v.toLongLong()));
        else if (v.typeId() == QMetaType::Double)
            s.bind(i + 1, v.toDouble());
        else
            s.bind(i + 1, v.toString());
    }
    if (!s.run()) {
        DatabaseDiagnostic(QStringLiteral("statement failed: %1").arg(s.errorText()));
        ShowDatabaseInformation(QStringLiteral("Database unavailable!"));
        return false;
    }
    return true;
}

void TDDB::ResetProgressBar(int32_t NewMaximum)
{
    // The position goes back to the minimum before the maximum changes, so it is not left beyond a
    // smaller new range. NewMaximum is a span: with a minimum of 1 and 10 steps the maximum
    // becomes 11.
    status_->SetPosition(status_->Minimum());
    status_->SetMaximum(status_->Minimum() + NewMaximum);
}

void TDDB::UpdateProgressBar(int32_t NewPosition)
{
    // Extra steps stop at the end of the bar: with a maximum of 57, position 60 shows as 57. There
    // is no lower limit.
    status_->SetPosition(std::min(NewPosition, status_->Maximum()));
}

void TDDB::Update_Status()
{
    Status_Step_Count += 1;
    UpdateProgressBar(Status_Step_Count);
}

void TDDB::btnAbortClick()
{
    // Only a request: the running operation has to check the flag itself. It is set before the
    // events are processed, so code run from there already sees it.
    boolAbortRequested = true;
    status_->SetAbortEnabled(false);
    RequestDriveLinkHardTerminate();
    ProcessPendingEvents();
}

void TDDB::SetStatusView(std::unique_ptr<TDDBStatusView> View)
{
    // A null view is ignored and the current one kept, which preserves the rule that status_ is
    // never null.
    if (View)
        status_ = std::move(View);
}

void TDDB::SetPopupParent(QWidget* Parent)
{
    popupParent_ = Parent;
}

void TDDB::ShowStatus()
{
    status_->ShowOver(popupParent_);
    // Lets the window paint now, as the caller may start long work without returning to the event
    // loop. Queued handlers can run inside this call.
    ProcessPendingEvents();
}

void TDDB::HideStatus()
{
    status_->Hide();
    ProcessPendingEvents();
}

bool TDDB::StatusVisible() const
{
    return status_->Visible();
}

void TDDB::advanceLoadingBar()
{
    if (LoadingBar.UpdateBar)
        LoadingBar.UpdateBar(QString(), 0, false);
    ProcessPendingEvents();
}

void InitializeDrvDatabaseUnit()
{
    // Static, so it works before a TDDB exists; OpenDataBases later relies on the list it builds.
    TDDB::Find_Database_Files();
    Scan_External_Definition_Files();
}

void CloseDriveConnectionsForShutdown(const std::function<void()>& CloseCommunications)
{
    if (CloseCommunications)
        CloseCommunications();
    // The waits keep processing events, so work still queued by the closing link can finish while
    // the database is open. The three together take about 750 ms.
    PauseProcessingEvents(250);
    ProcessPendingEvents();
    PauseProcessingEvents(250);
    // The object may never have been created or may already be gone; its destructor resets DDB to
    // null.
    if (DDB)
        DDB->CloseDataBases();
    PauseProcessingEvents(250);
}
