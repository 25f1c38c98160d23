#pragma once
// Writes a prepared report as a file: PDF, XLSX, RTF, HTML or one of the
// picture formats (JPEG, GIF, BMP, TIFF; a page per file). PDF, HTML and the
// pictures show the pages as they are laid out; XLSX and RTF carry the
// report's rows as a sheet and as a flowing document, the page headers and
// footers once. Files are written through a temporary file that replaces the
// target only when complete.

#include "ReportEngine.h"

#include <QString>
#include <cstdint>

enum class TReportExportFormat { Pdf, Xlsx, Rtf, Html, Jpeg, Gif, Bmp, Tiff };

// Told about each page written; a window shows it.
class TReportProgress
{
public:
    virtual ~TReportProgress() = default;
    virtual void ExportStarted(int32_t Pages) = 0;
    virtual void ExportPage(int32_t Page) = 0; // from 1
    virtual void ExportFinished() = 0;
};

struct TReportExportOptions {
    QString Title;          // the document title (PDF, HTML)
    int32_t ImageDpi = 150; // picture formats
    int32_t JpegQuality = 90;
    TReportProgress* Progress = nullptr;
};

// False with the reason in Error when the file could not be written.
bool ExportReport(const TPreparedReport& Report, TReportExportFormat Format, const QString& FileName,
                  const TReportExportOptions& Options, QString& Error);

// The usual file name extension of a format ("pdf", "xlsx", …) and its file dialog filter.
QString ReportExportExtension(TReportExportFormat Format);
QString ReportExportFilter(TReportExportFormat Format);
// The file of a page of a picture export: the name itself for page 1, "name_2.jpg" and so on after it.
QString ReportImagePageFileName(const QString& FileName, int32_t Page);

// The writers of each format.
bool ExportReportPdf(const TPreparedReport& Report, const QString& FileName, const TReportExportOptions& Options,
                     QString& Error);
bool ExportReportImages(const TPreparedReport& Report, TReportExportFormat Format, const QString& FileName,
                        const TReportExportOptions& Options, QString& Error);
bool ExportReportHtml(const TPreparedReport& Report, const QString& FileName, const TReportExportOptions& Options,
                      QString& Error);
bool ExportReportRtf(const TPreparedReport& Report, const QString& FileName, const TReportExportOptions& Options,
                     QString& Error);
bool ExportReportXlsx(const TPreparedReport& Report, const QString& FileName, const TReportExportOptions& Options,
                      QString& Error);
