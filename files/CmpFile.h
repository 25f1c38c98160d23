#pragma once
// A drive file of the Ctrlmate configuration tool: a scrambled header that
// names the drive, followed by a password-protected 7-Zip archive that holds
// its parameter list (CmEdtPrm.qpf). TCmpFile reads both; the drive
// conversion takes the file as its source drive through the accessors.
//
// The file layout (little-endian): a version word (1), the length L of the
// scrambled header block, and the L bytes of the block. The block, once
// unscrambled, holds the header in MFC archive serialization. The archive
// stands behind it, starting within the first 4 MiB of the file.
//
// The archive is copied into a private work folder (CmpWorkFolders.h) that is
// removed afterwards, and the parameter list is read from it through the 7-Zip
// program's output, never written to disk. An archive whose items could land
// outside a folder (a "..", an absolute path, a link), whose item names are
// not unique or whose list is too large is refused.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

struct TCmpFile_AxisInfo {
    int32_t lAxis = 0;
    int32_t lInverter = 0;
    char cInvName[20] = {};
    int32_t lSoft = 0;
    int32_t lCase = 0;
    int32_t lCapacity = 0;
    int32_t lControl = 0;
    int32_t lInitialize = 0;
    int32_t lArea = 0;
    int32_t nFunc67H_Support = 0;
    int32_t nUseUSB = 0;
    int32_t nAxisInfoIdx = 0;

    static constexpr int kBlockSize = 64;
    // From the 64 bytes of a header block.
    void FromBlock(const char* Block);
    // cInvName up to its first zero.
    QString InvName() const;
};

struct TCmpFile_CmNetworkInfo {
    int16_t nPortNo = 0;
    int32_t nIPAddress = 0;
    static constexpr int kBlockSize = 6;
    void FromBlock(const char* Block);
};

struct TCmpFile_CmProjHeader {
    int32_t m_bUsedSecurityKey = 0;
    QString m_strAutoSecurityKey;
    uint32_t m_nInverter = 0;
    QString m_strInverter;
    QString m_strComment;
    QString m_strUserData;
    uint32_t m_nSoftNo = 0;
    TCmpFile_CmNetworkInfo m_networkInfo;
    TCmpFile_AxisInfo m_AxisInfoHeader;
};

struct TCmpFile_SelectInfo {
    QString cNameEng;
    uint32_t lNameID = 0;
};

struct TCmpFile_NodeSelectData {
    TCmpFile_SelectInfo clsCapa;
    TCmpFile_SelectInfo clsCtrl;
    TCmpFile_SelectInfo clsInitial;
};

struct TCmpFile_HeaderData {
    uint16_t nFileSpec = 0;
    QString strFileType;
    QString strMadeBy;
    QString strDateTime;
    TCmpFile_AxisInfo clsAxisInfo;
    QString strComment;
    uint16_t nComLen = 0;
    TCmpFile_NodeSelectData clsSelect;
};

struct TCmpFile_PrmInfo {
    QString cPrmNumber;
    QString cPrmName;
    QString cUnitName;
};

struct TCmpFile_FilePrmData {
    TCmpFile_PrmInfo clsPrmInfo;
    QString pVal;
};

// The header scrambler: the same call scrambles a plain block and unscrambles a scrambled one.
QByteArray CmpFile_Scramble(const QByteArray& Block, const QByteArray& Key1, const QByteArray& Key2);

// What the wait message says while reading the parameter archive takes long.
inline const QString kCmpReadingWaitText = QStringLiteral("Please wait reading the drive file...");

class TCmpFile
{
public:
    // The archive must start within this many bytes of the file.
    static constexpr qsizetype kArchiveSearchLimit = 4 * 1024 * 1024;
    // Larger drive files and parameter lists are refused.
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
    static constexpr qint64 kMaxParameterListSize = 16 * 1024 * 1024;
    // Larger archive listings are refused.
    static constexpr qint64 kMaxArchiveListingSize = 16 * 1024 * 1024;
    // How long reading the archive may take, listing and extraction together.
    static constexpr int kArchiveTimeoutMs = 30000;

    TCmpFile_CmProjHeader Header;
    TCmpFile_HeaderData m_HeaderData;
    uint16_t m_nPrmCnt = 0;
    QList<TCmpFile_FilePrmData> m_pFilePrmData;
    bool m_blnHeaderLoaded = false;
    bool m_blnParametersLoaded = false;
    int32_t m_intFilePrmDataIndex = 0;
    QString m_strHeaderFileName;
    // The parameter list's path in the archive, once it was read.
    QString m_strParametersFileName;
    // Why the last load failed, in words for the user; empty after a success.
    QString LastError;
    // The last load ended because the user cancelled its wait.
    bool Cancelled = false;
    // The last load found no regular file under the name: its file type (S_IFIFO, S_IFDIR...), else 0.
    uint32_t NotRegularFile = 0;
    // The time-out of reading the archive (kArchiveTimeoutMs unless a test shortens it).
    int ArchiveTimeoutMs = kArchiveTimeoutMs;

    // Clears the record and reads the header of the file, unscrambled with
    // the keys of the settings.
    bool LoadHeader(const QString& FileName);
    // The same for the bytes of a file (at least its version, length and header block).
    bool LoadHeaderFromBytes(const QByteArray& Bytes, const QByteArray& Key1, const QByteArray& Key2);
    // Extracts and reads the parameter list of the file whose header was
    // read; True only when the list was read.
    bool LoadParameters(const QByteArray& Password);
    // Reads a parameter list's lines into the record.
    void ReadParameterList(const QByteArray& Text);

    bool FirstFilePrmData(QString& PrmNumber, QString& PrmName, QString& UnitName, QString& Val);
    bool NextFilePrmData(QString& PrmNumber, QString& PrmName, QString& UnitName, QString& Val);
    void Clear();

    // From the parameter list when it was read, else from the header, else -1.
    int32_t GetSoftwareNo() const;
    int32_t GetCapacityID() const;
    int32_t GetControlID() const;
    int32_t GetInitializeID() const;
    // From the parameter list; empty without it.
    QString GetCapacityName() const;
    QString GetControlName() const;
    int32_t GetParameterCount() const;
    int32_t FirstFilePrmIndex() const;
    int32_t LastFilePrmIndex() const;
    TCmpFile_FilePrmData GetFilePrmData(int32_t Index) const;

private:
    bool fail(const QString& Message);
    bool filePrmData(QString& PrmNumber, QString& PrmName, QString& UnitName, QString& Val);
    void readListLine(const QStringList& Items);
    int32_t fromListOrHeader(int32_t ListValue, int32_t HeaderValue) const;
};
