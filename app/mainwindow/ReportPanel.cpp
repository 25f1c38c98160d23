/*
 * Builds a three-page tab panel and hands its push buttons out by object name. The constructor
 * makes each page, fills its layouts and adds it as a tab, while addButton gives each push button
 * the name that button() later searches for. No click is connected here: the panel's owner fetches
 * the buttons and mail fields and wires them, so the object names and the page order are what
 * other code can rely on.
 */
#include "ReportPanel.h"

#include "MainCommands.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// The pages are added in the order of the Page enum, whose values are the tab indexes. A page
// inserted before Export would move ExportPage = 1 and EmailPage = 2 off their tabs.
TReportPanel::TReportPanel(QWidget* Parent) : QTabWidget(Parent)
{
    setObjectName(QStringLiteral("ReportSelection"));
    setDocumentMode(true);

    auto* overview = new QWidget(this);
    auto* overviewLayout = new QVBoxLayout(overview);
    overviewLayout->addWidget(new QLabel(QStringLiteral("Preview or print the active parameter list."), overview));
    auto* overviewButtons = new QHBoxLayout;
    overviewButtons->addWidget(addButton(overview, QStringLiteral("Preview_report"), QStringLiteral("Previe&w"),
                                         QStringLiteral("Preview the report")));
    overviewButtons->addWidget(addButton(overview, QStringLiteral("print_report"), QStringLiteral("Pri&nt"),
                                         QStringLiteral("Print Parameters")));
    // The stretch takes the spare width, so the buttons stay together at the left.
    overviewButtons->addStretch(1);
    overviewLayout->addLayout(overviewButtons);
    overviewLayout->addStretch(1);
    addTab(overview, QStringLiteral("Overview"));

    auto* exportPage = new QWidget(this);
    auto* exportLayout = new QVBoxLayout(exportPage);
    exportLayout->addWidget(new QLabel(QStringLiteral("Select format to export active parameter list."), exportPage));
    auto* formats = new QHBoxLayout;
    // Each pair is object name, then caption. They differ for one format: button() finds it as
    // "HTML", while the button and its hint show "HTM". The first pair is spelled out because it
    // fixes the list's element type, which lets the others be plain braces.
    for (const auto& [name, caption] : {std::pair{"PDF", "PDF"},
                                        {"XLS", "XLS"},
                                        {"RTF", "RTF"},
                                        {"HTML", "HTM"},
                                        {"JPG", "JPG"},
                                        {"GIF", "GIF"},
                                        {"BMP", "BMP"},
                                        {"TIFF", "TIFF"}})
        formats->addWidget(
            addButton(exportPage, QString::fromLatin1(name), QString::fromLatin1(caption),
                      QStringLiteral("Export the active parameter list as %1").arg(QLatin1String(caption))));
    formats->addStretch(1);
    exportLayout->addLayout(formats);
    exportLayout->addStretch(1);
    addTab(exportPage, QStringLiteral("Export"));

    auto* mail = new QWidget(this);
    auto* mailLayout = new QVBoxLayout(mail);
    auto* form = new QFormLayout;
    // The mail fields are children of the page, so Qt deletes them with the panel; the public
    // pointers must not be used after that.
    EmailFormAddr = new QLineEdit(mail);
    EmailFormAddr->setObjectName(QStringLiteral("EmailFormAddr"));
    EmailFormAddr->setPlaceholderText(QStringLiteral("name@example.com"));
    form->addRow(QStringLiteral("To:"), EmailFormAddr);
    EmailSubject = new QLineEdit(mail);
    EmailSubject->setObjectName(QStringLiteral("EmailSubject"));
    form->addRow(QStringLiteral("Subject:"), EmailSubject);
    EmailBody = new QPlainTextEdit(mail);
    EmailBody->setObjectName(QStringLiteral("EmailBody"));
    form->addRow(QStringLiteral("Message:"), EmailBody);
    // Factor 1 gives the form the spare height, so the message box grows with the panel and the
    // button row does not.
    mailLayout->addLayout(form, 1);
    auto* send = new QHBoxLayout;
    CreateMail = addButton(mail, QStringLiteral("CreateMail"), QStringLiteral("Crea&te E-Mail"),
                           QStringLiteral("Send the report as a PDF attachment"));
    send->addWidget(CreateMail);
    send->addWidget(new QLabel(QStringLiteral("Status:"), mail));
    MAILSTAT = new QLabel(QStringLiteral("-"), mail);
    MAILSTAT->setObjectName(QStringLiteral("MAILSTAT"));
    send->addWidget(MAILSTAT);
    send->addStretch(1);
    mailLayout->addLayout(send);
    mailLayout->addWidget(new QLabel(
        QStringLiteral("Click on create e-mail to send the report as a PDF attachment to recipient."), mail));
    addTab(mail, QStringLiteral("E-Mail"));

    // This is a QToolButton, so button() returns null for its name; use the member. As a corner
    // widget it stays in reach on all three pages.
    MailQuickButton = new QToolButton(this);
    MailQuickButton->setObjectName(QStringLiteral("MailQuickButton"));
    MailQuickButton->setToolTip(QStringLiteral("Email Active Parameter List"));
    MailQuickButton->setIcon(ProgramIcon(QStringLiteral("mail")));
    MailQuickButton->setAutoRaise(true);
    setCornerWidget(MailQuickButton, Qt::TopRightCorner);
}

QPushButton* TReportPanel::addButton(QWidget* Parent, const QString& Name, const QString& Caption, const QString& Hint)
{
    auto* b = new QPushButton(Caption, Parent);
    b->setObjectName(Name);
    b->setToolTip(Hint);
    return b;
}

// The search goes through all descendants, since the buttons sit inside the pages. Names are
// case-sensitive, and an unknown one gives null.
QPushButton* TReportPanel::button(const QString& Name) const
{
    return findChild<QPushButton*>(Name);
}
