/*
 * Reads a drive file in two stages. LoadHeader unscrambles the binary header at the front;
 * LoadParameters then opens the same file again, finds the 7-Zip archive inside it, extracts the
 * parameter list and parses its comma-separated lines. The header has to be loaded first, because
 * the second stage takes the file name from it. The getters answer from the list once it is loaded
 * and from the header before that. The loading methods return false on failure and leave the
 * reason in LastError. One index serves both as the parser's write position and as the cursor of
 * the First and Next calls.
 */
#include "CmpFile.h"

#include "CmpFileSettings.h"
#include "CmpWorkFolders.h"
#include "HvsPortC.h"
#include "HvsPortC_Mfc.h"
#include "SevenZipArchive.h"

#include "platform/AnsiCodec.h"
#include "platform/Folders.h"
#include "platform/UserFileAccess.h"
#include "platform/WaitMessage.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>

namespace
{

// Compared with the end of an item's path, ignoring case, so the list may also lie in a folder of
// the archive.
const QString kParameterListName = QStringLiteral("CmEdtPrm.qpf");

// Puts the number together from its lowest byte first, whatever the alignment or the machine's
// byte order: 2C 01 00 00 gives 300, and FF FF FF FF gives -1. Four readable bytes are required.
int32_t int32At(const char* At)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uint8_t(At[i]);
    return static_cast<int32_t>(v);
}

// An FNV-1a hash running over the first key and then the second. It is part of the file format,
// since another seed would give another key stream. The arithmetic is unsigned and wraps, and the
// cast to uint8_t gives the same seed whether char is signed or not.
uint32_t keySeed(const QByteArray& Key1, const QByteArray& Key2)
{
    uint32_t seed = 2166136261u;
    for (const QByteArray* key : {&Key1, &Key2})
        for (char c : *key)
            seed = (seed ^ uint8_t(c)) * 16777619u;
    return seed;
}

// Words a read error with the field that was being read. The end-of-file case leaves the switch
// and shares the last return.
QString damagedHeader(const QString& Field, const THvsArchiveException& e)
{
    switch (e.cause) {
    case THvsArchiveException::generic:
        return QStringLiteral("The drive header of the file is damaged: %1 has an impossible length.").arg(Field);
    case THvsArchiveException::writeOnly:
        return QStringLiteral("The drive header of the file cannot be read.");
    case THvsArchiveException::endOfFile:
        break;
    }
    return QStringLiteral("The drive header of the file is damaged: %1 runs past its end.").arg(Field);
}

} // namespace

// Reads number by number at fixed offsets, so padding and byte order of the struct do not matter.
// The nine numbers of the tail start at byte 28, the last one at 28 + 4 * 8 = 60, so the block
// must hold at least 64 bytes. The order of the pointers is the order in the file.
void TCmpFile_AxisInfo::FromBlock(const char* Block)
{
    lAxis = int32At(Block);
    lInverter = int32At(Block + 4);
    std::memcpy(cInvName, Block + 8, sizeof cInvName);
    int32_t* tail[] = {&lSoft,   &lCase,       &lCapacity, &lControl, &lInitialize, &lArea, &nFunc67H_Support,
                       &nUseUSB, &nAxisInfoIdx};
    for (int i = 0; i < 9; ++i)
        *tail[i] = int32At(Block + 28 + 4 * i);
}

QString TCmpFile_AxisInfo::InvName() const
{
    // The length stops at the first zero byte or at the end of the array, so a name that fills the
    // array without a terminator is read correctly.
    return platform::fromWindows1252(QByteArray(cInvName, int(qstrnlen(cInvName, sizeof cInvName))));
}

void TCmpFile_CmNetworkInfo::FromBlock(const char* Block)
{
    // The address follows the two port bytes directly, without padding. The port is kept signed,
    // so the bytes FF FF give -1.
    nPortNo = static_cast<int16_t>(uint8_t(Block[0]) | (uint8_t(Block[1]) << 8));
    nIPAddress = int32At(Block + 2);
}

// The key stream depends on the keys and the position, never on the data, which is why the XOR
// undoes itself. The generator advances once for each byte, so a block has to be processed from
// its beginning and cannot be decoded from the middle.
QByteArray CmpFile_Scramble(const QByteArray& Block, const QByteArray& Key1, const QByteArray& Key2)
{
    // A key stream of the generator seeded by both keys, mixed with the key
    // texts themselves; applying it twice gives the block back.
    QByteArray out(Block.size(), Qt::Uninitialized);
    THvsRandom random(keySeed(Key1, Key2));
    for (qsizetype i = 0; i < Block.size(); ++i) {
        uint8_t k = static_cast<uint8_t>(random.Next() >> 3);
        // The tests for empty keys also keep the remainder below from dividing by zero.
        if (!Key1.isEmpty())
            k ^= uint8_t(Key1[i % Key1.size()]);
        // The second key moves on every third byte: positions 0 to 2 use its first character, 3 to
        // 5 the second. This addition has to come after the XOR with the first key, as the other
        // order would give a different stream.
        if (!Key2.isEmpty())
            k = static_cast<uint8_t>(k + uint8_t(Key2[(i / 3) % Key2.size()]));
        out[i] = static_cast<char>(uint8_t(Block[i]) ^ k);
    }
    return out;
}

// Returns false so that a caller can record the message and leave in one statement.
bool TCmpFile::fail(const QString& Message)
{
    LastError = Message;
    return false;
}

// Both header loaders start with this, so after a failed load nothing of an earlier file is left.
void TCmpFile::Clear()
{
    Header = TCmpFile_CmProjHeader();
    m_HeaderData = TCmpFile_HeaderData();
    m_nPrmCnt = 0;
    m_pFilePrmData.clear();
    m_blnHeaderLoaded = false;
    m_blnParametersLoaded = false;
    m_intFilePrmDataIndex = 0;
    m_strHeaderFileName.clear();
    m_strParametersFileName.clear();
    LastError.clear();
    Cancelled = false;
    NotRegularFile = 0;
}

bool TCmpFile::LoadHeader(const QString& FileName)
{
    Clear();
    QFile file(FileName);
    if (platform::UserFileRefusal refusal; !platform::OpenUserFile(file, refusal)) {
        NotRegularFile = refusal.NotRegular;
        return fail(QStringLiteral("The file cannot be opened: %1.").arg(refusal.Reason));
    }
    // Only the version, the length and the header block are read here.
    const QByteArray start = file.read(6);
    qint64 length = 0;
    if (start.size() == 6) {
        length = int32At(start.constData() + 2);
        // With an impossible length nothing more is read. LoadHeaderFromBytes meets the same
        // length again and words the error, so a negative one is reported as such and one beyond
        // the limit as a header cut short.
        if (length < 0 || length > kMaxFileSize)
            length = 0;
    }
    const QByteArray bytes = start + file.read(length);
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("The file cannot be read: %1.").arg(file.errorString()));
    file.close();
    if (!LoadHeaderFromBytes(bytes, CmpHeaderKey1(), CmpHeaderKey2()))
        return false;
    // Set after the decoding, because LoadHeaderFromBytes clears the object and would wipe the
    // name. LoadParameters opens the file by it.
    m_strHeaderFileName = FileName;
    return true;
}

// Decodes into a local header and copies it to Header only when every field was read, so a damaged
// file never leaves a half-filled one.
bool TCmpFile::LoadHeaderFromBytes(const QByteArray& Bytes, const QByteArray& Key1, const QByteArray& Key2)
{
    Clear();
    if (Bytes.size() < 6)
        return fail(QStringLiteral("The file is not a Ctrlmate drive file: it is too short for a drive header."));
    const uint16_t version = static_cast<uint16_t>(uint8_t(Bytes[0]) | (uint8_t(Bytes[1]) << 8));
    if (version != 1)
        return fail(
            QStringLiteral("The file is not a Ctrlmate drive file of a known kind (header version %1).").arg(version));
    const int32_t length = int32At(Bytes.constData() + 2);
    if (length < 0)
        return fail(QStringLiteral("The drive header of the file is damaged: its length is negative."));
    // The earlier size check keeps the subtraction from going below 0. For a length of 200 in a
    // file of 106 bytes the message says that 100 of 200 bytes are there.
    if (length > Bytes.size() - 6)
        return fail(QStringLiteral("The drive header of the file is cut short: %1 of its %2 bytes are there.")
                        .arg(Bytes.size() - 6)
                        .arg(length));

    const QByteArray plain = CmpFile_Scramble(Bytes.mid(6, length), Key1, Key2);
    THvsArchive ar(plain);
    TCmpFile_CmProjHeader h;
    QString field;
    try {
        // The name is set before each read, so that the handler below can tell which field failed.
        // The reads follow the layout of the file; the strings vary in length, so no field can be
        // left out or moved.
        field = QStringLiteral("the security key flag");
        h.m_bUsedSecurityKey = ar.ReadBool() ? 1 : 0;
        field = QStringLiteral("the security key");
        h.m_strAutoSecurityKey = ar.ReadString();
        field = QStringLiteral("the drive series number");
        h.m_nInverter = ar.ReadDWord();
        field = QStringLiteral("the drive series name");
        h.m_strInverter = ar.ReadString();
        field = QStringLiteral("the comment");
        h.m_strComment = ar.ReadString();
        field = QStringLiteral("the user data");
        h.m_strUserData = ar.ReadString();
        field = QStringLiteral("the software number");
        h.m_nSoftNo = ar.ReadDWord();
        field = QStringLiteral("the network information");
        char network[TCmpFile_CmNetworkInfo::kBlockSize];
        ar.Read(network, sizeof network);
        h.m_networkInfo.FromBlock(network);
        field = QStringLiteral("the drive information");
        char axis[TCmpFile_AxisInfo::kBlockSize];
        ar.Read(axis, sizeof axis);
        h.m_AxisInfoHeader.FromBlock(axis);
    } catch (const THvsArchiveException& e) {
        return fail(damagedHeader(field, e));
    }
    Header = h;
    m_blnHeaderLoaded = true;
    return true;
}

// Resets what belongs to the list but keeps the header, so it can be called again for the same
// file, for example with another password.
bool TCmpFile::LoadParameters(const QByteArray& Password)
{
    m_blnParametersLoaded = false;
    m_HeaderData = TCmpFile_HeaderData();
    m_nPrmCnt = 0;
    m_pFilePrmData.clear();
    m_intFilePrmDataIndex = 0;
    m_strParametersFileName.clear();
    LastError.clear();
    Cancelled = false;
    if (!m_blnHeaderLoaded)
        return fail(QStringLiteral("The drive header of the file has not been read."));

    QFile file(m_strHeaderFileName);
    if (platform::UserFileRefusal refusal; !platform::OpenUserFile(file, refusal)) {
        NotRegularFile = refusal.NotRegular;
        return fail(QStringLiteral("The file cannot be opened: %1.").arg(refusal.Reason));
    }
    // Checked before readAll, so that an oversized file is not taken into memory.
    if (file.size() > kMaxFileSize)
        return fail(QStringLiteral("The file is too large for a Ctrlmate drive file."));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("The file cannot be read: %1.").arg(file.errorString()));
    file.close();
    const qsizetype start = sevenzip::FindArchiveStart(bytes, kArchiveSearchLimit);
    if (start < 0)
        return fail(QStringLiteral("The file holds no parameter archive."));

    // The copy of the archive is kept in a folder of our own, removed at the end (or at the next start).
    const QString privateFolder = platform::temporaryFilesFolder();
    if (privateFolder.isEmpty())
        return fail(QStringLiteral("No private temporary folder is available to extract the parameter list."));
    QTemporaryDir work(CmpWorkFolderTemplate(privateFolder));
    if (!work.isValid())
        return fail(QStringLiteral("The parameter list cannot be extracted: %1.").arg(work.errorString()));
    // The copy holds everything from the start of the archive to the end of the file, under the
    // file's own name with ".7z" added.
    const QString archive = work.filePath(QFileInfo(m_strHeaderFileName).fileName() + QStringLiteral(".7z"));
    {
        // The inner scope closes the copy, and so flushes it, before the 7-Zip program opens it by
        // name.
        QFile copy(archive);
        if (!copy.open(QIODevice::WriteOnly) ||
            copy.write(bytes.constData() + start, bytes.size() - start) != bytes.size() - start)
            return fail(QStringLiteral("The parameter archive cannot be copied: %1.").arg(copy.errorString()));
    }

    // One deadline for both runs of the 7-Zip program, and one wait message, with Cancel, when they take long.
    const QDeadlineTimer deadline(ArchiveTimeoutMs);
    TCancellableWait wait(kCmpReadingWaitText);
    // Used for the two runs that can be cancelled: it notes whether the user stopped the wait, so
    // that a caller can tell this from a real failure. The checks in between use plain fail.
    const auto failRun = [&](const QString& Message) {
        Cancelled = wait.IsCancelled();
        return fail(Message);
    };
    QList<TSevenZipItem> items;
    QString error;
    if (!sevenzip::ListItems(archive, Password, items, error, kMaxArchiveListingSize, deadline, &wait))
        return failRun(QStringLiteral("The parameter archive of the file cannot be read. %1").arg(error));
    // Points into items, so items must not change until ReadItem has been called.
    const TSevenZipItem* list = nullptr;
    // The loop goes on after the list is found: one bad path or link anywhere refuses the whole
    // archive, before anything is extracted.
    for (const TSevenZipItem& item : items) {
        if (!sevenzip::IsSafeItemPath(item.Path))
            return fail(QStringLiteral("The parameter archive of the file is refused: its item \"%1\" would be "
                                       "placed outside the folder it is extracted to.")
                            .arg(item.Path));
        if (item.Link)
            return fail(QStringLiteral("The parameter archive of the file is refused: its item \"%1\" is a link.")
                            .arg(item.Path));
        if (!list && !item.Folder && item.Path.endsWith(kParameterListName, Qt::CaseInsensitive))
            list = &item;
    }
    // Which item is meant must be plain: the one checked is the one read.
    if (const QString twice = sevenzip::DuplicatePath(items); !twice.isEmpty())
        return fail(QStringLiteral("The parameter archive of the file is refused: it holds more than one item "
                                   "named \"%1\".")
                        .arg(twice));
    if (!list)
        return fail(
            QStringLiteral("The parameter archive of the file holds no parameter list (%1).").arg(kParameterListName));
    // Extraction selects by path, so the path of the list must pick exactly one item.
    if (sevenzip::ItemsSelectedBy(items, list->Path) != 1)
        return fail(QStringLiteral("The parameter archive of the file is refused: it holds items inside its "
                                   "parameter list \"%1\".")
                        .arg(list->Path));
    // Decided by the size in the listing, before the second run of the 7-Zip program.
    if (list->Size > kMaxParameterListSize)
        return fail(QStringLiteral("The parameter list of the file is too large (%1 bytes).").arg(list->Size));

    QByteArray content;
    if (!sevenzip::ReadItem(archive, Password, *list, kMaxParameterListSize, deadline, content, error, &wait))
        return failRun(QStringLiteral("The parameter list of the file cannot be extracted. %1").arg(error));
    m_strParametersFileName = list->Path;
    ReadParameterList(content);
    // Set last, because the getters switch from the header to the list on this flag. The parser
    // reports no errors, so a list without a single known line also counts as loaded, with 0
    // parameters.
    m_blnParametersLoaded = true;
    return true; // the work folder and everything in it go with `work`
}

// Replaces the earlier list contents but leaves the loaded flag alone; setting it is up to
// LoadParameters. Lines are split at every comma, without any quoting, and lines with fewer than
// two items are ignored.
void TCmpFile::ReadParameterList(const QByteArray& Text)
{
    m_HeaderData = TCmpFile_HeaderData();
    m_nPrmCnt = 0;
    m_pFilePrmData.clear();
    m_intFilePrmDataIndex = 0;
    for (const QString& line : platform::ansiLines(Text)) {
        QStringList items = line.split(u',');
        for (QString& item : items)
            item = item.trimmed();
        if (items.size() >= 2)
            readListLine(items);
    }
}

void TCmpFile::readListLine(const QStringList& Items)
{
    const QString key = Items.first().toLower();
    // The number of values after the key. A line counts only if both its key, in any case, and
    // this number fit; other lines are passed over without an error.
    const qsizetype n = Items.size() - 1;
    auto number = [&Items](int i) { return HvsDecimalValue(Items.at(i)); };
    TCmpFile_HeaderData& h = m_HeaderData;
    TCmpFile_AxisInfo& a = h.clsAxisInfo;
    // Takes the three-value lines. "InverterCapacity,7,120,Text" sets the capacity to 7, the name
    // id to 120 and the name to "Text". The number of values is checked here because the branches
    // that call it test just the key.
    auto select = [&](TCmpFile_SelectInfo& s, int32_t& field) {
        if (n != 3)
            return;
        field = static_cast<int32_t>(number(1));
        s.lNameID = static_cast<uint32_t>(number(2));
        s.cNameEng = Items.at(3);
    };
    if (key == u"file-spec" && n == 1) {
        h.nFileSpec = static_cast<uint16_t>(number(1));
    } else if (key == u"filetype" && n == 1) {
        h.strFileType = Items.at(1);
    } else if (key == u"made-by" && n == 1) {
        h.strMadeBy = Items.at(1);
    } else if (key == u"datetime" && n == 1) {
        h.strDateTime = Items.at(1);
    } else if (key == u"invertertype" && n == 1) {
        // Cut to one byte less than the array, so that the zero fill below always leaves a
        // terminator.
        const QByteArray name = platform::toWindows1252(Items.at(1)).left(sizeof a.cInvName - 1);
        std::memset(a.cInvName, 0, sizeof a.cInvName);
        std::memcpy(a.cInvName, name.constData(), static_cast<std::size_t>(name.size()));
    } else if (key == u"invertersoft" && n == 1) {
        a.lSoft = static_cast<int32_t>(number(1));
    } else if (key == u"invertercase" && n == 1) {
        a.lCase = static_cast<int32_t>(number(1));
    } else if (key == u"invertercapacity") {
        select(h.clsSelect.clsCapa, a.lCapacity);
    } else if (key == u"invertercontrol") {
        select(h.clsSelect.clsCtrl, a.lControl);
    } else if (key == u"inverterinitialize") {
        select(h.clsSelect.clsInitial, a.lInitialize);
    } else if (key == u"commentcnt" && n == 1) {
        h.nComLen = static_cast<uint16_t>(number(1));
    } else if (key == u"comment" && n == 1) {
        h.strComment = Items.at(1);
    } else if (key == u"prmcnt" && n == 1) {
        // This line has to come before the parameters, since it creates their slots. A count of 0
        // is ignored, and a later non-zero one starts the list afresh.
        const uint16_t count = static_cast<uint16_t>(number(1));
        if (count == 0)
            return;
        m_nPrmCnt = count;
        m_pFilePrmData = QList<TCmpFile_FilePrmData>(count);
        m_intFilePrmDataIndex = 0;
    } else if (key == u"prm" && n == 4) {
        // Before any count the list is empty, so parameters that come too early are dropped here
        // as well. Fewer lines than announced leave empty slots at the end.
        if (m_intFilePrmDataIndex >= m_pFilePrmData.size())
            return; // beyond the count
        TCmpFile_FilePrmData& p = m_pFilePrmData[m_intFilePrmDataIndex++];
        // The line gives number, value, unit and name, in this order, so the value stands before
        // the unit and the name.
        p.clsPrmInfo.cPrmNumber = Items.at(1);
        p.pVal = Items.at(2);
        p.clsPrmInfo.cUnitName = Items.at(3);
        p.clsPrmInfo.cPrmName = Items.at(4);
    } else if (key == u"inverterid" && n == 1) {
        a.lInverter = static_cast<int32_t>(number(1));
    } else if (key == u"areaid" && n == 1) {
        a.lArea = static_cast<int32_t>(number(1));
    }
}

// An index outside the list gives an empty entry, and its empty number is what ends a walk. A slot
// that was never filled ends it in the same way.
bool TCmpFile::filePrmData(QString& PrmNumber, QString& PrmName, QString& UnitName, QString& Val)
{
    const TCmpFile_FilePrmData p = GetFilePrmData(m_intFilePrmDataIndex);
    PrmNumber = p.clsPrmInfo.cPrmNumber;
    PrmName = p.clsPrmInfo.cPrmName;
    UnitName = p.clsPrmInfo.cUnitName;
    Val = p.pVal;
    return !PrmNumber.isEmpty();
}

bool TCmpFile::FirstFilePrmData(QString& PrmNumber, QString& PrmName, QString& UnitName, QString& Val)
{
    // Needed even right after loading, when the index still stands behind the last entry parsed.
    m_intFilePrmDataIndex = 0;
    return filePrmData(PrmNumber, PrmName, UnitName, Val);
}

bool TCmpFile::NextFilePrmData(QString& PrmNumber, QString& PrmName, QString& UnitName, QString& Val)
{
    // The index stops one past the last entry, so further calls at the end keep returning false.
    if (m_intFilePrmDataIndex < m_pFilePrmData.size())
        ++m_intFilePrmDataIndex;
    return filePrmData(PrmNumber, PrmName, UnitName, Val);
}

// The order of preference behind the number getters: the list, then the header, then -1 when
// neither is loaded.
int32_t TCmpFile::fromListOrHeader(int32_t ListValue, int32_t HeaderValue) const
{
    if (m_blnParametersLoaded)
        return ListValue;
    return m_blnHeaderLoaded ? HeaderValue : -1;
}

int32_t TCmpFile::GetSoftwareNo() const
{
    return fromListOrHeader(m_HeaderData.clsAxisInfo.lSoft, Header.m_AxisInfoHeader.lSoft);
}

int32_t TCmpFile::GetCapacityID() const
{
    return fromListOrHeader(m_HeaderData.clsAxisInfo.lCapacity, Header.m_AxisInfoHeader.lCapacity);
}

int32_t TCmpFile::GetControlID() const
{
    return fromListOrHeader(m_HeaderData.clsAxisInfo.lControl, Header.m_AxisInfoHeader.lControl);
}

int32_t TCmpFile::GetInitializeID() const
{
    return fromListOrHeader(m_HeaderData.clsAxisInfo.lInitialize, Header.m_AxisInfoHeader.lInitialize);
}

QString TCmpFile::GetCapacityName() const
{
    // The header block carries just the number of the capacity, so there is no name until the list
    // is loaded.
    return m_blnParametersLoaded ? m_HeaderData.clsSelect.clsCapa.cNameEng : QString();
}

QString TCmpFile::GetControlName() const
{
    return m_blnParametersLoaded ? m_HeaderData.clsSelect.clsCtrl.cNameEng : QString();
}

int32_t TCmpFile::GetParameterCount() const
{
    // The announced count, which can be higher than the number of parameter lines found.
    return m_blnParametersLoaded ? m_nPrmCnt : -1;
}

int32_t TCmpFile::FirstFilePrmIndex() const
{
    return m_blnParametersLoaded ? 0 : -1;
}

int32_t TCmpFile::LastFilePrmIndex() const
{
    // For a loaded but empty list this is -1 while the first index is 0, so a loop from first to
    // last does not run.
    return m_blnParametersLoaded ? int32_t(m_pFilePrmData.size()) - 1 : -1;
}

TCmpFile_FilePrmData TCmpFile::GetFilePrmData(int32_t Index) const
{
    // An empty entry instead of an error; filePrmData depends on this to notice the end of the
    // list.
    if (Index < 0 || Index >= m_pFilePrmData.size())
        return {};
    return m_pFilePrmData[Index];
}
