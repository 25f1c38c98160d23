#pragma once
// The report panel under the main window's overview (ReportSelection): the
// pages "Overview" (preview and print), "Export" (the eight export formats)
// and "E-Mail" (recipient, subject, message and the Create E-Mail button).
// The main window connects its buttons to the report commands.

#include <QTabWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TReportPanel : public QTabWidget
{
    Q_OBJECT
public:
    enum Page { OverviewPage = 0, ExportPage = 1, EmailPage = 2 };

    explicit TReportPanel(QWidget* Parent = nullptr);

    // The buttons by the names of their commands: "Preview_report", "print_report", "PDF", "XLS", "RTF",
    // "HTML", "JPG", "GIF", "BMP", "TIFF", "CreateMail".
    QPushButton* button(const QString& Name) const;

    QLineEdit* EmailFormAddr = nullptr;
    QLineEdit* EmailSubject = nullptr;
    QPlainTextEdit* EmailBody = nullptr;
    QPushButton* CreateMail = nullptr;
    QLabel* MAILSTAT = nullptr;
    QToolButton* MailQuickButton = nullptr;

private:
    QPushButton* addButton(QWidget* Parent, const QString& Name, const QString& Caption, const QString& Hint);
};
