#include "HelpWindow.h"

#include "app/dialogs/InformationWindows.h"
#include "controls/WindowPlacement.h"
#include "model/ProgramGlobals.h"
#include "platform/Folders.h"
#include "platform/LinkOpener.h"
#include "platform/TrustedFiles.h"
#include "platform/TrustedFilesReport.h"
#include "platform/uHelp.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
QPointer<THelpWindow> helpWindow;

// The most a page, picture or style sheet of the help may hold.
constexpr qint64 kMaxHelpFileBytes = 32LL * 1024 * 1024;

// Loads a page and its resources only from inside the help folder, by real
// path, and as the program's data files are read (no other user could have
// changed them). A refused one is empty data: with none at all the document
// would read the file itself.
class HelpPageViewer : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int, const QUrl& name) override
    {
        const QUrl url = source().resolved(name);
        const QString real = url.isLocalFile() ? platform::RealFileInsideFolder(url.toLocalFile(), Folder) : QString();
        if (real.isEmpty())
            return QByteArray();
        const platform::TrustedHandle file = platform::OpenTrustedPath(real, HelpFolderLabel(real, Folder));
        if (file.refused()) {
            // Told once the document is laid out, not from inside its layout.
            QTimer::singleShot(0, [name = QFileInfo(real).fileName(), reason = file.Reason] {
                platform::ReportRefusedFile(kHelpPageKind, name, reason);
            });
        }
        return platform::ReadTrustedFile(file, kMaxHelpFileBytes).value_or(QByteArray());
    }

    QString Folder; // the real path of the help folder
};

} // namespace

THelpWindow::THelpWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Help"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto tool = [this](const char* name, const char* caption) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromLatin1(caption));
        return b;
    };
    btnBack = tool("btnBack", "Back");
    btnForward = tool("btnForward", "Forward");
    btnContents = tool("btnContents", "Contents");
    bar->addWidget(btnBack);
    bar->addWidget(btnForward);
    bar->addWidget(btnContents);
    bar->addStretch(1);
    layout->addLayout(bar);
    Viewer = new HelpPageViewer(this);
    Viewer->setObjectName(QStringLiteral("Viewer"));
    Viewer->setOpenLinks(false);
    layout->addWidget(Viewer, 1);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    // As large as the screen has room for.
    resize(controls::FittedToScreen(this, QSize(760, 600)));

    btnBack->setEnabled(false);
    btnForward->setEnabled(false);
    connect(btnBack, &QToolButton::clicked, Viewer, &QTextBrowser::backward);
    connect(btnForward, &QToolButton::clicked, Viewer, &QTextBrowser::forward);
    connect(Viewer, &QTextBrowser::backwardAvailable, btnBack, &QToolButton::setEnabled);
    connect(Viewer, &QTextBrowser::forwardAvailable, btnForward, &QToolButton::setEnabled);
    connect(btnContents, &QToolButton::clicked, this,
            [this] { showInside(QUrl::fromLocalFile(folder_ + QStringLiteral("/index.htm"))); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(Viewer, &QTextBrowser::anchorClicked, this, &THelpWindow::linkClicked);
    connect(Viewer, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle(QStringLiteral("Help - ") + Viewer->documentTitle()); });
}

bool THelpWindow::ShowPage(const QString& PagePath)
{
    const QFileInfo page(QFileInfo(PagePath).canonicalFilePath());
    if (!page.isFile() || !page.isReadable())
        return false;
    folder_ = page.absolutePath();
    static_cast<HelpPageViewer*>(Viewer)->Folder = folder_;
    return showInside(QUrl::fromLocalFile(page.absoluteFilePath()));
}

bool THelpWindow::showInside(const QUrl& Url)
{
    const QString real = platform::RealFileInsideFolder(Url.toLocalFile(), folder_);
    if (real.isEmpty() || !QFileInfo(real).isReadable())
        return false;
    if (!platform::OpenTrustedDataFile(real, HelpFolderLabel(real, folder_), kHelpPageKind).trusted())
        return false;
    QUrl page = QUrl::fromLocalFile(real);
    page.setFragment(Url.fragment());
    Viewer->setSource(page);
    return true;
}

// Pages of the help folder open here (at their anchor), everything else through the checked opener.
void THelpWindow::linkClicked(const QUrl& Url)
{
    const QUrl resolved = Viewer->source().resolved(Url);
    if (resolved.isLocalFile() && showInside(resolved))
        return;
    platform::OpenLink(resolved.isLocalFile() ? resolved.toString() : Url.toString(), Program_Folder);
}

bool ShowHelpPageInWindow(const QString& PagePath)
{
    if (!helpWindow)
        helpWindow = new THelpWindow(MainWindowForInformation());
    if (!helpWindow->ShowPage(PagePath))
        return false;
    // Over a modal window the help is modal too, else it could not be used.
    const QWidget* modal = QApplication::activeModalWidget();
    const Qt::WindowModality wanted = modal && modal != helpWindow ? Qt::ApplicationModal : Qt::NonModal;
    if (helpWindow->windowModality() != wanted) {
        helpWindow->hide();
        helpWindow->setWindowModality(wanted);
    }
    helpWindow->show();
    helpWindow->raise();
    helpWindow->activateWindow();
    return true;
}

THelpWindow* ProgramHelpWindow()
{
    return helpWindow;
}
