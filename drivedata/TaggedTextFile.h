#pragma once
// The text file of the project file unit, shared by the project writer, the
// project reader and the definition-file loader (one file open at a time).
// Files are ANSI text (Windows-1252, CR LF). Reading takes the whole file at
// once; writing goes to a temporary file beside the target that replaces it
// only when everything was written, so a failed save leaves the old file.
//
// Operations return an input/output result: 0 for success, otherwise a
// QFileDevice::FileError code, with the file and the system's reason.

#include "platform/FileProblem.h"

#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <sys/types.h>
#include <vector>

namespace platform
{
class FileReplacement;
}

struct TFileIOResult {
    int32_t Code = 0;
    QString FileName;
    TFileAccess Access = TFileAccess::Read;
    QString Reason; // the system's text of what went wrong
    mode_t NotRegular = 0; // the file type found under the name when it is no regular file

    static TFileIOResult Failure(QFileDevice::FileError Error, const QString& FileName, TFileAccess Access,
                                 const QString& Reason);
    operator int32_t() const { return Code; }
};

// Larger files are not the program's text files; reading them is refused.
constexpr qint64 kMaxTaggedTextFileBytes = 64LL * 1024 * 1024;

// Reads a whole ANSI text file as lines.
TFileIOResult Read_Ansi_Text_Lines(const QString& FileName, QStringList& Lines);
// The same as one text, with its lines as views into it (split the same way).
TFileIOResult Read_Ansi_Text_Views(const QString& FileName, QString& Text, std::vector<QStringView>& Lines);
// Writes the lines (each ended by CR LF) through a temporary file renamed over
// the target, once the data is on the disk.
TFileIOResult Write_Ansi_Text_Lines(const QString& FileName, const QStringList& Lines);
// The same for the program's own scratch files (in the temporary folder),
// without waiting for the disk: they need not outlive a crash.
TFileIOResult Write_Ansi_Scratch_Lines(const QString& FileName, const QStringList& Lines);

class TTaggedTextFile {
public:
    TTaggedTextFile();
    ~TTaggedTextFile();

    TFileIOResult openForReading(const QString& FileName);
    // Reads the lines of a file's content read before (from a checked descriptor).
    void openContentForReading(const QString& FileName, const QByteArray& Content);
    bool atEnd() const { return next_ >= lines_.size(); }
    // The next line (empty at the end of the file, with a non-zero result).
    TFileIOResult readLine(QString& Line);

    TFileIOResult openForWriting(const QString& FileName);
    void writeLine(const QString& Line);

    // Ends reading, or commits what was written; the result carries any
    // error of the writes before it.
    TFileIOResult close();
    bool isOpen() const { return reading_ || output_; }

private:
    QStringList lines_;
    qsizetype next_ = 0;
    bool reading_ = false;
    QString fileName_;
    std::unique_ptr<platform::FileReplacement> output_; // the first failed write is kept in it
};

extern TTaggedTextFile Tagged_Text_File;

// For a failed result shows the warning "FILE ERROR!", with the file and the
// reason under it ("File is not a regular file!" for a pipe, a folder...),
// and returns true.
bool Check_File_IO_Error(const TFileIOResult& IOResult);
