// The monitor panel's report: its "Export / E-Mail" page, and the preview,
// print, export and e-mail commands around the report engine.

#include "MonitorPanel.h"

#include "controls/AnalogDisplay.h"
#include "controls/KeyboardLink.h"
#include "files/OutlookMail.h"
#include "files/forms/ReportCommands.h"
#include "model/ProgramGlobals.h"
#include "platform/LinkOpener.h"
#include "platform/Messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// Shown by noProjectMessage, the check that preview, print, export and e-mail each make before
// they build a report.
const QString kNoProjectText =
    QStringLiteral("There is currently no active project. To start a new project, close this window and click on "
                   "New Project in the main program window.");

// One export button of the page. The name becomes the button's object name, by which exportButton
// finds it again; the caption is what the user reads, on the button and in its tooltip. The two
// may differ: HTML is captioned HTM.
struct ExportFormatButton {
    const char* name;
    const char* caption;
    TReportExportFormat format;
};
// The buttons stand from left to right in this order. A row added here gets its button, its click
// handler and its lookup from the loops below; its name must differ from the other button names in
// the panel, because the lookup goes by name.
const ExportFormatButton kExportFormats[] = {
    {"PDF", "PDF", TReportExportFormat::Pdf},  {"XLS", "XLS", TReportExportFormat::Xlsx},
    {"RTF", "RTF", TReportExportFormat::Rtf},  {"HTML", "HTM", TReportExportFormat::Html},
    {"JPG", "JPG", TReportExportFormat::Jpeg}, {"GIF", "GIF", TReportExportFormat::Gif},
    {"BMP", "BMP", TReportExportFormat::Bmp},  {"TIFF", "TIFF", TReportExportFormat::Tiff}};

} // namespace

// Builds the page that ExportClick brings up and sets the mail fields, the button and the status
// label as members. CreateMailClick and PreviewClick use those pointers unchecked, so the page
// must be built before either can run. Qt's parent chain owns the widgets, so nothing here is
// deleted by hand.
QWidget* TMonitorPanel::buildReportPage(QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("ExportPage"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 12, 16, 12);

    auto* back = new QHBoxLayout;
    auto* backIcon = new QToolButton(page);
    backIcon->setObjectName(QStringLiteral("BackToMonitorImage"));
    backIcon->setArrowType(Qt::LeftArrow);
    backIcon->setAutoRaise(true);
    auto* backLink = new QLabel(QStringLiteral("<a href=\"#\">Back to Monitor</a>"), page);
    backLink->setObjectName(QStringLiteral("BackToMonitor"));
    back->addWidget(backIcon);
    back->addWidget(backLink);
    back->addStretch(1);
    layout->addLayout(back);
    connect(backIcon, &QToolButton::clicked, this, &TMonitorPanel::BackToMonitorClick);
    connect(backLink, &QLabel::linkActivated, this, &TMonitorPanel::BackToMonitorClick);
    controls::MakeKeyboardLink(backLink, [this] { BackToMonitorClick(); });

    layout->addWidget(new QLabel(QStringLiteral("Select format to export monitor status."), page));
    auto* formats = new QHBoxLayout;
    for (const ExportFormatButton& f : kExportFormats) {
        auto* b = new QPushButton(QString::fromLatin1(f.caption), page);
        b->setObjectName(QString::fromLatin1(f.name));
        b->setToolTip(QStringLiteral("Export the monitor report as %1").arg(QLatin1String(f.caption)));
        // Push buttons in a QDialog are auto-default unless told otherwise; without this, Enter in
        // the address or subject field could start an export.
        b->setAutoDefault(false);
        // The handler captures this value, so each button keeps its own format after the loop has
        // moved on.
        const TReportExportFormat format = f.format;
        connect(b, &QPushButton::clicked, this, [this, format] { ExportFormatClick(format); });
        formats->addWidget(b);
    }
    formats->addStretch(1);
    layout->addLayout(formats);
    layout->addSpacing(12);

    auto* form = new QFormLayout;
    EmailFormAddr = new QLineEdit(page);
    EmailFormAddr->setObjectName(QStringLiteral("EmailFormAddr"));
    EmailFormAddr->setPlaceholderText(QStringLiteral("name@example.com"));
    form->addRow(QStringLiteral("To:"), EmailFormAddr);
    EmailSubject = new QLineEdit(page);
    EmailSubject->setObjectName(QStringLiteral("EmailSubject"));
    form->addRow(QStringLiteral("Subject:"), EmailSubject);
    EmailBody = new QPlainTextEdit(page);
    EmailBody->setObjectName(QStringLiteral("EmailBody"));
    form->addRow(QStringLiteral("Message:"), EmailBody);
    // The stretch of 1 gives the form the page's spare height, so the message field grows with the
    // window.
    layout->addLayout(form, 1);
    auto* send = new QHBoxLayout;
    CreateMail = new QPushButton(QStringLiteral("&Create E-Mail"), page);
    CreateMail->setObjectName(QStringLiteral("CreateMail"));
    CreateMail->setAutoDefault(false);
    send->addWidget(CreateMail);
    send->addWidget(new QLabel(QStringLiteral("Status:"), page));
    MAILSTAT = new QLabel(QStringLiteral("-"), page);
    MAILSTAT->setObjectName(QStringLiteral("MAILSTAT"));
    send->addWidget(MAILSTAT);
    send->addStretch(1);
    layout->addLayout(send);
    layout->addWidget(new QLabel(
        QStringLiteral("Click on create e-mail to send the report as a PDF attachment to recipient."), page));
    connect(CreateMail, &QPushButton::clicked, this, &TMonitorPanel::CreateMailClick);
    return page;
}

// Finds the button by the table's object name. The result is null for a format without a table
// row, and also while the report page has not been built.
QPushButton* TMonitorPanel::exportButton(TReportExportFormat Format) const
{
    for (const ExportFormatButton& f : kExportFormats)
        if (f.format == Format)
            return findChild<QPushButton*>(QString::fromLatin1(f.name));
    return nullptr;
}

void TMonitorPanel::BackToMonitorClick()
{
    MonitorSelection->setCurrentIndex(0);
}

void TMonitorPanel::ExportClick()
{
    MonitorSelection->setCurrentIndex(1);
}

// Takes a snapshot of the four meters for the report. Value, precision and units come from each
// meter's analog display V, whichever face is visible, so V has to carry the current reading even
// while another face is shown.
TMonitorReportContent TMonitorPanel::ReportContent() const
{
    TMonitorReportContent c;
    for (int32_t k = 1; k <= kMeterCount; ++k) {
        const Meter& m = Meters[k];
        // Meters count from 1, the report's arrays from 0: meter 1 fills slot 0 and meter 4 fills
        // slot 3.
        const auto i = static_cast<std::size_t>(k - 1);
        c.Signals[i] = m.MonSig->currentText();
        c.Values[i] = MonitorReportValueText(m.V->value(), m.V->precision(), m.V->unitsText());
    }
    c.Demo = Logic.DEMO_ACTIVE;
    c.TempFolder = Temp_Folder;
    return c;
}

// Gives an empty title while no callback is set; calling an empty std::function would throw.
QString TMonitorPanel::projectFileTitle() const
{
    return ProjectFileTitle ? ProjectFileTitle() : QString();
}

// True means the message was shown and the calling command must stop; false means a project is
// active.
bool TMonitorPanel::noProjectMessage()
{
    if (Project_Status == Project_Tabs_Type::Project_Active)
        return false;
    ShowInformationMessage(kNoProjectText, this);
    return true;
}

// Reads the meters anew at each call, so every command reports the values of its own moment.
bool TMonitorPanel::loadReport(TReport& Report)
{
    return LoadMonitorReport(Report, ReportContent());
}

void TMonitorPanel::PreviewClick()
{
    if (noProjectMessage())
        return;
    try {
        TReport report;
        // The order matters: the pages are prepared only after a successful load, and the preview
        // takes the prepared pages. If either step returns false, the command ends without a
        // message.
        if (loadReport(report) && report.PrepareReport())
            PreviewReport(report.Prepared(), EmailSubject->text(), this);
    } catch (...) {
        // The command ends quietly.
    }
}

void TMonitorPanel::PrintClick()
{
    if (noProjectMessage())
        return;
    try {
        TReport report;
        // Unlike the preview, this hands over the loaded report itself, without calling
        // PrepareReport first.
        if (loadReport(report))
            PrintReport(report, QPageLayout::Portrait, this);
    } catch (...) {
        // The command ends quietly.
    }
}

void TMonitorPanel::ExportFormatClick(TReportExportFormat Format)
{
    if (noProjectMessage())
        return;
    try {
        TReport report;
        if (!loadReport(report) || !report.PrepareReport())
            return;
        const bool pdf = Format == TReportExportFormat::Pdf;
        const QString title = MonitorReportFileTitle(projectFileTitle(), pdf);
        const TReportExportRun run =
            ExportReportWithDialog(report.Prepared(), Format, title, ReportExportFolder(), title, this);
        // The PDF export opens the file it wrote when an e-mail left the export set
        // to; a chosen file that could not be written is told.
        if (pdf && run.Written && pdfOpenAfterExport_)
            platform::OpenWrittenFile(run.FileName);
        ShowReportExportFailure(run, this);
    } catch (...) {
        // The command ends quietly.
    }
}

// Writes the report to a PDF in the temp folder, then passes it to the mail sender. Past the
// project check, every path reaches the last three statements, so the status is shown, the button
// works again and later PDF exports open their file, even when this attempt failed.
void TMonitorPanel::CreateMailClick()
{
    if (noProjectMessage())
        return;
    QString error;
    // Stays empty until the PDF is written; the end of the method reads empty as "no mail was
    // tried".
    QString status;
    try {
        TReport report;
        const QString pdf =
            Temp_Folder + u'/' + MonitorReportFileTitle(projectFileTitle(), false) + QStringLiteral(".pdf");
        if (loadReport(report) && report.PrepareReport() && ExportReportPdfFile(report.Prepared(), pdf, this, error)) {
            // Keeps a second click from starting another mail while this one is under way.
            CreateMail->setEnabled(false);
            MAILSTAT->setText(MailOpeningStatusText());
            status = MailStatusText(kMailSendFailure); // kept should the mail sender throw
            status = MailStatusText(SendMailMAPI(EmailSubject->text(), EmailBody->toPlainText(), pdf, QString(),
                                                 QString(), QString(), QString(), EmailFormAddr->text()));
        }
    } catch (...) {
        // The mail sender tells the user of its own failures.
    }
    // If loading or preparing returns false, error is still empty here, as only the PDF export is
    // given it to fill.
    MAILSTAT->setText(status.isEmpty() ? MailPdfFailedStatusText(error) : status);
    CreateMail->setEnabled(true);
    // The mail's own PDF is not opened; later PDF exports are.
    pdfOpenAfterExport_ = true;
}
