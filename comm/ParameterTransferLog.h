#pragma once
// The "Project Transfer Information": the project's drive beside a target
// drive, and the parameters of the drive link's parameter error log (those
// the target drive does not have or whose value lies outside its range),
// each with the error text of its entry. Made as a rich text document in the
// window's text styles, saved as RTF or plain text, and shown through the
// modal seam (kind kParameterTransferLogKind, payload
// std::shared_ptr<TParameterTransferLog>), answered by the TDriveMsg window.

#include "model/TranslationStore.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class QTextBlock;
class QTextDocument;
struct CommErrorLog;

inline const QString kParameterTransferLogKind = QStringLiteral("transfer-information");

// The window's text styles, by number.
enum class TransferLogStyle { Normal = 0, Category = 7, Note = 8, BlueNormal = 10, BlackBold = 12 };

// Series, software version, model and control method of one drive, as shown.
struct TransferLogDrive {
    QString Series;
    QString Version;
    QString Model;
    QString ControlMethod;
};

struct TParameterTransferLog {
    TParameterTransferLog();
    ~TParameterTransferLog();

    TsiLang siLang1;
    TransferLogDrive Project; // Lbl_001 .. Lbl_004
    TransferLogDrive Target;  // Lbl_001a .. Lbl_004a
    std::unique_ptr<QTextDocument> Pinfo;

    QString text(int n) const { return siLang1[QStringLiteral("IDS_%1").arg(n)]; }
    // "Project data transfer <version> to <version>", made safe for a file name.
    QString ProposedFileName() const;
};

// The column text fitted to Width characters: shorter texts padded to Width
// and three more spaces, longer ones cut to Width and "...".
QString FitTransferLogColumn(const QString& Text, int Width = 50);

// The drives of the log: the project drive record and the target's catalogue
// indexes (series, software version, model, control method as the drive
// identification returns them). A Drive_Record of 0 or less leaves both empty.
void FillTransferLogDrives(TParameterTransferLog& Log, int32_t Drive_Record, int32_t intScanDriveSeriesIndex,
                           int32_t intScanFlashSeriesIndex, int32_t intScanModelSeriesIndex,
                           int32_t intScanFromControlModeIndex);
// Whether a paragraph of the document is a line of the drive comparison's two columns.
bool IsTransferLogColumnLine(const QTextBlock& Block);
// Writes the document: header, drive comparison, "Parameters:" and one
// paragraph per entry of the error log, in log order (parameters of Drive_Record).
void FillTransferLogDocument(TParameterTransferLog& Log, const CommErrorLog& Errors, int32_t Drive_Record);

// Saves the document under the chosen name with its extension replaced:
// FilterIndex 2 as plain text (".txt", lines of at most 80 characters), any
// other as RTF (".rtf"); plain text is ANSI with CR LF. The file is written beside its target and renamed
// over it. The name written, or empty when it could not be written.
QString SaveTransferLog(const QTextDocument& Document, const QString& ChosenFileName, int32_t FilterIndex,
                        QString* Why = nullptr);
// The file a chosen name and filter are saved as.
QString TransferLogFileName(const QString& ChosenFileName, int32_t FilterIndex);
// The document's lines as plain text: each paragraph wrapped at its spaces to
// lines of at most Width characters (the project's and the target's columns
// of the drive comparison between the two), trailing spaces dropped.
QStringList TransferLogPlainLines(const QTextDocument& Document, int Width = 80);

// Fills the window from the link's parameter error log and shows it modally.
void ShowParameterTransferLog(const CommErrorLog& Errors, int32_t Drive_Record, int32_t intScanDriveSeriesIndex,
                              int32_t intScanFlashSeriesIndex, int32_t intScanModelSeriesIndex,
                              int32_t intScanFromControlModeIndex);
