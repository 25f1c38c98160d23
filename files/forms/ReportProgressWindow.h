#pragma once
// The progress of a report export, as a small window over the main window.

#include "files/ReportExport.h"

#include <memory>

class QProgressDialog;
class QWidget;

class TReportProgressWindow : public TReportProgress
{
public:
    explicit TReportProgressWindow(QWidget* Parent);
    ~TReportProgressWindow() override;

    void ExportStarted(int32_t Pages) override;
    void ExportPage(int32_t Page) override;
    void ExportFinished() override;

private:
    QWidget* parent_;
    std::unique_ptr<QProgressDialog> dialog_;
};
