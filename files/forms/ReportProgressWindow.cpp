/*
 * Shows a small progress dialog while a report is exported and moves its bar as pages are done.
 * ExportStarted creates the dialog, ExportPage advances it and ExportFinished destroys it, so
 * dialog_ is null outside an export.
 */
#include "ReportProgressWindow.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QWidget>

TReportProgressWindow::TReportProgressWindow(QWidget* Parent) : parent_(Parent)
{
}

TReportProgressWindow::~TReportProgressWindow() = default;

void TReportProgressWindow::ExportStarted(int32_t Pages)
{
    // A maximum of 0 would turn the bar into Qt's busy indicator, so an export of 0 pages still
    // gets one step.
    dialog_ = std::make_unique<QProgressDialog>(QStringLiteral("Exporting the report..."), QString(), 0,
                                                std::max(1, Pages), parent_);
    dialog_->setObjectName(QStringLiteral("ReportExportProgress"));
    dialog_->setWindowTitle(QStringLiteral("Export"));
    dialog_->setCancelButton(nullptr);
    dialog_->setMinimumDuration(300);
    // It stays until the export has finished, which gives the keyboard back.
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setValue(0);
}

void TReportProgressWindow::ExportPage(int32_t Page)
{
    if (!dialog_)
        return;
    dialog_->setValue(std::min(Page, dialog_->maximum()));
    // Lets the dialog repaint during the export; clicks and keys wait in the queue.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TReportProgressWindow::ExportFinished()
{
    // The keyboard goes back to the window the export started from.
    const bool hadTheKeyboard = dialog_ && dialog_->isActiveWindow();
    dialog_.reset();
    if (hadTheKeyboard && parent_)
        parent_->activateWindow();
}
