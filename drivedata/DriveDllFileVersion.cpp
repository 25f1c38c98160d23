/*
 * Finds the version record of a library by walking the ELF section table of an already opened
 * file, so no code of the library runs. ReadDllFileVersion puts a QFile over the descriptor, lets
 * ElfSections fetch the named section and takes two words from it once the signature matches. Both
 * words start as "no version", and a file that is no ELF file, is cut short or lacks the record
 * leaves them so. The text functions turn the words into the form the cache fingerprint uses.
 */
#include "DriveDllFileVersion.h"

#include "DriveDllFileCheck.h"
#include "model/DriveDllInterface.h"

#include <QFile>
#include <cstring>
#include <optional>

namespace dll_file_version
{
namespace
{

// Its high half is 0xFFFF, which DllFileVersionText shows as "-".
constexpr uint32_t kNoVersion = 0xFFFFFFFFu;
// Bounds of what a sane library file holds; anything beyond is not read.
constexpr uint32_t kMaxSections = 4096;
constexpr uint64_t kMaxSectionNames = 1u << 20;

// Reads the ELF section table of a library file far enough to find one section.
class ElfSections
{
public:
    explicit ElfSections(QFile& file) : file_(file) {}

    // The bytes of the named section (at most maxBytes); empty when absent.
    std::optional<QByteArray> section(const char* name, qint64 maxBytes)
    {
        // A 64-bit ELF header takes 64 bytes and a 32-bit one 52, so one read serves both; the
        // 64-bit length is checked once the class is known.
        const QByteArray ident = readAt(0, 64);
        if (ident.size() < 52 || !ident.startsWith("\x7f"
                                                   "ELF"))
            return std::nullopt;
        // Byte 4 gives the class (1 for 32-bit, 2 for 64-bit) and byte 5 the byte order (1 little,
        // 2 big). Both must be known before any word is read, as word16, word32 and word64 depend
        // on little_.
        wide_ = ident[4] == 2;
        if (!wide_ && ident[4] != 1)
            return std::nullopt;
        little_ = ident[5] == 1;
        if (!little_ && ident[5] != 2)
            return std::nullopt;
        if (wide_ && ident.size() < 64)
            return std::nullopt;
        const uint64_t shoff = wide_ ? word64(ident, 0x28) : word32(ident, 0x20);
        const uint32_t shentsize = word16(ident, wide_ ? 0x3A : 0x2E);
        const uint32_t shnum = word16(ident, wide_ ? 0x3C : 0x30);
        const uint32_t shstrndx = word16(ident, wide_ ? 0x3E : 0x32);
        const uint32_t minEntry = wide_ ? 64 : 40;
        // An entry size below the minimum would make entry() read fields from the neighbouring
        // entry, and the name section's index must lie inside the table.
        if (shoff == 0 || shnum == 0 || shnum > kMaxSections || shentsize < minEntry || shstrndx >= shnum)
            return std::nullopt;
        const QByteArray table = readAt(shoff, qint64(shnum) * shentsize);
        if (table.size() != qint64(shnum) * shentsize)
            return std::nullopt;

        // Section names are offsets into this section's bytes, so it is loaded before the search.
        const Section names = entry(table, shstrndx * shentsize);
        if (names.size > kMaxSectionNames)
            return std::nullopt;
        const QByteArray nameTable = readAt(names.offset, qint64(names.size));
        if (nameTable.size() != qint64(names.size))
            return std::nullopt;

        const qsizetype wanted = qsizetype(std::strlen(name));
        for (uint32_t i = 0; i < shnum; ++i) {
            const Section s = entry(table, i * shentsize);
            // A section of type 8 occupies no bytes in the file, so its offset leads to nothing
            // that could be read.
            if (s.name >= uint64_t(nameTable.size()) || s.type == 8 /* no bits */)
                continue;
            const char* at = nameTable.constData() + s.name;
            const qsizetype room = nameTable.size() - qsizetype(s.name);
            // The room must also hold the closing zero: a name of 4 characters needs 5 bytes.
            // Testing that zero keeps a longer name with the same beginning from matching.
            if (room <= wanted || std::memcmp(at, name, size_t(wanted)) != 0 || at[wanted] != '\0')
                continue;
            // The smaller size is chosen while still unsigned, so a huge size in the file cannot
            // turn negative. The result may be shorter than maxBytes, which the caller has to
            // check.
            return readAt(s.offset, qint64(std::min<uint64_t>(s.size, uint64_t(maxBytes))));
        }
        return std::nullopt;
    }

    // Gives 0 when the word would pass the end. The bytes 01 02 00 00 give 0x00000201 in little
    // order and 0x01020000 in big order.
    uint32_t word32(const QByteArray& b, qsizetype at) const
    {
        if (at + 4 > b.size())
            return 0;
        const auto* p = reinterpret_cast<const uint8_t*>(b.constData() + at);
        return little_ ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                       : uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
    }

private:
    struct Section {
        uint32_t name = 0;
        uint32_t type = 0;
        uint64_t offset = 0;
        uint64_t size = 0;
    };

    // The name and type lie at the same place in both classes; offset and size move because 64-bit
    // entries have wider fields before them.
    Section entry(const QByteArray& table, qsizetype at) const
    {
        Section s;
        s.name = word32(table, at);
        s.type = word32(table, at + 4);
        s.offset = wide_ ? word64(table, at + 0x18) : word32(table, at + 0x10);
        s.size = wide_ ? word64(table, at + 0x20) : word32(table, at + 0x14);
        return s;
    }

    uint32_t word16(const QByteArray& b, qsizetype at) const
    {
        if (at + 2 > b.size())
            return 0;
        const auto* p = reinterpret_cast<const uint8_t*>(b.constData() + at);
        return little_ ? uint32_t(p[0]) | uint32_t(p[1]) << 8 : uint32_t(p[1]) | uint32_t(p[0]) << 8;
    }

    uint64_t word64(const QByteArray& b, qsizetype at) const
    {
        // In big order the high half comes first, so the low half is read from at + 4.
        const uint64_t lo = word32(b, little_ ? at : at + 4);
        const uint64_t hi = word32(b, little_ ? at + 4 : at);
        return hi << 32 | lo;
    }

    QByteArray readAt(uint64_t offset, qint64 length)
    {
        // The offset is compared unsigned before it is cast, so a value beyond the file never
        // reaches seek() as a negative number. A read near the end may return fewer bytes than
        // asked.
        if (length <= 0 || offset > uint64_t(file_.size()) || !file_.seek(qint64(offset)))
            return {};
        return file_.read(length);
    }

    QFile& file_;
    bool wide_ = true;
    bool little_ = true;
};

} // namespace
} // namespace dll_file_version

void ReadDllFileVersion(int Fd, uint32_t& MostSignificant, uint32_t& LeastSignificant)
{
    using namespace dll_file_version;
    MostSignificant = LeastSignificant = kNoVersion;
    QFile file;
    // DontCloseHandle leaves the descriptor open for its owner when the QFile goes, though its
    // read position has moved.
    if (Fd < 0 || !file.open(Fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return;
    ElfSections elf(file);
    const std::optional<QByteArray> record = elf.section(TVSIM_DLL_VERSION_SECTION, sizeof(TDllFileVersion));
    if (!record || record->size() < qsizetype(sizeof(TDllFileVersion)))
        return;
    // The record is read in the byte order that section() found in the header, so this has to
    // follow that call.
    if (elf.word32(*record, 0) != TVSIM_DLL_VERSION_SIGNATURE)
        return;
    MostSignificant = elf.word32(*record, 8);
    LeastSignificant = elf.word32(*record, 12);
}

QString DllFileVersionText(uint32_t MostSignificant, uint32_t LeastSignificant)
{
    if ((MostSignificant >> 16) == 0xFFFF)
        return QStringLiteral("-");
    return QStringLiteral("%1.%2.%3.%4")
        .arg(MostSignificant >> 16)
        .arg(MostSignificant & 0xFFFF)
        .arg(LeastSignificant >> 16)
        .arg(LeastSignificant & 0xFFFF);
}

QString DllFileVersionOf(const QString& FileName)
{
    using namespace dll_file_version;
    uint32_t ms = kNoVersion, ls = kNoVersion;
    // Read from the file that was checked.
    const TDriveDllOpenedFile opened = OpenDriveDllFile(FileName);
    if (opened.Check.accepted())
        ReadDllFileVersion(opened.File.fd(), ms, ls);
    return DllFileVersionText(ms, ls);
}

// Nothing separates name and version, and the piece changes only when one of these two texts does.
QString DllFingerprintPiece(const QString& FileName)
{
    return FileName + DllFileVersionOf(FileName);
}
