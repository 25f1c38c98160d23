// A Ctrlmate drive file as its reader takes it: the scrambled header through
// the archive reader, the search for the parameter archive, and the rest of
// the input read as a parameter list. Nothing is read beyond the input, a
// refused header always says why, and the list's entries match its count.

#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "files/CmpFile.h"
#include "files/CmpFileSettings.h"
#include "files/SevenZipArchive.h"

namespace fuzz
{

void CmpFile(const uint8_t* data, std::size_t size)
{
    // A copy of exactly the input, so that the sanitizers see any read past it.
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TCmpFile file;
    const bool loaded = file.LoadHeaderFromBytes(bytes, kDefaultCmpHeaderKey1, kDefaultCmpHeaderKey2);
    Require(loaded == file.m_blnHeaderLoaded);
    Require(loaded == file.LastError.isEmpty());
    Require(file.GetSoftwareNo() == (loaded ? file.Header.m_AxisInfoHeader.lSoft : -1));
    Require(file.GetParameterCount() == -1);

    const qsizetype start = sevenzip::FindArchiveStart(bytes, TCmpFile::kArchiveSearchLimit);
    Require(start == -1 || (start >= 0 && start + 32 <= bytes.size() && bytes.mid(start, 2) == "7z"));

    qsizetype listStart = 0;
    if (loaded) {
        const uint32_t length = uint32_t(uint8_t(bytes[2])) | uint32_t(uint8_t(bytes[3])) << 8 |
                                uint32_t(uint8_t(bytes[4])) << 16 | uint32_t(uint8_t(bytes[5])) << 24;
        listStart = 6 + qsizetype(length);
    }
    file.ReadParameterList(bytes.mid(listStart));
    Require(file.m_nPrmCnt == 0 ? file.m_pFilePrmData.isEmpty() : file.m_pFilePrmData.size() == file.m_nPrmCnt);
    QString number, name, unit, value;
    qsizetype walked = 0;
    for (bool more = file.FirstFilePrmData(number, name, unit, value); more && walked <= file.m_pFilePrmData.size();
         more = file.NextFilePrmData(number, name, unit, value))
        ++walked;
    Require(walked <= file.m_pFilePrmData.size());
}

} // namespace fuzz
