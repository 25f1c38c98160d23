#pragma once
// A report template: pages of bands of objects (text memos, rich texts,
// pictures, shapes), positioned in millimetres, as the report engine prepares
// them. Templates are XML files of our own format:
//
//   <tvsim-report version="1">
//     <page name="Page1" paper="A4" orientation="landscape" margins="10 10 10 10" fit-width="true">
//       <band kind="report-title" height="30">
//         <memo name="ReportTitle" left="0" top="0" width="120" height="8" font-size="14" bold="true">Title</memo>
//         <richtext name="UserInfo" left="0" top="10" width="120" height="18"/>
//         <picture name="Logo" left="150" top="0" width="40" height="20" file="pictures/logo.svg"/>
//         <shape name="Box" shape="round-rectangle" left="0" top="0" width="10" height="10" frame="all"/>
//       </band>
//       <band kind="master-data" dataset="ArrayDS" height="5" stretch="true">
//         <memo name="PrmField" left="0" top="0" width="30" height="5" html="true">[prm]</memo>
//       </band>
//     </page>
//   </tvsim-report>
//
// Band kinds: report-title (once, first page), page-header (every page),
// column-header (every page, below the page header), master-data (once per
// record of its data set), report-summary (once, after the last record),
// page-footer (every page, at the bottom). A memo's text may name variables
// in brackets ("[prm]"), resolved when the report is prepared; "[Page#]" and
// "[TotalPages#]" are the page number and count. Memo attributes: font,
// font-size (points), bold, italic, underline, color, fill, frame ("all",
// "none" or any of "left top right bottom"), frame-color, frame-width (mm),
// align (left, center, right), valign (top, center, bottom), wrap, html
// (the simple markup of ReportMarkup.h), clip, visible.

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

class QTextDocument;

enum class TReportObjectKind { Memo, RichText, Picture, Shape };
enum class TReportBandKind { ReportTitle, PageHeader, ColumnHeader, MasterData, ReportSummary, PageFooter };
enum class TReportShape { Rectangle, RoundRectangle, Ellipse, HorizontalLine };

struct TReportFrame {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    QColor color = QColor(0, 0, 0);
    double width = 0.2; // mm

    bool any() const { return left || top || right || bottom; }
};

struct TReportTextStyle {
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 9.0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = QColor(0, 0, 0);
    QColor fill; // invalid: no background
    Qt::Alignment horizontal = Qt::AlignLeft;
    Qt::Alignment vertical = Qt::AlignTop;
    bool wordWrap = true;
    bool html = false;
    bool clip = true; // false: a text longer than its memo runs on over its neighbours
};

struct TReportObject {
    QString name;
    TReportObjectKind kind = TReportObjectKind::Memo;
    QRectF rect; // mm, from the band's top left corner
    bool visible = true;
    QString text; // memo text
    TReportTextStyle style;
    TReportFrame frame;
    QImage picture;
    bool keepAspect = true;
    TReportShape shape = TReportShape::Rectangle;
    std::shared_ptr<QTextDocument> richText; // rich-text objects only
};

struct TReportBand {
    QString name;
    TReportBandKind kind = TReportBandKind::MasterData;
    double height = 5.0;  // mm
    QString dataSet;      // master-data bands
    bool stretch = false; // grows to fit its wrapping memos
    std::vector<TReportObject> objects;
};

struct TReportPage {
    QString name;
    QPageSize paper = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins = QMarginsF(10, 10, 10, 10); // mm
    // Objects are placed for the template's own orientation; with fit-width a
    // page turned the other way scales them across to its width.
    bool fitWidth = false;
    QPageLayout::Orientation designOrientation = QPageLayout::Portrait;
    std::vector<TReportBand> bands;

    QSizeF sizeMm() const; // of the paper in the page's orientation
    double printableWidth() const;
    double designWidth() const; // printable width in the design orientation
};

struct TReportTemplate {
    std::vector<TReportPage> pages;
};

// Reads a template; false with the reason in Error when the file cannot be
// read or is no template of this format (also for a number that is not finite
// or out of its range, and for a picture outside the template's folder).
// Picture files are taken relative to the template's folder and must lie
// inside it, links resolved; a missing one leaves its object empty. The
// template and its pictures are read as the program's data files are
// (platform/TrustedFilesReport.h): one others could change is named and not read.
bool LoadReportTemplate(const QString& FileName, TReportTemplate& Template, QString& Error);
bool ParseReportTemplate(const QByteArray& Xml, const QString& Folder, TReportTemplate& Template, QString& Error);

// A deep copy: rich texts are cloned, so the copy can be changed alone.
TReportObject CloneReportObject(const TReportObject& Object);
