// The drive data library cache read at start-up. The input is sealed as the
// program seals the file it writes (the libraries' fingerprint, the region
// and the file's own fingerprint put in), so that the reader gets past its
// checks and reads the entries; input that is no XML is written as it is.
// A file that is refused leaves an empty table; one that is read leaves
// entries whose lists hold what their counts say, and that the program
// writes again and reads back.

#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "drivedata/DriveDllCacheFile.h"
#include "drivedata/DriveDllRead.h"
#include "model/Catalogue.h"

#include <QFile>
#include <pugixml.hpp>
#include <sstream>

namespace fuzz
{

namespace
{

const QString kCacheFingerprint = QStringLiteral("F62D6443EE6703E8D223B7BEA3B84CF2");
constexpr int32_t kCacheRegion = 1;

void setAttribute(pugi::xml_node node, const char* name, const char* value)
{
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    a.set_value(value);
}

QByteArray serialised(const pugi::xml_document& doc)
{
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_indent, pugi::encoding_utf8);
    const std::string text = out.str();
    return QByteArray(text.data(), qsizetype(text.size()));
}

// The input with the fingerprints and region the reader expects; unchanged when it is no XML.
QByteArray sealed(const uint8_t* data, std::size_t size)
{
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    pugi::xml_document doc;
    const unsigned options = pugi::parse_escapes | pugi::parse_declaration;
    if (!doc.load_buffer(raw.constData(), raw.size(), options, pugi::encoding_utf8))
        return raw;
    pugi::xml_node root = doc.document_element();
    if (!root)
        return raw;
    setAttribute(root, "CS", kCacheFingerprint.toLatin1().constData());
    setAttribute(root, "FS", "");
    setAttribute(root, "RG", std::to_string(kCacheRegion).c_str());
    const QString digest = MD5HexOfText(QString::fromUtf8(serialised(doc)));
    setAttribute(root, "FS", digest.toLatin1().constData());
    return serialised(doc);
}

bool entryConsistent(const Inverter_DLLFlash_Version_Rec& e)
{
    if (e.Inverter_Model_Total < 0 || e.Inverter_Model_Total > kMaxModels || e.ControlMethod_Total < 0 ||
        e.ControlMethod_Total > kMaxControlMethods || e.Initmode_Series_Total < 0 ||
        e.Initmode_Series_Total > kMaxInitModes)
        return false;
    for (int32_t i = 1; i <= e.Inverter_Model_Total; ++i)
        if (!e.Model_Series[i])
            return false;
    for (int32_t i = 1; i <= e.ControlMethod_Total; ++i)
        if (!e.ControlMethod_Series[i])
            return false;
    for (int32_t i = 1; i <= e.Initmode_Series_Total; ++i)
        if (!e.Initmode_Series[i])
            return false;
    return true;
}

} // namespace

void LibraryCache(const uint8_t* data, std::size_t size)
{
    const QString path = ScratchFolder() + QStringLiteral("/DATALIB_CMTIVERA_EN.DAT");
    {
        QFile file(path);
        // Only a file no one else can write is read as a cache.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return;
        file.write(sealed(data, size));
    }
    ClearDllFlashVersionTable();
    int32_t advanced = 0;
    const bool read = ReadDriveDllCacheFile(path, kCacheFingerprint, kCacheRegion, [&advanced] { ++advanced; });
    if (!read) {
        Require(DLLFlash_Version_Count == 0);
    } else {
        Require(DLLFlash_Version_Count == advanced && DLLFlash_Version_Count <= kMaxLibraryEntries);
        for (int32_t i = 1; i <= DLLFlash_Version_Count; ++i)
            Require(entryConsistent(DLLFlash_Version_Table[i]));
        // What was read, written again as the program writes it, reads back as the same number of entries.
        const int32_t count = DLLFlash_Version_Count;
        Require(WriteDriveDllCacheFile(path, kCacheFingerprint, kCacheRegion));
        ClearDllFlashVersionTable();
        Require(ReadDriveDllCacheFile(path, kCacheFingerprint, kCacheRegion) && DLLFlash_Version_Count == count);
    }
    ClearDllFlashVersionTable();
}

} // namespace fuzz
