/*
 * Reads application rows from an encrypted database into a fixed 1-based array and answers
 * searches from memory. Open drops the earlier content, checks the file, opens the database and
 * runs preload_available_applications; the outcome ends up in state_ and error_. Rows 1 to count_
 * are valid, and Record and Find look no further. Closing the database leaves the rows in place,
 * so they can still be searched afterwards.
 */
#include "ApplicationList.h"

#include "ProgramGlobals.h"
#include "platform/TrustedFilesReport.h"

#include <QFileInfo>
#include <QStringList>

namespace
{

// The order matters: preload_available_applications reads number[0] to number[3] by position as
// ID, Mode, Pumps and Application.
const QStringList& integerColumns()
{
    static const QStringList names = {QStringLiteral("ID"), QStringLiteral("Mode"), QStringLiteral("Pumps"),
                                      QStringLiteral("Application")};
    return names;
}

// Used by position too, as texts[0] to texts[4], so a new name belongs at the end with its own
// assignment in the row loop.
const QStringList& textColumns()
{
    static const QStringList names = {QStringLiteral("AppTitle"), QStringLiteral("InverterID"),
                                      QStringLiteral("VersionID"), QStringLiteral("DescriptionShort"),
                                      QStringLiteral("Description")};
    return names;
}

} // namespace

TApplicationList::State TApplicationList::Open(const QString& Path, const QByteArray& Key)
{
    // db_ may still hold the list of an earlier call. With the resets below, an early return then
    // reports an empty, Offline list without an error text.
    close_application_database();
    clear();
    state_ = State::Offline;
    error_.clear();
    if (!QFileInfo(Path).isFile())
        return state_;
    // Read as every data file of the program: a list others could change is named and stays offline.
    const platform::TrustedHandle file = platform::OpenTrustedDataFile(
        Path, platform::DataFileFolderLabel(Path, Program_Folder), QStringLiteral("application list"));
    if (!file.trusted())
        return state_;
    // Through the checked descriptor: what is read is the file that was checked.
    if (!db_.open(file, Key)) {
        error_ = db_.errorText();
        state_ = State::Damaged;
        return state_;
    }
    if (!preload_available_applications()) {
        // The preload has already put the reason into error_.
        db_.close();
        state_ = State::Damaged;
        return state_;
    }
    state_ = State::Online;
    return state_;
}

bool TApplicationList::preload_available_applications()
{
    clear();
    if (!db_.isOpen()) {
        error_ = QStringLiteral("the list is not open");
        return false;
    }
    if (!db_.tableExists(QStringLiteral("tblWizards"))) {
        error_ = QStringLiteral("it has no table tblWizards");
        return false;
    }
    SqlStatement rows = db_.prepare(QStringLiteral("SELECT * FROM tblWizards ORDER BY ID"));
    if (!rows.isValid()) {
        error_ = db_.errorText();
        return false;
    }
    std::vector<int> integers;
    std::vector<int> texts;
    for (const QString& name : integerColumns())
        integers.push_back(rows.columnOf(name));
    for (const QString& name : textColumns())
        texts.push_back(rows.columnOf(name));
    // A missing column is caught before a row is read, so the row loop can use the indexes
    // unchecked.
    for (int i = 0; i < integerColumns().size(); ++i)
        if (integers[i] < 0) {
            error_ = QStringLiteral("the table tblWizards has no column %1").arg(integerColumns()[i]);
            return false;
        }
    for (int i = 0; i < textColumns().size(); ++i)
        if (texts[i] < 0) {
            error_ = QStringLiteral("the table tblWizards has no column %1").arg(textColumns()[i]);
            return false;
        }
    // The count is tested first, so after 100 rows no further row is fetched and the rest is left
    // out without an error.
    while (count_ < kMaxApplicationRecords && rows.next()) {
        int64_t number[4] = {};
        // The range test comes before the casts below: 2147483648 is refused here instead of
        // becoming a negative number.
        for (int i = 0; i < 4; ++i)
            if (!rows.int64At(integers[i], number[i]) || number[i] < INT32_MIN || number[i] > INT32_MAX) {
                error_ =
                    QStringLiteral("row %1 of tblWizards: %2 is no number").arg(count_ + 1).arg(integerColumns()[i]);
                clear();
                return false;
            }
        application_rec& r = records_[count_ + 1];
        r.ID = static_cast<int32_t>(number[0]);
        r.AppTitle = rows.textAt(texts[0]);
        r.InverterID = rows.textAt(texts[1]).trimmed();
        r.VersionID = rows.textAt(texts[2]).trimmed();
        r.DescriptionShort = rows.textAt(texts[3]);
        r.Description = rows.textAt(texts[4]);
        r.Mode = static_cast<int32_t>(number[1]);
        r.Pumps = static_cast<int32_t>(number[2]);
        r.Application = static_cast<int32_t>(number[3]);
        ++count_;
    }
    // The loop also ends when reading fails, so a list cut short by an error is dropped rather
    // than kept as complete.
    if (rows.failed()) {
        error_ = rows.errorText();
        clear();
        return false;
    }
    return true;
}

bool TApplicationList::close_application_database()
{
    if (!db_.isOpen())
        return false;
    db_.close();
    // Damaged is kept, so a list that failed to load does not turn into one that is merely absent.
    if (state_ == State::Online)
        state_ = State::Offline;
    return true;
}

const application_rec& TApplicationList::Record(int32_t n) const
{
    if (n < 1 || n > count_)
        tvsim::throwIndexOutOfBounds(n, 1, count_);
    return records_[n];
}

// The lowest ID wins: a row with an empty VersionID that comes first is returned even if a later
// row names the version exactly. The series is compared as text, so SeriesId 7 matches "7" but not
// "07". Without a Version, rows that name one are passed over.
const application_rec* TApplicationList::Find(int32_t ApplicationCode, int32_t SeriesId, const QString& Version) const
{
    const QString series = QString::number(SeriesId);
    for (int32_t n = 1; n <= count_; ++n) {
        const application_rec& r = records_[n];
        if (r.Application == ApplicationCode && r.InverterID == series &&
            (r.VersionID.isEmpty() || r.VersionID == Version))
            return &r;
    }
    return nullptr;
}

void TApplicationList::clear()
{
    records_.fill(application_rec{});
    count_ = 0;
}

TApplicationList& ProgramApplicationList()
{
    static TApplicationList list;
    return list;
}
