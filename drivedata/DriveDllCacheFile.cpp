/*
 * Turns the drive table into an XML document and back, and decides whether a stored document may
 * be used. Writing builds the tree, computes a digest while the FS attribute is empty and then
 * stores the digest there. Reading parses the file, compares the library fingerprint, repeats the
 * digest the same way, compares the region and then fills the global table entry by entry. Faults
 * inside the reading code are thrown as exceptions, and ReadDriveDllCacheFile turns them into
 * false with a cleared table, so a caller never sees a half-read one.
 */
#include "DriveDllCacheFile.h"

#include "DriveDllRead.h"
#include "model/Catalogue.h"
#include "platform/FileReplacement.h"
#include "platform/TrustedFiles.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <charconv>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <variant>

namespace dll_cache_file
{
namespace
{

using Rec = Inverter_DLLFlash_Version_Rec;

// GetCM10 rejects a document whose root has another name, so changing this text makes existing
// cache files invalid and they are built anew.
const char* const kRootTag = "CMTIVRA_01";
const char* const kEntryTag = "DLL";
const char* const kModelTag = "MODEL_INFO";
const char* const kControlMethodTag = "CONTROLMETHOD_INFO";
const char* const kInitModeTag = "INITMODE_INFO";

// A fault of the access layer: a missing attribute or child, an index beyond
// a collection, a number that cannot be read, a limit passed.
struct CacheFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One attribute of a "DLL" element and the field it holds.
struct CacheField {
    const char* name;
    // The alternative held here selects the conversion in writeEntry and readEntry. A field of a
    // further type needs a new alternative and a branch in both, because their last branch treats
    // whatever remains as text.
    std::variant<bool Rec::*, int32_t Rec::*, uint32_t Rec::*, QString Rec::*> member;
};

// The member's own name becomes the attribute name. Renaming a member therefore changes the file
// format: a file written before lacks the new attribute, and reading it throws.
#define TVSIM_CACHE_FIELD(name)                                                                                        \
    CacheField                                                                                                         \
    {                                                                                                                  \
#name, &Rec::name                                                                                              \
    }

// The attributes of a "DLL" element, in their order.
const std::vector<CacheField>& cacheFields()
{
    // writeEntry and readEntry both walk this list, so one new line extends both directions. The
    // order shapes the written text, while reading looks attributes up by name.
    // Inverter_Model_Total, ControlMethod_Total and Initmode_Series_Total must stay in it, because
    // readEntry learns the list lengths from them.
    static const std::vector<CacheField> fields = {
        TVSIM_CACHE_FIELD(boolActive),
        TVSIM_CACHE_FIELD(Num),
        TVSIM_CACHE_FIELD(intTotalNumberOfParameters),
        TVSIM_CACHE_FIELD(intTotalNumberOfSystemParameters),
        TVSIM_CACHE_FIELD(intTotalNumberOfMonitors),
        TVSIM_CACHE_FIELD(flash_version),
        TVSIM_CACHE_FIELD(strDLLVersion),
        TVSIM_CACHE_FIELD(InverterID),
        TVSIM_CACHE_FIELD(SeriesName),
        TVSIM_CACHE_FIELD(InverterType),
        TVSIM_CACHE_FIELD(Inv_Scan_Adr),
        TVSIM_CACHE_FIELD(Inv_Scan_Adr_Size),
        TVSIM_CACHE_FIELD(Inv_Scan_Adr_Data),
        TVSIM_CACHE_FIELD(Inv_Scan_Adr2),
        TVSIM_CACHE_FIELD(Inv_Scan_Adr_Data2),
        TVSIM_CACHE_FIELD(Inv_CPUID),
        TVSIM_CACHE_FIELD(Inv_Scan_Country_Adr),
        TVSIM_CACHE_FIELD(Inv_Ram_Adr),
        TVSIM_CACHE_FIELD(Inv_Ram_Adr_Size),
        TVSIM_CACHE_FIELD(Inv_Ram_Adr_Data),
        TVSIM_CACHE_FIELD(Advanced_Mode_Adr),
        TVSIM_CACHE_FIELD(Advanced_Mode_Data),
        TVSIM_CACHE_FIELD(WaitTime_Serial_Init),
        TVSIM_CACHE_FIELD(WaitTime_Serial_General),
        TVSIM_CACHE_FIELD(Inv_Adr_Non_Volatile),
        TVSIM_CACHE_FIELD(Inv_Adr_Volatile),
        TVSIM_CACHE_FIELD(Inv_FlashID_Adr),
        TVSIM_CACHE_FIELD(USB_Support),
        TVSIM_CACHE_FIELD(Support_Func_67),
        TVSIM_CACHE_FIELD(Inv_Serial_no_Adr),
        TVSIM_CACHE_FIELD(Inv_Serial_no_Size),
        TVSIM_CACHE_FIELD(Inv_Special_Version_Adr),
        TVSIM_CACHE_FIELD(SW_Version_Adr),
        TVSIM_CACHE_FIELD(SW_Version_Size),
        TVSIM_CACHE_FIELD(SW_Version_Adr2),
        TVSIM_CACHE_FIELD(SW_Version_Size2),
        TVSIM_CACHE_FIELD(InvModel_Adr),
        TVSIM_CACHE_FIELD(InvModel_PmId),
        TVSIM_CACHE_FIELD(InvModel_Size),
        TVSIM_CACHE_FIELD(controlmethod_address),
        TVSIM_CACHE_FIELD(controlmethod_PrmId),
        TVSIM_CACHE_FIELD(controlmethod_size),
        TVSIM_CACHE_FIELD(initmode_address),
        TVSIM_CACHE_FIELD(initmode_PrmId),
        TVSIM_CACHE_FIELD(initmode_size),
        TVSIM_CACHE_FIELD(autodependency_index),
        TVSIM_CACHE_FIELD(autodependency_address),
        TVSIM_CACHE_FIELD(autodependency_data),
        TVSIM_CACHE_FIELD(autodependency_ID),
        TVSIM_CACHE_FIELD(operator_control_logic_address),
        TVSIM_CACHE_FIELD(operator_control_logic_data),
        TVSIM_CACHE_FIELD(operator_control_logic_ID),
        TVSIM_CACHE_FIELD(ReferenceSourcePrmAddr),
        TVSIM_CACHE_FIELD(SequenceSourcePrmAddr),
        TVSIM_CACHE_FIELD(SerialRefSetting),
        TVSIM_CACHE_FIELD(SerialSeqSetting),
        TVSIM_CACHE_FIELD(OptionRefSetting),
        TVSIM_CACHE_FIELD(OptionSeqSetting),
        TVSIM_CACHE_FIELD(OperatorControlMode),
        TVSIM_CACHE_FIELD(AutoTuningModeCount),
        TVSIM_CACHE_FIELD(MainDrivePrmFilter),
        TVSIM_CACHE_FIELD(display_name),
        TVSIM_CACHE_FIELD(display_order),
        TVSIM_CACHE_FIELD(NOC_InitModeScript_SB),
        TVSIM_CACHE_FIELD(NOC_ControlModeScript_SB),
        TVSIM_CACHE_FIELD(NOC_ModelKVAScript_SB),
        TVSIM_CACHE_FIELD(Quick_Start_Guide_Link),
        TVSIM_CACHE_FIELD(Technical_Manual_Link),
        TVSIM_CACHE_FIELD(Drive_Image_Link),
        TVSIM_CACHE_FIELD(boolMultiModelStringsInitMode),
        TVSIM_CACHE_FIELD(Inverter_Model_Total),
        TVSIM_CACHE_FIELD(ControlMethod_Total),
        TVSIM_CACHE_FIELD(Initmode_Series_Total),
        TVSIM_CACHE_FIELD(ZendraSeriesID),
        TVSIM_CACHE_FIELD(LegacySeriesID),
        TVSIM_CACHE_FIELD(LegacyControlMethodPrmID),
        TVSIM_CACHE_FIELD(LegacyInitModePrmID),
        TVSIM_CACHE_FIELD(FlashToolUsed),
        TVSIM_CACHE_FIELD(strExtDLLFileName),
        TVSIM_CACHE_FIELD(CTRLMethodOPEPrm),
        TVSIM_CACHE_FIELD(DependencyPrmQueue),
        TVSIM_CACHE_FIELD(loiDisplayLanguage),
        TVSIM_CACHE_FIELD(DLLFileName),
        TVSIM_CACHE_FIELD(intFirmwareType),
    };
    return fields;
}

#undef TVSIM_CACHE_FIELD

// ---- writing

void setText(pugi::xml_node node, const char* name, const QString& value)
{
    // pugixml copies the value into the document, so the temporary UTF-8 bytes may vanish at the
    // end of the statement.
    node.append_attribute(name).set_value(value.toUtf8().constData());
}

void setSigned(pugi::xml_node node, const char* name, int32_t value)
{
    node.append_attribute(name).set_value(std::to_string(value).c_str());
}

// The wide parameter takes both the 32-bit fields and the 16-bit data_type without loss; the
// reader checks the narrower range again.
void setUnsigned(pugi::xml_node node, const char* name, uint64_t value)
{
    node.append_attribute(name).set_value(std::to_string(value).c_str());
}

void setBoolean(pugi::xml_node node, const char* name, bool value)
{
    node.append_attribute(name).set_value(value ? "true" : "false");
}

// Pads to three digits, so 7 gives "ALTMDL007" and 10 gives "ALTMDL010". Writer and reader both
// build the names here and so cannot drift apart.
QString altNameTag(int k)
{
    return QStringLiteral("ALTMDL%1").arg(k, 3, 10, QLatin1Char('0'));
}

void writeEntry(pugi::xml_node dll, const Rec& e)
{
    for (const CacheField& f : cacheFields()) {
        // Each variant alternative instantiates the lambda once, and T is the plain type of the
        // field it points to. The choice by type is made at compile time, so a setter is never
        // compiled for a field type it does not fit.
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(e.*member)>;
                if constexpr (std::is_same_v<T, bool>)
                    setBoolean(dll, f.name, e.*member);
                else if constexpr (std::is_same_v<T, int32_t>)
                    setSigned(dll, f.name, e.*member);
                else if constexpr (std::is_same_v<T, uint32_t>)
                    setUnsigned(dll, f.name, e.*member);
                else
                    setText(dll, f.name, e.*member);
            },
            f.member);
    }
    pugi::xml_node models = dll.append_child("MODELS");
    // Records sit at 1 up to the total, so each of those slots must hold a record before an entry
    // is written; the pointers are followed without a test. The same holds for the two lists
    // below.
    for (int32_t i = 1; i <= e.Inverter_Model_Total; ++i) {
        const Inverter_Model_Rec& m = *e.Model_Series[i];
        pugi::xml_node n = models.append_child(kModelTag);
        setSigned(n, "NUM", m.Num);
        setSigned(n, "KVA_Data", m.KVA_Data);
        setUnsigned(n, "data_type", m.data_type);
        setText(n, "display_name", m.display_name);
        setText(n, "actual_name", m.actual_name);
        setSigned(n, "Rating_Voltage", m.Rating_Voltage);
        setText(n, "Rating_CapacityHD", m.Rating_CapacityHD);
        setText(n, "Rating_CapacityND", m.Rating_CapacityND);
        const Inverter_Initmode_KVA_Mode_Rec& names = m.actual_name_based_on_init_mode;
        setSigned(n, "intTotalInitMode", names.intTotalInitMode);
        pugi::xml_node alt = n.append_child("ALTNAME");
        // All eleven attributes are written whatever the total, because the reader asks for each
        // of them and throws on a missing one. With intTotalInitMode 2, ALTMDL000 to ALTMDL002
        // carry names and ALTMDL003 to ALTMDL010 are empty.
        for (int k = 0; k <= 10; ++k)
            setText(alt, altNameTag(k).toLatin1().constData(),
                    k <= names.intTotalInitMode ? names.actual_name_KVA[k] : QString());
    }
    pugi::xml_node methods = dll.append_child("CONTROLMETHODS");
    for (int32_t i = 1; i <= e.ControlMethod_Total; ++i) {
        const Inverter_Control_Method_Rec& c = *e.ControlMethod_Series[i];
        pugi::xml_node n = methods.append_child(kControlMethodTag);
        setSigned(n, "NUM", c.Num);
        setSigned(n, "control_method_data", c.control_method_data);
        // The reader does not use this attribute: it sets the record's flash_version from the
        // entry that owns it. The value still counts in the digest.
        setSigned(n, "flash_version", c.flash_version);
        setText(n, "display_name", c.display_name);
        setSigned(n, "default_value", c.default_value);
        setSigned(n, "default_visible", c.default_visible);
        setSigned(n, "ControlDisplay_position", c.ControlDisplay_position);
    }
    pugi::xml_node modes = dll.append_child("INITMODES");
    for (int32_t i = 1; i <= e.Initmode_Series_Total; ++i) {
        const Inverter_Initmode_Rec& m = *e.Initmode_Series[i];
        pugi::xml_node n = modes.append_child(kInitModeTag);
        setSigned(n, "NUM", m.Num);
        setSigned(n, "init_mode_data", m.init_mode_data);
        setSigned(n, "flash_version", m.flash_version);
        setText(n, "display_name", m.display_name);
        setSigned(n, "default_value", m.default_value);
        setSigned(n, "default_visible", m.default_visible);
    }
}

// The document's XML text; the writer and the checker both go through here.
QByteArray serialised(const pugi::xml_document& doc)
{
    // The digest covers this exact text, including the tab indentation. Changing a format argument
    // makes the digest of already stored files differ, so they are rejected and rebuilt.
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_indent, pugi::encoding_utf8);
    const std::string text = out.str();
    return QByteArray(text.data(), qsizetype(text.size()));
}

QString documentDigest(const pugi::xml_document& doc)
{
    // Callers must have emptied FS first, since a digest cannot include itself; writer and reader
    // both do so.
    return MD5HexOfText(QString::fromUtf8(serialised(doc)));
}

// ---- reading: the typed access layer

// A node of the cache document whose reads fail loudly.
class TXMLCacheNode
{
public:
    explicit TXMLCacheNode(pugi::xml_node node) : node_(node) {}

    QString text(const char* name) const { return QString::fromUtf8(attribute(name).value()); }
    // Case does not matter, and text other than "true" reads as false without an error. A missing
    // attribute still throws.
    bool boolean(const char* name) const { return text(name).compare(u"TRUE", Qt::CaseInsensitive) == 0; }
    int32_t integer(const char* name) const { return number<int32_t>(name); }
    uint32_t cardinal(const char* name) const { return number<uint32_t>(name); }
    uint16_t word(const char* name) const { return number<uint16_t>(name); }

    // Takes the first child of that tag. The result wraps a pugixml handle into the same document,
    // so it must not outlive the document.
    TXMLCacheNode child(const char* tag) const
    {
        const pugi::xml_node c = node_.child(tag);
        if (!c)
            throw CacheFileError(std::string("no element ") + tag);
        return TXMLCacheNode(c);
    }
    // The index-th (from 0) child of a collection.
    TXMLCacheNode item(const char* tag, int32_t index) const
    {
        int32_t i = 0;
        // Counts along the siblings of this tag from the start at each call: index 2 passes two
        // elements and returns the third. A collection shorter than the caller expects ends in the
        // exception below.
        for (pugi::xml_node c = node_.child(tag); c; c = c.next_sibling(tag), ++i)
            if (i == index)
                return TXMLCacheNode(c);
        throw CacheFileError(std::string("no ") + tag + " " + std::to_string(index));
    }
    int32_t count(const char* tag) const
    {
        int32_t n = 0;
        for (pugi::xml_node c = node_.child(tag); c; c = c.next_sibling(tag))
            ++n;
        return n;
    }
    // Returns a handle rather than a copy, so setting its value changes the document itself;
    // readValidated relies on this to blank FS.
    pugi::xml_attribute attribute(const char* name) const
    {
        const pugi::xml_attribute a = node_.attribute(name);
        if (!a)
            throw CacheFileError(std::string("no attribute ") + name);
        return a;
    }

private:
    // Exactly what the writer writes: decimal digits, a sign only where the type has one.
    template <typename T> T number(const char* name) const
    {
        const char* value = attribute(name).value();
        const char* end = value + std::strlen(value);
        T result{};
        // from_chars skips no blanks and accepts no plus sign. "12 " stops before the end, "-1"
        // fails for an unsigned type and "70000" is out of range for uint16_t; all of them throw,
        // as does an empty value.
        const auto [ptr, ec] = std::from_chars(value, end, result);
        if (ec != std::errc() || ptr != end || ptr == value)
            throw CacheFileError(std::string("not a number: ") + name);
        return result;
    }

    pugi::xml_node node_;
};

// The root of a cache document.
TXMLCacheNode GetCM10(const pugi::xml_document& doc)
{
    // A document without an element gives a null root, which is tested before its name is
    // compared.
    const pugi::xml_node root = doc.document_element();
    if (!root || std::strcmp(root.name(), kRootTag) != 0)
        throw CacheFileError("not a library cache");
    return TXMLCacheNode(root);
}

void checkedTotal(int32_t total, int32_t limit, const char* what)
{
    // Records are stored at index 1 up to the total, so a total equal to the limit is allowed and
    // the limit itself must be a valid index.
    if (total < 0 || total > limit)
        throw CacheFileError(std::string("too many ") + what);
}

// Expects a freshly reset entry that the table already counts. The plain attributes come first
// because they supply the list totals and the flash_version copied into the records. An exception
// may leave the entry partly filled; the caller then clears the table.
void readEntry(const TXMLCacheNode& dll, Rec& e)
{
    for (const CacheField& f : cacheFields()) {
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(e.*member)>;
                if constexpr (std::is_same_v<T, bool>)
                    e.*member = dll.boolean(f.name);
                else if constexpr (std::is_same_v<T, int32_t>)
                    e.*member = dll.integer(f.name);
                else if constexpr (std::is_same_v<T, uint32_t>)
                    e.*member = dll.cardinal(f.name);
                else
                    e.*member = dll.text(f.name);
            },
            f.member);
    }
    // Gives the word one spelling whatever the file holds: "X-BYPASS" and "X-bypass" both become
    // "X-Bypass".
    e.SeriesName.replace(QStringLiteral("BYPASS"), QStringLiteral("Bypass"), Qt::CaseInsensitive);

    // The lists are counted as their records are made, so that a fault
    // releases exactly what was made.
    const int32_t models = e.Inverter_Model_Total;
    const int32_t methods = e.ControlMethod_Total;
    const int32_t modes = e.Initmode_Series_Total;
    e.Inverter_Model_Total = e.ControlMethod_Total = e.Initmode_Series_Total = 0;
    // All three totals are checked before the first record is allocated, so a bad one cannot lead
    // to an index outside the arrays.
    checkedTotal(models, kMaxModels, "models");
    checkedTotal(methods, kMaxControlMethods, "control methods");
    checkedTotal(modes, kMaxInitModes, "initialization modes");

    // The three list elements must exist even when their total is 0; writeEntry creates them in
    // that case too.
    const TXMLCacheNode modelList = dll.child("MODELS");
    const TXMLCacheNode methodList = dll.child("CONTROLMETHODS");
    const TXMLCacheNode modeList = dll.child("INITMODES");
    // The total decides, not the number of elements: surplus elements are ignored, while a missing
    // one makes item throw before a record is allocated for it.
    for (int32_t i = 0; i < models; ++i) {
        const TXMLCacheNode n = modelList.item(kModelTag, i);
        auto* m = new Inverter_Model_Rec;
        // The increment comes first, so the first record lands at index 1. The pointer is stored
        // before any field is read, so that a throwing read leaves the record owned by the entry
        // instead of leaking it.
        e.Model_Series[++e.Inverter_Model_Total] = m;
        m->Num = n.integer("NUM");
        m->KVA_Data = n.integer("KVA_Data");
        m->data_type = n.word("data_type");
        m->display_name = n.text("display_name");
        m->actual_name = n.text("actual_name");
        m->Rating_Voltage = n.integer("Rating_Voltage");
        m->Rating_CapacityHD = n.text("Rating_CapacityHD");
        m->Rating_CapacityND = n.text("Rating_CapacityND");
        m->actual_name_based_on_init_mode.intTotalInitMode = n.integer("intTotalInitMode");
        const TXMLCacheNode alt = n.child("ALTNAME");
        for (int k = 0; k <= 10; ++k)
            m->actual_name_based_on_init_mode.actual_name_KVA[k] = alt.text(altNameTag(k).toLatin1().constData());
        // Not an attribute of the model element: the value comes from the entry, whose own
        // attributes have been read by now.
        m->flash_id = e.flash_version;
    }
    for (int32_t i = 0; i < methods; ++i) {
        const TXMLCacheNode n = methodList.item(kControlMethodTag, i);
        auto* c = new Inverter_Control_Method_Rec;
        e.ControlMethod_Series[++e.ControlMethod_Total] = c;
        c->Num = n.integer("NUM");
        c->control_method_data = n.integer("control_method_data");
        c->display_name = n.text("display_name");
        c->default_value = n.integer("default_value");
        c->default_visible = n.integer("default_visible");
        c->ControlDisplay_position = n.integer("ControlDisplay_position");
        c->flash_version = e.flash_version;
    }
    for (int32_t i = 0; i < modes; ++i) {
        const TXMLCacheNode n = modeList.item(kInitModeTag, i);
        auto* m = new Inverter_Initmode_Rec;
        e.Initmode_Series[++e.Initmode_Series_Total] = m;
        m->Num = n.integer("NUM");
        m->init_mode_data = n.integer("init_mode_data");
        m->display_name = n.text("display_name");
        m->default_value = n.integer("default_value");
        m->default_visible = n.integer("default_visible");
        m->flash_version = e.flash_version;
    }
}

bool readValidated(const QString& path, const QString& fingerprint, int32_t regionCode,
                   const std::function<void()>& advance)
{
    // Taken only from a file no one but this user or root can change, read as it was checked.
    const QFileInfo info(path);
    const platform::TrustedHandle folder = platform::OpenTrustedFolder(info.path(), QStringLiteral("its folder"));
    const std::optional<QByteArray> read = platform::ReadTrustedFile(
        platform::OpenTrustedFile(folder, info.fileName(), QStringLiteral("its folder")), kMaxDriveDllCacheBytes);
    // Covers a failed check as well as a failed read. It is an ordinary "not valid" result without
    // an exception, and the table has not been touched yet.
    if (!read)
        return false;
    const QByteArray& content = *read;

    // The text is kept as written, so that serialising it again gives the
    // same text the fingerprint was taken of.
    pugi::xml_document doc;
    // Escapes are decoded so that values compare as plain text. The declaration must be kept as a
    // node, or its encoding would be missing from the serialised text and the digest would never
    // match. Line-end and whitespace conversion stay off because they could alter values.
    const unsigned options = pugi::parse_escapes | pugi::parse_declaration;
    if (!doc.load_buffer(content.constData(), size_t(content.size()), options, pugi::encoding_utf8))
        return false;
    const TXMLCacheNode root = GetCM10(doc);
    // Compared before the digest, so a file made for other libraries is dropped without
    // serialising the document again.
    if (root.text("CS") != fingerprint)
        return false;
    const QString kept = root.text("FS");
    // The writer took its digest with FS present but empty, so the value is blanked here rather
    // than the attribute removed. The stored digest must be copied out first, as the line above
    // does.
    root.attribute("FS").set_value("");
    if (documentDigest(doc) != kept)
        return false;
    // Compared as text against the written form: region 3 matches "3" but not "03".
    if (root.text("RG") != QString::number(regionCode))
        return false;

    // The count comes from the document, so it is bounded before it is used as a table index. No
    // entries at all is valid and leaves the table empty.
    const int32_t entries = root.count(kEntryTag);
    if (entries > kMaxLibraryEntries)
        throw CacheFileError("too many libraries");
    for (int32_t i = 1; i <= entries; ++i) {
        if (advance)
            advance();
        // Raised before the entry is read, so an entry that throws halfway is already counted when
        // ReadDriveDllCacheFile clears the table.
        DLLFlash_Version_Count = i;
        // Overwrites the slot, pointers included, without releasing anything; this relies on the
        // table having been cleared before the read.
        DLLFlash_Version_Table[i] = Rec{};
        readEntry(root.item(kEntryTag, i - 1), DLLFlash_Version_Table[i]);
    }
    return true;
}

} // namespace
} // namespace dll_cache_file

QString MD5HexOfText(const QString& Text)
{
    QByteArray bytes;
    bytes.reserve(Text.size());
    // Hashes one byte per UTF-16 unit, with "?" for anything beyond ASCII: "Aé" is hashed as "A?".
    // The result is upper-case hex, and since digests are compared case-sensitively that must stay
    // so.
    for (const QChar c : Text)
        bytes.append(c.unicode() < 128 ? char(c.unicode()) : '?');
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

QByteArray DriveDllCacheDocument(const QString& Fingerprint, int32_t RegionCode)
{
    using namespace dll_cache_file;
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("utf-8");
    pugi::xml_node root = doc.append_child(kRootTag);
    setText(root, "CS", Fingerprint);
    // Added empty now so that it keeps its place between CS and RG and is part of the digested
    // text; the real value follows once all entries are in.
    setText(root, "FS", QString());
    setSigned(root, "RG", RegionCode);
    for (int32_t i = 1; i <= DLLFlash_Version_Count; ++i)
        writeEntry(root.append_child(kEntryTag), DLLFlash_Version_Table[i]);
    // Must be the last change to the tree, because anything altered after the digest would make
    // the reader reject the file. The digest is plain hex, so the Latin-1 conversion loses
    // nothing.
    root.attribute("FS").set_value(documentDigest(doc).toLatin1().constData());
    return serialised(doc);
}

bool WriteDriveDllCacheFile(const QString& Path, const QString& Fingerprint, int32_t RegionCode, QString* whyNot)
{
    using namespace dll_cache_file;
    // Writable by its owner alone, whatever the file it replaces or the umask allowed.
    const QFileDevice::Permissions mode =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    return platform::ReplaceFileContents(Path, DriveDllCacheDocument(Fingerprint, RegionCode), whyNot, mode);
}

bool ReadDriveDllCacheFile(const QString& Path, const QString& Fingerprint, int32_t RegionCode,
                           const std::function<void()>& advance)
{
    using namespace dll_cache_file;
    // Old entries go first, since readValidated overwrites slots from 1 on. It also means that the
    // table's earlier content is lost even when the file turns out to be invalid.
    ClearDllFlashVersionTable();
    bool valid = false;
    try {
        // Ends in three ways: true, false for a file that does not fit, or an exception for a
        // malformed one. The last two are the same to the caller, who can then try another file or
        // read the libraries.
        valid = readValidated(Path, Fingerprint, RegionCode, advance);
    } catch (const std::exception&) {
        valid = false;
    }
    // Removes the entries read before the fault, so false always comes with a cleared table.
    if (!valid)
        ClearDllFlashVersionTable();
    return valid;
}
