#include "TaggedTextFile.h"

#include "platform/Messages.h"
#include "platform/AnsiCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

int32_t resultOf(QFileDevice::FileError error)
{
    return error == QFileDevice::NoError ? 0 : static_cast<int32_t>(error);
}

int32_t readAnsiBytes(const QString& FileName, QByteArray& bytes)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return resultOf(file.error() == QFileDevice::NoError ? QFileDevice::OpenError : file.error());
    if (file.size() > kMaxTaggedTextFileBytes)
        return resultOf(QFileDevice::ReadError);
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return resultOf(file.error());
    return 0;
}

// The first position from i on that holds a character up to CR (line ends
// among them), n when there is none.
qsizetype nextControl(const char16_t* text, qsizetype i, qsizetype n)
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        // Zero exactly where a character is at most CR.
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(chars, cr), zero));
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

int32_t Read_Ansi_Text_Lines(const QString& FileName, QStringList& Lines)
{
    Lines.clear();
    QByteArray bytes;
    if (const int32_t result = readAnsiBytes(FileName, bytes))
        return result;
    Lines = platform::ansiLines(bytes);
    return 0;
}

int32_t Read_Ansi_Text_Views(const QString& FileName, QString& Text, std::vector<QStringView>& Lines)
{
    Text.clear();
    Lines.clear();
    QByteArray bytes;
    if (const int32_t result = readAnsiBytes(FileName, bytes))
        return result;
    Text = platform::fromWindows1252(bytes);
    // As platform::ansiLines: CR LF, LF or CR ends a line.
    const char16_t* text = reinterpret_cast<const char16_t*>(Text.constData());
    const qsizetype n = Text.size();
    qsizetype start = 0;
    for (qsizetype i = nextControl(text, 0, n); i < n; i = nextControl(text, i + 1, n)) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            Lines.emplace_back(text + start, i - start);
            if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        Lines.emplace_back(text + start, n - start);
    return 0;
}

int32_t Write_Ansi_Text_Lines(const QString& FileName, const QStringList& Lines)
{
    QSaveFile file(FileName);
    // Unbuffered: a buffered write that the disk cuts short still commits.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return resultOf(file.error() == QFileDevice::NoError ? QFileDevice::OpenError : file.error());
    const QByteArray bytes = platform::ansiText(Lines);
    // A short write (the disk full) is no error of the device: test the count.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return resultOf(QFileDevice::WriteError);
    }
    if (!file.commit())
        return resultOf(file.error() == QFileDevice::NoError ? QFileDevice::WriteError : file.error());
    return 0;
}

namespace
{

// A regular file that holds exactly these bytes.
bool holdsBytes(const QString& FileName, const QByteArray& bytes)
{
    const QFileInfo info(FileName);
    if (!info.isFile() || info.size() != bytes.size())
        return false;
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) && file.readAll() == bytes && file.error() == QFileDevice::NoError;
}

} // namespace

int32_t Write_Ansi_Scratch_Lines(const QString& FileName, const QStringList& Lines)
{
    const QByteArray bytes = platform::ansiText(Lines);
    // A scratch file that already holds these lines stays as it is: reading
    // it costs less than replacing it.
    if (holdsBytes(FileName, bytes))
        return 0;
    const QString partial = FileName + QStringLiteral(".partial");
    QFile::remove(partial);
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return resultOf(file.error() == QFileDevice::NoError ? QFileDevice::OpenError : file.error());
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        QFile::remove(partial);
        return resultOf(QFileDevice::WriteError);
    }
    // The old file goes first: a file system flushes a file that a rename
    // replaces, which costs milliseconds a scratch file does not need.
    QFile::remove(FileName);
    if (!QFile::rename(partial, FileName)) {
        QFile::remove(partial);
        return resultOf(QFileDevice::RenameError);
    }
    return 0;
}

TTaggedTextFile Tagged_Text_File;

TTaggedTextFile::TTaggedTextFile() = default;
TTaggedTextFile::~TTaggedTextFile() = default;

int32_t TTaggedTextFile::openForReading(const QString& FileName)
{
    close();
    const int32_t result = Read_Ansi_Text_Lines(FileName, lines_);
    next_ = 0;
    reading_ = result == 0;
    return result;
}

int32_t TTaggedTextFile::readLine(QString& Line)
{
    if (!reading_ || atEnd()) {
        Line.clear();
        return resultOf(QFileDevice::ReadError);
    }
    Line = lines_[next_++];
    return 0;
}

int32_t TTaggedTextFile::openForWriting(const QString& FileName)
{
    close();
    auto file = std::make_unique<QSaveFile>(FileName);
    // Unbuffered: a buffered write that the disk cuts short still commits.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return resultOf(file->error() == QFileDevice::NoError ? QFileDevice::OpenError : file->error());
    output_ = std::move(file);
    writeFailed_ = false;
    return 0;
}

void TTaggedTextFile::writeLine(const QString& Line)
{
    if (!output_ || writeFailed_)
        return;
    QByteArray bytes = platform::toWindows1252(Line);
    bytes += "\r\n";
    // A short write (the disk full) is no error of the device: test the count.
    if (output_->write(bytes) != bytes.size())
        writeFailed_ = true;
}

int32_t TTaggedTextFile::close()
{
    int32_t result = 0;
    if (output_ && writeFailed_) {
        output_->cancelWriting();
        output_->commit();
        result = resultOf(QFileDevice::WriteError);
    } else if (output_ && !output_->commit()) {
        result = resultOf(output_->error() == QFileDevice::NoError ? QFileDevice::WriteError : output_->error());
    }
    output_.reset();
    reading_ = false;
    lines_.clear();
    next_ = 0;
    return result;
}

bool Check_File_IO_Error(int32_t IOResult)
{
    if (IOResult == 0)
        return false;
    MessageDlg(QStringLiteral("FILE ERROR!"), TMsgDlgType::mtWarning, mbOK);
    return true;
}
