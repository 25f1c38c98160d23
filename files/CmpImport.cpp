/*
 * Loads a drive file into the shared ImportedCmpFile and works out which catalogue series it
 * belongs to. ReadImportedDriveFile must succeed first: it fills the record and then
 * Imported_Series_ID, and ImportedDriveIdentity reads both to build the texts for display. After a
 * failed read the ID is empty and the record has been cleared.
 */
#include "CmpImport.h"

#include "CmpFileSettings.h"
#include "DriveConversion.h"

#include "model/CatalogueLookups.h"
#include "model/DriveRecords.h"

#include <QStringList>

namespace
{

// One pass serves both searches: a number match returns at once, even after a name match, while
// the first name match is only remembered until the end. A number of 0 or less, or an empty name,
// switches its search off.
const Drive_Series_Rec* catalogueSeriesOf(int32_t SeriesNumber, const QString& Name)
{
    const Drive_Series_Rec* byName = nullptr;
    for (int32_t s = 1; s <= Product_Series_Count; ++s) {
        const Drive_Series_Rec* series = CatalogueSeries(s);
        if (!series)
            continue;
        if (SeriesNumber > 0 && series->InverterID == SeriesNumber)
            return series;
        if (!byName && !Name.isEmpty() && series->SeriesName.compare(Name, Qt::CaseInsensitive) == 0)
            byName = series;
    }
    return byName;
}

const Drive_Series_Rec* importedSeries()
{
    const TCmpFile& f = ImportedCmpFile;
    const bool list = f.m_blnParametersLoaded;
    // The first positive number wins: list, header axis block, then m_nInverter. With a list value
    // of 0 and an axis block value of 12, 12 is used.
    const int32_t number = list && f.m_HeaderData.clsAxisInfo.lInverter > 0 ? f.m_HeaderData.clsAxisInfo.lInverter
                           : f.Header.m_AxisInfoHeader.lInverter > 0        ? f.Header.m_AxisInfoHeader.lInverter
                                                                            : int32_t(f.Header.m_nInverter);
    const QString listName = list ? f.m_HeaderData.clsAxisInfo.InvName() : QString();
    if (const Drive_Series_Rec* s = catalogueSeriesOf(number, listName))
        return s;
    // Passing 0 leaves the header's name as the only criterion, tried after number and list name
    // have both failed.
    return catalogueSeriesOf(0, f.Header.m_strInverter.trimmed());
}

} // namespace

QString ImportedDriveSeriesName()
{
    if (const Drive_Series_Rec* s = importedSeries())
        return s->SeriesName;
    const TCmpFile& f = ImportedCmpFile;
    const QString listName = f.m_blnParametersLoaded ? f.m_HeaderData.clsAxisInfo.InvName().trimmed() : QString();
    return listName.isEmpty() ? f.Header.m_strInverter.trimmed() : listName;
}

bool ReadImportedDriveFile(const QString& FileName, QString& Error, uint32_t* NotRegularFile)
{
    Error.clear();
    Imported_Series_ID.clear();
    // LoadParameters needs the header read before it, so the || stops at a failed header.
    if (!ImportedCmpFile.LoadHeader(FileName) || !ImportedCmpFile.LoadParameters(CmpArchivePassword())) {
        // Taken before Clear() empties the record.
        Error = ImportedCmpFile.Cancelled ? QString() : ImportedCmpFile.LastError;
        if (NotRegularFile)
            *NotRegularFile = ImportedCmpFile.NotRegularFile;
        ImportedCmpFile.Clear();
        return false;
    }
    Imported_Series_ID = ImportedDriveSeriesName();
    return true;
}

TCmpImportIdentity ImportedDriveIdentity()
{
    const TCmpFile& f = ImportedCmpFile;
    TCmpImportIdentity id;
    const Drive_Series_Rec* series = importedSeries();
    id.Series = series ? series->display_name + QStringLiteral(" (") + series->SeriesName + u')' : Imported_Series_ID;
    id.SoftwareVersion = QString::number(f.GetSoftwareNo());
    id.Model = f.GetCapacityName().isEmpty() ? QString::number(f.GetCapacityID()) : f.GetCapacityName();
    id.ControlMethod = f.GetControlName().isEmpty() ? QString::number(f.GetControlID()) : f.GetControlName();

    QStringList lines;
    const QString comment = f.m_HeaderData.strComment.isEmpty() ? f.Header.m_strComment : f.m_HeaderData.strComment;
    if (!comment.trimmed().isEmpty())
        lines << comment.trimmed() << QString();
    if (!f.m_HeaderData.strMadeBy.isEmpty())
        lines << QStringLiteral("Made by: ") + f.m_HeaderData.strMadeBy;
    if (!f.m_HeaderData.strDateTime.isEmpty())
        lines << QStringLiteral("Saved: ") + f.m_HeaderData.strDateTime;
    const int32_t count = f.GetParameterCount();
    // A negative count and 65535 both show as 0; 65534 would show as it is.
    lines << QStringLiteral("Parameters in the file: %1").arg(count < 0 || count == 65535 ? 0 : count);
    if (!series)
        lines << QString()
              << QStringLiteral("The drive series %1 is not in the drive database.").arg(Imported_Series_ID);
    id.Information = lines.join(u'\n');
    return id;
}
