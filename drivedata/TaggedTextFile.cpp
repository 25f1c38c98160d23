/*
 * Reads and writes line-based Windows-1252 text files and turns failures into a TFileIOResult,
 * which compares equal to 0 on success. Reading loads the whole file and splits it into lines,
 * either as separate strings or as views into one text. The TTaggedTextFile object hands such
 * lines out one at a time, or collects written lines in a file replacement that is committed only
 * by close. Each open call closes what the object held before. Check_File_IO_Error shows a failure
 * to the user.
 */
#include "TaggedTextFile.h"

#include "platform/AnsiCodec.h"
#include "platform/FileReplacement.h"
#include "platform/Messages.h"
#include "platform/UserFileAccess.h"

#include <QFile>
#include <QFileInfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Why a replacement kept the old file.
TFileIOResult replacementFailure(const platform::FileReplacement& File)
{
    return TFileIOResult::Failure(File.error(), File.fileName(), TFileAccess::Write, File.reason());
}

// A device's failure, or Fallback when the device holds no error of its own.
TFileIOResult failureOf(const QFileDevice& File, QFileDevice::FileError Fallback, TFileAccess Access)
{
    // The fallback keeps a failure from being reported with the code for no error.
    const bool own = File.error() != QFileDevice::NoError;
    return TFileIOResult::Failure(own ? File.error() : Fallback, File.fileName(), Access, FileFailureReason(File));
}

// One decimal place: 1572864 bytes give "1.5".
QString megabytes(qint64 Bytes)
{
    return QString::number(static_cast<double>(Bytes) / (1024.0 * 1024.0), 'f', 1);
}

// The size is checked before readAll, so an oversized file is refused without being loaded.
// NotRegular travels with the failure because Check_File_IO_Error picks a different message for
// it.
TFileIOResult readAnsiBytes(const QString& FileName, QByteArray& bytes)
{
    QFile file(FileName);
    if (platform::UserFileRefusal refusal; !platform::OpenUserFile(file, refusal)) {
        TFileIOResult failure =
            TFileIOResult::Failure(QFileDevice::OpenError, FileName, TFileAccess::Read, refusal.Reason);
        failure.NotRegular = refusal.NotRegular;
        return failure;
    }
    if (file.size() > kMaxTaggedTextFileBytes)
        return TFileIOResult::Failure(QFileDevice::ReadError, FileName, TFileAccess::Read,
                                      QStringLiteral("at %1 MB it is larger than the %2 MB a file of the program holds")
                                          .arg(megabytes(file.size()), megabytes(kMaxTaggedTextFileBytes)));
    bytes = file.readAll();
    // readAll returns whatever it got before an error, so only the device's error state tells a
    // partial read from a full one.
    if (file.error() != QFileDevice::NoError)
        return failureOf(file, QFileDevice::ReadError, TFileAccess::Read);
    return {};
}

// The first position from i on that holds a character up to CR (line ends
// among them), n when there is none.
qsizetype nextControl(const char16_t* text, qsizetype i, qsizetype n)
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i zero = _mm_setzero_si128();
    // Each step loads 8 characters (16 bytes), and the bound keeps the load inside the text. The
    // up to 7 characters left over go through the plain loop below.
    for (; i + 8 <= n; i += 8) {
        // The subtraction saturates at 0: LF (10) minus 13 gives 0, while "A" (65) gives 52.
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        // Zero exactly where a character is at most CR.
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(chars, cr), zero));
        // The mask has two bits per character, so a hit at character 3 sets bits 6 and 7; the
        // lowest set bit, 6, halved gives 3.
        if (mask != 0)
            return i + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
    }
#endif
    for (; i < n; ++i)
        if (text[i] <= u'\r')
            return i;
    return n;
}

} // namespace

TFileIOResult TFileIOResult::Failure(QFileDevice::FileError Error, const QString& FileName, TFileAccess Access,
                                     const QString& Reason)
{
    TFileIOResult r;
    // A failure must not carry code 0, which callers read as success.
    r.Code = Error == QFileDevice::NoError ? static_cast<int32_t>(QFileDevice::UnspecifiedError)
                                           : static_cast<int32_t>(Error);
    r.FileName = FileName;
    r.Access = Access;
    r.Reason = Reason;
    return r;
}

TFileIOResult Read_Ansi_Text_Lines(const QString& FileName, QStringList& Lines)
{
    Lines.clear();
    QByteArray bytes;
    if (TFileIOResult result = readAnsiBytes(FileName, bytes))
        return result;
    Lines = platform::ansiLines(bytes);
    return {};
}

// The views point into Text, so the caller has to keep Text alive and unchanged while using Lines.
// On failure both are left empty.
TFileIOResult Read_Ansi_Text_Views(const QString& FileName, QString& Text, std::vector<QStringView>& Lines)
{
    Text.clear();
    Lines.clear();
    QByteArray bytes;
    if (TFileIOResult result = readAnsiBytes(FileName, bytes))
        return result;
    Text = platform::fromWindows1252(bytes);
    // As platform::ansiLines: CR LF, LF or CR ends a line.
    const char16_t* text = reinterpret_cast<const char16_t*>(Text.constData());
    const qsizetype n = Text.size();
    qsizetype start = 0;
    // nextControl also stops at tabs and other low characters, which stay part of their line. For
    // "a\r\nb" it stops at 1, stores "a", steps over the LF and sets start to 3; "b" is added
    // after the loop.
    for (qsizetype i = nextControl(text, 0, n); i < n; i = nextControl(text, i + 1, n)) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            Lines.emplace_back(text + start, i - start);
            if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // Text after the last line end is a line of its own, but a file that finishes with a line end
    // gets no extra empty line.
    if (start < n)
        Lines.emplace_back(text + start, n - start);
    return {};
}

TFileIOResult Write_Ansi_Text_Lines(const QString& FileName, const QStringList& Lines)
{
    platform::FileReplacement file(FileName);
    if (file.open() && file.write(platform::ansiText(Lines)) && file.commit())
        return {};
    return replacementFailure(file);
}

namespace
{

// A regular file that holds exactly these bytes.
bool holdsBytes(const QString& FileName, const QByteArray& bytes)
{
    // The size comparison comes before the read, so a file of another length is rejected without
    // reading its content.
    QFile file(FileName);
    platform::UserFileRefusal refusal;
    return platform::OpenUserFile(file, refusal) && file.size() == bytes.size() && file.readAll() == bytes &&
           file.error() == QFileDevice::NoError;
}

} // namespace

// Writes the bytes under a second name and renames that file once it is complete, so a failed
// write leaves the old file in place.
TFileIOResult Write_Ansi_Scratch_Lines(const QString& FileName, const QStringList& Lines)
{
    const QByteArray bytes = platform::ansiText(Lines);
    // A scratch file that already holds these lines stays as it is: reading
    // it costs less than replacing it.
    if (holdsBytes(FileName, bytes))
        return {};
    const QString partial = FileName + QStringLiteral(".partial");
    QFile::remove(partial);
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return TFileIOResult::Failure(file.error(), FileName, TFileAccess::Write, file.errorString());
    const bool written = WriteAllBytes(file, bytes) && file.flush();
    // Taken before close, which clears the device's error text.
    const QString why = FileFailureReason(file);
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        QFile::remove(partial);
        return TFileIOResult::Failure(QFileDevice::WriteError, FileName, TFileAccess::Write, why);
    }
    // The old file goes first: a file system flushes a file that a rename
    // replaces, which costs milliseconds a scratch file does not need.
    QFile::remove(FileName);
    // QFile's rename does not overwrite an existing file, so this also depends on the removal
    // above.
    if (!file.rename(FileName)) {
        const TFileIOResult failed =
            TFileIOResult::Failure(QFileDevice::RenameError, FileName, TFileAccess::Write, file.errorString());
        QFile::remove(partial);
        return failed;
    }
    return {};
}

TTaggedTextFile Tagged_Text_File;

TTaggedTextFile::TTaggedTextFile() = default;
TTaggedTextFile::~TTaggedTextFile() = default;

TFileIOResult TTaggedTextFile::openForReading(const QString& FileName)
{
    close();
    fileName_ = FileName;
    TFileIOResult result = Read_Ansi_Text_Lines(FileName, lines_);
    next_ = 0;
    // Stays false after a failed read, so a following readLine fails instead of returning lines.
    reading_ = result == 0;
    return result;
}

void TTaggedTextFile::openContentForReading(const QString& FileName, const QByteArray& Content)
{
    close();
    fileName_ = FileName;
    lines_ = platform::ansiLines(Content);
    next_ = 0;
    reading_ = true;
}

// An empty Line is no sign of the end, since blank lines are returned with success; callers have
// to test the result. Reading past the last line or without an open reader is a failure.
TFileIOResult TTaggedTextFile::readLine(QString& Line)
{
    if (!reading_ || atEnd()) {
        Line.clear();
        return TFileIOResult::Failure(QFileDevice::ReadError, fileName_, TFileAccess::Read,
                                      QStringLiteral("it ends before its last section"));
    }
    Line = lines_[next_++];
    return {};
}

TFileIOResult TTaggedTextFile::openForWriting(const QString& FileName)
{
    close();
    fileName_ = FileName;
    auto file = std::make_unique<platform::FileReplacement>(FileName);
    if (!file->open())
        return replacementFailure(*file);
    // Stored only once it is open, so after a failed open writeLine does nothing.
    output_ = std::move(file);
    return {};
}

// Adds CR LF itself, so "A=1" becomes 5 bytes. It returns nothing, and callers learn of a write
// failure from close.
void TTaggedTextFile::writeLine(const QString& Line)
{
    if (!output_)
        return;
    QByteArray bytes = platform::toWindows1252(Line);
    bytes += "\r\n";
    output_->write(bytes); // a failure is kept for close, and later lines are not written
}

// Commits a writer's output and returns the object to its unopened state. The failure is built
// before output_ is reset, because its details come from that object. Closing a reader or an
// unopened object succeeds.
TFileIOResult TTaggedTextFile::close()
{
    TFileIOResult result;
    if (output_ && !output_->commit())
        result = replacementFailure(*output_);
    output_.reset();
    reading_ = false;
    lines_.clear();
    next_ = 0;
    return result;
}

// True means there was an error and the user has already been shown it, so the caller only has to
// stop.
bool Check_File_IO_Error(const TFileIOResult& IOResult)
{
    if (IOResult == 0)
        return false;
    if (IOResult.NotRegular != 0) {
        MessageDlgDetailed(QStringLiteral("File is not a regular file!"),
                           NotRegularFileText(IOResult.FileName, IOResult.NotRegular), TMsgDlgType::mtInformation,
                           mbOK);
        return true;
    }
    MessageDlgDetailed(QStringLiteral("FILE ERROR!"),
                       FileProblemText(IOResult.FileName, IOResult.Access, IOResult.Reason), TMsgDlgType::mtWarning,
                       mbOK);
    return true;
}
