// The main window's parameter reports: the report panel with its e-mail
// fields, the rows and template of the active view, and the preview, print,
// export and e-mail commands around the report engine (files/).

#include "app/dialogs/HVMessage.h"
#include "Mainform1.h"
#include "ReportPanel.h"
#include "files/OutlookMail.h"
#include "files/ParameterReport.h"
#include "files/PrintOverview.h"
#include "files/ReportExport.h"
#include "files/ReportFileName.h"
#include "files/forms/ReportCommands.h"
#include "model/ParameterLookup.h"
#include "model/TranslationHandling.h"
#include "platform/Messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace
{

// Turns the active view of the main window into a parameter report and sends it to the preview,
// the printer, an export file or a mail attachment. Preview, print, export and mail share one
// path: loadParameterReport gathers the rows, loads a template and binds the two, and the command
// then delivers the result. Each of these commands gives up when no project is active, holds
// Report_Export_Busy while it runs and catches exceptions so that the flag is lowered again. What
// ends up in the report follows from Active_Drive_Record, the selected tree entry and
// OVERVIEW_SELECTED at the moment the command starts.
const QString kPreparingPreview = QStringLiteral("Preparing report preview...");

// Yields 0 when the drive number or the tree state does not lead to a group, so callers need no
// check of their own.
int32_t treeNodeIdOf(int32_t Drive_Record, int32_t State)
{
    if (!IsValidDriveNumber(Drive_Record))
        return 0;
    const PARAMETER_GROUP& tree = DriveRecord(Drive_Record).Parameter_Group_Tree;
    // Groups count from 1, and the range tests stand before the array read because the || chain
    // stops at the first hit. With 12 groups, states 0 and 13 both return 0 without touching
    // GroupItems.
    if (State < 1 || State > tree.Number_Of_Groups || State > kMaxGroupItems || !tree.GroupItems[State])
        return 0;
    return tree.GroupItems[State]->TREE_NODE_ID;
}

// The standard case leaves the switch instead of returning, so a value outside the enumerators
// also ends as Standard.
TReportOverviewKind reportOverviewKind(TMainform1::Overview_Type Type)
{
    switch (Type) {
    case TMainform1::Overview_Type::Modified_Parameter_Overview:
        return TReportOverviewKind::Modified;
    case TMainform1::Overview_Type::Search_Parameter_Overview:
        return TReportOverviewKind::Search;
    case TMainform1::Overview_Type::Compare_Parameter_Overview:
        return TReportOverviewKind::Compare;
    case TMainform1::Overview_Type::QuickSetup_Parameter_Overview:
        return TReportOverviewKind::QuickSetup;
    case TMainform1::Overview_Type::Standard_Parameter_Overview:
        break;
    }
    return TReportOverviewKind::Standard;
}

// Takes a snapshot of the window's current selection. It is built again on each call, also for
// each object passed to PrmReportBeforePrint, so slow work added here is repeated.
TParameterReportContext reportContextOf(const TMainform1& Window)
{
    TParameterReportContext c;
    c.Drive_Record = Active_Drive_Record;
    const int32_t state = Window.SelectedTreeStateIndex();
    c.MonitorEntry = state == kMonitorNodeStateIndex;
    c.Overview = reportOverviewKind(Window.OVERVIEW_SELECTED);
    c.TreeNodeId = treeNodeIdOf(Active_Drive_Record, state);
    c.MultiplexNodes = Report_Multiplex_Nodes;
    // The picture step belongs to building the context: it has run before a report gets to see the
    // context.
    SaveMultiplexPicturesOnce();
    c.TempFolder = Temp_Folder;
    return c;
}

// Raised when a step of a report command fails; the command ends as its frame says.
struct ReportCommandFailed {
};

} // namespace

QWidget* TMainform1::buildReportPanel(QWidget* Parent)
{
    ReportSelection = new TReportPanel(Parent);
    // Pairs the panel's button names with their handlers. A name the panel does not know gives a
    // null button and is skipped silently, so a misspelt entry shows up only as a button that does
    // nothing.
    const std::pair<const char*, void (TMainform1::*)()> buttons[] = {
        {"Preview_report", &TMainform1::Preview_reportClick},
        {"print_report", &TMainform1::print_reportClick},
        {"PDF", &TMainform1::PDFClick},
        {"XLS", &TMainform1::XLSClick},
        {"RTF", &TMainform1::RTFClick},
        {"HTML", &TMainform1::HTMLClick},
        {"JPG", &TMainform1::JPGClick},
        {"GIF", &TMainform1::GIFClick},
        {"BMP", &TMainform1::BMPClick},
        {"TIFF", &TMainform1::TIFFClick},
        {"CreateMail", &TMainform1::CreateMailClick}};
    for (const auto& [name, handler] : buttons)
        if (QPushButton* b = ReportSelection->button(QString::fromLatin1(name)))
            connect(b, &QPushButton::clicked, this, handler);
    connect(ReportSelection->MailQuickButton, &QToolButton::clicked, this, &TMainform1::MailQuickButtonClick);
    connect(ReportSelection, &QTabWidget::currentChanged, this, &TMainform1::ReportSelectionChange);

    // Despite its name, PrintReportButton opens the preview; printing hangs on PrintButton and
    // dxbtnPrint.
    bindCommand(QStringLiteral("PrintReportButton"), [this] { Preview_reportClick(); });
    bindCommand(QStringLiteral("PrintButton"), [this] { print_reportClick(); });
    bindCommand(QStringLiteral("dxbtnPrint"), [this] {
        ShowBackstage(false);
        print_reportClick();
    });
    bindCommand(QStringLiteral("ExportPDFButton"), [this] { PDFClick(); });
    bindCommand(QStringLiteral("ExportReportButton"), [this] { ExportReportButtonClick(); });
    bindCommand(QStringLiteral("EmailReportButton"), [this] { EmailReportButtonClick(); });
    // The tab signal reports later page changes only, so the height for the page open at the start
    // is set by hand.
    ReportSelectionChange();
    return ReportSelection;
}

void TMainform1::ReportSelectionChange()
{
    // The e-mail page needs the taller panel. The height grows by the dpi above 96 as a plain sum,
    // not in proportion: at 120 dpi 24 is added, giving 313 or 139. At 96 dpi or less the base
    // height stays.
    int height = ReportSelection->currentIndex() == TReportPanel::EmailPage ? 289 : 115;
    const int dpi = logicalDpiY();
    if (dpi > 96)
        height += dpi - 96;
    ReportSelection->setFixedHeight(height);
}

// Leaves Report_File_Title and the mail status line as they are.
void TMainform1::clear_email_form()
{
    ReportSelection->EmailFormAddr->clear();
    ReportSelection->EmailSubject->clear();
    ReportSelection->EmailBody->clear();
}

// The subject is shown to the user, while the title is kept for building the names of exported and
// mailed files.
void TMainform1::set_email_subject(const QString& strSubject, const QString& strFileTitle)
{
    ReportSelection->EmailSubject->setText(strSubject);
    Report_File_Title = strFileTitle;
}

QString TMainform1::EmailSubject() const
{
    return ReportSelection->EmailSubject->text();
}

// Tab 1 is the parameter overview; it is brought forward together with the export page of the
// report panel.
void TMainform1::ExportReportButtonClick()
{
    ShowBackstage(false);
    ParameterTabs->setCurrentIndex(1);
    ReportSelection->setCurrentIndex(TReportPanel::ExportPage);
}

void TMainform1::EmailReportButtonClick()
{
    ShowBackstage(false);
    ParameterTabs->setCurrentIndex(1);
    ReportSelection->setCurrentIndex(TReportPanel::EmailPage);
}

void TMainform1::MailQuickButtonClick()
{
    ReportSelection->setCurrentIndex(TReportPanel::EmailPage);
}

QString TMainform1::GetActivePrmReport()
{
    return ChooseParameterReportTemplate(Active_Drive_Record);
}

// Copies what the rows depend on into a plain view record and hands it to the free function of the
// same name. The leading :: on that call is needed, since the bare name would find this method.
void TMainform1::Initialize_Print_Overview(int32_t Active_Parameter_Record)
{
    TPrintOverviewView view;
    view.Drive_Record = Active_Parameter_Record;
    const int32_t state = SelectedTreeStateIndex();
    view.MonitorEntry = state == kMonitorNodeStateIndex;
    view.SearchView = OVERVIEW_SELECTED == Overview_Type::Search_Parameter_Overview;
    view.TreeNodeId = treeNodeIdOf(Active_Parameter_Record, state);
    view.SearchText = SearchEdit->text();
    // Both lists are handed over by address, not copied.
    view.ApplicationList = &Application_Parameter_List;
    view.QuickSetupList = &QuickSetup_Parameter_List;
    ::Initialize_Print_Overview(view);
}

void TMainform1::PrmReportBeforePrint(TReportObject& Object)
{
    AdjustParameterReportObject(reportContextOf(*this), Object);
}

void TMainform1::PrmReportGetValue(const QString& VarName, int32_t Record, QString& Value)
{
    ParameterReportValue(VarName, Record, Value);
}

// Steps 3 and 4 of every report command: the rows, then the template.
bool TMainform1::loadParameterReport(TReport& Report, bool ActiveTemplate)
{
    // The rows are gathered anew for every command, so a report follows the selection of that
    // moment.
    Initialize_Print_Overview(Active_Drive_Record);
    // ActiveTemplate picks the template chosen for the active drive. Otherwise the translation
    // form names the file, and kParameterReportTemplate stands in while that form does not exist.
    const QString name = ActiveTemplate            ? GetActivePrmReport()
                         : TranslationHandlingForm ? TranslationHandlingForm->Get_ACTIVE_PRM_REPORT_FILE()
                                                   : kParameterReportTemplate;
    if (!Report.LoadFromFile(Program_Folder + u'/' + name))
        return false;
    // Binding works on the loaded template, so it has to come after LoadFromFile; on a failed load
    // nothing is bound.
    BindParameterReport(Report, reportContextOf(*this));
    return true;
}

void TMainform1::Preview_reportClick()
{
    if (No_Project_Active_Message())
        return;
    // Raised after the project check, so the early return leaves the flag alone. The catch-all
    // below makes sure the reset at the end is reached.
    Report_Export_Busy = true;
    try {
        TReport report;
        DisplayWaitMessage(kPreparingPreview);
        // If loading fails, && skips the preparation and the command ends without a preview.
        const bool prepared = loadParameterReport(report, true) && report.PrepareReport();
        // Taken down before the preview opens, whether or not the preparation worked.
        HideWaitMessage();
        if (prepared)
            PreviewReport(report.Prepared(), ReportSelection->EmailSubject->text(), this);
    } catch (...) {
        HideWaitMessage();
    }
    Report_Export_Busy = false;
}

void TMainform1::print_reportClick()
{
    if (No_Project_Active_Message())
        return;
    Report_Export_Busy = true;
    try {
        TReport report;
        // The report goes to PrintReport without a PrepareReport call here, unlike in preview,
        // export and mail.
        if (loadParameterReport(report, true))
            PrintReport(report, QPageLayout::Landscape, this);
    } catch (...) {
        // The command ends quietly.
    }
    Report_Export_Busy = false;
}

void TMainform1::exportParameterReport(TReportExportFormat Format, bool ActiveTemplate)
{
    if (No_Project_Active_Message())
        return;
    Report_Export_Busy = true;
    try {
        TReport report;
        // Throwing sends a failed load or preparation to the same handler as an exception from the
        // engine.
        if (!loadParameterReport(report, ActiveTemplate) || !report.PrepareReport())
            throw ReportCommandFailed{};
        const QString title = ReportExportFileTitle(Get_active_project_filename(), Report_File_Title);
        const TReportExportRun run =
            ExportReportWithDialog(report.Prepared(), Format, title, ReportExportFolder(), title, this);
        // A file the user chose that could not be written is told in every format.
        ShowReportExportFailure(run, this);
    } catch (...) {
        // Only PDF reports a failure that arrives as an exception; the other formats end without a
        // message here. A file that could not be written takes the other way, through
        // ShowReportExportFailure.
        if (Format == TReportExportFormat::Pdf)
            ShowErrorMessage(kReportExportErrorText, this);
    }
    Report_Export_Busy = false;
}

void TMainform1::PDFClick()
{
    exportParameterReport(TReportExportFormat::Pdf, true);
}

void TMainform1::XLSClick()
{
    exportParameterReport(TReportExportFormat::Xlsx, true);
}

void TMainform1::RTFClick()
{
    exportParameterReport(TReportExportFormat::Rtf, true);
}

// HTML, GIF and BMP pass false and so use the general template; the other formats use the one
// chosen for the active drive.
void TMainform1::HTMLClick()
{
    exportParameterReport(TReportExportFormat::Html, false);
}

void TMainform1::JPGClick()
{
    exportParameterReport(TReportExportFormat::Jpeg, true);
}

void TMainform1::GIFClick()
{
    exportParameterReport(TReportExportFormat::Gif, false);
}

void TMainform1::BMPClick()
{
    exportParameterReport(TReportExportFormat::Bmp, false);
}

void TMainform1::TIFFClick()
{
    exportParameterReport(TReportExportFormat::Tiff, true);
}

void TMainform1::CreateMailClick()
{
    if (No_Project_Active_Message())
        return;
    // Keeps the button from starting a second mail while this one is under way; it is enabled
    // again on every path past this point.
    ReportSelection->CreateMail->setEnabled(false);
    Report_Export_Busy = true;
    QString error;
    // Starts as the failure text, so an exception at any step before the mail call leaves a
    // fitting status without further work.
    QString status = MailPdfFailedStatusText(error);
    try {
        TReport report;
        if (!loadParameterReport(report, true) || !report.PrepareReport())
            throw ReportCommandFailed{};
        const QString pdf = Temp_Folder + u'/' +
                            ReportExportFileTitle(Get_active_project_filename(), Report_File_Title) +
                            QStringLiteral(".pdf");
        if (!ExportReportPdfFile(report.Prepared(), pdf, this, error)) {
            // Built again because error may now hold the reason from the PDF export.
            status = MailPdfFailedStatusText(error);
            throw ReportCommandFailed{};
        }
        ReportSelection->MAILSTAT->setText(MailOpeningStatusText());
        // Preset to failure, so an exception in the mail call is still translated into a failed
        // status below.
        int32_t result = kMailSendFailure;
        try {
            result = SendMailMAPI(ReportSelection->EmailSubject->text(), ReportSelection->EmailBody->toPlainText(), pdf,
                                  QString(), QString(), QString(), QString(), ReportSelection->EmailFormAddr->text());
        } catch (...) {
            // The mail sender has told the user already.
        }
        status = MailStatusText(result);
    } catch (...) {
        // No PDF: no mail.
    }
    // Replaces the opening text with the outcome, for success and failure alike.
    ReportSelection->MAILSTAT->setText(status);
    ReportSelection->CreateMail->setEnabled(true);
    Report_Export_Busy = false;
}
