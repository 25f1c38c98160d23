// Writing a project file.

#include "FileProject.h"
#include "ProjectFileServices.h"
#include "drivedata/TaggedTextFile.h"

#include "model/Catalogue.h"
#include "model/DateTimePatterns.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "model/SharedHelpers.h"

#include <QDate>
#include <QFileDevice>
#include <QLocale>

namespace {

// Tags of the parameter attributes, in file order, with their attribute kinds.
struct AttributeTag {
    const char16_t* tag;
    int32_t kind;
};
// The order here is the order of the fields in a parameter line. Kind 0, the value itself, has no
// tag and is written ahead of these.
constexpr AttributeTag kAttributeTags[] = {{u"DEF:", 1}, {u"DFL:", 2}, {u"DTY:", 3}, {u"MAX:", 4},
                                           {u"MIN:", 5}, {u"PRV:", 6}, {u"SID:", 7}, {u"UID:", 8}};

// Pads on the left to at least two digits and cuts nothing: 3 gives "03", 12 stays "12" and 123
// stays "123".
QString twoDigits(int32_t value)
{
    return QString::number(value).rightJustified(2, u'0');
}

QString currentDateText()
{
    return ProgramDateText(QDate::currentDate());
}

// Splits a text at its own line breaks (CR LF, LF or CR); an empty text is
// one empty line, a text ending in a line break ends with an empty line.
QStringList ownLines(const QString& text)
{
    QString unified = text;
    // The pair has to go before the single CR. In the other order "a\r\nb" would become "a\n\nb"
    // and gain an empty line.
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(u'\r', u'\n');
    return unified.split(u'\n');
}

// The drive selection texts; an empty text where the drive has no catalogue entry.
struct DriveSelectionTexts {
    QString series;
    QString version;
    QString model;
    QString controlMethod;
    QString initMode;
};

// Walks down from series to flash version to the three lists of that version. The indexes are
// 1-based and count as unset when out of range or when their slot is null. An early return leaves
// the deeper texts empty, because they can be looked up through the level above only.
DriveSelectionTexts selectionTexts(const Drive_Prm_Array& d)
{
    DriveSelectionTexts t;
    if (d.Active_Drive_Series_Index < 1 || d.Active_Drive_Series_Index > Product_Series_Count ||
        !Product_Series[d.Active_Drive_Series_Index])
        return t;
    const Drive_Series_Rec& s = *Product_Series[d.Active_Drive_Series_Index];
    t.series = s.SeriesName;
    if (d.Active_Flash_Series_Index < 1 || d.Active_Flash_Series_Index > s.Flash_Version_Total ||
        !s.Flash_Series[d.Active_Flash_Series_Index])
        return t;
    const Inverter_Flash_Version_Rec& v = *s.Flash_Series[d.Active_Flash_Series_Index];
    // The minor version sits above the low 16 bits: flash version 1010 with minor version 2 gives
    // 1010 + 2 * 65536 = 132082. Without the minor check the text is plain "1010". The 64-bit type
    // keeps the product from overflowing.
    const int64_t code = int64_t(v.flash_version) + (v.boolUseMinorCheck ? int64_t(v.liMinorVersionData) * 65536 : 0);
    t.version = QString::number(code);
    // Model, control method and initialization mode are checked separately, so a missing one
    // leaves just its own text empty.
    if (d.Active_Model_Series_Index >= 1 && d.Active_Model_Series_Index <= v.Inverter_Model_Total &&
        v.Model_Series[d.Active_Model_Series_Index])
        t.model = QString::number(v.Model_Series[d.Active_Model_Series_Index]->KVA_Data);
    if (d.Active_Control_Method_Index >= 1 && d.Active_Control_Method_Index <= v.ControlMethod_Total &&
        v.ControlMethod_Series[d.Active_Control_Method_Index])
        t.controlMethod = QString::number(v.ControlMethod_Series[d.Active_Control_Method_Index]->control_method_data);
    if (d.Active_Init_Mode_Index >= 1 && d.Active_Init_Mode_Index <= v.Initmode_Series_Total &&
        v.Initmode_Series[d.Active_Init_Mode_Index])
        t.initMode = QString::number(v.Initmode_Series[d.Active_Init_Mode_Index]->init_mode_data);
    return t;
}

class ProjectWriter {
public:
    explicit ProjectWriter(TTaggedTextFile& file) : file_(file) {}

    // Sets the block order of the file. The device block describes the drive handed in, while the
    // network block is taken from record 1 whichever drive is active.
    void write(const Drive_network& network, const Drive_Prm_Array& drive)
    {
        fileInfo();
        monitorBlock();
        section(QStringLiteral("[PROJECT NAME]"), network.Project_Name, false);
        section(QStringLiteral("[USER NAME]"), network.User_Name);
        header(QStringLiteral("[DEVICE START]"));
        deviceBlock(drive);
        line(QStringLiteral("[DEVICE END]"));
        networkBlock(network.Drive_network_Data[1]);
        line(QString());
        header(QStringLiteral("[PROJECT INFO]"));
        // An empty project info still yields one empty line here, since ownLines never returns an
        // empty list.
        for (const QString& infoLine : ownLines(network.Project_Info))
            line(infoLine);
        line(QString());
    }

private:
    void line(const QString& text) { file_.writeLine(text); }
    void header(const QString& name)
    {
        line(name);
        line(QString());
    }
    // With the header's own empty line, a section takes four lines: name, empty, value, empty. An
    // empty value keeps its line, so the layout does not depend on the data.
    void section(const QString& name, const QString& value, bool emptyLineAfter = true)
    {
        header(name);
        line(value);
        if (emptyLineAfter)
            line(QString());
    }

    void fileInfo()
    {
        header(QStringLiteral("[FILE INFO]"));
        line(QStringLiteral("PROGRAM  : ") + strPROGRAM_ID);
        line(QStringLiteral("VERSION  : ") + kProjectFileVersion);
        line(QStringLiteral("DATE     : ") + currentDateText());
        line(QString());
    }

    void monitorBlock()
    {
        // The provider is tested first because calling an empty std::function throws. Without
        // lines the whole block is left out, its frame included.
        const QStringList memo = Project_File_Monitor_Lines ? Project_File_Monitor_Lines() : QStringList();
        if (memo.isEmpty())
            return;
        line(QStringLiteral(" = MONITOR DATA ") + QString(95, u'='));
        for (const QString& memoLine : memo)
            line(memoLine);
        line(QString(110, u'='));
    }

    void deviceBlock(const Drive_Prm_Array& d)
    {
        // The selection is stored as a series name and catalogue codes, not as list indexes, which
        // have meaning only within the catalogue that is loaded.
        const DriveSelectionTexts selection = selectionTexts(d);
        section(QStringLiteral("[DBINFO]"), d.strDBNameDisplayName);
        section(QStringLiteral("[DBNAME]"), d.strDBNameFilename);
        section(QStringLiteral("[DRIVE SERIES]"), selection.series);
        section(QStringLiteral("[SOFTWARE VERSION]"), selection.version);
        section(QStringLiteral("[DRIVE MODEL]"), selection.model);
        section(QStringLiteral("[CONTROL METHOD]"), selection.controlMethod);
        section(QStringLiteral("[INITIALIZATION MODE]"), selection.initMode);
        header(QStringLiteral("[PARAMETERS]"));
        parameterLines(d);
        line(QString());
    }

    void parameterLines(const Drive_Prm_Array& d)
    {
        // The count is capped at kMaxParameters, and the loop runs from 1 because parameter slots
        // are 1-based.
        const int32_t count = std::min(d.Number_of_Parameters, kMaxParameters);
        QString text;
        QString number;
        for (int32_t i = 1; i <= count; ++i) {
            const PRM_Rec* p = d.Parameters[i];
            // Leaves out empty slots, parameters whose Offline_Edit is 2 and tuning parameters.
            // They get no line at all, so the lines in the file can be fewer than the drive's
            // parameter count.
            if (!p || p->Offline_Edit == 2 || p->Tuning_Prm)
                continue;
            // Kind 0 gives both the parameter's number text and its value. A parameter with value
            // 5, attribute 1 of 3 and attribute 2 of 0 starts as number, then "=5;DEF:3;DFL:0;".
            // The last field ends with a semicolon too.
            GetDriveParameterTextAttribute(d, i, number, 0);
            text = number;
            text += u'=';
            text += QString::number(GetDriveParameterIntAttribute(d, i, 0));
            text += u';';
            for (const AttributeTag& a : kAttributeTags) {
                text += QStringView(a.tag);
                text += QString::number(GetDriveParameterIntAttribute(d, i, a.kind));
                text += u';';
            }
            line(text);
        }
    }

    void networkBlock(const Drive_Prm_Array& d)
    {
        // Without multi transfer the file has no [NETWORK] header at all, not an empty section.
        if (!d.boolMultiTransferEnabled)
            return;
        line(QString());
        header(QStringLiteral("[NETWORK]"));
        line(QStringLiteral("MULTIACTIVE"));
        line(QStringLiteral("J") + twoDigits(d.intJockPumpSelected));
        // The node arrays are used from 1 to 8. The number goes into the line as two digits, so
        // the third node's lines start with "N03=".
        for (int32_t n = 1; n <= 8; ++n) {
            const QString node = QStringLiteral("N") + twoDigits(n);
            // The two E2 values are stored in tenths as whole numbers, so 3.7 is written as 37.
            // The P9 values below go out unscaled.
            line(node + QStringLiteral("=E2-01=") + QString::number(RoundHalfAway(d.prmE201[n] * 10.0L)));
            line(node + QStringLiteral("=E2-03=") + QString::number(RoundHalfAway(d.prmE203[n] * 10.0L)));
            line(node + QStringLiteral("=P9-01=") + QString::number(d.prmP901[n]));
            line(node + QStringLiteral("=P9-02=") + QString::number(d.prmP902[n]));
            line(node + QStringLiteral("=P9-05=") + QString::number(d.prmP905[n]));
            line(node + QStringLiteral("=P9-21=") + QString::number(d.prmP921[n]));
            line(node + QStringLiteral("=P9-24=") + QString::number(d.prmP924[n]));
        }
    }

    TTaggedTextFile& file_;
};

} // namespace

// Check_File_IO_Error answers true when there was an error, hence the negation at the end. The
// drive index is checked before the file is opened, so a project without an active drive leaves an
// existing file untouched.
bool Write_Project_File(const Drive_network& Network, const QString& FileName)
{
    if (Active_Drive_Record < 1 || Active_Drive_Record > kMaxDrives) {
        // No file operation has failed at this point. A failure result is built by hand so that
        // this case is reported the same way as a real write error.
        Check_File_IO_Error(TFileIOResult::Failure(QFileDevice::WriteError, FileName, TFileAccess::Write,
                                                   QStringLiteral("the project has no active drive")));
        return false;
    }
    if (Check_File_IO_Error(Tagged_Text_File.openForWriting(FileName)))
        return false;
    // The writer holds just a reference to the shared file object, which is opened before this
    // line and closed after it.
    ProjectWriter(Tagged_Text_File).write(Network, Network.Drive_network_Data[Active_Drive_Record]);
    return !Check_File_IO_Error(Tagged_Text_File.close());
}
