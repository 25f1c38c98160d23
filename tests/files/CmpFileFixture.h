/*
 * Builds complete drive files in memory so that tests can compare, cut or damage single bytes
 * before anything is on the disk. HeaderBlock() writes its fields through ArchiveWriter,
 * DriveFile() scrambles the result, puts version and length before it and appends a tail. That
 * tail is normally a SevenZip() archive with the text of ParameterList() as a member. The builders
 * write the fields in the order in which they are read back, so the order of the calls is the
 * format itself. They share no state, and only writeFile() touches the scratch folder.
 */
#pragma once
// Ctrlmate drive files made by the tests themselves: a header serialized the
// way MFC archives store it and scrambled with the program's scrambler, and a
// password-protected 7-Zip archive written here (AES-256 over stored data,
// the 7z format's own key derivation), so that the 7-Zip program reads what
// no other tool made.

#include "TestSupport.h"
#include "files/CmpFile.h"
#include "files/CmpFileSettings.h"
#include "platform/Folders.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <cstdint>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <stdexcept>
#include <zlib.h>

namespace cmpfixture
{

// Writes a file into the test's scratch folder.
inline QString writeFile(const QString& Name, const QByteArray& Bytes)
{
    // A second call with the same name replaces the first file, which lets a loop of cases reuse
    // one name.
    const QString path = testing_support::scratchFolder() + u'/' + Name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    f.write(Bytes);
    return path;
}

// Work folders of the reader left in the private temporary folder.
inline QStringList leftovers()
{
    return QDir(platform::privateTempFolder())
        .entryList({QStringLiteral("cmpfile-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
}

// The MFC archive side of a header block.
class ArchiveWriter
{
public:
    // Open to the tests, which append prefixes that length() would not produce.
    QByteArray bytes;
    void dword(uint32_t v)
    {
        // The low byte goes first: 1010, which is 0x03F2, becomes F2 03 00 00.
        for (int i = 0; i < 4; ++i)
            bytes.append(char((v >> (8 * i)) & 0xFF));
    }
    void word(uint16_t v)
    {
        bytes.append(char(v & 0xFF));
        bytes.append(char(v >> 8));
    }
    // Takes four bytes, like the BOOL of Windows.
    void boolean(bool v) { dword(v ? 1 : 0); }
    // The shortest length prefix, as MFC writes it.
    void length(uint64_t n)
    {
        // Each longer form begins with the largest value of the shorter one as a mark, so 300
        // becomes FF 2C 01. The 16-bit form ends below 0xFFFE because FF followed by 0xFFFE
        // announces a UTF-16 string.
        if (n < 0xFF) {
            bytes.append(char(n));
        } else if (n < 0xFFFE) {
            bytes.append(char(0xFF));
            word(uint16_t(n));
        } else if (n < 0xFFFFFFFFu) {
            bytes.append(char(0xFF));
            word(0xFFFF);
            dword(uint32_t(n));
        } else {
            bytes.append(char(0xFF));
            word(0xFFFF);
            dword(0xFFFFFFFFu);
            dword(uint32_t(n));
            dword(uint32_t(n >> 32));
        }
    }
    void string8(const QByteArray& s)
    {
        length(uint64_t(s.size()));
        bytes.append(s);
    }
    void string16(const QString& s)
    {
        // The mark comes before the length, and the length counts 16-bit units, not bytes. "Pump
        // station 3" gives FF FE FF 0E and then 28 bytes.
        bytes.append(char(0xFF));
        word(0xFFFE);
        length(uint64_t(s.size()));
        for (QChar c : s)
            word(c.unicode());
    }
    void raw(const QByteArray& b) { bytes.append(b); }
};

// The default values agree with ParameterList() in series, software and capacity (0x25 is 37),
// while the area is 0 here and 2 there, which shows a test which source was used.
struct Axis {
    int32_t lAxis = 1, lInverter = 352;
    QByteArray name = "TVM";
    int32_t lSoft = 1010, lCase = 0, lCapacity = 0x25, lControl = 0, lInitialize = 1, lArea = 0;
    int32_t nFunc67H_Support = 1, nUseUSB = 1, nAxisInfoIdx = 0;
    QByteArray block() const
    {
        ArchiveWriter w;
        w.dword(uint32_t(lAxis));
        w.dword(uint32_t(lInverter));
        // At most 19 characters are kept, so the fixed field of 20 bytes ends with at least one
        // zero.
        QByteArray n = name.left(19);
        n.resize(20, '\0');
        w.raw(n);
        for (int32_t v :
             {lSoft, lCase, lCapacity, lControl, lInitialize, lArea, nFunc67H_Support, nUseUSB, nAxisInfoIdx})
            w.dword(uint32_t(v));
        return w.bytes;
    }
};

// The plain header block of a TVM drive (series 352, software 1010).
inline QByteArray HeaderBlock(const Axis& axis = Axis(), const QString& comment = QStringLiteral("Pump station 3"))
{
    ArchiveWriter w;
    // Series, name and software number are fixed here. Another axis changes only the part at the
    // end of the block.
    w.boolean(true);
    w.string8("AUTO-KEY");
    w.dword(352);
    w.string8("TVM");
    w.string16(comment);
    w.string8("user data");
    w.dword(1010);
    w.word(uint16_t(502));
    w.dword(0x0100007F);
    w.raw(axis.block());
    return w.bytes;
}

// A drive file: version, length, the scrambled header block, then Tail.
inline QByteArray DriveFile(const QByteArray& PlainHeader, const QByteArray& Tail = QByteArray(),
                            const QByteArray& Key1 = kDefaultCmpHeaderKey1,
                            const QByteArray& Key2 = kDefaultCmpHeaderKey2)
{
    // The version takes bytes 0 and 1, the length bytes 2 to 5, and the block starts at byte 6.
    // The length counts the scrambled block alone, without the tail.
    ArchiveWriter w;
    w.word(1);
    const QByteArray scrambled = CmpFile_Scramble(PlainHeader, Key1, Key2);
    w.dword(uint32_t(scrambled.size()));
    w.raw(scrambled);
    w.raw(Tail);
    return w.bytes;
}

// A parameter list of the drive and its parameters (number, value, unit, name).
struct Parameter {
    QString number, value, unit, name;
};
inline QByteArray ParameterList(const QList<Parameter>& Parameters, int32_t Software = 1010)
{
    QStringList lines = {
        QStringLiteral("file-spec, 2"),
        QStringLiteral("filetype, CmEdtPrm"),
        QStringLiteral("made-by, Ctrlmate 6"),
        QStringLiteral("datetime, 2026/12/01 10:20:30"),
        QStringLiteral("invertertype, TVM"),
        QStringLiteral("inverterid, 352"),
        QStringLiteral("invertersoft, %1").arg(Software),
        QStringLiteral("invertercase, 0"),
        QStringLiteral("invertercapacity, 37, 4021, TVM-2A0021"),
        QStringLiteral("invertercontrol, 0, 11, V/f Control"),
        QStringLiteral("inverterinitialize, 1, 21, U.S. Settings (60 Hz)"),
        QStringLiteral("areaid, 2"),
        QStringLiteral("commentcnt, 1"),
        QStringLiteral("comment, Booster pump north"),
        QStringLiteral("prmcnt, %1").arg(Parameters.size()),
    };
    // These lines have to follow "prmcnt", since the reader drops parameters that come before the
    // count. All four texts go into one arg() call, which replaces the markers in a single pass,
    // so the unit "%" cannot be taken for part of a marker.
    for (const Parameter& p : Parameters)
        lines << QStringLiteral("prm, %1, %2, %3, %4").arg(p.number, p.value, p.unit, p.name);
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// One member of an archive.
struct Member {
    QString path;
    QByteArray data;
    bool link = false; // a symbolic link whose target is data
};

namespace detail
{

// Writes the 7z number format: the leading one bits of the first byte say how many bytes follow,
// and its remaining bits hold the top of the value. 300 needs one more byte, so n is 1, the mask
// is 0x80 and the result is 81 2C. From 2^56 on, the first byte is FF and all eight bytes follow.
inline void number(QByteArray& b, uint64_t v)
{
    int n = 0;
    while (n < 8 && v >= (uint64_t(1) << (7 * (n + 1))))
        ++n;
    const uint8_t mask = uint8_t(0xFF << (8 - n));
    b.append(char(n == 8 ? 0xFF : (mask | uint8_t(v >> (8 * n)))));
    for (int i = 0; i < n; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

inline void le(QByteArray& b, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

inline uint32_t crc(const QByteArray& b)
{
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(b.constData()), uInt(b.size())));
}

// The 7z AES key: SHA-256 over 2^Cycles rounds of the UTF-16 password and a counter.
inline QByteArray aesKey(const QByteArray& Password, int Cycles)
{
    // The password goes in as UTF-16 with the low byte first, without a closing zero.
    QByteArray pw;
    for (QChar c : QString::fromUtf8(Password))
        le(pw, c.unicode(), 2);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
    // One digest runs through all the rounds. With Cycles at 8 it takes in the password and the
    // 8-byte counter 256 times.
    for (uint64_t round = 0; round < (uint64_t(1) << Cycles); ++round) {
        QByteArray counter;
        le(counter, round, 8);
        EVP_DigestUpdate(ctx, pw.constData(), size_t(pw.size()));
        EVP_DigestUpdate(ctx, counter.constData(), 8);
    }
    QByteArray key(32, '\0');
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx, reinterpret_cast<unsigned char*>(key.data()), &length);
    EVP_MD_CTX_free(ctx);
    return key;
}

inline QByteArray encrypt(const QByteArray& Key, const QByteArray& Iv, QByteArray Data)
{
    // CBC needs whole blocks of 16 bytes, so 5 bytes grow to 16 with zeros. The archive header
    // records the plain size, which lets the reader drop the zeros again.
    Data.resize((Data.size() + 15) / 16 * 16, '\0');
    QByteArray out(Data.size() + 16, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(Key.constData()),
                       reinterpret_cast<const unsigned char*>(Iv.constData()));
    // The data already fills its blocks. With padding on, OpenSSL would add one more.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int n = 0, m = 0;
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                      reinterpret_cast<const unsigned char*>(Data.constData()), int(Data.size()));
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(n + m);
    return out;
}

} // namespace detail

// A 7z archive whose members are stored, each encrypted with AES-256 under Password.
inline QByteArray SevenZip(const QList<Member>& Members, const QByteArray& Password)
{
    using namespace detail;
    // Used for the key and again in the coder properties below. Both have to agree, or the reader
    // derives another key.
    constexpr int kCycles = 8;
    const QByteArray key = aesKey(Password, kCycles);
    QByteArray packed;
    QList<QByteArray> props;
    QList<uint64_t> packedSizes;
    for (int i = 0; i < Members.size(); ++i) {
        // Each member gets a packed stream of its own, and the header written here has no way to
        // mark a member without one.
        if (Members[i].data.isEmpty())
            throw std::logic_error("archive members need data");
        QByteArray iv(16, '\0');
        // Gives each member its own start vector, the same on every run: the first begins 1, 4, 7
        // and the second 18, 21, 24.
        for (int k = 0; k < 16; ++k)
            iv[k] = char(17 * i + 3 * k + 1);
        const QByteArray cipher = encrypt(key, iv, Members[i].data);
        packed += cipher;
        packedSizes << uint64_t(cipher.size());
        // The first byte joins the flag for a start vector with the number of cycles. The second
        // gives the vector's length less one, so 0x0F stands for 16 bytes.
        props << (QByteArray(1, char(0x40 | kCycles)) + QByteArray(1, char(0x0F)) + iv);
    }
    QByteArray h;
    h.append(char(0x01)); // header
    h.append(char(0x04)); // main streams
    h.append(char(0x06)); // pack info
    number(h, 0);
    number(h, uint64_t(Members.size()));
    h.append(char(0x09));
    for (uint64_t s : packedSizes)
        number(h, s);
    h.append(char(0x00));
    h.append(char(0x07)); // unpack info
    h.append(char(0x0B));
    number(h, uint64_t(Members.size()));
    h.append(char(0x00));
    // Each member is a folder with a single coder, so packed sizes, plain sizes, CRCs and names
    // all have to follow the order of Members.
    for (const QByteArray& p : props) {
        number(h, 1); // one coder
        h.append(char(0x24));
        h.append(QByteArray("\x06\xF1\x07\x01", 4));
        number(h, uint64_t(p.size()));
        h.append(p);
    }
    h.append(char(0x0C));
    for (const Member& m : Members)
        number(h, uint64_t(m.data.size()));
    h.append(char(0x00));
    h.append(char(0x08)); // substreams: the CRCs of the plain data
    h.append(char(0x0A));
    h.append(char(0x01));
    for (const Member& m : Members)
        le(h, crc(m.data), 4);
    h.append(char(0x00));
    h.append(char(0x00));
    h.append(char(0x05)); // files
    number(h, uint64_t(Members.size()));
    QByteArray names(1, '\0');
    for (const Member& m : Members) {
        // Paths go in unchanged, so that tests can store names such as "../x".
        for (QChar c : m.path)
            le(names, c.unicode(), 2);
        le(names, 0, 2);
    }
    h.append(char(0x11));
    number(h, uint64_t(names.size()));
    h.append(names);
    QByteArray attributes;
    attributes.append(char(0x01));
    attributes.append(char(0x00));
    for (const Member& m : Members) {
        // The upper 16 bits carry the Unix mode, and 0x8000 says that they do. The octal 0120777
        // is a symbolic link, 0100644 an ordinary file.
        const uint32_t mode = m.link ? 0120777u : 0100644u;
        le(attributes, 0x20u | 0x8000u | (mode << 16), 4);
    }
    h.append(char(0x15));
    number(h, uint64_t(attributes.size()));
    h.append(attributes);
    h.append(char(0x00));
    h.append(char(0x00));

    // The start header is 20 bytes: the distance from its end to h, the size of h and its CRC. It
    // can be built only when h is complete, and its own CRC goes before it in the file.
    QByteArray start;
    le(start, uint64_t(packed.size()), 8);
    le(start, uint64_t(h.size()), 8);
    le(start, crc(h), 4);
    QByteArray out("7z\xBC\xAF\x27\x1C\x00\x04", 8);
    le(out, crc(start), 4);
    return out + start + packed + h;
}

} // namespace cmpfixture
