/*
 * Collects the identity of the active drive and the library's table of modified parameters into an
 * XML tree, then turns the tree into bytes that are saved bare or packed into a zip archive. The
 * library is asked for the table size first, because the size decides how many words are requested
 * afterwards. The helpers report a failed request by showing a message and throwing, and
 * Make_Backup_XML turns that into a plain false with empty output. Both saving functions go
 * through Make_Backup_XML, so neither lets a partly built list reach the target file.
 */
#include "BackupExport.h"

#include "drivedata/TaggedTextFile.h"

#include "drivedata/DriveDllBinding.h"
#include "files/ModbusCrc.h"
#include "model/CatalogueLookups.h"
#include "model/DateTimePatterns.h"
#include "model/DisplayFormatting.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "platform/FileProblem.h"
#include "platform/FileReplacement.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <vector>
#include <zip.h>

namespace
{

constexpr uint8_t kBackupSizeStation = 0x1F;
constexpr uint8_t kBackupListStation = 1;
constexpr uint8_t kBackupListFunction = 0x67;
// The longest reply expected is 2 * 100 + 8 = 208 bytes, so a larger value here must still fit
// into kBackupReplyBytes.
constexpr int32_t kBackupWordsPerRequest = 100;
// As a register word this marks an unused place of the table. Such places are skipped on reading,
// and the raw pairs are filled up with the same word.
constexpr uint16_t kBackupNoEntry = 0xFFFF;
constexpr int kBackupReplyBytes = 256;

// A failure already shown to the user.
struct BackupLibraryFailure {
};

// Does not return: the message is shown first, then the exception leaves the whole XML build.
// Callers rely on this and use the reply right after the check without an else branch.
void failBackup(const char* text)
{
    ShowErrorMessage(QString::fromLatin1(text));
    throw BackupLibraryFailure{};
}

QByteArray backupUtf8(const QString& text)
{
    return text.toUtf8();
}

// ---- the document and its lines

pugi::xml_node addBackupElement(pugi::xml_node parent, const char* name)
{
    return parent.append_child(name);
}

// An element written with its text on one line; an empty text still gives
// an opening and a closing tag.
void addBackupText(pugi::xml_node parent, const char* name, const QString& text)
{
    // The text node is added even for an empty text. It gives the element a child, and
    // writeBackupElement uses the short form <name/> just for elements without one.
    parent.append_child(name).append_child(pugi::node_pcdata).set_value(backupUtf8(text).constData());
}

// The leading blanks of an element: four per level, except the parameter
// blocks, which stand at 11 with their lines at 15.
int backupIndentOf(const pugi::xml_node& node, int depth)
{
    // A block sits at depth 3 and its lines at depth 4, so the general rule would give 12 and 16
    // blanks instead of 11 and 15.
    if (std::strcmp(node.name(), "parameter_info") == 0)
        return 11;
    if (std::strcmp(node.parent().name(), "parameter_info") == 0)
        return 15;
    return 4 * depth;
}

// Gathers what pugixml prints, which may arrive in several pieces, so each write appends.
struct BackupStringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// Lets pugixml do the escaping, so that "&" comes out as "&amp;". The raw format adds no
// indentation or line break that would become part of the value.
std::string escapedBackupText(const pugi::xml_node& pcdata)
{
    BackupStringWriter w;
    pcdata.print(w, "", pugi::format_raw);
    return w.text;
}

// Also true for an element without children, so writeBackupElement has to deal with that case
// before asking.
bool backupOnlyText(const pugi::xml_node& node)
{
    for (pugi::xml_node child : node.children())
        if (child.type() != pugi::node_pcdata)
            return false;
    return true;
}

// Appends the element in one of three shapes: the short tag without children, one line when it
// holds just text, or an opening and a closing line around its children, which are written by
// recursion one level deeper.
void writeBackupElement(const pugi::xml_node& node, int depth, std::string& out)
{
    out.append(static_cast<std::size_t>(backupIndentOf(node, depth)), ' ');
    const std::string name = node.name();
    if (!node.first_child()) {
        out += '<' + name + "/>\r\n";
        return;
    }
    // The text stays on the line of its tags, because blanks or line breaks around it would be
    // read as part of the value.
    if (backupOnlyText(node)) {
        out += '<' + name + '>';
        for (pugi::xml_node child : node.children())
            out += escapedBackupText(child);
        out += "</" + name + ">\r\n";
        return;
    }
    out += '<' + name + ">\r\n";
    for (pugi::xml_node child : node.children())
        writeBackupElement(child, depth + 1, out);
    out.append(static_cast<std::size_t>(backupIndentOf(node, depth)), ' ');
    out += "</" + name + ">\r\n";
}

// The file's bytes: the declaration and the element tree, one element a line.
QByteArray backupDocumentBytes(const pugi::xml_document& doc)
{
    std::string out;
    for (pugi::xml_node node : doc.children()) {
        if (node.type() == pugi::node_declaration) {
            out += "<?xml";
            // Attribute values go out unescaped. That suits the constants backupXml sets; a value
            // with a quote or an ampersand would need escaping here.
            for (pugi::xml_attribute a : node.attributes())
                out += std::string(" ") + a.name() + "=\"" + a.value() + '"';
            out += "?>\r\n";
        } else if (node.type() == pugi::node_element) {
            writeBackupElement(node, 0, out);
        }
    }
    return QByteArray::fromStdString(out);
}

// ---- the drive's texts

QString backupUpdateDate(const QDateTime& time)
{
    return FormatDateTimePattern(QStringLiteral("yyyy-mm-dd hh:nn:ss"), time);
}

// Gives the first line that is not blank, with its own leading and trailing blanks kept, or an
// empty text when there is none.
QString backupCommentLine(const QStringList& lines)
{
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty())
            return line;
    return {};
}

// Digits is a minimum width: 0x1F with 4 digits gives "001F", and a longer number is not cut. The
// unsigned cast gives a negative value its two's complement, so -1 becomes "FFFFFFFF" and not
// "-1".
QString backupHexText(int64_t value, int digits)
{
    return QString::number(static_cast<uint32_t>(value), 16).toUpper().rightJustified(digits, u'0');
}

// Fields that cannot be determined stay empty and are still written, as empty elements.
struct BackupDriveIdentity {
    QString series, productId, model, controlMode, capacity, initMode, softVersion;
};

// Fills in what the record offers and never fails. Without an active software version only the two
// series fields can be set, because the model, control mode and initialise mode are looked up in
// the version record.
BackupDriveIdentity backupIdentityOf(const Drive_Prm_Array& d)
{
    BackupDriveIdentity id;
    const Drive_Series_Rec* s = ActiveSeriesOf(d);
    if (s) {
        id.series = s->SeriesName;
        id.productId = Backup_Product_Id(s->ZendraSeriesID);
    }
    const Inverter_Flash_Version_Rec* v = ActiveVersionOf(d);
    if (!v)
        return id;
    // The minor version takes the bits above the lower 16: flash version 1234 with minor version 2
    // gives 2 * 65536 + 1234 = 132306. The sum is made in 64 bits so that the multiplication
    // cannot overflow.
    id.softVersion = QString::number(int64_t(v->flash_version) +
                                     (v->boolUseMinorCheck ? int64_t(v->liMinorVersionData) * 65536 : 0));
    const int32_t m = d.Active_Model_Series_Index;
    // The model index counts from 1. It is held against the version's total and against the
    // array's capacity before the slot is read, and the slot itself may be null.
    if (m >= 1 && m <= v->Inverter_Model_Total && m <= kMaxModels && v->Model_Series[m]) {
        id.model = v->Model_Series[m]->actual_name;
        id.capacity = backupHexText(v->Model_Series[m]->KVA_Data & 0xFFFF, 4);
    }
    if (const Inverter_Control_Method_Rec* c = ControlMethodOfVersion(d, d.Active_Control_Method_Index))
        id.controlMode = QString::number(c->control_method_data) + QStringLiteral(" : ") + c->display_name;
    const int32_t i = d.Active_Init_Mode_Index;
    if (i >= 1 && i <= v->Initmode_Series_Total && i <= kMaxInitModes && v->Initmode_Series[i])
        id.initMode = QString::number(v->Initmode_Series[i]->init_mode_data);
    return id;
}

// ---- the library's table of modified parameters

QByteArray backupFrame(std::initializer_list<uint8_t> bytes)
{
    // The CRC is taken before its own two bytes are appended; the count 0 means all bytes so far.
    // Its bytes are already swapped, so appending the high byte first puts the CRC's low byte
    // first, the order of Modbus RTU.
    QByteArray f;
    for (uint8_t b : bytes)
        AppendByte(f, b);
    const uint16_t crc = Backup_Frame_CRC(f, 0);
    AppendByte(f, static_cast<uint8_t>(crc >> 8));
    AppendByte(f, static_cast<uint8_t>(crc & 0xFF));
    return f;
}

// Sends a backupFrame to the library; false when the call failed. The reply is
// intact when it has the expected length and its CRC matches.
bool backupExchange(const QByteArray& request, int32_t expected, QByteArray& reply, bool& intact)
{
    uint8_t buffer[kBackupReplyBytes] = {};
    int32_t length = 0;
    const int32_t status =
        CallDriveDll(DriveDllFunctions.SendVelabusMessage, reinterpret_cast<const uint8_t*>(request.constData()),
                     static_cast<int32_t>(request.size()), buffer, &length);
    if (status != 0)
        return false;
    // The reported length is limited to the buffer before the copy, so a negative or too large one
    // cannot make it read outside.
    reply = QByteArray(reinterpret_cast<const char*>(buffer), std::clamp(length, 0, kBackupReplyBytes));
    // A damaged reply still returns true, with intact false; callers use the difference to show
    // separate messages for a refused call and a bad CRC.
    intact = reply.size() == expected && HasValidCrcBe(reply);
    return true;
}

// Words arrive high byte first: the bytes 0x01 0x2C give 300. Both bytes must lie inside the
// array, which callers ensure by checking intact first.
uint16_t backupWordAt(const QByteArray& bytes, int at)
{
    return static_cast<uint16_t>((uint8_t(bytes[at]) << 8) | uint8_t(bytes[at + 1]));
}

// Returns the number of places, at least 1. When the register number cannot be had the default is
// used without a message; once it is known, a failed or damaged read ends the backup.
int32_t backupTablePlaces()
{
    int32_t reg = 0;
    if (CallDriveDll(DriveDllFunctions.Get_FixedIDRegNo, kBackupSizeFixedId, &reg) != 0)
        return kBackupDefaultPlaces;
    QByteArray reply;
    bool intact = false;
    // Asks for one register with function 3, its number high byte first. The 7 bytes of the answer
    // are station, function, byte count, the two data bytes and the CRC, so the value starts at
    // offset 3.
    if (!backupExchange(backupFrame({kBackupSizeStation, 3, uint8_t((reg >> 8) & 0xFF), uint8_t(reg & 0xFF), 0, 1}), 7,
                        reply, intact))
        failBackup("Read EEPROM Size Error.");
    if (!intact)
        failBackup("EEPROM Size CRC Check Error.");
    const int32_t places = backupWordAt(reply, 3);
    if (places == 0)
        failBackup("EEPROM Size Error.");
    return places;
}

// Reads the whole table before any of it is used. A place takes two words, register then value, so
// place k lies at words 2k and 2k + 1.
std::vector<uint16_t> backupModifiedTable(int32_t places)
{
    const int32_t total = 2 * places;
    std::vector<uint16_t> words(static_cast<std::size_t>(total), kBackupNoEntry);
    for (int32_t start = 0; start < total; start += kBackupWordsPerRequest) {
        // The last request asks just for the rest: 120 places are 240 words, read as 100, 100 and
        // 40.
        const int32_t n = std::min(kBackupWordsPerRequest, total - start);
        QByteArray reply;
        bool intact = false;
        const QByteArray request = backupFrame({kBackupListStation, kBackupListFunction, 0, 0x64, uint8_t(start >> 8),
                                                uint8_t(start), uint8_t(n >> 8), uint8_t(n)});
        // Six bytes stand before the words and two CRC bytes after them, which makes the 8 beside
        // the 2 * n data bytes and the offset 6 below.
        if (!backupExchange(request, 2 * n + 8, reply, intact))
            failBackup("Modified Parameter Command Error.");
        if (!intact)
            failBackup("Modified Parameter Command CRC Check Error.");
        for (int32_t k = 0; k < n; ++k)
            words[static_cast<std::size_t>(start + k)] = backupWordAt(reply, 6 + 2 * k);
    }
    return words;
}

// ---- one entry

// The readable value of a parameter; false when the entry is left out.
bool backupValueText(int32_t Drive_Record, const Drive_Prm_Array& d, const PRM_Rec& p, const parameter_info& info,
                     QString& text)
{
    const int32_t actual = p.Actual_Value.Value();
    const int32_t display = p.Display_Type.Value() % 1000;
    switch (p.Edit_Type % 1000) {
    case 2:
        text = info.Prm_Value + QStringLiteral(" : ") + info.Prm_Info;
        return true;
    case 3: {
        // The value of such a parameter is the address of another one, and the text shows that
        // one's number. An address that leads to no assigned parameter has no readable form, so
        // the entry is left out.
        const int32_t linked = FindParameterByAddressAny(Drive_Record, actual);
        if (linked < 1 || !IsParameterAssigned(d.Parameters, linked))
            return false;
        text = d.Parameters[linked]->Parameter_Number + QStringLiteral(" : ") + info.Prm_Info;
        return true;
    }
    default:
        break;
    }
    if (display == 5) {
        // The width follows the parameter's range: a maximum up to 255 gives two hex digits, a
        // larger one four.
        text = backupHexText(actual, p.Max.Value() > 255 ? 4 : 2);
    } else if (display == 212) {
        // The signed display shows "+" for a value below zero and no sign otherwise.
        const int64_t magnitude = std::llabs(int64_t(actual));
        // The magnitude of the lowest 32-bit number, 2147483648, does not fit into int32_t. It is
        // therefore formed in 64 bits and limited to 2147483647 before the cast.
        text = (actual < 0 ? QStringLiteral("+") : QString()) +
               Backup_Value_Text(static_cast<int32_t>(std::min<int64_t>(magnitude, INT32_MAX)), info.Number_of_Digits,
                                 info.Prm_Multiplier);
    } else {
        text = Backup_Value_Text(actual, info.Number_of_Digits, info.Prm_Multiplier);
    }
    return true;
}

// Builds the tree in the order in which it is written. The library is asked only after the header
// part stands; when a request fails, the exception drops the unfinished document.
QByteArray backupXml(const Drive_network& Network, const TBackupDetails& Details)
{
    const int32_t dr = Active_Drive_Record;
    const Drive_Prm_Array& d = Network.Drive_network_Data[dr];
    const BackupDriveIdentity id = backupIdentityOf(d);

    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    pugi::xml_node list = addBackupElement(doc, "backuplist");
    pugi::xml_node version = addBackupElement(addBackupElement(list, "header"), "version");
    addBackupText(version, "major", QStringLiteral("1"));
    addBackupText(version, "minor", QStringLiteral("0"));
    pugi::xml_node info = addBackupElement(list, "backup_info");
    addBackupText(info, "app_backuplist_id", QString(20, u'0'));
    addBackupText(info, "cloud_backuplist_id", QString(10, u'0'));
    addBackupText(info, "update_date", backupUpdateDate(Details.Update_Time));
    addBackupText(info, "product_series", id.series);
    addBackupText(info, "product_id", id.productId);
    addBackupText(info, "serial_no", QString(16, u'*'));
    addBackupText(info, "product_type", id.model);
    addBackupText(info, "product_nickname", QString(16, u'*'));
    addBackupText(info, "control_mode", id.controlMode);
    addBackupText(info, "capacity", id.capacity);
    addBackupText(info, "initialize_mode", id.initMode);
    addBackupText(info, "soft_version", id.softVersion);
    addBackupText(info, "comment", backupCommentLine(Details.Project_Info_Lines));
    pugi::xml_node detail = addBackupElement(info, "detail_info");

    const int32_t places = backupTablePlaces();
    const std::vector<uint16_t> table = backupModifiedTable(places);
    QString pairs;
    int32_t written = 0;
    for (int32_t k = 0; k < places && written < places; ++k) {
        const uint16_t reg = table[static_cast<std::size_t>(2 * k)];
        const uint16_t value = table[static_cast<std::size_t>(2 * k + 1)];
        // An unused place does not end the table, since used ones may follow it.
        if (reg == kBackupNoEntry)
            continue;
        const int32_t index = FindParameterByAddressAny(dr, reg);
        if (index < 1 || !IsParameterAssigned(d.Parameters, index))
            continue;
        const PRM_Rec& p = *d.Parameters[index];
        parameter_info pi;
        FormatParameterInfo(dr, p, Parameter_Value_Type::Other_Value, value, TScriptableValueMode::svmValue, pi);
        QString text;
        if (!backupValueText(dr, d, p, pi, text))
            continue;
        // The block is added only after every check that can skip the entry, so no half-filled
        // block stays in the tree.
        pugi::xml_node block = addBackupElement(detail, "parameter_info");
        addBackupText(block, "param_no", p.Parameter_Number);
        addBackupText(block, "param_name", p.NAME);
        addBackupText(block, "param_value", text);
        if (pi.Prm_Unit.isEmpty())
            addBackupElement(block, "param_unit");
        else
            addBackupText(block, "param_unit", pi.Prm_Unit);
        addBackupText(block, "kind", QStringLiteral("1"));
        ++written;
        // Just the listed parameters enter the raw pairs, in the same order, so the two parts of
        // the file agree.
        pairs += Backup_Pair_Text(reg, value);
    }
    // Lets waiting window events run now that the entries are done; nothing below reads the drive
    // record any more.
    QCoreApplication::processEvents();
    // The raw block always describes the full table: with 150 places and 3 entries written, 147
    // pairs of "65535,65535," follow.
    for (int32_t k = written; k < places; ++k)
        pairs += Backup_Pair_Text(kBackupNoEntry, kBackupNoEntry);
    // Removes the comma after the last pair. There is at least one pair, because the number of
    // places is never 0.
    pairs.chop(1);
    addBackupText(info, "backup_param", QString::fromLatin1(pairs.toLatin1().toBase64()));
    return backupDocumentBytes(doc);
}

} // namespace

QString Backup_Value_Text(int32_t Value, int32_t Digits, double Multiplier)
{
    // For example 1234 with 2 digits and the multiplier 0.01 gives "12.34".
    return QString::number(static_cast<double>(Value) * Multiplier, 'f', std::max(Digits, 0));
}

QString Backup_Pair_Text(int32_t Register, int32_t Value)
{
    // The casts keep the low 16 bits, so register 5 with value -1 gives "5,65535,".
    return QString::number(static_cast<uint16_t>(Register)) + u',' + QString::number(static_cast<uint16_t>(Value)) +
           u',';
}

uint16_t Backup_Frame_CRC(const QByteArray& Bytes, int32_t Count)
{
    return Calc_Modbus_CRC(Bytes, Count);
}

QString Backup_Product_Id(const QString& SeriesId)
{
    QString id = SeriesId;
    // "ABCDE" becomes "BADCE": the loop stops when no partner is left for the last character.
    for (qsizetype i = 0; i + 1 < id.size(); i += 2)
        std::swap(id[i], id[i + 1]);
    return id;
}

bool Backup_Source_Available(const Drive_Prm_Array& Drive)
{
    return IsLibraryServed(Drive) && DriveDllLoaded();
}

bool Make_Backup_XML(const Drive_network& Network, const TBackupDetails& Details, QByteArray& Xml)
{
    Xml.clear();
    // The record number is used as an index further down, so it is checked here; a number out of
    // range gives false without a message.
    if (Active_Drive_Record < 1 || Active_Drive_Record > kMaxDrives)
        return false;
    try {
        Xml = backupXml(Network, Details);
        return true;
    } catch (...) {
        // A library failure was shown; anything else ends the backup without a message.
        Xml.clear();
        return false;
    }
}

bool Write_Backup_XML(const Drive_network& Network, const QString& FileName, const TBackupDetails& Details)
{
    // The replacement is opened before the library is asked, so a target that cannot be written is
    // reported without going through the requests.
    platform::FileReplacement file(FileName);
    if (!file.open()) {
        Check_File_IO_Error(TFileIOResult::Failure(file.error(), FileName, TFileAccess::Write, file.reason()));
        return false;
    }
    QByteArray bytes;
    if (!Make_Backup_XML(Network, Details, bytes)) {
        file.cancel();
        return false;
    }
    // The commit is reached only when all bytes were written, so a failed write does not replace
    // the old file.
    if (!file.write(bytes) || !file.commit()) {
        Check_File_IO_Error(TFileIOResult::Failure(QFileDevice::WriteError, FileName, TFileAccess::Write, file.reason()));
        return false;
    }
    return true;
}

QByteArray Backup_Zip_Archive(const QString& EntryName, const QByteArray& Content)
{
    zip_error_t error;
    zip_error_init(&error);
    // A memory source without data, into which libzip writes the archive.
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!memory) {
        zip_error_fini(&error);
        return {};
    }
    QByteArray archive;
    zip_t* za = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
    if (za) {
        // An opened archive takes over the source and releases it on closing. The extra reference
        // keeps the bytes readable afterwards and is given back by the zip_source_free at the end;
        // when opening failed, that call releases the original reference.
        zip_source_keep(memory); // read back after the archive is closed
        // The source points into Content without copying or owning it, so Content has to stay
        // unchanged until the archive is closed.
        zip_source_t* entry = zip_source_buffer(za, Content.constData(), static_cast<zip_uint64_t>(Content.size()), 0);
        const bool added = entry && zip_file_add(za, EntryName.toUtf8().constData(), entry, ZIP_FL_ENC_UTF_8) >= 0;
        if (!added) {
            // zip_file_add takes over the entry only when it succeeds; after a failure it still
            // belongs to this function.
            zip_source_free(entry);
            zip_discard(za);
        } else if (zip_close(za) == 0 && zip_source_open(memory) == 0) {
            zip_source_seek(memory, 0, SEEK_END);
            const zip_int64_t size = zip_source_tell(memory);
            zip_source_seek(memory, 0, SEEK_SET);
            if (size > 0) {
                archive.resize(static_cast<qsizetype>(size));
                // A short read gives an empty result, which Save_Backup_Archive treats as an
                // archive that could not be made.
                if (zip_source_read(memory, archive.data(), static_cast<zip_uint64_t>(size)) != size)
                    archive.clear();
            }
            zip_source_close(memory);
        } else {
            zip_discard(za);
        }
    }
    zip_source_free(memory);
    zip_error_fini(&error);
    return archive;
}

bool Save_Backup_Archive(const Drive_network& Network, const QString& FileName, const TBackupDetails& Details)
{
    QByteArray xml;
    if (!Make_Backup_XML(Network, Details, xml))
        return false;
    const QByteArray archive = Backup_Zip_Archive(kBackupXmlFileName, xml);
    // Asked before the replacement is tried, so that the message speaks of an existing file only
    // if there was one beforehand.
    const bool existed = QFileInfo::exists(FileName);
    QString why;
    if (archive.isEmpty())
        why = QStringLiteral("the archive could not be made");
    else if (platform::ReplaceFileContents(FileName, archive, &why))
        return true;
    QString text =
        QStringLiteral("Unable to save the backup file %1: %2.").arg(QDir::toNativeSeparators(FileName), why);
    if (existed)
        text += QStringLiteral("\rThe existing file was left unchanged.");
    ShowErrorMessage(text);
    return false;
}
